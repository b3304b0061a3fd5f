// ASCII case helpers and locale-free numbers.

#include "win32/runtime/crt.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace crt {

namespace {

// One C locale per process, created on first use and shared by every scope and by the strto*_l
// fallbacks. It is never freed.
locale_t C_Locale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Space, plus the control characters from tab through carriage return (0x09 to 0x0D).
bool Is_Space(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A second sign makes the text no number at all.
const char NO_NUMBER[1] = {0};

// Cast to unsigned so bytes above 0x7F compare as 128..255 and sort after ASCII.
int Lower_Byte(char c) {
    return static_cast<unsigned char>(To_Lower(c));
}

} // namespace

// uselocale switches only the calling thread and returns its previous locale, which the destructor
// restores.
C_Locale_Scope::C_Locale_Scope() : previous_(uselocale(C_Locale())) {}

C_Locale_Scope::~C_Locale_Scope() {
    uselocale(previous_);
}

size_t Wcslen(const char16_t* text) {
    size_t length = 0;
    while (text[length] != 0) {
        ++length;
    }
    return length;
}

int Stricmp(const char* a, const char* b) {
    return Strnicmp(a, b, SIZE_MAX);
}

// Returns the difference of the first lowered pair that differs, or stops at a shared terminator.
// Stricmp("abc", "ABD") gives 'c' - 'd' = -1. Passing SIZE_MAX as count makes the comparison
// unbounded.
int Strnicmp(const char* a, const char* b, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        int ca = Lower_Byte(a[i]);
        int cb = Lower_Byte(b[i]);
        if (ca != cb || ca == 0) {
            return ca - cb;
        }
    }
    return 0;
}

int Wcsicmp(const char16_t* a, const char16_t* b) {
    return Wcsnicmp(a, b, SIZE_MAX);
}

int Wcsnicmp(const char16_t* a, const char16_t* b, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        int ca = To_Lower(a[i]);
        int cb = To_Lower(b[i]);
        if (ca != cb || ca == 0) {
            return ca - cb;
        }
    }
    return 0;
}

void Strupr(char* text) {
    for (; *text != 0; ++text) {
        *text = To_Upper(*text);
    }
}

void Strlwr(char* text) {
    for (; *text != 0; ++text) {
        *text = To_Lower(*text);
    }
}

void Lower_Copy(char* out, const char* text, size_t count) {
    constexpr uint64_t ONES = 0x0101010101010101u;
    constexpr uint64_t HIGH = 0x8080808080808080u;
    // Eight bytes lowered at once: a byte's high bit marks it as A-Z, moved down to 0x20. The
    // sums stay inside their bytes, as only the low seven bits are added.
    const auto lower_word = [&](size_t at) {
        uint64_t word;
        std::memcpy(&word, text + at, sizeof word);
        const uint64_t low = word & ~HIGH;
        // from_a has a byte's high bit set when its low bits are at least 'A', and past_z when
        // they are past 'Z'. For 'A', 0x41 + 0x3F = 0x80 and 0x41 + 0x25 = 0x66, so the byte is
        // marked and gains 0x20.
        const uint64_t from_a = low + (0x80 - 'A') * ONES;
        const uint64_t past_z = low + (0x80 - 'Z' - 1) * ONES;
        // ~word drops bytes whose own high bit was set, so 0xC1 is not taken for 'A'.
        word |= (from_a & ~past_z & ~word & HIGH) >> 2;
        std::memcpy(out + at, &word, sizeof word);
    };
    // Shorter copies cannot read a whole word, so they go byte by byte.
    if (count < 8) {
        for (size_t i = 0; i < count; ++i) {
            out[i] = To_Lower(text[i]);
        }
        return;
    }
    for (size_t at = 0; at + 8 <= count; at += 8) {
        lower_word(at);
    }
    // The last eight bytes again: lowering lowered bytes changes nothing.
    lower_word(count - 8);
}

int Atoi(const char* text) {
    while (Is_Space(*text)) {
        ++text;
    }
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        // Saturates instead of overflowing.
        if (value <= static_cast<long long>(INT_MAX) + 1) {
            value = value * 10 + (*text - '0');
        }
    }
    // Stopping growth just past INT_MAX + 1 keeps the magnitude inside long long and lets
    // "-2147483648" come out as INT_MIN exactly.
    if (negative) {
        value = -value;
    }
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

double Atof(const char* text) {
    while (Is_Space(*text)) {
        ++text;
    }
    bool negative = false;
    const char* number = text;
    if (*number == '+' || *number == '-') {
        negative = *number == '-';
        ++number;
    }
    // A second sign, as in "--5", would otherwise reach from_chars, which accepts '-', and the two
    // negations would give 5. Pointing at NO_NUMBER makes the parse fail instead.
    if (*number == '+' || *number == '-') {
        number = NO_NUMBER;
    }
    const char* end = number;
    // The number ends at the first space. from_chars reads the longest valid prefix before it, so
    // "1.5x" gives 1.5 and "x" gives 0.
    while (*end != 0 && !Is_Space(*end)) {
        ++end;
    }
    double value = 0.0;
    auto result = std::from_chars(number, end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Overflow gives HUGE_VAL, underflow the nearest subnormal or 0, as strtod does.
        value = strtod_l(number, nullptr, C_Locale());
    } else if (result.ec != std::errc()) {
        return 0.0;
    }
    return negative ? -value : value;
}

float Parse_Float(const char* text, bool* ok) {
    while (Is_Space(*text)) {
        ++text;
    }
    bool negative = false;
    const char* number = text;
    if (*number == '+' || *number == '-') {
        negative = *number == '-';
        ++number;
    }
    if (*number == '+' || *number == '-') {
        number = NO_NUMBER;
    }
    const char* end = number;
    while (*end != 0 && !Is_Space(*end)) {
        ++end;
    }
    float value = 0.0f;
    auto result = std::from_chars(number, end, value, std::chars_format::general);
    // Out-of-range text is parsed again with strtof_l, giving HUGE_VALF or the nearest subnormal
    // instead of an error, and ok is still set to true.
    if (result.ec == std::errc::result_out_of_range) {
        value = strtof_l(number, nullptr, C_Locale());
    } else if (result.ec != std::errc()) {
        if (ok != nullptr) {
            *ok = false;
        }
        return 0.0f;
    }
    if (ok != nullptr) {
        *ok = true;
    }
    return negative ? -value : value;
}

// Formatted once into a stack buffer. A result of 64 or more characters is formatted again at its
// exact size.
std::string Format_Float(double value, const char* format) {
    C_Locale_Scope scope;
    char small[64];
    int length = std::snprintf(small, sizeof(small), format, value);
    if (length < 0) {
        return std::string();
    }
    if (static_cast<size_t>(length) < sizeof(small)) {
        return std::string(small, static_cast<size_t>(length));
    }
    std::string result(static_cast<size_t>(length), '\0');
    std::snprintf(result.data(), result.size() + 1, format, value);
    return result;
}

} // namespace crt
