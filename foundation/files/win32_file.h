#pragma once
// A file over a Win32 file handle, with an optional window (start, length) that makes a range of
// the file look like a file of its own. Closed files open themselves for Read, Write, Get_Size
// and Get_Time_Stamp and close again afterwards.

#include "foundation/files/file.h"
#include "foundation/strings/pooled_string.h"
#include "win32/types.h"

class Win32FileClass : public FileClass {
public:
    Win32FileClass();
    explicit Win32FileClass(const char* name);
    ~Win32FileClass() override;
    Win32FileClass(const Win32FileClass&) = delete;
    Win32FileClass& operator=(const Win32FileClass&) = delete;

    const char* Get_Name() const override;
    const char* Set_Name(const char* name) override;
    int32_t Create() override;
    int32_t Delete() override;
    bool Exists(int32_t open_flag = 0) override;
    bool Is_Open() const override;
    int32_t Open(int32_t rights = READ) override;
    int32_t Open(const char* name, int32_t rights = READ) override;
    int32_t Read(void* buffer, int32_t count) override;
    int32_t Seek(int32_t offset, int32_t origin) override;
    int32_t Get_Size() override;
    int32_t Write(const void* buffer, int32_t count) override;
    void Close() override;
    uint32_t Get_Time_Stamp() override;
    bool Set_Time_Stamp(uint32_t stamp) override;
    void On_Error(int32_t code, int32_t retry, const char* name) override;
    int32_t Get_Handle() const override;
    void Set_Sub_Range(int32_t start, int32_t length) override;

    // Adopts an open handle (closed by this object from now on), with no name and no window.
    virtual void Attach(HANDLE handle, int32_t rights);
    // Forgets the handle without closing it.
    virtual void Detach();

    // Closes the file and empties its name.
    void Close_And_Forget_Name();

    HANDLE Get_Win32_Handle() const { return Handle; }
    int32_t Get_Rights() const { return Rights; }
    int32_t Get_Window_Start() const { return WindowStart; }
    int32_t Get_Window_Length() const { return WindowLength; }

private:
    bool Has_Window() const { return WindowStart != 0 || WindowLength != -1; }
    bool Has_Name() const;
    int32_t Raw_Seek(int32_t offset, int32_t origin);

    int32_t Rights;
    int32_t WindowStart = 0;
    int32_t WindowLength = -1;
    HANDLE Handle;
    PooledStringClass Name;
};
