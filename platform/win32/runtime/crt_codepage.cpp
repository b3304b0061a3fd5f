// The system code page, Windows-1252, to and from 16-bit text.

#include "win32/runtime/crt.h"

namespace crt {

namespace {

// 0x80..0x9F; the five bytes Windows-1252 leaves open keep their own value.
constexpr char16_t HIGH_CONTROL_MAP[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
};

} // namespace

// Bytes 0x80..0x9F go through the table, so 0x80 becomes U+20AC. Every other byte keeps its value,
// because Windows-1252 matches Latin-1 there.
char16_t Ansi_To_Wide_Char(char c) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 && byte <= 0x9F) {
        return HIGH_CONTROL_MAP[byte - 0x80];
    }
    return byte;
}

bool Wide_To_Ansi_Char(char32_t code_point, char* result) {
    // Code points below 0x80 and from 0xA0 to 0xFF are their own byte. Anything else must be found
    // in the table, which also maps the five open code points, such as U+0081, back to themselves.
    if (code_point < 0x80 || (code_point >= 0xA0 && code_point <= 0xFF)) {
        *result = static_cast<char>(code_point);
        return true;
    }
    for (int i = 0; i < 32; ++i) {
        if (HIGH_CONTROL_MAP[i] == code_point) {
            *result = static_cast<char>(0x80 + i);
            return true;
        }
    }
    return false;
}

std::u16string Ansi_To_Wide(const char* text, size_t length) {
    std::u16string result;
    result.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        result.push_back(Ansi_To_Wide_Char(text[i]));
    }
    return result;
}

std::string Wide_To_Ansi(const char16_t* text, size_t length, char default_char,
                         bool* used_default) {
    std::string result;
    result.reserve(length);
    bool defaulted = false;
    for (size_t i = 0; i < length; ++i) {
        // A high surrogate followed by a low one joins into one code point; D83D DE00 gives
        // 0x1F600, which has no byte and so yields a single default_char. A lone surrogate also
        // gets the default.
        char32_t code_point = text[i];
        if (code_point >= 0xD800 && code_point <= 0xDBFF && i + 1 < length &&
            text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            code_point = 0x10000 + ((code_point - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        char byte;
        if (!Wide_To_Ansi_Char(code_point, &byte)) {
            byte = default_char;
            defaulted = true;
        }
        result.push_back(byte);
    }
    // Written only when asked for, and true if any character was replaced.
    if (used_default != nullptr) {
        *used_default = defaulted;
    }
    return result;
}

} // namespace crt
