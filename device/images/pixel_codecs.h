#pragma once
// Pixels of the uncompressed texture formats as ARGB words (alpha bits 24-31, red 16-23, green
// 8-15, blue 0-7). Readers turn a run of source pixels into words and writers turn words into a
// run of destination pixels; a format without one gets a null function.

#include "device/format_codes.h"

#include <cstdint>

// A P8 image's colour map: 256 entries of 3 bytes (blue, green, red) or 4 (blue, green, red,
// alpha), the layout of Targa colour maps.
struct PixelPaletteStruct {
    const uint8_t* Entries = nullptr;
    int EntryBytes = 0;
};

using PixelRowReader = void (*)(const uint8_t* source, uint32_t* argb, int count,
                                const PixelPaletteStruct& palette);
using PixelRowWriter = void (*)(const uint32_t* argb, uint8_t* destination, int count);

// Readers exist for R8G8B8, A8R8G8B8, X8R8G8B8, R5G6B5, A1R5G5B5, A4R4G4B4, R3G3B2, A8, L8, and
// P8 with a palette of 3- or 4-byte entries.
PixelRowReader Get_Pixel_Row_Reader(TextureFormatType format, const PixelPaletteStruct& palette);
// Writers exist for R8G8B8, A8R8G8B8, X8R8G8B8, R5G6B5, A1R5G5B5, A4R4G4B4, R3G3B2, A8 and L8.
PixelRowWriter Get_Pixel_Row_Writer(TextureFormatType format);

// (13926 red + 46885 green + 4725 blue) >> 16: the luminance of L8 pixels and bump maps.
constexpr uint32_t Pixel_Brightness(uint32_t argb) {
    return (13926u * ((argb >> 16) & 0xFF) + 46885u * ((argb >> 8) & 0xFF) +
            4725u * (argb & 0xFF)) >>
           16;
}

// An R5G6B5 colour as a word with 8-bit channels: the low bits zero, alpha 0.
constexpr uint32_t Expand_R5G6B5(uint32_t colour) {
    return (((colour >> 11) & 31) << 19) | (((colour >> 5) & 63) << 10) | ((colour & 31) << 3);
}

// The top 5, 6 and 5 bits of red, green and blue.
constexpr uint16_t Pack_R5G6B5(uint32_t argb) {
    return static_cast<uint16_t>((((argb >> 19) & 31) << 11) | (((argb >> 10) & 63) << 5) |
                                 ((argb >> 3) & 31));
}

// The average of four words: each shifted right by 2 and masked per channel, then summed.
constexpr uint32_t Average_Four_Pixels(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    constexpr uint32_t MASK = 0x3F3F3F3Fu;
    return ((a >> 2) & MASK) + ((b >> 2) & MASK) + ((c >> 2) & MASK) + ((d >> 2) & MASK);
}
