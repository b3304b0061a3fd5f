/*
 * Implements the registry key operations with plain scans. Values are a list searched one entry at
 * a time with Same_Name, so finding, setting and deleting a value each cost one comparison per
 * stored value. Sub-keys are a map keyed by folded name, and Sub_Key_At walks from the start of
 * that map on every call. The free functions validate names and split backslash paths, and
 * Find_Key follows a split path down from a root.
 */
#include "win32/registry_tree.h"

#include "win32/registry_text.h"

#include <algorithm>
#include <iterator>

namespace win32::registry {

// Returns the first value whose name matches ignoring case, so the cost grows with the number of
// values.
const Value* Key::Find_Value(std::u16string_view name) const {
    for (const Value& value : values_) {
        if (Same_Name(value.name, name)) {
            return &value;
        }
    }
    return nullptr;
}

// An existing value keeps its position and first spelling, and only a new name is appended, which
// keeps values in first-set order. Returns false when the type and data are already equal.
bool Key::Set_Value(std::u16string_view name, DWORD type, std::vector<BYTE> data) {
    for (Value& value : values_) {
        if (Same_Name(value.name, name)) {
            if (value.type == type && value.data == data) {
                return false;
            }
            value.type = type;
            value.data = std::move(data);
            return true;
        }
    }
    values_.push_back(Value{std::u16string(name), type, std::move(data)});
    return true;
}

bool Key::Delete_Value(std::u16string_view name) {
    // Only the first match is erased. Set_Value never adds a second value with the same name
    // ignoring case, so there is never another match.
    const auto found = std::find_if(values_.begin(), values_.end(), [&](const Value& value) {
        return Same_Name(value.name, name);
    });
    if (found == values_.end()) {
        return false;
    }
    values_.erase(found);
    return true;
}

const Key* Key::Sub_Key_At(size_t index) const {
    if (index >= sub_keys_.size()) {
        return nullptr;
    }
    // std::next walks index steps from the first entry on every call, so visiting all n sub-keys
    // by index costs about n²/2 steps.
    return std::next(sub_keys_.begin(), static_cast<std::ptrdiff_t>(index))->second.get();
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
    // The map is keyed by the folded name while the new Key keeps the spelling given. A second
    // call with a different case returns the existing key and reports created as false.
    auto [place, inserted] = sub_keys_.try_emplace(Fold(name));
    if (inserted) {
        place->second = std::make_unique<Key>(std::u16string(name));
    }
    if (created != nullptr) {
        *created = inserted;
    }
    return *place->second;
}

bool Key::Remove_Sub_Key(std::u16string_view name) {
    // Erasing the entry destroys the sub-key and everything below it.
    return sub_keys_.erase(Fold(name)) != 0;
}

void Key::Clear() {
    values_.clear();
    sub_keys_.clear();
}

bool Is_Valid_Key_Name(std::u16string_view name) {
    // A component may not be empty, "." or "..", and may not hold control characters or the
    // backslash separator.
    if (name.empty() || name == u"." || name == u".." || name.size() > Max_Key_Name_Length) {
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
    if (name.size() > Max_Value_Name_Length) {
        return false;
    }
    for (char16_t unit : name) {
        if (unit == u'\r' || unit == u'\n' || unit == 0) {
            return false;
        }
    }
    return Is_Well_Formed_Utf16(name);
}

// Any invalid component, or a depth beyond Max_Key_Depth, clears components and returns false. An
// empty path succeeds with no components.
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
        if (!Is_Valid_Key_Name(part) || components.size() >= Max_Key_Depth) {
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

// An empty path yields root itself.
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
    return const_cast<Key*>(Find_Key(static_cast<const Key&>(root), path));
}

} // namespace win32::registry
