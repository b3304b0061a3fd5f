/*
 * Renders bytes as printable text. Printable ASCII passes through, while newline, carriage return
 * and tab become backslash escapes. Every other byte becomes \x with two lowercase hex digits, for
 * example 0x1B becomes \x1b.
 */
#include "win32/debug/escape.h"

namespace win32 {

std::string Escape_Bytes(std::string_view bytes) {
    static const char DIGITS[] = "0123456789abcdef";
    std::string text;
    // Reserves the input size, which is the least the output can take.
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            text += c;
        } else if (c == '\n') {
            text += "\\n";
        } else if (c == '\r') {
            text += "\\r";
        } else if (c == '\t') {
            text += "\\t";
        } else {
            text += "\\x";
            text += DIGITS[byte >> 4];
            text += DIGITS[byte & 15];
        }
    }
    return text;
}

} // namespace win32
