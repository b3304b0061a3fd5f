// DDS: "DDS ", a 124-byte description, a 1024-byte palette for P8, then each face's levels.

#include "d3dx8/images/image_file.h"
#include "d3dx8/images/pixel_layout.h"

#include "bytes/byte_order.h"

#include <algorithm>
#include <cstring>

namespace d3dximg {
namespace {

// Offsets from the start of the file.
constexpr size_t DESCRIPTION_SIZE = 4;
// Height comes before width in the description.
constexpr size_t HEIGHT = 12;
constexpr size_t WIDTH = 16;
constexpr size_t MIP_COUNT = 28;
constexpr size_t FORMAT_SIZE = 76;
constexpr size_t FORMAT_FLAGS = 80;
constexpr size_t FOUR_CC = 84;
constexpr size_t BIT_COUNT = 88;
constexpr size_t MASKS = 92; // red, green, blue, alpha
constexpr size_t CAPS2 = 112;
// Four magic bytes plus the 124-byte description; the palette or the first level starts here.
constexpr size_t HEADER_BYTES = 128;
constexpr size_t PALETTE_BYTES = 256 * 4;

constexpr uint32_t PF_ALPHAPIXELS = 0x1;
constexpr uint32_t PF_ALPHA = 0x2;
constexpr uint32_t PF_FOURCC = 0x4;
constexpr uint32_t PF_PALETTEINDEXED8 = 0x20;
constexpr uint32_t PF_LUMINANCE = 0x20000;
constexpr uint32_t PF_BUMPLUMINANCE = 0x40000;
constexpr uint32_t PF_BUMPDUDV = 0x80000;

constexpr uint32_t CAPS2_CUBEMAP = 0x200;
// All six face bits of a cube map together; Read_Dds wants every one of them set.
constexpr uint32_t CAPS2_ALL_FACES = 0xFC00;
constexpr uint32_t CAPS2_VOLUME = 0x200000;

// The packed or luminance format whose bit fields match the file's masks.
D3DFORMAT Format_From_Masks(const BYTE* data) {
    const uint32_t flags = ByteOrder::Get_U32(data + FORMAT_FLAGS);
    const uint32_t bits = ByteOrder::Get_U32(data + BIT_COUNT);
    uint32_t masks[4];
    for (int i = 0; i < 4; ++i) {
        masks[i] = ByteOrder::Get_U32(data + MASKS + 4 * i);
    }
    // Without an alpha flag the file's alpha mask is compared as zero, whatever the file stores
    // there.
    if ((flags & (PF_ALPHAPIXELS | PF_ALPHA)) == 0) {
        masks[3] = 0;
    }
    const bool luminance = (flags & PF_LUMINANCE) != 0;
    const bool bump = (flags & (PF_BUMPDUDV | PF_BUMPLUMINANCE)) != 0;
    // The first layout in table order that passes every test wins. Only packed and luminance
    // layouts are tried, and bit count, signedness (from the bump flags) and the luminance flag
    // must all agree before the four masks are compared exactly.
    for (const PixelLayout& layout : D3D8_PIXEL_LAYOUTS) {
        if ((layout.kind != PixelKind::PACKED && layout.kind != PixelKind::LUMINANCE) ||
            Block_Bytes(layout) * 8 != bits || Is_Signed(layout) != bump ||
            (layout.kind == PixelKind::LUMINANCE) != luminance) {
            continue;
        }
        const uint32_t own[4] = {D3D8_Channel_Mask(layout.r), D3D8_Channel_Mask(layout.g),
                                 D3D8_Channel_Mask(layout.b), D3D8_Channel_Mask(layout.a)};
        if (std::equal(own, own + 4, masks)) {
            return layout.format;
        }
    }
    return D3DFMT_UNKNOWN;
}

D3DFORMAT File_Format(const BYTE* data) {
    const uint32_t flags = ByteOrder::Get_U32(data + FORMAT_FLAGS);
    if (flags & PF_FOURCC) {
        // The FourCC is taken as the format value itself and kept only if a layout exists for it;
        // any other code gives D3DFMT_UNKNOWN.
        const auto code = static_cast<D3DFORMAT>(ByteOrder::Get_U32(data + FOUR_CC));
        return D3D8_Pixel_Layout(code) != nullptr ? code : D3DFMT_UNKNOWN;
    }
    if (flags & PF_PALETTEINDEXED8) {
        // Palette-indexed files are accepted only at 8 bits.
        return ByteOrder::Get_U32(data + BIT_COUNT) == 8 ? D3DFMT_P8 : D3DFMT_UNKNOWN;
    }
    return Format_From_Masks(data);
}

// Counts levels down to 1 along the longer side: for 256x64 the side halves 256, 128, ..., 2,
// giving 9 levels.
UINT Full_Chain(UINT width, UINT height) {
    UINT levels = 1;
    for (UINT side = std::max(width, height); side > 1; side >>= 1) {
        ++levels;
    }
    return levels;
}

} // namespace

bool Read_Dds(const BYTE* data, size_t size, ImageFile* image) {
    // The size test comes first so that every header field read below lies inside the data; the
    // description and pixel format must declare their own sizes as 124 and 32.
    if (size < HEADER_BYTES || std::memcmp(data, "DDS ", 4) != 0 ||
        ByteOrder::Get_U32(data + DESCRIPTION_SIZE) != 124 ||
        ByteOrder::Get_U32(data + FORMAT_SIZE) != 32) {
        return false;
    }
    ImageFile out;
    out.kind = ImageFileKind::DDS;
    const uint32_t width = ByteOrder::Get_U32(data + WIDTH);
    const uint32_t height = ByteOrder::Get_U32(data + HEIGHT);
    // Refused before any size is multiplied or any memory is allocated.
    if (!Image_Size_Allowed(width, height)) {
        return false;
    }
    out.width = width;
    out.height = height;
    const uint32_t caps2 = ByteOrder::Get_U32(data + CAPS2);
    if (caps2 & CAPS2_VOLUME) {
        return false;
    }
    if (caps2 & CAPS2_CUBEMAP) {
        // A cube map must list all six faces and be square; a partial cube is refused.
        if ((caps2 & CAPS2_ALL_FACES) != CAPS2_ALL_FACES || width != height) {
            return false;
        }
        out.faces = 6;
    }
    const uint32_t mip_count = ByteOrder::Get_U32(data + MIP_COUNT);
    // A count of 0 means one level; a count beyond the full chain for this size is refused.
    if (mip_count > Full_Chain(out.width, out.height)) {
        return false;
    }
    out.levels = std::max<uint32_t>(mip_count, 1);
    out.format = File_Format(data);
    if (out.format == D3DFMT_UNKNOWN) {
        return false;
    }
    size_t at = HEADER_BYTES;
    if (out.format == D3DFMT_P8) {
        // size is at least HEADER_BYTES here, so size - at cannot wrap.
        if (size - at < PALETTE_BYTES) {
            return false;
        }
        for (PALETTEENTRY& entry : out.palette) {
            // Each four bytes fill peRed, peGreen, peBlue and peFlags in that order.
            entry = {data[at], data[at + 1], data[at + 2], data[at + 3]};
            at += 4;
        }
        out.has_palette = true;
    }
    // The whole chain for every face and level must fit in the bytes that follow; trailing bytes
    // are ignored. Comparing against size - at avoids an addition that could wrap.
    if (Chain_Bytes(out) > size - at) {
        return false;
    }
    Lay_Out_Surfaces(&out);
    // The level data is copied in one piece, so the file must hold it face by face and level by
    // level, the order Lay_Out_Surfaces uses.
    if (!out.pixels.empty()) {
        std::memcpy(out.pixels.data(), data + at, out.pixels.size());
    }
    *image = std::move(out);
    // image is written only on success; every failure above returns before touching it.
    return true;
}

} // namespace d3dximg
