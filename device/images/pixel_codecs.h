#pragma once
// Pixels of the uncompressed texture formats as ARGB words (alpha bits 24-31, red 16-23, green
// 8-15, blue 0-7). Readers turn a run of source pixels into words and writers turn words into a
// run of destination pixels; a format without one gets a null function.

#include "d3d8/d3d8_pixel_layout.h"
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

// A pixel of a packed format (one of D3D8_PIXEL_LAYOUTS) as a word with 8-bit channels: each
// field in the top bits of its byte with the low bits zero, a one-bit field 0 or 255; a colour
// the format lacks reads 0 and an alpha it lacks 255.
constexpr uint32_t Packed_To_Argb(const D3D8PixelLayout& layout, uint32_t pixel) {
    const auto byte = [pixel](D3D8Channel channel, uint32_t missing) -> uint32_t {
        if (channel.bits == 0) {
            return missing;
        }
        const uint32_t field = (pixel & D3D8_Channel_Mask(channel)) >> channel.shift;
        if (channel.bits == 1) {
            return field != 0 ? 255 : 0;
        }
        return channel.bits >= 8 ? field >> (channel.bits - 8) : field << (8 - channel.bits);
    };
    return (byte(layout.a, 255) << 24) | (byte(layout.r, 0) << 16) | (byte(layout.g, 0) << 8) |
           byte(layout.b, 0);
}

// The inverse: the top bits of each channel in its field (a one-bit field set by any value but
// 0); bits outside the fields 0.
constexpr uint32_t Argb_To_Packed(const D3D8PixelLayout& layout, uint32_t argb) {
    const auto field = [argb](D3D8Channel channel, int at) -> uint32_t {
        const uint32_t byte = (argb >> at) & 255;
        if (channel.bits == 0) {
            return 0;
        }
        const uint32_t value = channel.bits == 1   ? (byte != 0 ? 1 : 0)
                               : channel.bits >= 8 ? byte << (channel.bits - 8)
                                                   : byte >> (8 - channel.bits);
        return value << channel.shift;
    };
    return field(layout.a, 24) | field(layout.r, 16) | field(layout.g, 8) | field(layout.b, 0);
}

// The little-endian bits of a pixel of 1 to 4 bytes, and back.
constexpr uint32_t Read_Pixel_Bits(const uint8_t* pixel, int bytes) {
    uint32_t bits = 0;
    for (int byte = 0; byte < bytes; ++byte) {
        bits |= uint32_t{pixel[byte]} << (8 * byte);
    }
    return bits;
}

constexpr void Write_Pixel_Bits(uint8_t* pixel, int bytes, uint32_t bits) {
    for (int byte = 0; byte < bytes; ++byte) {
        pixel[byte] = static_cast<uint8_t>(bits >> (8 * byte));
    }
}

inline constexpr const D3D8PixelLayout& R5G6B5_LAYOUT = *D3D8_Pixel_Layout(D3DFMT_R5G6B5);

// An R5G6B5 colour as a word with 8-bit channels: the low bits zero, alpha 0.
constexpr uint32_t Expand_R5G6B5(uint32_t colour) {
    return Packed_To_Argb(R5G6B5_LAYOUT, colour) & 0x00FFFFFFu;
}

// The top 5, 6 and 5 bits of red, green and blue.
constexpr uint16_t Pack_R5G6B5(uint32_t argb) {
    return static_cast<uint16_t>(Argb_To_Packed(R5G6B5_LAYOUT, argb));
}

// The average of four words: each shifted right by 2 and masked per channel, then summed.
constexpr uint32_t Average_Four_Pixels(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    constexpr uint32_t MASK = 0x3F3F3F3Fu;
    return ((a >> 2) & MASK) + ((b >> 2) & MASK) + ((c >> 2) & MASK) + ((d >> 2) & MASK);
}
