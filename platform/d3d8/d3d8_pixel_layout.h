#pragma once
// The channels of each colour and block format of the Direct3D format table, one row per format.
// Packed formats name a bit field per channel; the others name their kind (luminance, palette
// index, video YUV, DXT block) and the precision of their colours. The device core's pixel
// reader and writer, the D3DX stand-in's pixel codec and the device layer's pixel codecs all read
// their channels from here; byte sizes come from the format table (d3d8_format_facts.h).

#include "d3d8/d3d8_formats.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

enum class D3D8PixelKind : uint8_t {
    PACKED,    // bit fields of one little-endian element
    LUMINANCE, // r holds the luminance
    PALETTE,   // an 8-bit index into a palette; a optional
    YUV,       // two pixels share one 4-byte element
    DXT,       // 4x4 pixels in one 8- or 16-byte block
};

struct D3D8Channel {
    uint8_t shift = 0;
    uint8_t bits = 0;
    bool is_signed = false; // two's complement
};

struct D3D8PixelLayout {
    D3DFORMAT format = D3DFMT_UNKNOWN;
    D3D8PixelKind kind = D3D8PixelKind::PACKED;
    // Bump formats keep U in r, V in g, W or L in b and Q in a.
    D3D8Channel r, g, b, a;
    // Colour precision of the kinds without bit fields.
    uint8_t colour_bits = 0;
    uint8_t alpha_bits = 0;
};

namespace d3d8_pixel_rows {

using enum D3D8PixelKind;

constexpr D3D8Channel U(uint8_t shift, uint8_t bits) {
    return {shift, bits, false};
}

constexpr D3D8Channel S(uint8_t shift, uint8_t bits) {
    return {shift, bits, true};
}

constexpr D3D8Channel NO{};

constexpr D3D8PixelLayout Packed(D3DFORMAT format, D3D8Channel r, D3D8Channel g, D3D8Channel b,
                                 D3D8Channel a) {
    return {format, PACKED, r, g, b, a, 0, 0};
}

constexpr D3D8PixelLayout Luminance(D3DFORMAT format, D3D8Channel l, D3D8Channel a) {
    return {format, LUMINANCE, l, NO, NO, a, 0, 0};
}

constexpr D3D8PixelLayout Palette(D3DFORMAT format, D3D8Channel a) {
    return {format, PALETTE, U(0, 8), NO, NO, a, 8, 8};
}

constexpr D3D8PixelLayout Described(D3DFORMAT format, D3D8PixelKind kind, uint8_t colour_bits,
                                    uint8_t alpha_bits) {
    return {format, kind, NO, NO, NO, NO, colour_bits, alpha_bits};
}

// Every colour and block format, each once.
inline constexpr D3D8PixelLayout LAYOUTS[] = {
    Packed(D3DFMT_R8G8B8, U(16, 8), U(8, 8), U(0, 8), NO),
    Packed(D3DFMT_A8R8G8B8, U(16, 8), U(8, 8), U(0, 8), U(24, 8)),
    Packed(D3DFMT_X8R8G8B8, U(16, 8), U(8, 8), U(0, 8), NO),
    Packed(D3DFMT_R5G6B5, U(11, 5), U(5, 6), U(0, 5), NO),
    Packed(D3DFMT_X1R5G5B5, U(10, 5), U(5, 5), U(0, 5), NO),
    Packed(D3DFMT_A1R5G5B5, U(10, 5), U(5, 5), U(0, 5), U(15, 1)),
    Packed(D3DFMT_A4R4G4B4, U(8, 4), U(4, 4), U(0, 4), U(12, 4)),
    Packed(D3DFMT_R3G3B2, U(5, 3), U(2, 3), U(0, 2), NO),
    Packed(D3DFMT_A8, NO, NO, NO, U(0, 8)),
    Packed(D3DFMT_A8R3G3B2, U(5, 3), U(2, 3), U(0, 2), U(8, 8)),
    Packed(D3DFMT_X4R4G4B4, U(8, 4), U(4, 4), U(0, 4), NO),
    Packed(D3DFMT_A2B10G10R10, U(0, 10), U(10, 10), U(20, 10), U(30, 2)),
    Packed(D3DFMT_G16R16, U(0, 16), U(16, 16), NO, NO),
    Palette(D3DFMT_A8P8, U(8, 8)),
    Palette(D3DFMT_P8, NO),
    Luminance(D3DFMT_L8, U(0, 8), NO),
    Luminance(D3DFMT_A8L8, U(0, 8), U(8, 8)),
    Luminance(D3DFMT_A4L4, U(0, 4), U(4, 4)),
    Packed(D3DFMT_V8U8, S(0, 8), S(8, 8), NO, NO),
    Packed(D3DFMT_L6V5U5, S(0, 5), S(5, 5), U(10, 6), NO),
    Packed(D3DFMT_X8L8V8U8, S(0, 8), S(8, 8), U(16, 8), NO),
    Packed(D3DFMT_Q8W8V8U8, S(0, 8), S(8, 8), S(16, 8), S(24, 8)),
    Packed(D3DFMT_V16U16, S(0, 16), S(16, 16), NO, NO),
    Packed(D3DFMT_W11V11U10, S(0, 10), S(10, 11), S(21, 11), NO),
    Packed(D3DFMT_A2W10V10U10, S(0, 10), S(10, 10), S(20, 10), U(30, 2)),
    Described(D3DFMT_UYVY, YUV, 8, 0),
    Described(D3DFMT_YUY2, YUV, 8, 0),
    Described(D3DFMT_DXT1, DXT, 5, 1),
    Described(D3DFMT_DXT2, DXT, 5, 4),
    Described(D3DFMT_DXT3, DXT, 5, 4),
    Described(D3DFMT_DXT4, DXT, 5, 8),
    Described(D3DFMT_DXT5, DXT, 5, 8),
};

// Numbered formats find their row through an index by value (row number + 1, 0 for none), the
// four-character codes by search.
inline constexpr std::array<uint8_t, 256> NUMBERED_INDEX = [] {
    std::array<uint8_t, 256> index{};
    for (size_t row = 0; row < std::size(LAYOUTS); ++row) {
        const DWORD format = LAYOUTS[row].format;
        if (format < index.size()) {
            index[format] = static_cast<uint8_t>(row + 1);
        }
    }
    return index;
}();

} // namespace d3d8_pixel_rows

inline constexpr auto& D3D8_PIXEL_LAYOUTS = d3d8_pixel_rows::LAYOUTS;

// The row of a format; null for depth, index and unknown formats.
constexpr const D3D8PixelLayout* D3D8_Pixel_Layout(D3DFORMAT format) {
    const DWORD value = format;
    if (value < d3d8_pixel_rows::NUMBERED_INDEX.size()) {
        const uint8_t row = d3d8_pixel_rows::NUMBERED_INDEX[value];
        return row != 0 ? &D3D8_PIXEL_LAYOUTS[row - 1] : nullptr;
    }
    for (const D3D8PixelLayout& layout : D3D8_PIXEL_LAYOUTS) {
        if (layout.format == format) {
            return &layout;
        }
    }
    return nullptr;
}

// The bit mask of a channel (0 when absent).
constexpr uint32_t D3D8_Channel_Mask(D3D8Channel channel) {
    if (channel.bits == 0) {
        return 0;
    }
    const uint64_t ones = (uint64_t{1} << channel.bits) - 1;
    return static_cast<uint32_t>(ones << channel.shift);
}

// Whether a layout is bit fields of unsigned channels only (what a plain ARGB conversion takes).
constexpr bool D3D8_Is_Unsigned_Packed(const D3D8PixelLayout& layout) {
    return layout.kind == D3D8PixelKind::PACKED && !layout.r.is_signed && !layout.g.is_signed &&
           !layout.b.is_signed && !layout.a.is_signed;
}
