#include "foundation/registry/registry_key.h"

#include "foundation/strings/pooled_string.h"
#include "foundation/strings/unicode_string.h"
#include "win32/crt.h"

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
}

void RegistryKeyClass::Close() {
    if (Open) {
        RegCloseKey(Key);
    }
    Key = nullptr;
    Open = false;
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
    if (RegQueryValueExA(Key, name, nullptr, &type, data, &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != 4) {
        return default_value;
    }
    return DWORD(data[0]) | DWORD(data[1]) << 8 | DWORD(data[2]) << 16 | DWORD(data[3]) << 24;
}

void RegistryKeyClass::Write_Dword(const char* name, DWORD value) {
    const BYTE data[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
    RegSetValueExA(Key, name, 0, REG_DWORD, data, sizeof data);
}

bool RegistryKeyClass::Read_Bool(const char* name, bool default_value) const {
    return Read_Dword(name, default_value ? 1 : 0) != 0;
}

void RegistryKeyClass::Write_Bool(const char* name, bool value) {
    Write_Dword(name, value ? 1 : 0);
}

float RegistryKeyClass::Read_Float(const char* name, float default_value) const {
    DWORD bits = 0;
    std::memcpy(&bits, &default_value, sizeof bits);
    bits = Read_Dword(name, bits);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void RegistryKeyClass::Write_Float(const char* name, float value) {
    DWORD bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Write_Dword(name, bits);
}

DWORD RegistryKeyClass::Read_Value_Size(const char* name) const {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(Key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        return 0;
    }
    return size;
}

LONG RegistryKeyClass::Read_Raw(const char* name, void* buffer, DWORD size) const {
    DWORD type = 0;
    return RegQueryValueExA(Key, name, nullptr, &type, static_cast<BYTE*>(buffer), &size);
}

void RegistryKeyClass::Write_Binary(const char* name, const void* data, DWORD size) {
    RegSetValueExA(Key, name, 0, REG_BINARY, static_cast<const BYTE*>(data), size);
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
        if (read < size) {
            buffer[read] = '\0';
            return buffer;
        }
    }
    const char* text = default_value != nullptr ? default_value : "";
    std::strncpy(buffer, text, size - 1);
    buffer[size - 1] = '\0';
    return buffer;
}

LONG RegistryKeyClass::Read_String(const char* name, PooledStringClass& result,
                                   const char* default_value) const {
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
    std::vector<char> text(static_cast<size_t>(size) + 1, '\0');
    code = RegQueryValueExA(Key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
    if (code == ERROR_SUCCESS && type == REG_SZ) {
        text[size < text.size() ? size : text.size() - 1] = '\0';
        result = text.data();
    }
    return code;
}

void RegistryKeyClass::Write_String(const char* name, const char* text) {
    if (text == nullptr) {
        text = "";
    }
    RegSetValueExA(Key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   static_cast<DWORD>(std::strlen(text) + 1));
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
    std::vector<BYTE> bytes;
    bytes.reserve(2 * (length + 1));
    for (size_t i = 0; i <= length; ++i) {
        bytes.push_back(BYTE(text[i] & 0xFF));
        bytes.push_back(BYTE(text[i] >> 8));
    }
    return RegSetValueExW(Key, name, 0, REG_SZ, bytes.data(), static_cast<DWORD>(bytes.size()));
}

LONG RegistryKeyClass::Enumerate_Value_Names(const std::function<void(const char*)>& visit) const {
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
    return RegDeleteValueA(Key, name);
}

void RegistryKeyClass::Remove_All_Values() {
    std::vector<std::string> names;
    Enumerate_Value_Names([&](const char* name) { names.emplace_back(name); });
    for (const auto& name : names) {
        RegDeleteValueA(Key, name.c_str());
    }
}
