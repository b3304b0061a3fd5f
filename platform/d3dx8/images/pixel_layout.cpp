/*
 * Derives the block shape, block byte size, per-channel precision and signedness of a pixel
 * layout, with sizes taken from D3D8_Format_Facts.
 */
#include "d3dx8/images/pixel_layout.h"

#include "d3d8/d3d8_format_facts.h"

namespace d3dximg {

UINT Block_Width(const PixelLayout& layout) {
    switch (layout.kind) {
    case PixelKind::DXT:
        return 4;
    case PixelKind::YUV:
        return 2;
    default:
        return 1;
    }
}

UINT Block_Height(const PixelLayout& layout) {
    return layout.kind == PixelKind::DXT ? 4 : 1;
}

UINT Block_Bytes(const PixelLayout& layout) {
    const UINT bytes = D3D8_Format_Facts(layout.format).bytes;
    // A YUV block is a pair of pixels, so it spans twice the format's bytes.
    return layout.kind == PixelKind::YUV ? 2 * bytes : bytes;
}

UINT Channel_Precision(const PixelLayout& layout, int channel) {
    const Channel channels[4] = {layout.r, layout.g, layout.b, layout.a};
    switch (layout.kind) {
    case PixelKind::PACKED:
        return channels[channel].bits;
    case PixelKind::LUMINANCE:
        return channel == 3 ? layout.a.bits : layout.r.bits;
    default:
        // Palette, YUV and DXT layouts take colour_bits and alpha_bits; luminance uses r for R, G
        // and B.
        return channel == 3 ? layout.alpha_bits : layout.colour_bits;
    }
}

bool Is_Signed(const PixelLayout& layout) {
    return layout.r.is_signed || layout.g.is_signed || layout.b.is_signed || layout.a.is_signed;
}

} // namespace d3dximg
