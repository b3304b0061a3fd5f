/*
 * Parses and formats INI numbers without depending on the process locale. Scan_Int and Scan_Hex
 * add up digits in unsigned 32-bit arithmetic, so a number too large wraps instead of failing, and
 * a leading minus negates it modulo 2^32. Scan_Real hands the digits to std::from_chars and calls
 * strtof or strtod, under a C locale scope, only when the result is out of range. The list
 * scanners chain one single-value scanner across commas and stop at the first gap. Format_Fixed
 * writes six decimals with to_chars.
 */
#include "foundation/ini/ini_scan.h"
#include "win32/runtime/crt.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace ini_scan {

namespace {

// Space, tab, newline, vertical tab, form feed and carriage return ('\t' through '\r'), the set
// isspace gives in the C locale.
bool Is_Space(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

const char* Skip_Space(const char* text) {
    while (Is_Space(*text)) {
        ++text;
    }
    return text;
}

template <typename Real> const char* Scan_Real(const char* text, Real* value) {
    text = Skip_Space(text);
    const char* start = text;
    // from_chars takes a '-' but no '+', so one '+' is stepped over here; a second sign after it,
    // as in "+-1" or "++1", fails.
    if (*start == '+') {
        ++start;
        if (*start == '-' || *start == '+') {
            return nullptr;
        }
    }
    Real result{};
    const auto parsed = std::from_chars(start, start + std::strlen(start), result);
    // Only a text with no number prefix at all fails here; a partial match such as "1.5x" succeeds
    // and returns the text at 'x'.
    if (parsed.ec == std::errc::invalid_argument) {
        return nullptr;
    }
    if (parsed.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone; the C library gives an infinity of the number's
        // sign, or the nearest subnormal or zero, and so do we.
        const std::string number(start, parsed.ptr);
        // The scope makes strtof and strtod read '.' as the decimal point whatever the process
        // locale; number holds only the prefix that from_chars matched.
        const crt::C_Locale_Scope c_locale;
        if constexpr (std::is_same_v<Real, float>) {
            result = std::strtof(number.c_str(), nullptr);
        } else {
            result = std::strtod(number.c_str(), nullptr);
        }
    }
    *value = result;
    return parsed.ptr;
}

} // namespace

// Digits wrap modulo 2^32: "4294967297" gives 1, and "-1" gives 0u - 1 = 0xFFFFFFFF, stored as -1.
const char* Scan_Int(const char* text, int32_t* value) {
    text = Skip_Space(text);
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    if (*text < '0' || *text > '9') {
        return nullptr;
    }
    uint32_t result = 0;
    while (*text >= '0' && *text <= '9') {
        result = result * 10u + static_cast<uint32_t>(*text - '0');
        ++text;
    }
    *value = static_cast<int32_t>(negative ? 0u - result : result);
    return text;
}

const char* Scan_Hex(const char* text, int32_t* value) {
    text = Skip_Space(text);
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    // The "0x" is skipped only when a hex digit follows it, so "0xg" reads as 0 and returns the
    // text at "xg".
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
        crt::Hex_Digit_Value(text[2]) >= 0) {
        text += 2;
    }
    if (crt::Hex_Digit_Value(*text) < 0) {
        return nullptr;
    }
    uint32_t result = 0;
    for (int digit; (digit = crt::Hex_Digit_Value(*text)) >= 0; ++text) {
        // Each digit shifts the older ones left by four bits, so only the last eight digits of a
        // longer number survive.
        result = (result << 4) | static_cast<uint32_t>(digit);
    }
    *value = static_cast<int32_t>(negative ? 0u - result : result);
    return text;
}

const char* Scan_Float(const char* text, float* value) {
    return Scan_Real(text, value);
}

const char* Scan_Double(const char* text, double* value) {
    return Scan_Real(text, value);
}

// A comma must come right after the previous number; Scan_Int then skips white space after the
// comma. So "1, 2" assigns 2 values, while "1 ,2" assigns 1.
int Scan_Int_List(const char* text, int32_t* values, int count) {
    int assigned = 0;
    while (assigned < count) {
        if (assigned > 0) {
            if (*text != ',') {
                break;
            }
            ++text;
        }
        const char* next = Scan_Int(text, &values[assigned]);
        if (next == nullptr) {
            break;
        }
        text = next;
        ++assigned;
    }
    return assigned;
}

int Scan_Float_List(const char* text, float* values, int count) {
    int assigned = 0;
    while (assigned < count) {
        if (assigned > 0) {
            if (*text != ',') {
                break;
            }
            ++text;
        }
        const char* next = Scan_Float(text, &values[assigned]);
        if (next == nullptr) {
            break;
        }
        text = next;
        ++assigned;
    }
    return assigned;
}

// The largest finite double needs 309 integer digits in fixed notation, plus a sign, a point and
// six decimals, so 512 characters hold any value.
std::string Format_Fixed(double value) {
    char buffer[512];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (result.ec != std::errc()) {
        return "0.000000";
    }
    return std::string(buffer, result.ptr);
}

} // namespace ini_scan
