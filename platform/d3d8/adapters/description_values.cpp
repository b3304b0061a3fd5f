/*
 * Checks and converts the text of single values in the adapter description file: numbers, floats,
 * flags, driver versions, GUIDs, identifier text, display modes, format lists, depth-stencil
 * pairs, memory sizes and CreateDevice failures. Each parser builds its result in locals and
 * writes the caller's output only after the whole value is valid, so a failed parse leaves the
 * output untouched and puts the message in *error. Most parsers cut the text into words with
 * Split_Words and bound every number through Parse_Number. Format and result names are resolved
 * through Format_From_Name and Result_From_Name.
 */
#include "d3d8/adapters/description_values.h"

#include "d3d8/adapters/format_names.h"
#include "win32/runtime/crt.h"

#include <cmath>
#include <cstring>

namespace d3d8_adapters {

namespace {

// Largest width or height a Mode line accepts.
constexpr unsigned MAX_DIMENSION = 16384;
// Largest refresh rate a Mode line accepts, in hertz.
constexpr unsigned MAX_RATE = 1000;
// Limits how many display modes one Mode line can add.
constexpr size_t MAX_RATES_PER_MODE = 32;
// Bound on the word count of one format list or mismatch list line.
constexpr size_t MAX_LIST_WORDS = 256;

// Returns false so a caller can store the message and fail in one statement: return Fail(error,
// ...).
bool Fail(std::string* error, const std::string& message) {
    *error = message;
    return false;
}

// Shortens long values to 40 characters plus an ellipsis, so a 50-character value shows only its
// first 40 in a message.
std::string Quote(const std::string& text) {
    if (text.size() > 40) {
        return "\"" + text.substr(0, 40) + "...\"";
    }
    return "\"" + text + "\"";
}

} // namespace

bool Parse_Hex_Digits(const std::string& text, size_t pos, size_t digits,
                      unsigned long long* value) {
    // Comparing digits against size - pos, rather than pos + digits against size, cannot wrap; at
    // most 16 digits keeps the value inside 64 bits.
    if (digits == 0 || digits > 16 || pos > text.size() || digits > text.size() - pos) {
        return false;
    }
    unsigned long long result = 0;
    for (size_t i = pos; i < pos + digits; ++i) {
        const int digit = crt::Hex_Digit_Value(text[i]);
        if (digit < 0) {
            return false;
        }
        result = result * 16 + static_cast<unsigned>(digit);
    }
    *value = result;
    return true;
}

// Runs of spaces and tabs count as one separator, and leading or trailing blanks give no empty
// words; blank-only text gives an empty vector.
std::vector<std::string> Split_Words(const std::string& text) {
    std::vector<std::string> words;
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) {
            ++pos;
        }
        const size_t start = pos;
        while (pos < text.size() && text[pos] != ' ' && text[pos] != '\t') {
            ++pos;
        }
        if (pos > start) {
            words.push_back(text.substr(start, pos - start));
        }
    }
    return words;
}

bool Parse_Number(const std::string& text, unsigned long long max, unsigned long long* value,
                  std::string* error) {
    size_t pos = 0;
    unsigned base = 10;
    // A prefix is taken only when digits follow it, so "0x" alone is read in decimal and fails on
    // the 'x'. Signs and blanks are never accepted.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        pos = 2;
        base = 16;
    }
    if (pos >= text.size()) {
        return Fail(error, "expected a number, found " + Quote(text));
    }
    unsigned long long result = 0;
    for (size_t i = pos; i < text.size(); ++i) {
        const int digit = crt::Hex_Digit_Value(text[i]);
        // Hex_Digit_Value also accepts a to f, so the base check is what rejects letters in
        // decimal text.
        if (digit < 0 || static_cast<unsigned>(digit) >= base) {
            return Fail(error, "expected a number, found " + Quote(text));
        }
        // Tests before multiplying so the result never exceeds max. With max 65535 and "65536", at
        // the last digit result is 6553 and (65535 - 6) / 10 is 6552, so it fails.
        if (result > (max - static_cast<unsigned>(digit)) / base) {
            return Fail(error, "number " + Quote(text) + " is larger than " + std::to_string(max));
        }
        result = result * base + static_cast<unsigned>(digit);
    }
    *value = result;
    return true;
}

bool Parse_Dword(const std::string& text, DWORD* value, std::string* error) {
    unsigned long long number = 0;
    // The bound of 0xFFFFFFFF makes the cast to DWORD lossless.
    if (!Parse_Number(text, 0xFFFFFFFFull, &number, error)) {
        return false;
    }
    *value = static_cast<DWORD>(number);
    return true;
}

bool Parse_Float_Value(const std::string& text, float* value, std::string* error) {
    // [sign] digits [. digits] [e [sign] digits], with at least one digit in the mantissa.
    size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        ++pos;
    }
    size_t digits = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        ++pos;
        ++digits;
    }
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            ++pos;
            ++digits;
        }
    }
    // The mantissa needs a digit on either side of the point, so ".5" and "5." pass but "." and
    // "-" do not; an 'e' must then carry exponent digits.
    bool ok = digits > 0;
    if (ok && pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            ++pos;
        }
        size_t exponent_digits = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            ++pos;
            ++exponent_digits;
        }
        ok = exponent_digits > 0;
    }
    // The grammar is checked in full before Atof, so trailing text such as "1.0f" is refused
    // rather than read up to where it stops.
    if (!ok || pos != text.size()) {
        return Fail(error, "expected a decimal number, found " + Quote(text));
    }
    const double number = crt::Atof(text.c_str());
    // Refuses magnitudes above 3.4e38 so the narrowing to float below cannot overflow; huge
    // exponents come back as infinity and fail here too.
    if (!std::isfinite(number) || std::fabs(number) > 3.4e38) {
        return Fail(error, "number " + Quote(text) + " is out of range");
    }
    *value = static_cast<float>(number);
    return true;
}

bool Parse_Bool(const std::string& text, bool* value, std::string* error) {
    // Compared with Stricmp, so "YES" and "True" match as well.
    const char* truths[] = {"yes", "true", "1"};
    const char* falsehoods[] = {"no", "false", "0"};
    for (const char* word : truths) {
        if (crt::Stricmp(text.c_str(), word) == 0) {
            *value = true;
            return true;
        }
    }
    for (const char* word : falsehoods) {
        if (crt::Stricmp(text.c_str(), word) == 0) {
            *value = false;
            return true;
        }
    }
    return Fail(error, "expected yes or no, found " + Quote(text));
}

bool Parse_Driver_Version(const std::string& text, LARGE_INTEGER* version, std::string* error) {
    unsigned long long parts[4] = {0, 0, 0, 0};
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t dot = text.find('.', start);
        const bool last = i == 3;
        // Exactly three dots are required: a dot must follow each of the first three parts and
        // none the fourth.
        if (last != (dot == std::string::npos)) {
            return Fail(error, "expected a driver version a.b.c.d, found " + Quote(text));
        }
        const std::string part = text.substr(start, last ? std::string::npos : dot - start);
        std::string ignored;
        // Hexadecimal parts are refused here because Parse_Number would take "0x10"; empty parts
        // such as in "1..2.3" are refused as well.
        if (part.empty() || part.find_first_of("xX") != std::string::npos ||
            !Parse_Number(part, 0xFFFF, &parts[i], &ignored)) {
            return Fail(error, "expected a driver version a.b.c.d with parts 0 to 65535, found " +
                                   Quote(text));
        }
        // On the fourth pass dot is npos and start wraps, but it is no longer read.
        start = dot + 1;
    }
    // Packs two 16-bit parts per half: "6.14.10.2240" gives HighPart 0x0006000E and LowPart
    // 0x000A08C0.
    version->HighPart = static_cast<LONG>((parts[0] << 16) | parts[1]);
    version->LowPart = static_cast<DWORD>((parts[2] << 16) | parts[3]);
    return true;
}

bool Parse_Guid(const std::string& text, GUID* guid, std::string* error) {
    // {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}
    const std::string message =
        "expected a GUID {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}, found " + Quote(text);
    // 38 characters are the braces, 32 hexadecimal digits and four dashes, with the dashes at 9,
    // 14, 19 and 24.
    if (text.size() != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' ||
        text[14] != '-' || text[19] != '-' || text[24] != '-') {
        return Fail(error, message);
    }
    unsigned long long a = 0, b = 0, c = 0, d = 0, e = 0;
    if (!Parse_Hex_Digits(text, 1, 8, &a) || !Parse_Hex_Digits(text, 10, 4, &b) ||
        !Parse_Hex_Digits(text, 15, 4, &c) || !Parse_Hex_Digits(text, 20, 4, &d) ||
        !Parse_Hex_Digits(text, 25, 12, &e)) {
        return Fail(error, message);
    }
    guid->Data1 = static_cast<DWORD>(a);
    guid->Data2 = static_cast<WORD>(b);
    guid->Data3 = static_cast<WORD>(c);
    // The fourth group fills the first two bytes of Data4 and the last group the remaining six,
    // both in the order they are written.
    guid->Data4[0] = static_cast<BYTE>(d >> 8);
    guid->Data4[1] = static_cast<BYTE>(d);
    for (int i = 0; i < 6; ++i) {
        guid->Data4[2 + i] = static_cast<BYTE>(e >> (8 * (5 - i)));
    }
    return true;
}

bool Parse_Identifier_Text(const std::string& text, char (&out)[MAX_DEVICE_IDENTIFIER_STRING],
                           std::string* error) {
    // Rejects text that fills the whole array, so at least one terminating zero always remains.
    if (text.size() >= MAX_DEVICE_IDENTIFIER_STRING) {
        return Fail(error, "text is longer than " +
                               std::to_string(MAX_DEVICE_IDENTIFIER_STRING - 1) + " bytes");
    }
    for (const char c : text) {
        // The cast keeps bytes of 0x80 and above from looking negative, so only C0 controls and
        // DEL are refused.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return Fail(error, "text holds a control character");
        }
    }
    // Zeroes the array first so no earlier content stays behind the copied text.
    std::memset(out, 0, sizeof out);
    std::memcpy(out, text.data(), text.size());
    return true;
}

bool Parse_Mode(const std::string& text, std::vector<D3DDISPLAYMODE>* modes, std::string* error) {
    const std::vector<std::string> words = Split_Words(text);
    if (words.size() < 2) {
        return Fail(error, "expected WIDTHxHEIGHT FORMAT [RATE...], found " + Quote(text));
    }
    const std::string& size = words[0];
    // The size is split at its first x or X; a second x in the height, as in "640x480x32", is
    // refused below, which also keeps 0x prefixes out of both numbers.
    const size_t x = size.find_first_of("xX");
    unsigned long long width = 0;
    unsigned long long height = 0;
    std::string ignored;
    if (x == std::string::npos || size.find("0x") == 0 ||
        !Parse_Number(size.substr(0, x), MAX_DIMENSION, &width, &ignored) ||
        !Parse_Number(size.substr(x + 1), MAX_DIMENSION, &height, &ignored) || width == 0 ||
        height == 0 || size.substr(x + 1).find_first_of("xX") != std::string::npos) {
        return Fail(error, "expected a size WIDTHxHEIGHT (1 to " + std::to_string(MAX_DIMENSION) +
                               "), found " + Quote(size));
    }
    D3DFORMAT format = D3DFMT_UNKNOWN;
    if (!Format_From_Name(words[1], &format)) {
        return Fail(error, "unknown format " + Quote(words[1]));
    }
    // words.size() is at least 2 here, so the subtraction cannot wrap.
    if (words.size() - 2 > MAX_RATES_PER_MODE) {
        return Fail(error, "more than " + std::to_string(MAX_RATES_PER_MODE) + " refresh rates");
    }
    std::vector<D3DDISPLAYMODE> parsed;
    for (size_t i = 2; i < words.size(); ++i) {
        unsigned long long rate = 0;
        // Rates may be 0 but not hexadecimal.
        if (words[i].find_first_of("xX") != std::string::npos ||
            !Parse_Number(words[i], MAX_RATE, &rate, &ignored)) {
            return Fail(error, "expected a refresh rate 0 to " + std::to_string(MAX_RATE) +
                                   ", found " + Quote(words[i]));
        }
        // "640x480 R5G6B5 60 75" yields two 640x480 R5G6B5 modes, at 60 and 75 Hz.
        parsed.push_back(D3DDISPLAYMODE{static_cast<UINT>(width), static_cast<UINT>(height),
                                        static_cast<UINT>(rate), format});
    }
    if (parsed.empty()) {
        parsed.push_back(
            D3DDISPLAYMODE{static_cast<UINT>(width), static_cast<UINT>(height), 60, format});
    }
    // Modes are appended, not replaced, so repeated Mode lines add up.
    modes->insert(modes->end(), parsed.begin(), parsed.end());
    return true;
}

bool Parse_Format_List(const std::string& text, std::vector<D3DFORMAT>* formats,
                       std::string* error) {
    const std::vector<std::string> words = Split_Words(text);
    // Empty text yields an empty list, which still replaces the caller's vector.
    if (words.size() > MAX_LIST_WORDS) {
        return Fail(error, "more than " + std::to_string(MAX_LIST_WORDS) + " formats");
    }
    std::vector<D3DFORMAT> parsed;
    for (const std::string& word : words) {
        D3DFORMAT format = D3DFMT_UNKNOWN;
        // D3DFMT_UNKNOWN is refused even when Format_From_Name knows its name.
        if (!Format_From_Name(word, &format) || format == D3DFMT_UNKNOWN) {
            return Fail(error, "unknown format " + Quote(word));
        }
        parsed.push_back(format);
    }
    *formats = parsed;
    return true;
}

bool Parse_Mismatch_List(const std::string& text, std::vector<D3D8DepthStencilMismatch>* pairs,
                         std::string* error) {
    const std::vector<std::string> words = Split_Words(text);
    if (words.size() > MAX_LIST_WORDS) {
        return Fail(error, "more than " + std::to_string(MAX_LIST_WORDS) + " format pairs");
    }
    std::vector<D3D8DepthStencilMismatch> parsed;
    for (const std::string& word : words) {
        // Split at the first colon only; each side must name a known format other than
        // D3DFMT_UNKNOWN.
        const size_t colon = word.find(':');
        D3D8DepthStencilMismatch pair{D3DFMT_UNKNOWN, D3DFMT_UNKNOWN};
        if (colon == std::string::npos) {
            return Fail(error, "expected RENDERTARGET:DEPTH, found " + Quote(word));
        }
        if (!Format_From_Name(word.substr(0, colon), &pair.render_target_format) ||
            !Format_From_Name(word.substr(colon + 1), &pair.depth_stencil_format) ||
            pair.render_target_format == D3DFMT_UNKNOWN ||
            pair.depth_stencil_format == D3DFMT_UNKNOWN) {
            return Fail(error, "unknown format in pair " + Quote(word));
        }
        parsed.push_back(pair);
    }
    *pairs = parsed;
    return true;
}

bool Parse_Memory_Size(const std::string& text, unsigned long long* bytes, std::string* error) {
    if (text.empty()) {
        return Fail(error, "expected a memory size, found nothing");
    }
    unsigned shift = 0;
    std::string digits = text;
    // The suffix is matched case-insensitively, so "64m" equals "64M".
    const char last = crt::To_Upper(text.back());
    if (last == 'K' || last == 'M' || last == 'G') {
        shift = last == 'K' ? 10 : last == 'M' ? 20 : 30;
        digits = text.substr(0, text.size() - 1);
    }
    unsigned long long value = 0;
    if (digits.find_first_of("xX") != std::string::npos ||
        !Parse_Number(digits, (1ull << 40) >> shift, &value, error)) {
        return Fail(error, "expected a memory size such as 64M (at most 1T), found " + Quote(text));
    }
    *bytes = value << shift;
    return true;
}

bool Parse_Create_Failure(const std::string& text, int* count, HRESULT* result,
                          std::string* error) {
    const std::vector<std::string> words = Split_Words(text);
    if (words.size() != 2) {
        // Exactly two words; extra words are refused rather than ignored.
        return Fail(error, "expected COUNT RESULT or always RESULT, found " + Quote(text));
    }
    int parsed_count = 0;
    if (crt::Stricmp(words[0].c_str(), "always") == 0) {
        // -1 stands for every call; a count of 0 is accepted.
        parsed_count = -1;
    } else {
        unsigned long long value = 0;
        std::string ignored;
        // The bound of one million keeps the cast to int lossless.
        if (!Parse_Number(words[0], 1000000, &value, &ignored)) {
            return Fail(error, "expected a count or always, found " + Quote(words[0]));
        }
        parsed_count = static_cast<int>(value);
    }
    HRESULT parsed_result = D3D_OK;
    // D3D_OK is refused since it would not make CreateDevice fail.
    if (!Result_From_Name(words[1], &parsed_result) || parsed_result == D3D_OK) {
        return Fail(error, "unknown failure result " + Quote(words[1]));
    }
    *count = parsed_count;
    *result = parsed_result;
    return true;
}

} // namespace d3d8_adapters
