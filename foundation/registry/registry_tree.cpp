/*
 * Copies HKEY_LOCAL_MACHINE key trees to and from INIClass text and deletes them. Export_Key_Tree
 * walks a tree by sub key index, and Export_Key_Values writes each key's values into a section
 * named by the key's path, with the type in the entry prefix. Import reverses this: it maps each
 * section name to a key path, creates the key and decodes each entry by its prefix.
 * Delete_Key_Tree empties and removes the sub keys depth first before removing the key itself.
 */
#include "foundation/registry/registry_tree.h"

#include "bytes/byte_order.h"
#include "foundation/files/win32_file.h"
#include "foundation/ini/ini.h"

#include <cstring>
#include <string>

namespace {

constexpr DWORD NAME_SIZE = 256;
// RegEnumValueA fails for values larger than this buffer, and that failure ends the listing of a
// key's values.
constexpr DWORD DATA_SIZE = 8192;
constexpr size_t TREE_PATH_LIMIT = 511;
constexpr size_t IMPORT_PATH_LIMIT = 1023;
constexpr int32_t IMPORT_TEXT_SIZE = 1024;
// Bounds the delete loop, which asks for index 0 each time and would get the same sub key forever
// if that key could not be removed.
constexpr int MAX_DELETE_PASSES = 1000;

bool Starts_With(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// path + "\" + name, or false when it does not fit the path area.
bool Sub_Path(const char* path, const char* name, std::string* result) {
    *result = std::string(path) + "\\" + name;
    // For example "Software\Game" and "Audio" give "Software\Game\Audio", 19 characters, which
    // fits.
    return result->size() <= TREE_PATH_LIMIT;
}

// The counts are set to zero first, so a key whose information cannot be read counts as empty.
void Count_Contents(HKEY key, DWORD* sub_keys, DWORD* values) {
    *sub_keys = 0;
    *values = 0;
    RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, sub_keys, nullptr, nullptr, values, nullptr,
                     nullptr, nullptr, nullptr);
}

} // namespace

void Export_Key_Values(HKEY key, const char* section, INIClass& ini) {
    for (DWORD index = 0;; ++index) {
        char name[NAME_SIZE];
        DWORD name_length = NAME_SIZE;
        // One byte more than the size given to the registry, so a full-size text still has room
        // for the terminator added below.
        BYTE data[DATA_SIZE + 1];
        DWORD data_size = DATA_SIZE;
        DWORD type = 0;
        if (RegEnumValueA(key, index, name, &name_length, nullptr, &type, data, &data_size) !=
            ERROR_SUCCESS) {
            return;
        }
        const std::string value_name(name);
        if (type == REG_SZ) {
            data[data_size] = 0; // a text stored without its terminator
            ini.Put_String(section, ("STRING_" + value_name).c_str(),
                           reinterpret_cast<const char*>(data));
        } else if (type == REG_BINARY) {
            ini.Put_Encoded_Value(section, ("BIN_" + value_name).c_str(), data,
                                  static_cast<int32_t>(data_size));
        } else if (type == REG_DWORD && data_size == 4) {
            ini.Put_Int(section, ("DWORD_" + value_name).c_str(),
                        static_cast<int32_t>(ByteOrder::Get_U32(data)), 0);
        }
    }
}

void Export_Key_Tree(const char* path, INIClass& ini) {
    HKEY key = nullptr;
    if (path == nullptr ||
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
        return;
    }
    // The key's own values go first, in the section named by its path; value types other than
    // text, binary and 4-byte DWORD are left out.
    Export_Key_Values(key, path, ini);
    for (DWORD index = 0;; ++index) {
        char name[NAME_SIZE];
        if (RegEnumKeyA(key, index, name, NAME_SIZE) != ERROR_SUCCESS) {
            break;
        }
        std::string sub_path;
        HKEY sub_key = nullptr;
        if (!Sub_Path(path, name, &sub_path) ||
            RegOpenKeyExA(HKEY_LOCAL_MACHINE, sub_path.c_str(), 0, KEY_ALL_ACCESS, &sub_key) !=
                ERROR_SUCCESS) {
            // A sub key whose path is longer than 511 characters, or that cannot be opened, is
            // left out with its whole subtree.
            continue;
        }
        DWORD sub_keys = 0;
        DWORD values = 0;
        Count_Contents(sub_key, &sub_keys, &values);
        if (sub_keys > 0) {
            Export_Key_Tree(sub_path.c_str(), ini);
        }
        if (values > 0) {
            Export_Key_Values(sub_key, sub_path.c_str(), ini);
        }
        RegCloseKey(sub_key);
    }
    RegCloseKey(key);
}

bool Export_Registry_Tree(const char* file_name, const char* path) {
    INIClass ini;
    // The whole tree is gathered in memory before the file is opened and saved.
    Export_Key_Tree(path, ini);
    Win32FileClass file(file_name);
    return ini.Save_Whole(&file);
}

void Import_Registry_Tree(const INIClass& ini, const char* old_prefix, const char* new_prefix) {
    const std::string old_text = old_prefix != nullptr ? old_prefix : "";
    for (INISectionClass* section = ini.First_Section(); section != nullptr;
         section = section->Next_Section()) {
        const char* section_name = section->Get_Name();
        std::string path = new_prefix != nullptr ? new_prefix : "";
        if (const char* found = std::strstr(section_name, old_text.c_str())) {
            // Only the part after the first match is kept: section "Software\Old\Audio" with old
            // prefix "Software\Old" and new prefix "Software\New" gives "Software\New\Audio". A
            // name without a match gives the new prefix alone.
            path += found + old_text.size();
        }
        if (path.size() > IMPORT_PATH_LIMIT) {
            continue;
        }
        HKEY key = nullptr;
        DWORD disposition = 0;
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &key, &disposition) != ERROR_SUCCESS) {
            continue;
        }
        for (int32_t index = 0;; ++index) {
            const char* entry = ini.Get_Entry_Name(section_name, index);
            if (entry == nullptr) {
                break;
            }
            if (Starts_With(entry, "BIN_")) {
                BYTE data[DATA_SIZE];
                const int32_t size = ini.Get_Encoded_Value(section_name, entry, data,
                                                           static_cast<int32_t>(DATA_SIZE));
                // The entry name past its prefix ("BIN_", "DWORD_" or "STRING_", 4, 6 or 7
                // characters) is the value name; entries with other prefixes are skipped, and
                // failed writes are not reported.
                RegSetValueExA(key, entry + 4, 0, REG_BINARY, data, static_cast<DWORD>(size));
            } else if (Starts_With(entry, "DWORD_")) {
                BYTE data[4];
                ByteOrder::Put_U32(data, static_cast<DWORD>(ini.Get_Int(section_name, entry, 0)));
                RegSetValueExA(key, entry + 6, 0, REG_DWORD, data, 4);
            } else if (Starts_With(entry, "STRING_")) {
                char text[IMPORT_TEXT_SIZE];
                text[0] = '\0';
                ini.Get_String(section_name, entry, "", text, IMPORT_TEXT_SIZE);
                RegSetValueExA(key, entry + 7, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                               static_cast<DWORD>(std::strlen(text) + 1));
            }
        }
        RegCloseKey(key);
    }
}

void Import_Registry_Tree(const char* file_name, const char* old_prefix, const char* new_prefix) {
    INIClass ini;
    Win32FileClass file(file_name);
    ini.Load(&file);
    Import_Registry_Tree(ini, old_prefix, new_prefix);
}

LONG Clear_Key_Values(HKEY key) {
    for (;;) {
        char name[NAME_SIZE];
        DWORD name_length = NAME_SIZE;
        BYTE data[DATA_SIZE];
        DWORD data_size = DATA_SIZE;
        DWORD type = 0;
        // Always index 0, because each deletion moves the next value to index 0; the loop ends
        // with ERROR_NO_MORE_ITEMS once the key is empty, or with the first failure.
        LONG code = RegEnumValueA(key, 0, name, &name_length, nullptr, &type, data, &data_size);
        if (code == ERROR_SUCCESS) {
            code = RegDeleteValueA(key, name);
        }
        if (code != ERROR_SUCCESS) {
            return code;
        }
    }
}

LONG Delete_Key_Tree(const char* path) {
    HKEY key = nullptr;
    const LONG opened = RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_ALL_ACCESS, &key);
    if (opened != ERROR_SUCCESS) {
        return opened;
    }
    // Values are cleared before sub keys, and the result of this clearing is not checked.
    Clear_Key_Values(key);
    for (int pass = 0; pass < MAX_DELETE_PASSES; ++pass) {
        char name[NAME_SIZE];
        if (RegEnumKeyA(key, 0, name, NAME_SIZE) != ERROR_SUCCESS) {
            break;
        }
        std::string sub_path;
        HKEY sub_key = nullptr;
        if (Sub_Path(path, name, &sub_path) &&
            RegOpenKeyExA(HKEY_LOCAL_MACHINE, sub_path.c_str(), 0, KEY_ALL_ACCESS, &sub_key) ==
                ERROR_SUCCESS) {
            DWORD sub_keys = 0;
            DWORD values = 0;
            Count_Contents(sub_key, &sub_keys, &values);
            if (sub_keys > 0) {
                // The recursive call removes the sub key itself, so the RegDeleteKeyA after it may
                // find the key already gone; both results are ignored.
                Delete_Key_Tree(sub_path.c_str());
            }
            if (values > 0) {
                Clear_Key_Values(sub_key);
            }
            RegCloseKey(sub_key);
        }
        RegDeleteKeyA(key, name);
    }
    RegCloseKey(key);
    // RegDeleteKeyA removes only a key without sub keys, so the result tells whether the tree was
    // emptied and removed.
    return RegDeleteKeyA(HKEY_LOCAL_MACHINE, path);
}
