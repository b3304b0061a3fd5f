#pragma once
// The registry in memory: keys with case-insensitive names that keep their case, sub-keys in
// case-insensitive order, values in the order they were first set.

#include "win32/types.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace win32::registry {

constexpr size_t Max_Key_Name_Length = 255;     // UTF-16 units per path component
constexpr size_t Max_Key_Depth = 512;           // components below HKEY_LOCAL_MACHINE
constexpr size_t Max_Value_Name_Length = 16383; // UTF-16 units

struct Value {
    std::u16string name; // empty: the key's default value
    DWORD type = 0;
    std::vector<BYTE> data; // as stored; texts are UTF-16 little-endian
};

class Key {
public:
    explicit Key(std::u16string name = {}) : name_(std::move(name)) {}
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    Key(Key&&) = default;
    Key& operator=(Key&&) = default;

    const std::u16string& Name() const { return name_; }

    const std::vector<Value>& Values() const { return values_; }
    const Value* Find_Value(std::u16string_view name) const;
    // An existing value keeps its place. Returns true when anything changed.
    bool Set_Value(std::u16string_view name, DWORD type, std::vector<BYTE> data);
    bool Delete_Value(std::u16string_view name);

    size_t Sub_Key_Count() const { return sub_keys_.size(); }
    // Index in case-insensitive order; null past the end.
    const Key* Sub_Key_At(size_t index) const;
    const Key* Find_Sub_Key(std::u16string_view name) const;
    Key* Find_Sub_Key(std::u16string_view name);
    Key& Add_Sub_Key(std::u16string_view name, bool* created = nullptr);
    bool Remove_Sub_Key(std::u16string_view name);
    const std::map<std::u16string, std::unique_ptr<Key>>& Sub_Keys() const { return sub_keys_; }

    void Clear();

private:
    std::u16string name_;
    std::vector<Value> values_;
    std::map<std::u16string, std::unique_ptr<Key>> sub_keys_; // by folded name
};

using KeyPath = std::vector<std::u16string>;

// Splits a backslash path into components. False when a component is empty, "." or "..",
// longer than Max_Key_Name_Length, holds a control character or a lone surrogate, or the path
// is deeper than Max_Key_Depth. An empty path has no components.
bool Split_Key_Path(std::u16string_view path, KeyPath& components);
bool Is_Valid_Key_Name(std::u16string_view name);
// Value names: at most Max_Value_Name_Length units, no line breaks, no lone surrogate.
bool Is_Valid_Value_Name(std::u16string_view name);

const Key* Find_Key(const Key& root, const KeyPath& path);
Key* Find_Key(Key& root, const KeyPath& path);

} // namespace win32::registry
