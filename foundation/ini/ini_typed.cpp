// Typed get and put operations over Put_String and the entry lookup.
#include "foundation/ini/ini.h"
#include "foundation/ini/ini_scan.h"
#include "foundation/streams/text_utils.h"
#include "win32/runtime/crt.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Buffer size for Shape_Text: 63 characters of text plus the terminator.
constexpr int32_t SHAPE_TEXT_SIZE = 64;

// The value (or the fallback when missing) cut to 63 characters and trimmed.
std::string Shape_Text(const char* value, const char* fallback) {
    char text[SHAPE_TEXT_SIZE];
    const char* source = value != nullptr ? value : fallback;
    // strncpy leaves the copy unterminated when the source has 63 or more characters, so the next
    // line always ends it. A 100-character value keeps its first 63.
    std::strncpy(text, source, SHAPE_TEXT_SIZE - 1);
    text[SHAPE_TEXT_SIZE - 1] = '\0';
    return Trim_Text(text);
}

// Joins the values as decimal text separated by commas, with no spaces. {10, -2, 640, 480} gives
// "10,-2,640,480", and a count of zero gives an empty string.
std::string Join_Ints(const int32_t* values, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            text += ',';
        }
        text += std::to_string(values[i]);
    }
    return text;
}

// Uppercase hexadecimal with no prefix or leading zeros. Eight digits plus the terminator fit the
// buffer for any 32-bit value: 255 gives "FF", and the do-while makes 0 give "0" rather than an
// empty string.
std::string Upper_Hex(uint32_t value) {
    static const char DIGITS[] = "0123456789ABCDEF";
    char buffer[9];
    int pos = 8;
    buffer[pos] = '\0';
    do {
        buffer[--pos] = DIGITS[value & 15];
        value >>= 4;
    } while (value != 0);
    return buffer + pos;
}

} // namespace

// Copies the entry's value, or default_value when the entry is missing, into buffer and returns
// the length of what the buffer holds afterwards. A null buffer, a null section or entry, or a
// size of 0 or 1 returns 0 and leaves the buffer untouched.
int32_t INIClass::Get_String(const char* section, const char* entry, const char* default_value,
                             char* buffer, int32_t size) const {
    if (buffer == nullptr || size <= 1 || section == nullptr || entry == nullptr) {
        return 0;
    }
    const char* value = Value_Of(section, entry);
    // A missing entry with a null default writes an empty string and returns 0.
    const char* text = value != nullptr ? value : default_value;
    if (text == nullptr) {
        buffer[0] = '\0';
        return 0;
    }
    const size_t length = std::strlen(text);
    // At most size - 1 characters are copied, so the terminator always fits: with size 8, a
    // 10-character value keeps 7 characters.
    const size_t count = length < static_cast<size_t>(size - 1) ? length : size - 1;
    std::memmove(buffer, text, count);
    buffer[count] = '\0';
    Trim_Text(buffer);
    // Measured after Trim_Text, so the count covers the buffer's final contents rather than the
    // copied length.
    return static_cast<int32_t>(std::strlen(buffer));
}

// Returns a copy of the value, or of default_value, made by Duplicate_Text. A null section or
// entry returns null.
char* INIClass::Get_String_Copy(const char* section, const char* entry,
                                const char* default_value) const {
    if (section == nullptr || entry == nullptr) {
        return nullptr;
    }
    const char* value = Value_Of(section, entry);
    return Duplicate_Text(value != nullptr ? value : default_value);
}

bool INIClass::Put_Int(const char* section, const char* entry, int32_t value, int32_t style) {
    std::string text;
    // Style 1 writes a trailing h, style 2 a leading $, and any other style signed decimal. The
    // hex forms show the 32-bit pattern, so -1 becomes "FFFFFFFFh" or "$FFFFFFFF"; Get_Int reads
    // all three forms back.
    if (style == 1) {
        text = Upper_Hex(static_cast<uint32_t>(value)) + "h";
    } else if (style == 2) {
        text = "$" + Upper_Hex(static_cast<uint32_t>(value));
    } else {
        text = std::to_string(value);
    }
    return Put_String(section, entry, text.c_str());
}

// Chooses the parser from the text's form: a leading $ or a trailing h or H means hexadecimal, and
// anything else goes to crt::Atoi.
int32_t INIClass::Get_Int(const char* section, const char* entry, int32_t default_value) const {
    const char* value = Value_Of(section, entry);
    if (value == nullptr) {
        return default_value;
    }
    // Seeded with default_value, so anything Scan_Hex does not write stays the default.
    int32_t result = default_value;
    const size_t length = std::strlen(value);
    if (value[0] == '$') {
        // Skips the $ so that only the digits reach Scan_Hex.
        ini_scan::Scan_Hex(value + 1, &result);
        return result;
    }
    if (length > 0 && (value[length - 1] == 'h' || value[length - 1] == 'H')) {
        // The whole text, suffix included, is handed to Scan_Hex.
        ini_scan::Scan_Hex(value, &result);
        return result;
    }
    return crt::Atoi(value);
}

// Writes bare hexadecimal with no prefix or suffix. Get_Hex reads it back, but Get_Int would hand
// such text to crt::Atoi, since it neither starts with $ nor ends in h.
bool INIClass::Put_Hex(const char* section, const char* entry, int32_t value) {
    return Put_String(section, entry, Upper_Hex(static_cast<uint32_t>(value)).c_str());
}

int32_t INIClass::Get_Hex(const char* section, const char* entry, int32_t default_value) const {
    const char* value = Value_Of(section, entry);
    int32_t result = default_value;
    if (value != nullptr) {
        ini_scan::Scan_Hex(value, &result);
    }
    return result;
}

// Writes yes or no, which Get_Bool reads back by their first letters.
bool INIClass::Put_Bool(const char* section, const char* entry, bool value) {
    return Put_String(section, entry, value ? "yes" : "no");
}

// Only the first character counts, case-insensitively: 1, T or Y give true, and 0, F or N give
// false. So "Yes", "true" and "1" all read as true. Any other first character, including the end
// of an empty value, returns default_value.
bool INIClass::Get_Bool(const char* section, const char* entry, bool default_value) const {
    const char* value = Value_Of(section, entry);
    if (value == nullptr) {
        return default_value;
    }
    switch (crt::To_Upper(value[0])) {
    case '1':
    case 'T':
    case 'Y':
        return true;
    case '0':
    case 'F':
    case 'N':
        return false;
    default:
        return default_value;
    }
}

// The text comes from ini_scan::Format_Fixed, the same form that Put_Double and Put_Floats write.
bool INIClass::Put_Float(const char* section, const char* entry, float value) {
    return Put_String(section, entry, ini_scan::Format_Fixed(value).c_str());
}

float INIClass::Get_Float(const char* section, const char* entry, float default_value) const {
    const char* value = Value_Of(section, entry);
    if (value == nullptr) {
        return default_value;
    }
    float result = default_value;
    ini_scan::Scan_Float(value, &result);
    // A % anywhere in the value scales the scanned number by 0.01, so text scanned as 50 from
    // "50%" gives 0.5.
    if (std::strchr(value, '%') != nullptr) {
        result *= 0.01f;
    }
    return result;
}

bool INIClass::Put_Double(const char* section, const char* entry, double value) {
    return Put_String(section, entry, ini_scan::Format_Fixed(value).c_str());
}

double INIClass::Get_Double(const char* section, const char* entry, double default_value) const {
    const char* value = Value_Of(section, entry);
    if (value == nullptr) {
        return default_value;
    }
    double result = default_value;
    ini_scan::Scan_Double(value, &result);
    // The same percent rule as Get_Float.
    if (std::strchr(value, '%') != nullptr) {
        result *= 0.01;
    }
    return result;
}

// Written as X,Y,Width,Height through Join_Ints, the order Get_Rect scans back.
bool INIClass::Put_Rect(const char* section, const char* entry, const RectType& value) {
    const int32_t values[4] = {value.X, value.Y, value.Width, value.Height};
    return Put_String(section, entry, Join_Ints(values, 4).c_str());
}

INIClass::RectType INIClass::Get_Rect(const char* section, const char* entry,
                                      const RectType& default_value) const {
    if (section == nullptr || entry == nullptr) {
        return default_value;
    }
    // A missing entry is scanned as "0,0,0,0" rather than left to the defaults. Values longer than
    // 63 characters are cut first.
    const std::string text = Shape_Text(Value_Of(section, entry), "0,0,0,0");
    // Seeded with the defaults, so any slot Scan_Int_List does not fill keeps its default.
    int32_t values[4] = {default_value.X, default_value.Y, default_value.Width,
                         default_value.Height};
    ini_scan::Scan_Int_List(text.c_str(), values, 4);
    return RectType{values[0], values[1], values[2], values[3]};
}

bool INIClass::Put_Point(const char* section, const char* entry, const PointType& value) {
    const int32_t values[2] = {value.X, value.Y};
    return Put_String(section, entry, Join_Ints(values, 2).c_str());
}

INIClass::PointType INIClass::Get_Point(const char* section, const char* entry,
                                        const PointType& default_value) const {
    if (section == nullptr || entry == nullptr) {
        return default_value;
    }
    // Unlike Get_Rect, a missing entry is scanned as empty text.
    const std::string text = Shape_Text(Value_Of(section, entry), "");
    int32_t values[2] = {default_value.X, default_value.Y};
    ini_scan::Scan_Int_List(text.c_str(), values, 2);
    return PointType{values[0], values[1]};
}

bool INIClass::Put_Int_Triple(const char* section, const char* entry, const TripleType& value) {
    const int32_t values[3] = {value.A, value.B, value.C};
    return Put_String(section, entry, Join_Ints(values, 3).c_str());
}

INIClass::TripleType INIClass::Get_Int_Triple(const char* section, const char* entry,
                                              const TripleType& default_value) const {
    if (section == nullptr || entry == nullptr) {
        return default_value;
    }
    const std::string text = Shape_Text(Value_Of(section, entry), "");
    int32_t values[3] = {default_value.A, default_value.B, default_value.C};
    ini_scan::Scan_Int_List(text.c_str(), values, 3);
    return TripleType{values[0], values[1], values[2]};
}

// Each value goes through Format_Fixed, separated by commas; a count of zero writes an empty
// value.
bool INIClass::Put_Floats(const char* section, const char* entry, const float* values, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            text += ',';
        }
        text += ini_scan::Format_Fixed(values[i]);
    }
    return Put_String(section, entry, text.c_str());
}

// Returns true for any non-null section and entry, whether or not the entry exists. Only the first
// 63 characters of the value are scanned.
bool INIClass::Get_Floats(const char* section, const char* entry, float* values, int count) const {
    if (section == nullptr || entry == nullptr) {
        return false;
    }
    const std::string text = Shape_Text(Value_Of(section, entry), "");
    ini_scan::Scan_Float_List(text.c_str(), values, count);
    return true;
}

// Matches the value case-insensitively against names, a list ended by a null pointer, and returns
// the index of the first match. A missing entry, a null names list or no match returns
// default_value, but a null section or entry returns 0.
int32_t INIClass::Get_Name_Index(const char* section, const char* entry, int32_t default_value,
                                 const char* const* names) const {
    if (section == nullptr || entry == nullptr) {
        return 0;
    }
    const char* value = Value_Of(section, entry);
    if (value == nullptr || names == nullptr) {
        return default_value;
    }
    for (int32_t i = 0; names[i] != nullptr; ++i) {
        if (crt::Stricmp(names[i], value) == 0) {
            return i;
        }
    }
    return default_value;
}

// Builds a mask from names joined by | or +. With names {"Red","Green","Blue"}, the value
// "red+blue" sets bits 0 and 2 and returns 5. Pieces that match no name add nothing, so a value
// with no known names returns 0 rather than default_value.
int32_t INIClass::Get_Flags(const char* section, const char* entry, int32_t default_value,
                            const char* const* names) const {
    const char* value = Value_Of(section, entry);
    if (value == nullptr) {
        return default_value;
    }
    uint32_t mask = 0;
    const char* piece = value;
    for (;;) {
        // length runs up to the next separator or the end of the text. Matching also checks the
        // name's full length, so "Re" does not match "Red".
        const size_t length = std::strcspn(piece, "|+");
        for (int32_t i = 0; names != nullptr && names[i] != nullptr; ++i) {
            if (std::strlen(names[i]) == length && crt::Strnicmp(names[i], piece, length) == 0) {
                // The & 31 keeps the shift inside 32 bits, so names past index 31 share bits with
                // earlier ones.
                mask |= 1u << (i & 31);
                break;
            }
        }
        // A separator at the very end leaves an empty last piece, which matches no name.
        if (piece[length] == '\0') {
            break;
        }
        piece += length + 1;
    }
    return static_cast<int32_t>(mask);
}

// Returns a new[] array of the space-separated numbers followed by terminator, owned by the
// caller. A missing entry gives an array holding only terminator, and a failed allocation returns
// null.
int32_t* INIClass::Get_Int_List(const char* section, const char* entry, int32_t terminator) const {
    std::vector<int32_t> numbers;
    if (const char* value = Value_Of(section, entry)) {
        std::string text(value);
        size_t pos = 0;
        while (pos < text.size()) {
            const size_t blank = text.find(' ', pos);
            const size_t end = blank == std::string::npos ? text.size() : blank;
            // Skips the empty piece between consecutive spaces, so "10  20" yields 10 and 20, then
            // terminator.
            if (end > pos) {
                numbers.push_back(crt::Atoi(text.substr(pos, end - pos).c_str()));
            }
            pos = end + 1;
        }
    }
    auto* list = new (std::nothrow) int32_t[numbers.size() + 1];
    if (list != nullptr) {
        std::copy(numbers.begin(), numbers.end(), list);
        list[numbers.size()] = terminator;
    }
    return list;
}
