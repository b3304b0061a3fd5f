#pragma once
// The Windows C-runtime behaviours the engine relies on, written so they do not depend on glibc's
// differences or on the locale.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <locale.h>
#include <string>

namespace crt {

// While alive, the calling thread formats and parses numbers in the C locale, whatever the
// process locale is (per-thread; restores the thread's previous locale when it goes).
class C_Locale_Scope {
public:
    C_Locale_Scope();
    ~C_Locale_Scope();
    C_Locale_Scope(const C_Locale_Scope&) = delete;
    C_Locale_Scope& operator=(const C_Locale_Scope&) = delete;

private:
    locale_t previous_;
};

// Process-wide generator with 15-bit results (0..32767), the Windows runtime's sequence:
// state = state * 214013 + 2531011; result = (state >> 16) & 0x7FFF. Seed 1 at start.
constexpr int RAND_MAX_15 = 0x7FFF;
int Rand();
void Srand(uint32_t seed);

// Both formatters format numbers in the C locale.
// Formats into buffer[0..count). Returns the length written, or -1 when the text did not fit:
// then exactly count characters are stored and no terminator is added (as _vsnprintf does). A
// text of exactly count characters is stored without a terminator and returns count.
int Vsnprintf(char* buffer, size_t count, const char* format, va_list args);
int Snprintf(char* buffer, size_t count, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// 16-bit text formatting: the format is 16-bit text using the Windows wide conventions
// (%s and %c take 16-bit text and characters, %S and %C 8-bit ones; %d %i %u %x %X %f %g %e %p %%
// with flags, width and precision). Same truncation rule as Vsnprintf.
int Vsnwprintf(char16_t* buffer, size_t count, const char16_t* format, va_list args);
// Length modifiers as on Windows: none or l/w = 16-bit for %s %c (8-bit for %S %C), h = 8-bit;
// l and I32 are 32-bit integers, ll, I64 and j 64-bit, z, t and I pointer-sized. %p prints
// 2 * sizeof(void*) upper-case hex digits. A null text prints "(null)". %n writes nothing.
int Snwprintf(char16_t* buffer, size_t count, const char16_t* format, ...);

size_t Wcslen(const char16_t* text);

// The value of a hexadecimal digit (either case), or -1.
inline int Hex_Digit_Value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// ASCII-only case mapping and comparison (only a-z / A-Z change).
inline char To_Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
inline char To_Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}
inline char16_t To_Upper(char16_t c) {
    return (c >= u'a' && c <= u'z') ? c - 32 : c;
}
inline char16_t To_Lower(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? c + 32 : c;
}
int Stricmp(const char* a, const char* b);
int Strnicmp(const char* a, const char* b, size_t count);
int Wcsicmp(const char16_t* a, const char16_t* b);
int Wcsnicmp(const char16_t* a, const char16_t* b, size_t count);
void Strupr(char* text);
void Strlwr(char* text);
// Copies count bytes with A-Z lowered, eight bytes a step (out may be text itself).
void Lower_Copy(char* out, const char* text, size_t count);

// Locale-free number parsing and printing (always '.' as the decimal point).
int Atoi(const char* text);    // as atoi: leading space, sign, digits; 0 when none
double Atof(const char* text); // as atof in the C locale
float Parse_Float(const char* text, bool* ok = nullptr); // as sscanf("%f")
// format holds one double conversion ("%f", "%2.2f", "%g"...); other text is kept.
std::string Format_Float(double value, const char* format = "%f");

// The system code page (Windows-1252). Unmappable characters become default_char and set
// *used_default. Lengths are in characters, without terminators.
std::u16string Ansi_To_Wide(const char* text, size_t length);
// A surrogate pair is one character. Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D map to the code points
// of the same value and back, as Windows does.
std::string Wide_To_Ansi(const char16_t* text, size_t length, char default_char = '?',
                         bool* used_default = nullptr);
// One character each way; Wide_To_Ansi_Char returns false when the code point has no byte.
char16_t Ansi_To_Wide_Char(char c);
bool Wide_To_Ansi_Char(char32_t code_point, char* result);

} // namespace crt
