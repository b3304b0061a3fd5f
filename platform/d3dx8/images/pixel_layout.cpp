#include "d3dx8/images/pixel_layout.h"

#include "d3d8/d3d8_format_facts.h"

namespace d3dximg {
namespace {

using enum PixelKind;

constexpr Channel U(uint8_t shift, uint8_t bits) {
    return {shift, bits, false};
}

constexpr Channel S(uint8_t shift, uint8_t bits) {
    return {shift, bits, true};
}

constexpr Channel NO{};

constexpr PixelLayout Packed(D3DFORMAT format, Channel r, Channel g, Channel b, Channel a) {
    return {format, PACKED, r, g, b, a, 0, 0};
}

constexpr PixelLayout Luminance(D3DFORMAT format, Channel l, Channel a) {
    return {format, LUMINANCE, l, NO, NO, a, 0, 0};
}

constexpr PixelLayout Palette(D3DFORMAT format, Channel a) {
    return {format, PALETTE, U(0, 8), NO, NO, a, 8, 8};
}

constexpr PixelLayout Described(D3DFORMAT format, PixelKind kind, uint8_t colour_bits,
                                uint8_t alpha_bits) {
    return {format, kind, NO, NO, NO, NO, colour_bits, alpha_bits};
}

constexpr PixelLayout LAYOUTS[] = {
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

} // namespace

std::span<const PixelLayout> Pixel_Layouts() {
    return LAYOUTS;
}

const PixelLayout* Pixel_Layout(D3DFORMAT format) {
    for (const PixelLayout& layout : LAYOUTS) {
        if (layout.format == format) {
            return &layout;
        }
    }
    return nullptr;
}

UINT Block_Width(const PixelLayout& layout) {
    switch (layout.kind) {
    case DXT:
        return 4;
    case YUV:
        return 2;
    default:
        return 1;
    }
}

UINT Block_Height(const PixelLayout& layout) {
    return layout.kind == DXT ? 4 : 1;
}

UINT Block_Bytes(const PixelLayout& layout) {
    const UINT bytes = D3D8_Format_Facts(layout.format).bytes;
    return layout.kind == YUV ? 2 * bytes : bytes;
}

UINT Channel_Precision(const PixelLayout& layout, int channel) {
    const Channel channels[4] = {layout.r, layout.g, layout.b, layout.a};
    switch (layout.kind) {
    case PACKED:
        return channels[channel].bits;
    case LUMINANCE:
        return channel == 3 ? layout.a.bits : layout.r.bits;
    default:
        return channel == 3 ? layout.alpha_bits : layout.colour_bits;
    }
}

bool Is_Signed(const PixelLayout& layout) {
    return layout.r.is_signed || layout.g.is_signed || layout.b.is_signed || layout.a.is_signed;
}

} // namespace d3dximg
