#pragma once
// How the D3DX stand-in reads the channels of each colour and block format of the Direct3D
// format table: one row per format. Packed formats name a bit field per channel; the others name
// their kind (luminance, palette index, video YUV, DXT block) and the precision of their colours.
// Byte sizes come from the Direct3D format table.

#include "d3d8/d3d8.h"

#include <cstdint>
#include <span>

namespace d3dximg {

enum class PixelKind : uint8_t {
    PACKED,    // bit fields of one little-endian element; missing colour reads 0, missing alpha 1
    LUMINANCE, // r holds the luminance, read into red, green and blue
    PALETTE,   // an 8-bit index into a palette (PALETTEENTRY, peFlags the alpha); a optional
    YUV,       // two pixels share one 4-byte element
    DXT,       // 4x4 pixels in one 8- or 16-byte block
};

struct Channel {
    uint8_t shift = 0;
    uint8_t bits = 0;
    bool is_signed = false; // two's complement, read as -1 .. 1
};

struct PixelLayout {
    D3DFORMAT format = D3DFMT_UNKNOWN;
    PixelKind kind = PixelKind::PACKED;
    // Bump formats keep U in r, V in g, W or L in b and Q in a.
    Channel r, g, b, a;
    // Colour precision of the kinds without bit fields, for choosing a substitute format.
    uint8_t colour_bits = 0;
    uint8_t alpha_bits = 0;
};

// Every colour and block format the stand-in converts, each once.
std::span<const PixelLayout> Pixel_Layouts();
// The row of a format; null for depth, index and unknown formats.
const PixelLayout* Pixel_Layout(D3DFORMAT format);

// Pixels per element across and down (4 x 4 for DXT, 2 x 1 for YUV, else 1 x 1), and the bytes
// of one element.
UINT Block_Width(const PixelLayout& layout);
UINT Block_Height(const PixelLayout& layout);
UINT Block_Bytes(const PixelLayout& layout);

// Bits of precision of red, green, blue and alpha (index 0..3); 0 for a channel the format lacks.
UINT Channel_Precision(const PixelLayout& layout, int channel);
// Whether any channel is signed (the bump-map formats).
bool Is_Signed(const PixelLayout& layout);

// The bit mask of a packed or luminance channel (0 when absent).
constexpr uint32_t Channel_Mask(Channel channel) {
    if (channel.bits == 0) {
        return 0;
    }
    const uint64_t ones = (uint64_t{1} << channel.bits) - 1;
    return static_cast<uint32_t>(ones << channel.shift);
}

} // namespace d3dximg
