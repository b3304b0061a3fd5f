#pragma once
// One opened key below HKEY_LOCAL_MACHINE, addressed by a backslash path, with typed reads that
// fall back to a caller default and typed writes.
//
// Writes are seen by reads at once and reach the registry file together when the key is flushed
// or closed (or the program ends normally). A write returns false when it is refused at once: the
// key is not open, or the file cannot be written at all (read-only, not a regular file). A
// failure to write the file (a full disk, a folder that cannot be written) shows at Flush or
// Close. Once anything written through the key has failed, Flush and Close return false and
// Last_Error tells why; the values set through the key then stay as the file holds them.

#include "foundation/strings/pooled_string.h"
#include "win32/registry/registry.h"

#include <cstdint>
#include <functional>
#include <string>

class UnicodeStringClass;

class RegistryKeyClass {
public:
    // Creates or opens the key (create set), or only opens it.
    explicit RegistryKeyClass(const char* path, bool create = false);
    ~RegistryKeyClass() { Close(); }
    RegistryKeyClass(const RegistryKeyClass&) = delete;
    RegistryKeyClass& operator=(const RegistryKeyClass&) = delete;

    // Writes what was set through the key, then closes it. False as Flush.
    bool Close();
    // Writes what was set through the key to the file now. False when that failed or anything
    // written through the key failed before.
    bool Flush();
    // The Win32 code of the first failed write through the key; ERROR_SUCCESS when none failed.
    LONG Last_Error() const { return Error; }
    // The system's text for a Win32 code, without a line end: "Access is denied.".
    static std::string Error_Text(LONG code);
    bool Is_Open() const { return Open; }
    HKEY Get_Key() const { return Key; }
    static bool Key_Exists(const char* path);

    DWORD Read_Dword(const char* name, DWORD default_value) const;
    bool Write_Dword(const char* name, DWORD value);
    bool Read_Bool(const char* name, bool default_value) const;
    bool Write_Bool(const char* name, bool value);
    float Read_Float(const char* name, float default_value) const;
    bool Write_Float(const char* name, float value);

    DWORD Read_Value_Size(const char* name) const;
    LONG Read_Raw(const char* name, void* buffer, DWORD size) const;
    bool Write_Binary(const char* name, const void* data, DWORD size);

    // A REG_SZ value that fits the buffer (terminator included), else the default (cut to the
    // buffer), else an empty text. Returns the buffer.
    char* Read_String(const char* name, char* buffer, DWORD size, const char* default_value) const;
    LONG Read_String(const char* name, PooledStringClass& result, const char* default_value) const;
    bool Write_String(const char* name, const char* text);
    LONG Read_Wide_String(const char16_t* name, UnicodeStringClass& result,
                          const char16_t* default_value) const;
    LONG Write_Wide_String(const char16_t* name, const char16_t* text);

    // Appends every value name (at most 127 characters) in enumeration order to the array
    // (anything with Add(const PooledStringClass&)); returns the code that ended the listing.
    template <typename Array> LONG List_Value_Names(Array& names) const {
        return Enumerate_Value_Names([&](const char* name) { names.Add(Make_Name(name)); });
    }
    LONG Remove_Value(const char* name);
    bool Remove_All_Values();

private:
    LONG Enumerate_Value_Names(const std::function<void(const char*)>& visit) const;
    static PooledStringClass Make_Name(const char* name);
    // Keeps the first failure; true when code is ERROR_SUCCESS.
    bool Note(LONG code);
    bool Set_Value(const char* name, DWORD type, const void* data, DWORD size);

    HKEY Key = nullptr;
    bool Open = false;
    LONG OpenResult = ERROR_SUCCESS;
    LONG Error = ERROR_SUCCESS;
};
