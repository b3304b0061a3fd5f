/*
 * Packs and unpacks one 4x4 DXT1-DXT5 block per call. Decoding reads an optional 8-byte alpha
 * block, then the 8-byte colour block, and rebuilds the colour and alpha palettes from their end
 * values. Encoding quantizes the floats to Colour8, picks end values and nearest codes, and writes
 * the same byte layout. Both sides use Colour_Palette and Alpha_Palette, so each code the encoder
 * chooses names the colour that the decoder rebuilds.
 */
#include "d3dx8/images/dxt_codec.h"

#include "bytes/byte_order.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace d3dximg {
namespace {

// Channels in 0..255; during encoding, an alpha of 0 marks a pixel that the DXT1 three-colour form
// makes transparent.
struct Colour8 {
    int r = 0, g = 0, b = 0, a = 255;
};

bool Premultiplied(D3DFORMAT format) {
    return format == D3DFMT_DXT2 || format == D3DFMT_DXT4;
}

bool Explicit_Alpha(D3DFORMAT format) {
    return format == D3DFMT_DXT2 || format == D3DFMT_DXT3;
}

// For example 0xF800 has r = 31, which widens to (31 << 3) | (31 >> 2) = 255.
Colour8 Widen_565(uint16_t value) {
    const int r = (value >> 11) & 31, g = (value >> 5) & 63, b = value & 31;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2), 255};
}

// Red 128 gives (128 * 31 + 127) / 255 = 16, and green 128 gives (128 * 63 + 127) / 255 = 32.
uint16_t Narrow_565(const Colour8& c) {
    const auto step = [](int value, int max) { return (value * max + 127) / 255; };
    return static_cast<uint16_t>((step(c.r, 31) << 11) | (step(c.g, 63) << 5) | step(c.b, 31));
}

// Adding half the weight sum rounds to nearest: c0.r = 255 and c1.r = 0 with weights 2 and 1 give
// (510 + 1) / 3 = 170. The result is always opaque.
Colour8 Mix(const Colour8& c0, const Colour8& c1, int w0, int w1) {
    const int sum = w0 + w1;
    return {(w0 * c0.r + w1 * c1.r + sum / 2) / sum, (w0 * c0.g + w1 * c1.g + sum / 2) / sum,
            (w0 * c0.b + w1 * c1.b + sum / 2) / sum, 255};
}

// The four colours a colour block's two ends give.
std::array<Colour8, 4> Colour_Palette(uint16_t end0, uint16_t end1, bool four_colours) {
    const Colour8 c0 = Widen_565(end0), c1 = Widen_565(end1);
    // The four-colour test compares the raw 5:6:5 values, not the widened colours.
    if (four_colours || end0 > end1) {
        return {c0, c1, Mix(c0, c1, 2, 1), Mix(c0, c1, 1, 2)};
    }
    return {c0, c1, Mix(c0, c1, 1, 1), Colour8{0, 0, 0, 0}};
}

// The eight alphas an interpolated alpha block's two ends give.
std::array<int, 8> Alpha_Palette(int a0, int a1) {
    // Codes 0 and 1 are the ends and codes 2..7 are filled below; with a0 = 255 and a1 = 0, code 2
    // is (6 * 255 + 3) / 7 = 219.
    std::array<int, 8> alphas{a0, a1};
    if (a0 > a1) {
        for (int i = 1; i <= 6; ++i) {
            alphas[1 + i] = ((7 - i) * a0 + i * a1 + 3) / 7;
        }
    } else {
        for (int i = 1; i <= 4; ++i) {
            alphas[1 + i] = ((5 - i) * a0 + i * a1 + 2) / 5;
        }
        alphas[6] = 0;
        alphas[7] = 255;
    }
    return alphas;
}

void Decode_Alpha(D3DFORMAT format, const BYTE* block, int alphas[16]) {
    if (Explicit_Alpha(format)) {
        for (int i = 0; i < 16; ++i) {
            // Pixel i sits in byte i / 2, with even pixels in the low nibble; times 17 maps 0..15
            // onto 0..255.
            alphas[i] = ((block[i / 2] >> (4 * (i % 2))) & 15) * 17;
        }
        return;
    }
    const std::array<int, 8> palette = Alpha_Palette(block[0], block[1]);
    // Drops the two end bytes, leaving sixteen 3-bit codes with pixel 0 lowest, in the order
    // Encode_Alpha writes them with Put_U64.
    const uint64_t codes = ByteOrder::Get_U64(block) >> 16;
    for (int i = 0; i < 16; ++i) {
        alphas[i] = palette[(codes >> (3 * i)) & 7];
    }
}

int Distance(const Colour8& x, const Colour8& y) {
    const int dr = x.r - y.r, dg = x.g - y.g, db = x.b - y.b;
    return dr * dr + dg * dg + db * db;
}

template <size_t N, class Value, class Measure>
int Nearest(const std::array<Value, N>& palette, size_t count, Measure measure) {
    // Only the first count entries are tried and ties keep the lower index, so a count of 1 always
    // gives 0.
    int best = 0;
    for (size_t i = 1; i < count; ++i) {
        if (measure(palette[i]) < measure(palette[best])) {
            best = static_cast<int>(i);
        }
    }
    return best;
}

void Encode_Colours(const Colour8 pixels[16], bool three_colour_form, BYTE* block) {
    // The two opaque pixels farthest apart are the ends.
    int first = -1, second = -1, widest = -1;
    for (int i = 0; i < 16; ++i) {
        // j starts at i, so a lone opaque pixel pairs with itself (d = 0 beats -1). With no opaque
        // pixel, first stays -1 and both ends are 0.
        for (int j = i; j < 16; ++j) {
            if (pixels[i].a == 0 || pixels[j].a == 0) {
                continue;
            }
            const int d = Distance(pixels[i], pixels[j]);
            if (d > widest) {
                widest = d;
                first = i;
                second = j;
            }
        }
    }
    uint16_t end0 = first < 0 ? 0 : Narrow_565(pixels[first]);
    uint16_t end1 = first < 0 ? 0 : Narrow_565(pixels[second]);
    // Four colours need end0 > end1, the three-colour form end0 <= end1.
    if (three_colour_form ? end0 > end1 : end0 < end1) {
        std::swap(end0, end1);
    }
    const std::array<Colour8, 4> palette = Colour_Palette(end0, end1, !three_colour_form);
    const size_t opaque_codes = three_colour_form ? 3 : 4;
    uint32_t codes = 0;
    for (int i = 0; i < 16; ++i) {
        // Code 3 is transparent black in the three-colour form, and only pixels marked transparent
        // keep it.
        uint32_t code = 3;
        if (pixels[i].a != 0) {
            // With equal ends only code 0 is used, because equal ends decode as the three-colour
            // form and code 0 is c0 in either form.
            code = Nearest(palette, end0 == end1 ? 1 : opaque_codes,
                           [&](const Colour8& c) { return Distance(c, pixels[i]); });
        }
        codes |= code << (2 * i);
    }
    // Ends in bytes 0-1 and 2-3, then the codes with pixel i at bits 2i, as Decode_Dxt_Block reads
    // them.
    ByteOrder::Put_U16(block, end0);
    ByteOrder::Put_U16(block + 2, end1);
    ByteOrder::Put_U32(block + 4, codes);
}

void Encode_Alpha(D3DFORMAT format, const int alphas[16], BYTE* block) {
    if (Explicit_Alpha(format)) {
        for (int i = 0; i < 8; ++i) {
            const int low = (alphas[2 * i] * 15 + 127) / 255;
            const int high = (alphas[2 * i + 1] * 15 + 127) / 255;
            block[i] = static_cast<BYTE>(low | (high << 4));
        }
        return;
    }
    // Taking the highest alpha as a0 and the lowest as a1 keeps a0 >= a1, so any spread uses the
    // seven-step palette; equal values use code 0 alone.
    const int a0 = *std::max_element(alphas, alphas + 16);
    const int a1 = *std::min_element(alphas, alphas + 16);
    const std::array<int, 8> palette = Alpha_Palette(a0, a1);
    uint64_t codes = 0;
    for (int i = 0; i < 16; ++i) {
        const uint64_t code =
            Nearest(palette, a0 == a1 ? 1 : 8, [&](int a) { return std::abs(a - alphas[i]); });
        codes |= code << (3 * i);
    }
    // Byte 0 is a0, byte 1 is a1, then the 48 code bits.
    ByteOrder::Put_U64(block, (codes << 16) | (uint64_t(a1) << 8) | uint64_t(a0));
}

} // namespace

void Decode_Dxt_Block(D3DFORMAT format, const BYTE* block, Rgba pixels[16]) {
    // DXT2-5 put the alpha block first and the colour block at byte 8, always in the four-colour
    // form.
    const bool has_alpha_block = format != D3DFMT_DXT1;
    int alphas[16];
    if (has_alpha_block) {
        Decode_Alpha(format, block, alphas);
    }
    const BYTE* colours = has_alpha_block ? block + 8 : block;
    const std::array<Colour8, 4> palette = Colour_Palette(
        ByteOrder::Get_U16(colours), ByteOrder::Get_U16(colours + 2), has_alpha_block);
    const uint32_t codes = ByteOrder::Get_U32(colours + 4);
    for (int i = 0; i < 16; ++i) {
        const Colour8& c = palette[(codes >> (2 * i)) & 3];
        // A DXT1 pixel takes its palette entry's alpha, so code 3 in the three-colour form decodes
        // as fully transparent.
        const float a = (has_alpha_block ? alphas[i] : c.a) / 255.0f;
        float r = c.r / 255.0f, g = c.g / 255.0f, b = c.b / 255.0f;
        // Dividing by alpha restores the straight colour, clamped to 1; at alpha 0 the stored
        // colour is kept.
        if (Premultiplied(format) && a > 0) {
            r = std::min(1.0f, r / a);
            g = std::min(1.0f, g / a);
            b = std::min(1.0f, b / a);
        }
        pixels[i] = {r, g, b, a};
    }
}

void Encode_Dxt_Block(D3DFORMAT format, const Rgba pixels[16], BYTE* block) {
    Colour8 colours[16];
    int alphas[16];
    bool transparent = false;
    for (int i = 0; i < 16; ++i) {
        const Rgba& p = pixels[i];
        const float scale = Premultiplied(format) ? std::clamp(p.a, 0.0f, 1.0f) : 1.0f;
        alphas[i] = Unit_To_Byte(p.a);
        colours[i] = {Unit_To_Byte(p.r * scale), Unit_To_Byte(p.g * scale),
                      Unit_To_Byte(p.b * scale), 255};
        // DXT1 alpha is one bit: a pixel below one half is marked transparent, and the whole block
        // switches to the three-colour form.
        if (format == D3DFMT_DXT1 && p.a < 0.5f) {
            colours[i].a = 0;
            transparent = true;
        }
    }
    if (format == D3DFMT_DXT1) {
        Encode_Colours(colours, transparent, block);
        return;
    }
    Encode_Alpha(format, alphas, block);
    Encode_Colours(colours, false, block + 8);
}

} // namespace d3dximg
