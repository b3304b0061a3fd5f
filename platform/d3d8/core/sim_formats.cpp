// Memory layout of the surface formats, vertex sizes and pixel conversion.

#include "d3d8/core/sim_formats.h"

#include "d3d8/d3d8_format_facts.h"
#include "d3d8/d3d8_vertex_size.h"

#include "bytes/byte_order.h"

namespace d3d8sim {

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

// For block formats Format_Bytes is the size of one 4x4 block, so the width rounds up to whole
// blocks: width 10 gives 3 blocks times the block size.
UINT Format_Pitch(D3DFORMAT format, UINT width) {
    if (Is_Block_Format(format)) {
        return ((width + 3) / 4) * Format_Bytes(format);
    }
    return width * Format_Bytes(format);
}

// Block formats count rows of blocks, so height 10 gives 3.
UINT Format_Rows(D3DFORMAT format, UINT height) {
    return Is_Block_Format(format) ? (height + 3) / 4 : height;
}

// Zero means the surface cannot be made: an empty side, a side over MAX_SURFACE_SIDE, or a total
// over MAX_RESOURCE_BYTES. The product is taken in 64 bits so it cannot wrap before that test.
unsigned long long Surface_Bytes(D3DFORMAT format, UINT width, UINT height) {
    if (width == 0 || height == 0 || width > MAX_SURFACE_SIDE || height > MAX_SURFACE_SIDE) {
        return 0;
    }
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

// An FVF with either reserved bit set gets size 0.
UINT Fvf_Size(DWORD fvf) {
    if (fvf & (D3DFVF_RESERVED0 | D3DFVF_RESERVED2)) {
        return 0;
    }
    return D3D8_Fvf_Vertex_Size(fvf);
}

// Counts are 64-bit so a large primitive_count cannot wrap. Two triangles need 6 vertices in a
// list and 4 in a strip or fan. Zero primitives and unknown types give 0.
uint64_t Vertex_Count(D3DPRIMITIVETYPE type, UINT primitive_count) {
    if (primitive_count == 0) {
        return 0;
    }
    switch (type) {
    case D3DPT_POINTLIST:
        return primitive_count;
    case D3DPT_LINELIST:
        return uint64_t(primitive_count) * 2;
    case D3DPT_LINESTRIP:
        return uint64_t(primitive_count) + 1;
    case D3DPT_TRIANGLELIST:
        return uint64_t(primitive_count) * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return uint64_t(primitive_count) + 2;
    default:
        return 0;
    }
}

namespace {

// Scales an n-bit channel to 0..255, rounding to nearest. For 5 bits, 16 gives (16*255+15)/31 =
// 132, and 31 gives 255.
uint32_t Expand(uint32_t value, int bits) {
    if (bits == 0) {
        return 0;
    }
    uint32_t max = (1u << bits) - 1;
    return (value * 255 + max / 2) / max;
}

// The reverse scaling: 132 to 5 bits gives (132*31+127)/255 = 16, so Expand and Compress
// round-trip. Unlike Expand, there is no guard for bits 0.
uint32_t Compress(uint32_t channel, int bits) {
    uint32_t max = (1u << bits) - 1;
    return (channel * max + 127) / 255;
}

} // namespace

// Formats without stored alpha report alpha 0xFF. For any format not listed, such as depth or
// block formats, it returns false and leaves *argb untouched.
bool Read_Argb(D3DFORMAT format, const BYTE* pixel, uint32_t* argb) {
    uint32_t v = 0;
    switch (format) {
    case D3DFMT_A8R8G8B8:
        *argb = ByteOrder::Get_U32(pixel);
        return true;
    case D3DFMT_X8R8G8B8:
        *argb = 0xFF000000u | ByteOrder::Get_U32(pixel);
        return true;
    case D3DFMT_R8G8B8:
        *argb = 0xFF000000u | pixel[0] | (pixel[1] << 8) | (pixel[2] << 16);
        return true;
    case D3DFMT_R5G6B5:
        v = ByteOrder::Get_U16(pixel);
        *argb = 0xFF000000u | (Expand((v >> 11) & 31, 5) << 16) | (Expand((v >> 5) & 63, 6) << 8) |
                Expand(v & 31, 5);
        return true;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: {
        v = ByteOrder::Get_U16(pixel);
        // In A1R5G5B5 the top bit selects full or zero alpha; X1R5G5B5 ignores that bit.
        uint32_t a = (format == D3DFMT_X1R5G5B5 || (v & 0x8000)) ? 0xFF : 0;
        *argb = (a << 24) | (Expand((v >> 10) & 31, 5) << 16) | (Expand((v >> 5) & 31, 5) << 8) |
                Expand(v & 31, 5);
        return true;
    }
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4: {
        v = ByteOrder::Get_U16(pixel);
        uint32_t a = format == D3DFMT_X4R4G4B4 ? 0xFF : Expand((v >> 12) & 15, 4);
        *argb = (a << 24) | (Expand((v >> 8) & 15, 4) << 16) | (Expand((v >> 4) & 15, 4) << 8) |
                Expand(v & 15, 4);
        return true;
    }
    default:
        return false;
    }
}

// The unused bits of X formats are written as all ones. Formats not listed return false and write
// nothing.
bool Write_Argb(D3DFORMAT format, uint32_t argb, BYTE* pixel) {
    uint32_t a = argb >> 24, r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
    uint32_t v = 0;
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        pixel[0] = BYTE(b);
        pixel[1] = BYTE(g);
        pixel[2] = BYTE(r);
        pixel[3] = BYTE(format == D3DFMT_X8R8G8B8 ? 0xFF : a);
        return true;
    case D3DFMT_R8G8B8:
        pixel[0] = BYTE(b);
        pixel[1] = BYTE(g);
        pixel[2] = BYTE(r);
        return true;
    case D3DFMT_R5G6B5:
        v = (Compress(r, 5) << 11) | (Compress(g, 6) << 5) | Compress(b, 5);
        break;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        // An alpha of 128 or more sets the one-bit alpha.
        v = ((format == D3DFMT_X1R5G5B5 || a >= 128) ? 0x8000u : 0u) | (Compress(r, 5) << 10) |
            (Compress(g, 5) << 5) | Compress(b, 5);
        break;
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
        v = ((format == D3DFMT_X4R4G4B4 ? 15u : Compress(a, 4)) << 12) | (Compress(r, 4) << 8) |
            (Compress(g, 4) << 4) | Compress(b, 4);
        break;
    default:
        return false;
    }
    // All three 16-bit cases break to this one store.
    ByteOrder::Put_U16(pixel, static_cast<uint16_t>(v));
    return true;
}

} // namespace d3d8sim
