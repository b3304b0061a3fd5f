/*
 * An abstract file that callers open with READ or WRITE rights, then read, write and seek through
 * with 32-bit counts and offsets, and close. Most methods are pure; the few with bodies give
 * defaults that a file without time stamps or a system handle can keep.
 */
#pragma once
// The abstract file every reader and writer of the engine works through.

#include <cstdint>

class FileClass {
public:
    // Rights for Open.
    static constexpr int32_t READ = 1;
    static constexpr int32_t WRITE = 2;
    static constexpr int32_t READ_WRITE = 3;
    // Seek origins.
    static constexpr int32_t SEEK_FROM_START = 0;
    static constexpr int32_t SEEK_FROM_CURRENT = 1;
    static constexpr int32_t SEEK_FROM_END = 2;

    virtual ~FileClass() = default;
    virtual const char* Get_Name() const = 0;
    virtual const char* Set_Name(const char* name) = 0;
    virtual int32_t Create() = 0;
    virtual int32_t Delete() = 0;
    virtual bool Exists(int32_t open_flag = 0) = 0;
    virtual bool Is_Open() const = 0;
    virtual int32_t Open(int32_t rights = READ) = 0;
    virtual int32_t Open(const char* name, int32_t rights = READ) = 0;
    virtual int32_t Read(void* buffer, int32_t count) = 0;
    virtual int32_t Seek(int32_t offset, int32_t origin) = 0;
    // By default a seek of zero from the current position, so a subclass whose Seek returns the
    // new position gets Tell without overriding it.
    virtual int32_t Tell() { return Seek(0, SEEK_FROM_CURRENT); }
    virtual int32_t Get_Size() = 0;
    virtual int32_t Write(const void* buffer, int32_t count) = 0;
    virtual void Close() = 0;
    // DOS date << 16 | DOS time of the last write.
    virtual uint32_t Get_Time_Stamp() { return 0; }
    virtual bool Set_Time_Stamp(uint32_t) { return false; }
    virtual void On_Error(int32_t code, int32_t retry, const char* name) = 0;
    // The default -1 stands for a file with no system handle.
    virtual int32_t Get_Handle() const { return -1; }
    virtual void Set_Sub_Range(int32_t start, int32_t length) = 0;
};
