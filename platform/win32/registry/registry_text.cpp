/*
 * Converts registry text between UTF-8, UTF-16, the ANSI code page and raw byte buffers, and
 * supplies the case-insensitive name comparison that the registry tree uses. UTF-8 decoding is
 * strict: it rejects any sequence that is not the shortest form of a non-surrogate, non-NUL scalar
 * value. UTF-16 to UTF-8 encoding always succeeds, because lone surrogates are replaced with
 * U+FFFD before the shared Append_Code_Point helper runs. Upcase maps each unit to exactly one
 * unit, so Fold keeps a name's length and Same_Name can compare unit by unit without allocating.
 */
#include "win32/registry/registry_text.h"

#include "bytes/byte_order.h"
#include "win32/runtime/crt.h"

namespace win32::registry {

namespace {

bool Is_High_Surrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool Is_Low_Surrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Encodes one scalar value as 1 to 4 UTF-8 bytes, and the caller must pass at most 0x10FFFF.
// Example: U+00E9 takes the two-byte branch, giving 0xC0|0x03 = 0xC3 and then 0x80|0x29 = 0xA9.
void Append_Code_Point(char32_t code_point, std::string& out) {
    if (code_point < 0x80) {
        out.push_back(static_cast<char>(code_point));
    } else if (code_point < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else if (code_point < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
}

} // namespace

// Decodes one sequence per loop turn. The lead byte gives the count of continuation bytes and the
// smallest code point that length may carry, so an overlong form fails the minimum check below.
// Leads 0xC0, 0xC1 and 0xF5 and above are refused outright. On failure, result holds a partial
// decoding that the caller must not use.
bool Utf8_To_Utf16(std::string_view text, std::u16string& result) {
    result.clear();
    result.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        char32_t code_point = 0;
        size_t extra = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            code_point = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            code_point = lead & 0x1F;
            extra = 1;
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            code_point = lead & 0x0F;
            extra = 2;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            code_point = lead & 0x07;
            extra = 3;
            minimum = 0x10000;
        } else {
            return false;
        }
        // These are the bytes left after the lead; i is below size, so the subtraction cannot
        // wrap.
        if (text.size() - i - 1 < extra) {
            return false;
        }
        for (size_t k = 1; k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code_point = (code_point << 6) | (next & 0x3F);
        }
        // Refuses U+0000 as well as overlong forms, values above 0x10FFFF and encoded surrogates.
        if (code_point == 0 || code_point < minimum || code_point > 0x10FFFF ||
            (code_point >= 0xD800 && code_point <= 0xDFFF)) {
            return false;
        }
        // Example: U+1F600 less 0x10000 is 0xF600, which gives the pair 0xD83D (0xD800 + 0x3D) and
        // 0xDE00 (0xDC00 + 0x200).
        if (code_point >= 0x10000) {
            code_point -= 0x10000;
            result.push_back(static_cast<char16_t>(0xD800 + (code_point >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 + (code_point & 0x3FF)));
        } else {
            result.push_back(static_cast<char16_t>(code_point));
        }
        i += extra + 1;
    }
    return true;
}

// Never fails. A well-formed surrogate pair is combined into one code point, and any unpaired
// surrogate becomes U+FFFD (three bytes), so the output is always valid UTF-8.
std::string Utf16_To_Utf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t code_point = text[i];
        if (Is_High_Surrogate(text[i]) && i + 1 < text.size() && Is_Low_Surrogate(text[i + 1])) {
            code_point = 0x10000 + ((code_point - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (Is_High_Surrogate(text[i]) || Is_Low_Surrogate(text[i])) {
            code_point = 0xFFFD;
        }
        Append_Code_Point(code_point, out);
    }
    return out;
}

// A high surrogate must be followed directly by a low one, which is then skipped. A low surrogate
// met on its own fails.
bool Is_Well_Formed_Utf16(std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (Is_High_Surrogate(text[i])) {
            if (i + 1 >= text.size() || !Is_Low_Surrogate(text[i + 1])) {
                return false;
            }
            ++i;
        } else if (Is_Low_Surrogate(text[i])) {
            return false;
        }
    }
    return true;
}

// Empty input returns empty text without calling into crt.
std::u16string Ansi_To_Utf16(const char* bytes, size_t length) {
    return length == 0 ? std::u16string() : crt::Ansi_To_Wide(bytes, length);
}

std::string Utf16_To_Ansi(std::u16string_view text) {
    return text.empty() ? std::string() : crt::Wide_To_Ansi(text.data(), text.size());
}

// Builds one unit per byte pair, read through ByteOrder::Get_U16. An odd size drops the last byte,
// so 5 bytes give 2 units.
std::u16string Bytes_To_Utf16(const BYTE* data, size_t size) {
    std::u16string text(size / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(ByteOrder::Get_U16(data + 2 * i));
    }
    return text;
}

std::vector<BYTE> Utf16_To_Bytes(std::u16string_view text) {
    std::vector<BYTE> bytes(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        ByteOrder::Put_U16(bytes.data() + 2 * i, text[i]);
    }
    return bytes;
}

// Counts units up to the first zero, so text must be terminated.
size_t Length(const char16_t* text) {
    size_t length = 0;
    while (text[length] != 0) {
        ++length;
    }
    return length;
}

// Maps lower-case letters to upper case by fixed offsets. ASCII, Latin-1 and the basic Greek and
// Cyrillic letters move down 0x20, and U+00F7 is skipped because it is the division sign. Final
// sigma U+03C2 maps to U+03A3, U+00FF maps to U+0178, and U+0450..U+045F move down 0x50.
char16_t Upcase(char16_t unit) {
    if (unit < 0x80) {
        return (unit >= u'a' && unit <= u'z') ? static_cast<char16_t>(unit - 0x20) : unit;
    }
    if ((unit >= 0xE0 && unit <= 0xFE && unit != 0xF7) || (unit >= 0x3B1 && unit <= 0x3CB) ||
        (unit >= 0x430 && unit <= 0x44F)) {
        return unit == 0x3C2 ? u'\u03A3' : static_cast<char16_t>(unit - 0x20);
    }
    if (unit == 0xFF) {
        return 0x178;
    }
    if (unit >= 0x450 && unit <= 0x45F) {
        return static_cast<char16_t>(unit - 0x50);
    }
    // Latin Extended-A: pairs of upper and lower case.
    const bool odd = (unit & 1) != 0;
    // Example: U+0101 is odd in the first run and becomes U+0100, while U+013A is even in the
    // second run and becomes U+0139.
    if ((unit >= 0x100 && unit <= 0x137 && odd) || (unit >= 0x139 && unit <= 0x148 && !odd) ||
        (unit >= 0x14A && unit <= 0x177 && odd) || (unit >= 0x17A && unit <= 0x17E && !odd)) {
        return static_cast<char16_t>(unit - 1);
    }
    return unit;
}

std::u16string Fold(std::u16string_view name) {
    std::u16string folded(name);
    for (char16_t& unit : folded) {
        unit = Upcase(unit);
    }
    return folded;
}

// Since Upcase maps one unit to one unit, names of different lengths can never match. The loop
// gives the same answer as comparing Fold results, without building any strings.
bool Same_Name(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (Upcase(a[i]) != Upcase(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace win32::registry
