// Memory layout of the surface formats, vertex sizes and pixel conversion.

#include "d3d8/core/formats.h"

#include "d3d8/d3d8_format_facts.h"
#include "d3d8/d3d8_pixel_layout.h"
#include "d3d8/d3d8_vertex_size.h"

namespace d3d8core {

bool Is_Block_Format(D3DFORMAT format) {
    return D3D8_Format_Facts(format).kind == D3D8FormatKind::BLOCK;
}

bool Is_Depth_Format(D3DFORMAT format) {
    return D3D8_Format_Facts(format).kind == D3D8FormatKind::DEPTH;
}

bool Has_Stencil(D3DFORMAT format) {
    return D3D8_Format_Facts(format).stencil_bits != 0;
}

UINT Format_Bytes(D3DFORMAT format) {
    return D3D8_Format_Facts(format).bytes;
}

// For block formats the pitch counts whole 4-pixel-wide blocks and Format_Bytes is per block: with
// 8 bytes per block a width of 10 gives (10 + 3) / 4 = 3 blocks, 24 bytes; other formats use width
// times bytes per pixel.
UINT Format_Pitch(D3DFORMAT format, UINT width) {
    if (Is_Block_Format(format)) {
        return ((width + 3) / 4) * Format_Bytes(format);
    }
    return width * Format_Bytes(format);
}

// Height is rounded up to whole block rows the same way: a block-format height of 5 gives 2 rows,
// and any other format keeps its height.
UINT Format_Rows(D3DFORMAT format, UINT height) {
    return Is_Block_Format(format) ? (height + 3) / 4 : height;
}

// Zero stands for failure, both for sides outside 1..MAX_SURFACE_SIDE and for a total above
// MAX_RESOURCE_BYTES; a format whose Format_Bytes is 0 also yields 0.
unsigned long long Surface_Bytes(D3DFORMAT format, UINT width, UINT height) {
    if (width == 0 || height == 0 || width > MAX_SURFACE_SIDE || height > MAX_SURFACE_SIDE) {
        return 0;
    }
    // The product is taken in 64 bits so it cannot wrap: 16384 x 16384 at 4 bytes per pixel is
    // 65536 x 16384 = 2^30 bytes, exactly the limit, which is still accepted.
    const unsigned long long bytes =
        static_cast<unsigned long long>(Format_Pitch(format, width)) * Format_Rows(format, height);
    return bytes <= MAX_RESOURCE_BYTES ? bytes : 0;
}

const char* Format_Name(D3DFORMAT format) {
    const char* name = D3D8_Format_Facts(format).name;
    return name != nullptr ? name : "format";
}

const char* Pool_Name(D3DPOOL pool) {
    switch (pool) {
    case D3DPOOL_DEFAULT:
        return "DEFAULT";
    case D3DPOOL_MANAGED:
        return "MANAGED";
    case D3DPOOL_SYSTEMMEM:
        return "SYSTEMMEM";
    case D3DPOOL_SCRATCH:
        return "SCRATCH";
    default:
        return "pool?";
    }
}

UINT Fvf_Size(DWORD fvf) {
    // Codes with either reserved bit set are rejected as 0 before the size table is consulted.
    if (fvf & (D3DFVF_RESERVED0 | D3DFVF_RESERVED2)) {
        return 0;
    }
    return D3D8_Fvf_Vertex_Size(fvf);
}

namespace {

// Rounds a bits-wide value to the nearest step of 0..255: for 5 bits max is 31, so 31 gives 255
// and 16 gives (4080 + 15) / 31 = 132.
uint32_t Expand(uint32_t value, int bits) {
    const uint32_t max = (1u << bits) - 1;
    return (value * 255 + max / 2) / max;
}

// The inverse rounding: 255 in 5 bits gives (7905 + 127) / 255 = 31, and 132 gives 4219 / 255 =
// 16, so Expand then Compress returns the starting value.
uint32_t Compress(uint32_t channel, int bits) {
    const uint32_t max = (1u << bits) - 1;
    return (channel * max + 127) / 255;
}

// The layout of a format whose pixels convert to and from ARGB: unsigned bit fields only.
const D3D8PixelLayout* Argb_Layout(D3DFORMAT format) {
    const D3D8PixelLayout* layout = D3D8_Pixel_Layout(format);
    return layout != nullptr && D3D8_Is_Unsigned_Packed(*layout) ? layout : nullptr;
}

// A channel of an element as 0..255; `missing` for a channel the format lacks.
uint32_t Read_Channel(D3D8Channel channel, uint32_t element, uint32_t missing) {
    if (channel.bits == 0) {
        return missing;
    }
    return Expand((element & D3D8_Channel_Mask(channel)) >> channel.shift, channel.bits);
}

uint32_t Write_Channel(D3D8Channel channel, uint32_t value) {
    return channel.bits == 0 ? 0 : Compress(value, channel.bits) << channel.shift;
}

} // namespace

bool Read_Argb(D3DFORMAT format, const BYTE* pixel, uint32_t* argb) {
    const D3D8PixelLayout* layout = Argb_Layout(format);
    if (layout == nullptr) {
        return false;
    }
    uint32_t element = 0;
    for (UINT i = 0; i < Format_Bytes(format); ++i) {
        // Bytes are joined least significant first, so byte 0 supplies the lowest bits that the
        // channel masks and shifts refer to.
        element |= uint32_t{pixel[i]} << (8 * i);
    }
    *argb = (Read_Channel(layout->a, element, 255) << 24) |
            (Read_Channel(layout->r, element, 0) << 16) |
            (Read_Channel(layout->g, element, 0) << 8) | Read_Channel(layout->b, element, 0);
    return true;
}

// Bits that no channel uses (the X of X8R8G8B8) are written as ones.
bool Write_Argb(D3DFORMAT format, uint32_t argb, BYTE* pixel) {
    const D3D8PixelLayout* layout = Argb_Layout(format);
    if (layout == nullptr) {
        return false;
    }
    const UINT bytes = Format_Bytes(format);
    const uint32_t channels = D3D8_Channel_Mask(layout->a) | D3D8_Channel_Mask(layout->r) |
                              D3D8_Channel_Mask(layout->g) | D3D8_Channel_Mask(layout->b);
    // Complementing the union of the channel masks sets every bit no channel uses; bits beyond the
    // format's size are dropped by the byte loop below.
    const uint32_t element = ~channels | Write_Channel(layout->a, argb >> 24) |
                             Write_Channel(layout->r, (argb >> 16) & 255) |
                             Write_Channel(layout->g, (argb >> 8) & 255) |
                             Write_Channel(layout->b, argb & 255);
    for (UINT i = 0; i < bytes; ++i) {
        pixel[i] = static_cast<BYTE>(element >> (8 * i));
    }
    return true;
}

} // namespace d3d8core
