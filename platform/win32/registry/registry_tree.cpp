/*
 * Implements the in-memory registry key. Values live in a list in the order they were first set,
 * with a hash index from folded name to list position. Sub-keys live in a map keyed by folded
 * name, and the map owns each child. Lookups fold the requested name, so names match ignoring case
 * while each Value and Key keeps the spelling it was created with. Value_At and Sub_Key_At walk
 * through mutable cursors that remember the last position, and any operation that could shift
 * positions or invalidate a remembered iterator calls Forget on that cursor first.
 */
#include "win32/registry/registry_tree.h"

#include "win32/registry/registry_text.h"

namespace win32::registry {

// Moving a std::list keeps its iterators valid, so value_index_ still points into this key's
// values_. The cursors are not moved and start forgotten, and other is emptied so it remains a
// usable empty key.
Key::Key(Key&& other) noexcept
    : name_(std::move(other.name_)), values_(std::move(other.values_)),
      value_index_(std::move(other.value_index_)), sub_keys_(std::move(other.sub_keys_)) {
    other.Clear();
}

Key& Key::operator=(Key&& other) noexcept {
    if (this != &other) {
        name_ = std::move(other.name_);
        values_ = std::move(other.values_);
        value_index_ = std::move(other.value_index_);
        sub_keys_ = std::move(other.sub_keys_);
        // This key's cursors held iterators into its previous containers, so they must be dropped.
        Forget_Cursors();
        other.Clear();
    }
    return *this;
}

void Key::Forget_Cursors() const {
    value_cursor_.Forget();
    sub_key_cursor_.Forget();
}

const Value* Key::Value_At(size_t index) const {
    if (index >= values_.size()) {
        return nullptr;
    }
    // Seek requires an index in range, hence the check above. Example: after index 10, asking for
    // 8 steps back twice. Asking for 3 restarts from the beginning instead, since 7 steps back
    // would exceed 3 steps forward.
    return &*value_cursor_.Seek(values_, index);
}

const Value* Key::Find_Value(std::u16string_view name) const {
    const auto found = value_index_.find(Fold(name));
    return found == value_index_.end() ? nullptr : &*found->second;
}

bool Key::Set_Value(std::u16string_view name, DWORD type, std::vector<BYTE> data) {
    // One hash lookup both finds the value and reserves its slot. A new slot starts with the end
    // iterator and is filled once the value is appended below. An existing value keeps its place
    // and its first spelling, so setting "FOO" after "Foo" changes only the type and data.
    const auto [place, inserted] = value_index_.try_emplace(Fold(name), values_.end());
    if (!inserted) {
        Value& value = *place->second;
        if (value.type == type && value.data == data) {
            return false;
        }
        value.type = type;
        value.data = std::move(data);
        return true;
    }
    // Appending at the end shifts no earlier element, so the value cursor stays valid.
    place->second =
        values_.insert(values_.end(), Value{std::u16string(name), type, std::move(data)});
    return true;
}

bool Key::Delete_Value(std::u16string_view name) {
    const auto found = value_index_.find(Fold(name));
    if (found == value_index_.end()) {
        return false;
    }
    // The cursor may sit on the element being erased. The list element is erased before the index
    // entry because found->second is read through found.
    value_cursor_.Forget();
    values_.erase(found->second);
    value_index_.erase(found);
    return true;
}

const Key* Key::Sub_Key_At(size_t index) const {
    if (index >= sub_keys_.size()) {
        return nullptr;
    }
    // The index follows the map's order of folded names, which is case-insensitive order.
    return sub_key_cursor_.Seek(sub_keys_, index)->second.get();
}

const Key* Key::Find_Sub_Key(std::u16string_view name) const {
    const auto found = sub_keys_.find(Fold(name));
    return found == sub_keys_.end() ? nullptr : found->second.get();
}

Key* Key::Find_Sub_Key(std::u16string_view name) {
    const auto found = sub_keys_.find(Fold(name));
    return found == sub_keys_.end() ? nullptr : found->second.get();
}

Key& Key::Add_Sub_Key(std::u16string_view name, bool* created) {
    auto [place, inserted] = sub_keys_.try_emplace(Fold(name));
    if (inserted) {
        // A new key may land before the cursor's position and shift every later index.
        sub_key_cursor_.Forget();
        place->second = std::make_unique<Key>(std::u16string(name));
    }
    if (created != nullptr) {
        *created = inserted;
    }
    return *place->second;
}

bool Key::Remove_Sub_Key(std::u16string_view name) {
    sub_key_cursor_.Forget();
    // Erasing the map entry destroys the sub-key's whole subtree through its unique_ptr. The
    // cursor is forgotten even when nothing was found.
    return sub_keys_.erase(Fold(name)) != 0;
}

void Key::Clear() {
    Forget_Cursors();
    values_.clear();
    value_index_.clear();
    sub_keys_.clear();
}

bool Is_Valid_Key_Name(std::u16string_view name) {
    // Empty, "." and ".." are refused. Backslash is the path separator, so it may not appear
    // inside a component.
    if (name.empty() || name == u"." || name == u".." || name.size() > MAX_KEY_NAME_LENGTH) {
        return false;
    }
    for (char16_t unit : name) {
        if (unit < 0x20 || unit == u'\\') {
            return false;
        }
    }
    return Is_Well_Formed_Utf16(name);
}

bool Is_Valid_Value_Name(std::u16string_view name) {
    // An empty name is allowed; it is the key's default value.
    if (name.size() > MAX_VALUE_NAME_LENGTH) {
        return false;
    }
    for (char16_t unit : name) {
        if (unit == u'\r' || unit == u'\n' || unit == 0) {
            return false;
        }
    }
    return Is_Well_Formed_Utf16(name);
}

// Example: "A\B" gives two components, while "A\\B" or a trailing backslash produces an empty part
// and fails. The depth check runs before each add, so 512 components pass and a 513th fails. On
// failure, components is left empty.
bool Split_Key_Path(std::u16string_view path, KeyPath& components) {
    components.clear();
    if (path.empty()) {
        return true;
    }
    size_t start = 0;
    while (true) {
        const size_t end = path.find(u'\\', start);
        const std::u16string_view part = path.substr(
            start, end == std::u16string_view::npos ? path.size() - start : end - start);
        if (!Is_Valid_Key_Name(part) || components.size() >= MAX_KEY_DEPTH) {
            components.clear();
            return false;
        }
        components.emplace_back(part);
        if (end == std::u16string_view::npos) {
            return true;
        }
        start = end + 1;
    }
}

// An empty path returns root itself; the first missing component returns null.
const Key* Find_Key(const Key& root, const KeyPath& path) {
    const Key* key = &root;
    for (const std::u16string& part : path) {
        key = key->Find_Sub_Key(part);
        if (key == nullptr) {
            return nullptr;
        }
    }
    return key;
}

Key* Find_Key(Key& root, const KeyPath& path) {
    // The result points into root, which the caller holds as non-const, so removing const only
    // restores the access the caller already had.
    return const_cast<Key*>(Find_Key(static_cast<const Key&>(root), path));
}

} // namespace win32::registry
