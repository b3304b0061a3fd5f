/*
 * Wraps one HKEY_LOCAL_MACHINE key opened with full access: the constructor records whether
 * opening worked, the reads query the key directly and fall back to the caller's default on any
 * failure, and the writes go through Set_Value or Note so that the first failed write stays in
 * Error for Flush, Close and Last_Error. Reads do not record failures. Value names are listed by
 * index through Enumerate_Value_Names, and Remove_All_Values builds on that listing.
 */
#include "foundation/registry/registry_key.h"

#include "bytes/byte_order.h"
#include "foundation/diagnostics/debug_hooks.h"
#include "foundation/strings/pooled_string.h"
#include "foundation/strings/unicode_string.h"
#include "win32/runtime/crt.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr DWORD VALUE_NAME_SIZE = 128;
} // namespace

RegistryKeyClass::RegistryKeyClass(const char* path, bool create) {
    HKEY key = nullptr;
    LONG result;
    if (create) {
        DWORD disposition = 0;
        result = RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 KEY_ALL_ACCESS, nullptr, &key, &disposition);
    } else {
        result = RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_ALL_ACCESS, &key);
    }
    if (result == ERROR_SUCCESS) {
        Key = key;
        Open = true;
    }
    // Stored even on failure, so that later writes on a key that never opened report why it failed
    // instead of a generic handle error.
    OpenResult = result;
}

bool RegistryKeyClass::Close() {
    if (Open) {
        Note(RegCloseKey(Key));
    }
    Key = nullptr;
    Open = false;
    // Error is kept from any earlier write, so Close returns false after a failed write even when
    // RegCloseKey itself succeeds.
    return Error == ERROR_SUCCESS;
}

bool RegistryKeyClass::Flush() {
    if (Open) {
        Note(RegFlushKey(Key));
    }
    return Error == ERROR_SUCCESS;
}

std::string RegistryKeyClass::Error_Text(LONG code) {
    const DWORD last_error = GetLastError();
    char text[256];
    const uint32_t length = Get_System_Error_Text(static_cast<uint32_t>(code), text,
                                                  static_cast<uint32_t>(sizeof text));
    // The caller's last-error value is restored, so asking for a message does not change it.
    SetLastError(last_error);
    if (length == 0) {
        // No system text, for example for code 5, gives "Error 5.".
        return "Error " + std::to_string(code) + ".";
    }
    std::string result(text, length);
    // System messages end in a line break; "Access is denied.\r\n" comes back as "Access is
    // denied.".
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r')) {
        result.pop_back();
    }
    return result;
}

bool RegistryKeyClass::Note(LONG code) {
    // Only the first failure is kept: failures 5 then 112 leave Error at 5.
    if (code != ERROR_SUCCESS && Error == ERROR_SUCCESS) {
        Error = code;
    }
    return code == ERROR_SUCCESS;
}

bool RegistryKeyClass::Set_Value(const char* name, DWORD type, const void* data, DWORD size) {
    if (!Open) {
        // A write to a key that is not open fails without a registry call, and counts as a failed
        // write.
        return Note(OpenResult != ERROR_SUCCESS ? OpenResult : ERROR_INVALID_HANDLE);
    }
    return Note(RegSetValueExA(Key, name, 0, type, static_cast<const BYTE*>(data), size));
}

bool RegistryKeyClass::Key_Exists(const char* path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

DWORD RegistryKeyClass::Read_Dword(const char* name, DWORD default_value) const {
    DWORD type = 0;
    BYTE data[4];
    DWORD size = sizeof data;
    // A value that is missing, of another type or longer than 4 bytes gives the default, because a
    // 4-byte buffer that is too small makes the query fail.
    if (RegQueryValueExA(Key, name, nullptr, &type, data, &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != 4) {
        return default_value;
    }
    return ByteOrder::Get_U32(data);
}

bool RegistryKeyClass::Write_Dword(const char* name, DWORD value) {
    BYTE data[4];
    ByteOrder::Put_U32(data, value);
    return Set_Value(name, REG_DWORD, data, sizeof data);
}

bool RegistryKeyClass::Read_Bool(const char* name, bool default_value) const {
    // Any nonzero value reads as true, so a stored 2 gives true.
    return Read_Dword(name, default_value ? 1 : 0) != 0;
}

bool RegistryKeyClass::Write_Bool(const char* name, bool value) {
    return Write_Dword(name, value ? 1 : 0);
}

float RegistryKeyClass::Read_Float(const char* name, float default_value) const {
    // A float is stored as its bit pattern in a DWORD, and the default goes in as bits too, so a
    // missing value gives back exactly the default.
    return ByteOrder::Float_From_Bits(Read_Dword(name, ByteOrder::Bits_From_Float(default_value)));
}

bool RegistryKeyClass::Write_Float(const char* name, float value) {
    return Write_Dword(name, ByteOrder::Bits_From_Float(value));
}

DWORD RegistryKeyClass::Read_Value_Size(const char* name) const {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(Key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        return 0;
    }
    // A missing value and an empty value both give 0.
    return size;
}

LONG RegistryKeyClass::Read_Raw(const char* name, void* buffer, DWORD size) const {
    DWORD type = 0;
    // The type is not checked, and the registry's own code is returned, for example
    // ERROR_MORE_DATA when the value is longer than size.
    return RegQueryValueExA(Key, name, nullptr, &type, static_cast<BYTE*>(buffer), &size);
}

bool RegistryKeyClass::Write_Binary(const char* name, const void* data, DWORD size) {
    return Set_Value(name, REG_BINARY, data, size);
}

char* RegistryKeyClass::Read_String(const char* name, char* buffer, DWORD size,
                                    const char* default_value) const {
    if (buffer == nullptr || size == 0) {
        return buffer;
    }
    DWORD type = 0;
    DWORD read = size;
    if (RegQueryValueExA(Key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &read) ==
            ERROR_SUCCESS &&
        type == REG_SZ) {
        // A value stored without its terminator still comes back terminated, or not at all.
        if (read > 0 && buffer[read - 1] == '\0') {
            return buffer;
        }
        // With size 8, a 5-byte value stored without a terminator gets one at index 5; an 8-byte
        // one has no room left and falls through to the default.
        if (read < size) {
            buffer[read] = '\0';
            return buffer;
        }
    }
    const char* text = default_value != nullptr ? default_value : "";
    // strncpy stops at size - 1 characters, and the next line terminates the buffer even when the
    // default was cut.
    std::strncpy(buffer, text, size - 1);
    buffer[size - 1] = '\0';
    return buffer;
}

LONG RegistryKeyClass::Read_String(const char* name, PooledStringClass& result,
                                   const char* default_value) const {
    // The default is set first, so any early return leaves the result holding it.
    result = default_value != nullptr ? default_value : "";
    DWORD type = 0;
    DWORD size = 0;
    LONG code = RegQueryValueExA(Key, name, nullptr, &type, nullptr, &size);
    if (code != ERROR_SUCCESS) {
        return code;
    }
    if (type != REG_SZ) {
        return ERROR_SUCCESS;
    }
    // The extra zeroed character terminates a value stored without a terminator; if the value grew
    // between the two queries, the second fails and the result keeps the default.
    std::vector<char> text(static_cast<size_t>(size) + 1, '\0');
    code = RegQueryValueExA(Key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
    if (code == ERROR_SUCCESS && type == REG_SZ) {
        text[size < text.size() ? size : text.size() - 1] = '\0';
        result = text.data();
    }
    return code;
}

bool RegistryKeyClass::Write_String(const char* name, const char* text) {
    if (text == nullptr) {
        text = "";
    }
    return Set_Value(name, REG_SZ, text, static_cast<DWORD>(std::strlen(text) + 1));
}

LONG RegistryKeyClass::Read_Wide_String(const char16_t* name, UnicodeStringClass& result,
                                        const char16_t* default_value) const {
    result = default_value != nullptr ? default_value : u"";
    DWORD type = 0;
    DWORD size = 0;
    LONG code = RegQueryValueExW(Key, name, nullptr, &type, nullptr, &size);
    if (code != ERROR_SUCCESS) {
        return code;
    }
    if (type != REG_SZ) {
        return ERROR_SUCCESS;
    }
    // size is in bytes, so a 10-byte value gets 6 characters; the query is given only size bytes,
    // so the last character stays beyond what it writes and the next lines can use it as the
    // terminator.
    std::vector<char16_t> text(size / 2 + 1, u'\0');
    DWORD room = size;
    code = RegQueryValueExW(Key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &room);
    if (code == ERROR_SUCCESS && type == REG_SZ) {
        text.back() = u'\0';
        result = text.data();
    }
    return code;
}

LONG RegistryKeyClass::Write_Wide_String(const char16_t* name, const char16_t* text) {
    if (text == nullptr) {
        text = u"";
    }
    const size_t length = crt::Wcslen(text);
    // Each character, the terminator included, is written as 2 bytes with ByteOrder::Put_U16.
    std::vector<BYTE> bytes(2 * (length + 1));
    for (size_t i = 0; i <= length; ++i) {
        ByteOrder::Put_U16(bytes.data() + 2 * i, text[i]);
    }
    if (!Open) {
        Note(OpenResult != ERROR_SUCCESS ? OpenResult : ERROR_INVALID_HANDLE);
        return ERROR_INVALID_HANDLE;
    }
    const LONG code =
        RegSetValueExW(Key, name, 0, REG_SZ, bytes.data(), static_cast<DWORD>(bytes.size()));
    Note(code);
    return code;
}

LONG RegistryKeyClass::Enumerate_Value_Names(const std::function<void(const char*)>& visit) const {
    // Indices run from 0 until the registry returns a code other than ERROR_SUCCESS:
    // ERROR_NO_MORE_ITEMS at the end, or a failure such as a name too long for the 128-character
    // buffer, which ends the whole listing.
    for (DWORD index = 0;; ++index) {
        char name[VALUE_NAME_SIZE];
        DWORD length = VALUE_NAME_SIZE;
        const LONG code =
            RegEnumValueA(Key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (code != ERROR_SUCCESS) {
            return code;
        }
        visit(name);
    }
}

PooledStringClass RegistryKeyClass::Make_Name(const char* name) {
    return PooledStringClass(name);
}

LONG RegistryKeyClass::Remove_Value(const char* name) {
    const LONG code = RegDeleteValueA(Key, name);
    if (code != ERROR_FILE_NOT_FOUND) {
        Note(code); // a value that is not there is no failed write
    }
    return code;
}

bool RegistryKeyClass::Remove_All_Values() {
    std::vector<std::string> names;
    // Names are collected before anything is removed, because removing a value while listing by
    // index shifts the later values down, and the listing would skip them.
    Enumerate_Value_Names([&](const char* name) { names.emplace_back(name); });
    bool removed = true;
    for (const auto& name : names) {
        const LONG code = Remove_Value(name.c_str());
        // A value that is already gone counts as removed, and one failure does not stop the
        // removal of the rest.
        removed = removed && (code == ERROR_SUCCESS || code == ERROR_FILE_NOT_FOUND);
    }
    return removed;
}
