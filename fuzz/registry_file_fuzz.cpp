// The registry file parser on arbitrary bytes. A text that parses must format to a text that
// parses again to the same tree (same formatted text), and every key's value index must agree
// with its list of values.
#include "win32/registry/registry_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check_Index(const win32::registry::Key& key) {
    size_t index = 0;
    for (const win32::registry::Value& value : key.Values()) {
        if (key.Find_Value(value.name) != &value || key.Value_At(index) != &value) {
            std::abort();
        }
        ++index;
    }
    if (key.Value_At(index) != nullptr) {
        std::abort();
    }
    for (const auto& [folded, sub_key] : key.Sub_Keys()) {
        if (key.Find_Sub_Key(sub_key->Name()) != sub_key.get()) {
            std::abort();
        }
        Check_Index(*sub_key);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace win32::registry;
    const std::string_view bytes(reinterpret_cast<const char*>(data), data == nullptr ? 0 : size);
    Key root;
    ParseError error;
    if (!Parse_Registry_File(bytes, root, &error)) {
        return 0;
    }
    Check_Index(root);
    const std::string text = Format_Registry_File(root);
    Key again;
    if (!Parse_Registry_File(text, again, &error) || Format_Registry_File(again) != text) {
        std::abort();
    }
    return 0;
}
