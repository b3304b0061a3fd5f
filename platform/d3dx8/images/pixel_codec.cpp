/*
 * Converts one element of a D3D8 format to and from Rgba floats, choosing the path by the layout's
 * kind. Packed, luminance and palette elements are read as an integer of 1 to 4 bytes and split by
 * channel mask and shift. YUV pairs go through video-range formulas, and DXT blocks go to the DXT
 * codec. Encode_Block mirrors Decode_Block through Write_Element and Read_Element.
 */
#include "d3dx8/images/pixel_codec.h"

#include "d3dx8/images/dxt_codec.h"

#include "bytes/byte_order.h"

#include <algorithm>
#include <cmath>

namespace d3dximg {
namespace {

uint32_t Read_Element(const BYTE* in, UINT bytes) {
    switch (bytes) {
    case 1:
        return in[0];
    case 2:
        return ByteOrder::Get_U16(in);
    case 3:
        // Three bytes: the two low bytes from Get_U16, and the third byte as bits 16-23, the same
        // split Write_Element uses.
        return ByteOrder::Get_U16(in) | (uint32_t{in[2]} << 16);
    default:
        return ByteOrder::Get_U32(in);
    }
}

void Write_Element(BYTE* out, UINT bytes, uint32_t value) {
    switch (bytes) {
    case 1:
        out[0] = static_cast<BYTE>(value);
        break;
    case 2:
        ByteOrder::Put_U16(out, static_cast<uint16_t>(value));
        break;
    case 3:
        ByteOrder::Put_U16(out, static_cast<uint16_t>(value));
        out[2] = static_cast<BYTE>(value >> 16);
        break;
    default:
        ByteOrder::Put_U32(out, value);
        break;
    }
}

float Read_Channel(Channel channel, uint32_t element, float missing) {
    // A channel the format lacks reads as the caller's default: 0 for colour, 1 for alpha.
    if (channel.bits == 0) {
        return missing;
    }
    const uint32_t raw = (D3D8_Channel_Mask(channel) & element) >> channel.shift;
    if (!channel.is_signed) {
        return static_cast<float>(raw) / static_cast<float>((uint64_t{1} << channel.bits) - 1);
    }
    const uint32_t sign = 1u << (channel.bits - 1);
    // Flipping the sign bit and subtracting it sign-extends the value: with 8 bits, raw 0x80 gives
    // -128 and 0x7F gives 127. Dividing by 127 puts -128 just below -1, hence the clamp.
    const int32_t value = static_cast<int32_t>(raw ^ sign) - static_cast<int32_t>(sign);
    return std::max(-1.0f, static_cast<float>(value) / static_cast<float>(sign - 1));
}

uint32_t Write_Channel(Channel channel, float value) {
    if (channel.bits == 0) {
        return 0;
    }
    if (!channel.is_signed) {
        const double max = static_cast<double>((uint64_t{1} << channel.bits) - 1);
        // Computed in double so that the maximum of a 32-bit channel still fits.
        const auto raw = static_cast<uint32_t>(std::clamp<double>(value, 0, 1) * max + 0.5);
        return raw << channel.shift;
    }
    const double max = static_cast<double>((1u << (channel.bits - 1)) - 1);
    const auto raw = static_cast<int32_t>(std::lround(std::clamp<double>(value, -1, 1) * max));
    // A negative value is shifted as two's complement and masked to the channel's bits, so 8-bit
    // -1 becomes -127, stored as 0x81.
    return D3D8_Channel_Mask(channel) & (static_cast<uint32_t>(raw) << channel.shift);
}

// The bits of an element that no channel uses (the X of X8R8G8B8); they are written as ones.
uint32_t Unused_Bits(const PixelLayout& layout, UINT bytes) {
    // Shifting 1u by 32 is not allowed, so 4-byte elements take all ones directly.
    const uint32_t element = bytes >= 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1;
    return element & ~(D3D8_Channel_Mask(layout.r) | D3D8_Channel_Mask(layout.g) |
                       D3D8_Channel_Mask(layout.b) | D3D8_Channel_Mask(layout.a));
}

float Luminance_Of(const Rgba& pixel) {
    // The weights sum to 1, so white stays 1.
    return 0.2126f * pixel.r + 0.7152f * pixel.g + 0.0722f * pixel.b;
}

Rgba Palette_Colour(const PALETTEENTRY* palette, BYTE index) {
    if (palette == nullptr) {
        const float grey = index / 255.0f;
        return {grey, grey, grey, 1};
    }
    const PALETTEENTRY& entry = palette[index];
    return {entry.peRed / 255.0f, entry.peGreen / 255.0f, entry.peBlue / 255.0f,
            entry.peFlags / 255.0f};
}

// Without a palette, the index is the pixel's luminance in 0..255. With one, it is the entry at
// the least squared distance in 0..255 units; ties keep the lower index.
BYTE Nearest_Palette_Index(const PALETTEENTRY* palette, const Rgba& pixel, bool match_alpha) {
    if (palette == nullptr) {
        return Unit_To_Byte(Luminance_Of(pixel));
    }
    const int r = Unit_To_Byte(pixel.r), g = Unit_To_Byte(pixel.g), b = Unit_To_Byte(pixel.b);
    const int a = Unit_To_Byte(pixel.a);
    int best = 0;
    long best_distance = -1;
    for (int i = 0; i < 256; ++i) {
        const PALETTEENTRY& e = palette[i];
        const int dr = e.peRed - r, dg = e.peGreen - g, db = e.peBlue - b;
        const int da = match_alpha ? e.peFlags - a : 0;
        const long distance = long{dr} * dr + long{dg} * dg + long{db} * db + long{da} * da;
        if (best_distance < 0 || distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return static_cast<BYTE>(best);
}

// Byte positions of Y0, U, Y1, V in a pair.
struct YuvOrder {
    int y0, u, y1, v;
};

YuvOrder Yuv_Order(D3DFORMAT format) {
    // UYVY is read as U Y0 V Y1; every other YUV format as Y0 U Y1 V.
    return format == D3DFMT_UYVY ? YuvOrder{1, 0, 3, 2} : YuvOrder{0, 1, 2, 3};
}

Rgba Rgb_From_Yuv(float y, float u, float v) {
    // y = 16 with u = v = 128 gives black, and y = 235 gives 1.164383 * 219 = 255, white.
    const float c = 1.164383f * (y - 16), d = u - 128, e = v - 128;
    const auto unit = [](float x) { return std::clamp(x / 255.0f, 0.0f, 1.0f); };
    return {unit(c + 1.596027f * e), unit(c - 0.391762f * d - 0.812968f * e),
            unit(c + 2.017232f * d), 1};
}

void Decode_Yuv(D3DFORMAT format, const BYTE* pair, Rgba* pixels) {
    const YuvOrder at = Yuv_Order(format);
    pixels[0] = Rgb_From_Yuv(pair[at.y0], pair[at.u], pair[at.v]);
    pixels[1] = Rgb_From_Yuv(pair[at.y1], pair[at.u], pair[at.v]);
}

BYTE Video_Byte(float value) {
    return static_cast<BYTE>(std::clamp(std::lround(value), 0L, 255L));
}

void Encode_Yuv(D3DFORMAT format, const Rgba* pixels, BYTE* pair) {
    float u = 0, v = 0;
    BYTE y[2];
    for (int i = 0; i < 2; ++i) {
        const float r = std::clamp(pixels[i].r, 0.0f, 1.0f);
        const float g = std::clamp(pixels[i].g, 0.0f, 1.0f);
        const float b = std::clamp(pixels[i].b, 0.0f, 1.0f);
        y[i] = Video_Byte(16 + 65.481f * r + 128.553f * g + 24.966f * b);
        // Chroma from both pixels is summed and halved below, so the pair stores their mean.
        u += 128 - 37.797f * r - 74.203f * g + 112.0f * b;
        v += 128 + 112.0f * r - 93.786f * g - 18.214f * b;
    }
    const YuvOrder at = Yuv_Order(format);
    pair[at.y0] = y[0];
    pair[at.y1] = y[1];
    pair[at.u] = Video_Byte(u / 2);
    pair[at.v] = Video_Byte(v / 2);
}

} // namespace

void Decode_Block(const PixelLayout& layout, const BYTE* element, const PALETTEENTRY* palette,
                  Rgba* pixels) {
    const UINT bytes = Block_Bytes(layout);
    switch (layout.kind) {
    case PixelKind::PACKED: {
        const uint32_t value = Read_Element(element, bytes);
        pixels[0] = {Read_Channel(layout.r, value, 0), Read_Channel(layout.g, value, 0),
                     Read_Channel(layout.b, value, 0), Read_Channel(layout.a, value, 1)};
        break;
    }
    case PixelKind::LUMINANCE: {
        const uint32_t value = Read_Element(element, bytes);
        const float l = Read_Channel(layout.r, value, 0);
        pixels[0] = {l, l, l, Read_Channel(layout.a, value, 1)};
        break;
    }
    case PixelKind::PALETTE: {
        const uint32_t value = Read_Element(element, bytes);
        pixels[0] = Palette_Colour(palette, static_cast<BYTE>(value));
        // A palette format with its own alpha bits takes alpha from them instead of from the
        // entry's peFlags.
        if (layout.a.bits != 0) {
            pixels[0].a = Read_Channel(layout.a, value, 1);
        }
        break;
    }
    case PixelKind::YUV:
        Decode_Yuv(layout.format, element, pixels);
        break;
    case PixelKind::DXT:
        Decode_Dxt_Block(layout.format, element, pixels);
        break;
    }
}

void Encode_Block(const PixelLayout& layout, const Rgba* pixels, const PALETTEENTRY* palette,
                  BYTE* element) {
    const UINT bytes = Block_Bytes(layout);
    const Rgba& p = pixels[0];
    switch (layout.kind) {
    case PixelKind::PACKED:
        // Only packed formats set unused bits to ones; luminance formats leave them zero.
        Write_Element(element, bytes,
                      Unused_Bits(layout, bytes) | Write_Channel(layout.r, p.r) |
                          Write_Channel(layout.g, p.g) | Write_Channel(layout.b, p.b) |
                          Write_Channel(layout.a, p.a));
        break;
    case PixelKind::LUMINANCE:
        Write_Element(element, bytes,
                      Write_Channel(layout.r, Luminance_Of(p)) | Write_Channel(layout.a, p.a));
        break;
    case PixelKind::PALETTE: {
        const bool own_alpha = layout.a.bits != 0;
        // Entry alpha is matched only when the format has no alpha bits of its own.
        const uint32_t index = Nearest_Palette_Index(palette, p, !own_alpha);
        Write_Element(element, bytes, index | Write_Channel(layout.a, p.a));
        break;
    }
    case PixelKind::YUV:
        Encode_Yuv(layout.format, pixels, element);
        break;
    case PixelKind::DXT:
        Encode_Dxt_Block(layout.format, pixels, element);
        break;
    }
}

} // namespace d3dximg
