#pragma once
// One opened key below HKEY_LOCAL_MACHINE, addressed by a backslash path, with typed reads that
// fall back to a caller default and typed writes.

#include "foundation/strings/pooled_string.h"
#include "win32/registry.h"

#include <cstdint>
#include <functional>

class UnicodeStringClass;

class RegistryKeyClass {
public:
    // Creates or opens the key (create set), or only opens it.
    explicit RegistryKeyClass(const char* path, bool create = false);
    ~RegistryKeyClass() { Close(); }
    RegistryKeyClass(const RegistryKeyClass&) = delete;
    RegistryKeyClass& operator=(const RegistryKeyClass&) = delete;

    void Close();
    bool Is_Open() const { return Open; }
    HKEY Get_Key() const { return Key; }
    static bool Key_Exists(const char* path);

    DWORD Read_Dword(const char* name, DWORD default_value) const;
    void Write_Dword(const char* name, DWORD value);
    bool Read_Bool(const char* name, bool default_value) const;
    void Write_Bool(const char* name, bool value);
    float Read_Float(const char* name, float default_value) const;
    void Write_Float(const char* name, float value);

    DWORD Read_Value_Size(const char* name) const;
    LONG Read_Raw(const char* name, void* buffer, DWORD size) const;
    void Write_Binary(const char* name, const void* data, DWORD size);

    // A REG_SZ value that fits the buffer (terminator included), else the default (cut to the
    // buffer), else an empty text. Returns the buffer.
    char* Read_String(const char* name, char* buffer, DWORD size, const char* default_value) const;
    LONG Read_String(const char* name, PooledStringClass& result, const char* default_value) const;
    void Write_String(const char* name, const char* text);
    LONG Read_Wide_String(const char16_t* name, UnicodeStringClass& result,
                          const char16_t* default_value) const;
    LONG Write_Wide_String(const char16_t* name, const char16_t* text);

    // Appends every value name (at most 127 characters) in enumeration order to the array
    // (anything with Add(const PooledStringClass&)); returns the code that ended the listing.
    template <typename Array> LONG List_Value_Names(Array& names) const {
        return Enumerate_Value_Names([&](const char* name) { names.Add(Make_Name(name)); });
    }
    LONG Remove_Value(const char* name);
    void Remove_All_Values();

private:
    LONG Enumerate_Value_Names(const std::function<void(const char*)>& visit) const;
    static PooledStringClass Make_Name(const char* name);

    HKEY Key = nullptr;
    bool Open = false;
};
