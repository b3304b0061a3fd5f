// The registry calls over the registry store. Handles are numbers that name an open key by its
// path; a closed or unknown handle gives ERROR_INVALID_HANDLE, a handle whose key was deleted
// ERROR_KEY_DELETED.

#include "win32/registry/registry.h"

#include "win32/files/files.h"
#include "win32/registry/registry_store.h"
#include "win32/registry/registry_text.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

// HKEY_LOCAL_MACHINE is a fixed number outside the handle table; Resolve treats it as the root key
// with every right.
HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(uintptr_t{0x80000002});

namespace {

using win32::registry::Key;
using win32::registry::KeyPath;
using win32::registry::Store;
using win32::registry::Value;
namespace reg = win32::registry;

constexpr REGSAM GENERIC_ALL = 0x10000000;
constexpr REGSAM MAXIMUM_ALLOWED = 0x02000000;
// These are the four rights a handle can hold; every other access bit is dropped or folded into
// them.
constexpr REGSAM KEY_RIGHTS =
    KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_ENUMERATE_SUB_KEYS;

// An open handle holds the key's path from the root, not the key itself, so a deleted key is
// noticed on the next use.
struct OpenKey {
    KeyPath path;
    REGSAM access = 0; // the KEY_* rights above
};

// The map has no lock of its own; every public call here takes the store mutex before touching it.
std::unordered_map<uintptr_t, OpenKey>& Handles() {
    static std::unordered_map<uintptr_t, OpenKey> handles;
    return handles;
}

REGSAM Rights(REGSAM sam) {
    REGSAM rights = sam & KEY_RIGHTS;
    if ((sam & (GENERIC_ALL | MAXIMUM_ALLOWED)) != 0) {
        // GENERIC_ALL or MAXIMUM_ALLOWED grant all four rights, while GENERIC_READ and
        // GENERIC_WRITE add the part of KEY_READ or KEY_WRITE that falls among them.
        rights |= KEY_RIGHTS;
    }
    if ((sam & GENERIC_READ) != 0) {
        rights |= KEY_READ & KEY_RIGHTS;
    }
    if ((sam & GENERIC_WRITE) != 0) {
        rights |= KEY_WRITE & KEY_RIGHTS;
    }
    return rights;
}

HKEY New_Handle(KeyPath path, REGSAM sam) {
    // Numbers start at 0x1000 and grow by 4 for each new handle; the counter only grows, so a
    // closed number is not handed out again.
    static uintptr_t next = 0x1000;
    const uintptr_t number = next;
    next += 4;
    Handles()[number] = OpenKey{std::move(path), Rights(sam)};
    return reinterpret_cast<HKEY>(number);
}

// The key a handle names, with the rights asked for. Fills path (when given) and key.
LONG Resolve(HKEY handle, REGSAM needed, const Key& root, const Key** key,
             KeyPath* path = nullptr) {
    const uintptr_t number = reinterpret_cast<uintptr_t>(handle);
    const OpenKey* open = nullptr;
    static const OpenKey MACHINE{{}, KEY_RIGHTS};
    // The root is always open, with all rights and the empty path.
    if (handle == HKEY_LOCAL_MACHINE) {
        open = &MACHINE;
    } else {
        const auto found = Handles().find(number);
        if (found == Handles().end()) {
            return ERROR_INVALID_HANDLE;
        }
        open = &found->second;
    }
    // Every bit asked for must be held; a needed value of 0 always passes.
    if ((open->access & needed) != needed) {
        return ERROR_ACCESS_DENIED;
    }
    // The path is looked up again on each call, so a handle whose key was removed gives
    // ERROR_KEY_DELETED instead of a stale key.
    const Key* found_key = reg::Find_Key(root, open->path);
    if (found_key == nullptr) {
        return ERROR_KEY_DELETED;
    }
    if (key != nullptr) {
        *key = found_key;
    }
    if (path != nullptr) {
        *path = open->path;
    }
    return ERROR_SUCCESS;
}

std::u16string Ansi_Name(LPCSTR name) {
    // A null name reads as the empty name.
    return name == nullptr ? std::u16string() : reg::Ansi_To_Utf16(name, std::strlen(name));
}

std::u16string Wide_Name(LPCWSTR name) {
    return name == nullptr ? std::u16string() : std::u16string(name, reg::Length(name));
}

bool Is_Text_Type(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// Data as the ANSI calls see it: texts in the system code page.
std::vector<BYTE> Ansi_Data(const Value& value) {
    if (!Is_Text_Type(value.type)) {
        return value.data;
    }
    const std::string text =
        reg::Utf16_To_Ansi(reg::Bytes_To_Utf16(value.data.data(), value.data.size()));
    std::vector<BYTE> data(text.begin(), text.end());
    if (value.data.size() % 2 != 0) {
        data.push_back(value.data.back());
    }
    return data;
}

// Copies data out by the registry rules: no buffer gives the size, a short buffer gives
// ERROR_MORE_DATA and the size.
LONG Copy_Data(const std::vector<BYTE>& data, BYTE* buffer, DWORD* size) {
    const DWORD needed = static_cast<DWORD>(data.size());
    // With no buffer only the size is reported, and a null size is allowed then.
    if (buffer == nullptr) {
        if (size != nullptr) {
            *size = needed;
        }
        return ERROR_SUCCESS;
    }
    // Here size must not be null; every caller shown rejects a buffer without a size first.
    if (*size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (needed != 0) {
        std::memcpy(buffer, data.data(), needed);
    }
    *size = needed;
    return ERROR_SUCCESS;
}

LONG Query_Value(HKEY handle, const std::u16string& name, DWORD* type, BYTE* data, DWORD* size,
                 bool ansi) {
    if (data != nullptr && size == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    Store& store = Store::Instance();
    const Key* key = nullptr;
    if (const LONG result = Resolve(handle, KEY_QUERY_VALUE, store.Read(), &key); result != 0) {
        return result;
    }
    const Value* value = key->Find_Value(name);
    // A value missing from an existing key gives ERROR_FILE_NOT_FOUND, while a missing key gave
    // ERROR_KEY_DELETED above.
    if (value == nullptr) {
        return ERROR_FILE_NOT_FOUND;
    }
    if (type != nullptr) {
        *type = value->type;
    }
    // The ANSI call gets its texts converted; the wide call gets the stored bytes unchanged.
    return Copy_Data(ansi ? Ansi_Data(*value) : value->data, data, size);
}

// Keeps the change for the handle's flush; reads see it at once.
LONG Defer_Change(HKEY handle, std::u16string name, bool remove, DWORD type,
                  std::vector<BYTE> data) {
    Store& store = Store::Instance();
    KeyPath path;
    const Key* key = nullptr;
    if (const LONG result = Resolve(handle, KEY_SET_VALUE, store.Read(), &key, &path);
        result != 0) {
        return result;
    }
    // Deleting a missing value fails now rather than when the change is flushed.
    if (remove && key->Find_Value(name) == nullptr) {
        return ERROR_FILE_NOT_FOUND;
    }
    // The change is filed under the handle number, which RegFlushKey and RegCloseKey later pass to
    // the store's Flush.
    return store.Defer(reg::PendingChange{reinterpret_cast<uintptr_t>(handle), std::move(path),
                                          std::move(name), remove, type, std::move(data)});
}

LONG Set_Value(HKEY handle, std::u16string name, DWORD type, std::vector<BYTE> data) {
    // Names are checked here, so a bad name never reaches the store.
    if (!reg::Is_Valid_Value_Name(name)) {
        return ERROR_INVALID_PARAMETER;
    }
    return Defer_Change(handle, std::move(name), false, type, std::move(data));
}

std::vector<BYTE> Given_Data(const BYTE* data, DWORD size) {
    // Zero bytes give an empty vector without reading data, which may then be null.
    return size == 0 ? std::vector<BYTE>() : std::vector<BYTE>(data, data + size);
}

// The handle's key path (base), the sub-key's components, and both joined (path). Refuses bad
// names and paths deeper than the store keeps.
LONG Join_Sub_Key(HKEY key, LPCSTR sub_key, const Key& root, KeyPath& base, KeyPath& components,
                  KeyPath& path) {
    // No right is needed on the base key just to name a key below it.
    if (const LONG code = Resolve(key, 0, root, nullptr, &base); code != 0) {
        return code;
    }
    if (!reg::Split_Key_Path(Ansi_Name(sub_key), components)) {
        return ERROR_INVALID_PARAMETER;
    }
    // With base components A, B and sub-key components C, D the joined path is A, B, C, D, and its
    // length is what is held to MAX_KEY_DEPTH.
    path = base;
    path.insert(path.end(), components.begin(), components.end());
    if (path.size() > reg::MAX_KEY_DEPTH) {
        return ERROR_INVALID_PARAMETER;
    }
    return ERROR_SUCCESS;
}

// Writes text and its terminator into a name buffer of capacity characters.
LONG Copy_Name(const std::string& text, LPSTR buffer, DWORD capacity) {
    // capacity counts the terminator, so the name "Volume" needs a capacity of at least 7.
    if (text.size() + 1 > capacity) {
        return ERROR_MORE_DATA;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return ERROR_SUCCESS;
}

} // namespace

LONG RegCreateKeyExA(HKEY key, LPCSTR sub_key, DWORD, LPSTR, DWORD, REGSAM sam, void*, PHKEY result,
                     DWORD* disposition) {
    if (result == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *result = nullptr;
    Store& store = Store::Instance();
    std::lock_guard lock(store.Mutex());
    const Key& root = store.Read();
    KeyPath base;
    KeyPath components;
    KeyPath path;
    if (const LONG code = Join_Sub_Key(key, sub_key, root, base, components, path); code != 0) {
        return code;
    }
    bool created = false;
    // An existing key is just opened, with no write and no create right needed.
    if (reg::Find_Key(root, path) == nullptr) {
        // KEY_CREATE_SUB_KEY is asked of the parent handle only when something below it is to be
        // made.
        if (!components.empty()) {
            if (const LONG code = Resolve(key, KEY_CREATE_SUB_KEY, root, nullptr); code != 0) {
                return code;
            }
        }
        const LONG code = store.Write([&](Key& root, bool& changed) -> LONG {
            // The base is looked up again on the tree Write passes in; if it is gone there, the
            // call gives ERROR_KEY_DELETED.
            Key* target = reg::Find_Key(root, base);
            if (target == nullptr) {
                return ERROR_KEY_DELETED;
            }
            for (const std::u16string& part : components) {
                // Each component is opened or made in turn. created ends up telling whether the
                // last one, the key handed back, was new, while changed records any creation on
                // the way.
                target = &target->Add_Sub_Key(part, &created);
                changed = changed || created;
            }
            return ERROR_SUCCESS;
        });
        if (code != 0) {
            return code;
        }
    }
    if (disposition != nullptr) {
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    }
    *result = New_Handle(std::move(path), sam);
    return ERROR_SUCCESS;
}

LONG RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD, REGSAM sam, PHKEY result) {
    if (result == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *result = nullptr;
    Store& store = Store::Instance();
    std::lock_guard lock(store.Mutex());
    const Key& root = store.Read();
    KeyPath base;
    KeyPath components;
    KeyPath path;
    if (const LONG code = Join_Sub_Key(key, sub_key, root, base, components, path); code != 0) {
        return code;
    }
    // Only existence is checked; the parent handle needs no rights to open a key below it.
    if (reg::Find_Key(root, path) == nullptr) {
        return ERROR_FILE_NOT_FOUND;
    }
    *result = New_Handle(std::move(path), sam);
    return ERROR_SUCCESS;
}

LONG RegFlushKey(HKEY key) {
    Store& store = Store::Instance();
    std::lock_guard lock(store.Mutex());
    if (key == HKEY_LOCAL_MACHINE) {
        // The root handle calls Flush_All instead of flushing by number.
        return store.Flush_All();
    }
    const uintptr_t number = reinterpret_cast<uintptr_t>(key);
    if (Handles().count(number) == 0) {
        return ERROR_INVALID_HANDLE;
    }
    return store.Flush(number);
}

LONG RegCloseKey(HKEY key) {
    Store& store = Store::Instance();
    std::lock_guard lock(store.Mutex());
    if (key == HKEY_LOCAL_MACHINE) {
        // Closing the root is accepted and changes nothing.
        return ERROR_SUCCESS;
    }
    const uintptr_t number = reinterpret_cast<uintptr_t>(key);
    // The number is removed first and its pending changes are flushed after; a second close of the
    // same number gives ERROR_INVALID_HANDLE.
    if (Handles().erase(number) == 0) {
        return ERROR_INVALID_HANDLE;
    }
    return store.Flush(number);
}

LONG RegQueryValueExA(HKEY key, LPCSTR name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
    std::lock_guard lock(Store::Instance().Mutex());
    return Query_Value(key, Ansi_Name(name), type, data, size, true);
}

LONG RegQueryValueExW(HKEY key, LPCWSTR name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
    std::lock_guard lock(Store::Instance().Mutex());
    return Query_Value(key, Wide_Name(name), type, data, size, false);
}

LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    // A null pointer with zero size is allowed and stores empty data.
    if (data == nullptr && size != 0) {
        return ERROR_INVALID_PARAMETER;
    }
    std::lock_guard lock(Store::Instance().Mutex());
    std::vector<BYTE> stored;
    if (Is_Text_Type(type)) {
        // ANSI text is turned into UTF-16 bytes before storing, so both kinds of call read the
        // same stored form.
        stored = reg::Utf16_To_Bytes(reg::Ansi_To_Utf16(reinterpret_cast<const char*>(data), size));
    } else {
        stored = Given_Data(data, size);
    }
    return Set_Value(key, Ansi_Name(name), type, std::move(stored));
}

LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    if (data == nullptr && size != 0) {
        return ERROR_INVALID_PARAMETER;
    }
    std::lock_guard lock(Store::Instance().Mutex());
    // Wide data is stored exactly as given, texts included.
    return Set_Value(key, Wide_Name(name), type, Given_Data(data, size));
}

LONG RegEnumValueA(HKEY key, DWORD index, LPSTR name, DWORD* name_length, DWORD*, DWORD* type,
                   BYTE* data, DWORD* data_size) {
    // name and name_length are required here; data may be left out, but a data buffer needs
    // data_size with it.
    if (name == nullptr || name_length == nullptr || (data != nullptr && data_size == nullptr)) {
        return ERROR_INVALID_PARAMETER;
    }
    Store& store = Store::Instance();
    std::lock_guard lock(store.Mutex());
    const Key* found = nullptr;
    if (const LONG code = Resolve(key, KEY_QUERY_VALUE, store.Read(), &found); code != 0) {
        return code;
    }
    const Value* value = found->Value_At(index);
    if (value == nullptr) {
        return ERROR_NO_MORE_ITEMS;
    }
    const std::string value_name = reg::Utf16_To_Ansi(value->name);
    // On entry name_length is a capacity that counts the terminator; on success it is set to the
    // length without it, so "Volume" in a buffer of 16 comes back as 6.
    if (const LONG code = Copy_Name(value_name, name, *name_length); code != 0) {
        return code;
    }
    *name_length = static_cast<DWORD>(value_name.size());
    if (type != nullptr) {
        *type = value->type;
    }
    return Copy_Data(Ansi_Data(*value), data, data_size);
}

LONG RegEnumKeyA(HKEY key, DWORD index, LPSTR name, DWORD name_size) {
    if (name == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    Store& store = Store::Instance();
    std::lock_guard lock(store.Mutex());
    const Key* found = nullptr;
    if (const LONG code = Resolve(key, KEY_ENUMERATE_SUB_KEYS, store.Read(), &found); code != 0) {
        return code;
    }
    // Sub-keys are taken by position in the order Sub_Key_At gives; an index past the end gives
    // ERROR_NO_MORE_ITEMS.
    const Key* sub_key = found->Sub_Key_At(index);
    if (sub_key == nullptr) {
        return ERROR_NO_MORE_ITEMS;
    }
    // Here name_size counts the terminator, as it does in Copy_Name.
    return Copy_Name(reg::Utf16_To_Ansi(sub_key->Name()), name, name_size);
}

LONG RegQueryInfoKeyA(HKEY key, LPSTR class_name, DWORD* class_length, DWORD*, DWORD* sub_keys,
                      DWORD* max_sub_key_length, DWORD* max_class_length, DWORD* values,
                      DWORD* max_value_name_length, DWORD* max_value_length,
                      DWORD* security_descriptor, void* last_write_time) {
    Store& store = Store::Instance();
    std::lock_guard lock(store.Mutex());
    const Key* found = nullptr;
    // Reading a key's summary asks for KEY_QUERY_VALUE.
    if (const LONG code = Resolve(key, KEY_QUERY_VALUE, store.Read(), &found); code != 0) {
        return code;
    }
    // No key has a class name: a given buffer gets an empty string and the length is set to 0.
    if (class_length != nullptr) {
        if (class_name != nullptr && *class_length > 0) {
            class_name[0] = 0;
        }
        *class_length = 0;
    }
    size_t longest_key = 0;
    for (const auto& [folded, sub_key] : found->Sub_Keys()) {
        // Name lengths are counted in UTF-16 code units of the stored names, and data lengths in
        // stored bytes, before any ANSI conversion.
        longest_key = std::max(longest_key, sub_key->Name().size());
    }
    size_t longest_name = 0;
    size_t longest_data = 0;
    for (const Value& value : found->Values()) {
        longest_name = std::max(longest_name, value.name.size());
        longest_data = std::max(longest_data, value.data.size());
    }
    const auto put = [](DWORD* field, size_t number) {
        if (field != nullptr) {
            *field = static_cast<DWORD>(number);
        }
    };
    put(sub_keys, found->Sub_Key_Count());
    put(max_sub_key_length, longest_key);
    put(max_class_length, 0);
    put(values, found->Value_Count());
    put(max_value_name_length, longest_name);
    put(max_value_length, longest_data);
    put(security_descriptor, 0);
    if (last_write_time != nullptr) {
        // FILETIME: low and high 32-bit halves.
        const uint64_t time = store.Last_Write_Time();
        const DWORD halves[2] = {static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
        // memcpy is used because last_write_time is an untyped pointer with no alignment promise.
        std::memcpy(last_write_time, halves, sizeof(halves));
    }
    return ERROR_SUCCESS;
}

LONG RegDeleteValueA(HKEY key, LPCSTR name) {
    std::lock_guard lock(Store::Instance().Mutex());
    // Deletion goes through the same deferred path as a set, with no type or data.
    return Defer_Change(key, Ansi_Name(name), true, REG_NONE, {});
}

LONG RegDeleteKeyA(HKEY key, LPCSTR sub_key) {
    if (sub_key == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    Store& store = Store::Instance();
    std::lock_guard lock(store.Mutex());
    const Key& root = store.Read();
    KeyPath base;
    KeyPath components;
    KeyPath path;
    if (const LONG code = Join_Sub_Key(key, sub_key, root, base, components, path); code != 0) {
        return code;
    }
    if (path.empty()) {
        return ERROR_ACCESS_DENIED; // HKEY_LOCAL_MACHINE itself
    }
    const auto remove = [&](Key& root, bool& changed) -> LONG {
        // The lambda repeats the lookups on the tree Write hands it, since that is the tree it
        // changes.
        const KeyPath parent_path(path.begin(), path.end() - 1);
        Key* parent = reg::Find_Key(root, parent_path);
        Key* target = parent == nullptr ? nullptr : parent->Find_Sub_Key(path.back());
        if (target == nullptr) {
            return ERROR_FILE_NOT_FOUND;
        }
        if (target->Sub_Key_Count() != 0) {
            return ERROR_ACCESS_DENIED; // as on NT: sub-keys first
        }
        // changed is set only when the removal took place.
        changed = parent->Remove_Sub_Key(path.back());
        return ERROR_SUCCESS;
    };
    // Answer refusals without taking the file lock.
    {
        const Key* target = reg::Find_Key(root, path);
        if (target == nullptr) {
            return ERROR_FILE_NOT_FOUND;
        }
        // These are the same refusals the lambda makes, checked on the read view first.
        if (target->Sub_Key_Count() != 0) {
            return ERROR_ACCESS_DENIED;
        }
    }
    return store.Write(remove);
}
