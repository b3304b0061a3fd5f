#pragma once
// The registry in memory: keys with case-insensitive names that keep their case, sub-keys in
// case-insensitive order, values in the order they were first set. Finding, setting and deleting
// a value take constant time (a hash index by folded name), so reading a file is linear in its
// size; walking values or sub-keys by index costs one step per index when the walk goes forward.

#include "win32/types.h"

#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace win32::registry {

// Where the last walk by index stopped, so that the next index costs one step.
template <typename Iterator> class IndexCursor {
public:
    // The element at index (which must be in range) of items.
    template <typename Container> Iterator Seek(const Container& items, size_t index) {
        if (!valid_ || (index < index_ && index_ - index > index)) {
            place_ = items.begin();
            index_ = 0;
            valid_ = true;
        }
        for (; index_ < index; ++index_) {
            ++place_;
        }
        for (; index_ > index; --index_) {
            --place_;
        }
        return place_;
    }
    void Forget() { valid_ = false; }

private:
    bool valid_ = false;
    size_t index_ = 0;
    Iterator place_{};
};

constexpr size_t MAX_KEY_NAME_LENGTH = 255;     // UTF-16 units per path component
constexpr size_t MAX_KEY_DEPTH = 512;           // components below HKEY_LOCAL_MACHINE
constexpr size_t MAX_VALUE_NAME_LENGTH = 16383; // UTF-16 units

struct Value {
    std::u16string name; // empty: the key's default value
    DWORD type = 0;
    std::vector<BYTE> data; // as stored; texts are UTF-16 little-endian
};

class Key {
public:
    using ValueList = std::list<Value>;
    using SubKeyMap = std::map<std::u16string, std::unique_ptr<Key>>; // by folded name

    explicit Key(std::u16string name = {}) : name_(std::move(name)) {}
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    Key(Key&& other) noexcept;
    Key& operator=(Key&& other) noexcept;

    const std::u16string& Name() const { return name_; }

    // In the order they were first set.
    const ValueList& Values() const { return values_; }
    size_t Value_Count() const { return values_.size(); }
    // Null past the end.
    const Value* Value_At(size_t index) const;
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
    const SubKeyMap& Sub_Keys() const { return sub_keys_; }

    void Clear();

private:
    void Forget_Cursors() const;

    std::u16string name_;
    ValueList values_;
    std::unordered_map<std::u16string, ValueList::iterator> value_index_; // by folded name
    SubKeyMap sub_keys_;
    mutable IndexCursor<ValueList::const_iterator> value_cursor_;
    mutable IndexCursor<SubKeyMap::const_iterator> sub_key_cursor_;
};

using KeyPath = std::vector<std::u16string>;

// Splits a backslash path into components. False when a component is empty, "." or "..",
// longer than MAX_KEY_NAME_LENGTH, holds a control character or a lone surrogate, or the path
// is deeper than MAX_KEY_DEPTH. An empty path has no components.
bool Split_Key_Path(std::u16string_view path, KeyPath& components);
bool Is_Valid_Key_Name(std::u16string_view name);
// Value names: at most MAX_VALUE_NAME_LENGTH units, no line breaks, no lone surrogate.
bool Is_Valid_Value_Name(std::u16string_view name);

const Key* Find_Key(const Key& root, const KeyPath& path);
Key* Find_Key(Key& root, const KeyPath& path);

} // namespace win32::registry
