// The registry file parser on arbitrary bytes. A text that parses must format to a text that
// parses again to the same tree (same formatted text).
#include "win32/registry_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace win32::registry;
    const std::string_view bytes(reinterpret_cast<const char*>(data), data == nullptr ? 0 : size);
    Key root;
    ParseError error;
    if (!Parse_Registry_File(bytes, root, &error)) {
        return 0;
    }
    const std::string text = Format_Registry_File(root);
    Key again;
    if (!Parse_Registry_File(text, again, &error) || Format_Registry_File(again) != text) {
        std::abort();
    }
    return 0;
}
