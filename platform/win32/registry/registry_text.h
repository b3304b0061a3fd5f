#pragma once
// Text conversions of the registry store: names and REG_SZ data are UTF-16 inside the store,
// UTF-8 in the file and Windows-1252 through the ANSI calls.

#include "win32/types.h"

#include <string>
#include <string_view>
#include <vector>

namespace win32::registry {

// Strict UTF-8 decoding: false on a bad sequence, an overlong form, a surrogate or U+0000.
bool Utf8_To_Utf16(std::string_view text, std::u16string& result);
// UTF-16 to UTF-8; the text must be well formed (see Is_Well_Formed_Utf16).
std::string Utf16_To_Utf8(std::u16string_view text);
// True when every surrogate is part of a pair.
bool Is_Well_Formed_Utf16(std::u16string_view text);

// Windows-1252 bytes to and from UTF-16, one unit per byte; NUL bytes are kept.
std::u16string Ansi_To_Utf16(const char* bytes, size_t length);
std::string Utf16_To_Ansi(std::u16string_view text);

// Little-endian byte form of UTF-16 text (an odd last byte is dropped when decoding).
std::u16string Bytes_To_Utf16(const BYTE* data, size_t size);
std::vector<BYTE> Utf16_To_Bytes(std::u16string_view text);

// Length of a NUL-terminated 16-bit text.
size_t Length(const char16_t* text);

// Upper case of one unit for name comparison: ASCII, Latin-1, Latin Extended-A, Greek and
// Cyrillic letters; everything else is its own upper case.
char16_t Upcase(char16_t unit);
// Name in its comparison form (every unit upper-cased).
std::u16string Fold(std::u16string_view name);
bool Same_Name(std::u16string_view a, std::u16string_view b);

} // namespace win32::registry
