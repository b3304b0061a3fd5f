#pragma once
// The Windows C-runtime behaviours the engine relies on, written so they do not depend on glibc's
// differences or on the locale.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

namespace crt {

// Process-wide generator with 15-bit results (0..32767), the Windows runtime's sequence:
// state = state * 214013 + 2531011; result = (state >> 16) & 0x7FFF. Seed 1 at start.
constexpr int RAND_MAX_15 = 0x7FFF;
int Rand();
void Srand(uint32_t seed);

// Formats into buffer[0..count). Returns the length written, or -1 when the text did not fit:
// then exactly count characters are stored and no terminator is added (as _vsnprintf does).
int Vsnprintf(char* buffer, size_t count, const char* format, va_list args);
int Snprintf(char* buffer, size_t count, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// 16-bit text formatting: the format is 16-bit text using the Windows wide conventions
// (%s and %c take 16-bit text and characters, %S and %C 8-bit ones; %d %i %u %x %X %f %g %e %p %%
// with flags, width and precision). Same truncation rule as Vsnprintf.
int Vsnwprintf(char16_t* buffer, size_t count, const char16_t* format, va_list args);
int Snwprintf(char16_t* buffer, size_t count, const char16_t* format, ...);

size_t Wcslen(const char16_t* text);

// ASCII-only case mapping and comparison (only a-z / A-Z change).
inline char To_Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
inline char To_Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
inline char16_t To_Upper(char16_t c) { return (c >= u'a' && c <= u'z') ? c - 32 : c; }
inline char16_t To_Lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? c + 32 : c; }
int Stricmp(const char* a, const char* b);
int Strnicmp(const char* a, const char* b, size_t count);
int Wcsicmp(const char16_t* a, const char16_t* b);
void Strupr(char* text);
void Strlwr(char* text);

// Locale-free number parsing and printing (always '.' as the decimal point).
int Atoi(const char* text);           // as atoi: leading space, sign, digits; 0 when none
double Atof(const char* text);        // as atof in the C locale
float Parse_Float(const char* text, bool* ok = nullptr); // as sscanf("%f")
std::string Format_Float(double value, const char* format = "%f");

// The system code page (Windows-1252). Unmappable characters become default_char and set
// *used_default. Lengths are in characters, without terminators.
std::u16string Ansi_To_Wide(const char* text, size_t length);
std::string Wide_To_Ansi(const char16_t* text, size_t length, char default_char = '?',
                         bool* used_default = nullptr);

} // namespace crt
