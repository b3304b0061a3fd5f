/*
 * Decodes 4x4 DXT blocks into 16 ARGB words, row by row. A colour block yields a four-entry
 * palette from its two R5G6B5 endpoints, which are shifted through HSV first when a shift is
 * active, and its 2-bit indices pick the entries. DXT3 and DXT5 then replace each texel's top byte
 * with alpha, either from a 4-bit value or from an 8-entry interpolated alpha palette.
 * Shift_Colour_Block rewrites the endpoints in place by packing the shifted colours back into
 * R5G6B5.
 */
#include "device/images/dxt_blocks.h"

#include "bytes/byte_order.h"
#include "device/images/hsv_shift.h"
#include "device/images/pixel_codecs.h"

namespace {

constexpr uint32_t OPAQUE = 0xFF000000u;

uint32_t Channel(uint32_t argb, int shift) {
    return (argb >> shift) & 0xFF;
}

// Per channel: (weight_a x a + weight_b x b) x scale >> 8.
uint32_t Blend(uint32_t a, uint32_t b, uint32_t weight_a, uint32_t weight_b, uint32_t scale) {
    uint32_t out = 0;
    // Only blue, green and red (shifts 0, 8 and 16) are mixed; callers OR in alpha. The largest
    // result, (2 x 255 + 255) x 85 >> 8 = 254, never spills into the next channel.
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t mixed =
            ((weight_a * Channel(a, shift) + weight_b * Channel(b, shift)) * scale) >> 8;
        out |= mixed << shift;
    }
    return out;
}

// The colour block's palette; four_colours false makes the three-colour kind.
void Colour_Palette(const uint8_t* colour_block, bool four_colours, const Float3Class& shift,
                    uint32_t palette[4]) {
    uint32_t first = Expand_R5G6B5(ByteOrder::Get_U16(colour_block));
    uint32_t second = Expand_R5G6B5(ByteOrder::Get_U16(colour_block + 2));
    // The endpoints are shifted before blending, so the colours in between follow the shifted
    // ones.
    if (Is_HSV_Shift_Active(shift)) {
        first = Shift_HSV_Argb(first, shift);
        second = Shift_HSV_Argb(second, shift);
    }
    palette[0] = OPAQUE | first;
    palette[1] = OPAQUE | second;
    if (four_colours) {
        // x85 >> 8 comes close to dividing by 3: a = 255, b = 0 gives 510 x 85 >> 8 = 169.
        palette[2] = OPAQUE | Blend(first, second, 2, 1, 85);
        palette[3] = OPAQUE | Blend(first, second, 1, 2, 85);
    } else {
        // This is about the average of the two endpoints: 255 and 0 give 32385 >> 8 = 126.
        palette[2] = OPAQUE | Blend(first, second, 127, 128, 1);
        palette[3] = 0;
    }
}

void Colour_Texels(const uint8_t* colour_block, const uint32_t palette[4], uint32_t texels[16]) {
    for (int row = 0; row < 4; ++row) {
        // Byte 4 + row holds that row's four indices; 0xE4 gives columns 0 to 3 the entries 0, 1,
        // 2 and 3.
        const uint32_t indices = colour_block[4 + row];
        for (int column = 0; column < 4; ++column) {
            texels[row * 4 + column] = palette[(indices >> (2 * column)) & 3];
        }
    }
}

void Alpha_Palette(uint32_t a0, uint32_t a1, uint32_t alphas[8]) {
    alphas[0] = a0;
    alphas[1] = a1;
    // With a0 > a1 there are six steps in between: a0 = 255 and a1 = 0 give (6 x 255 + 3) / 7 =
    // 219 first. Equal values take the other branch: four steps, then 0 and 255.
    if (a0 > a1) {
        for (uint32_t i = 1; i <= 6; ++i) {
            alphas[1 + i] = ((7 - i) * a0 + i * a1 + 3) / 7;
        }
    } else {
        for (uint32_t i = 1; i <= 4; ++i) {
            alphas[1 + i] = ((5 - i) * a0 + i * a1 + 2) / 5;
        }
        alphas[6] = 0;
        alphas[7] = 255;
    }
}

} // namespace

void Decode_DXT1_Block(const uint8_t* block, const Float3Class& shift, uint32_t texels[16]) {
    // Compares the raw stored words, before any shift.
    const bool four_colours = ByteOrder::Get_U16(block) > ByteOrder::Get_U16(block + 2);
    uint32_t palette[4];
    Colour_Palette(block, four_colours, shift, palette);
    Colour_Texels(block, palette, texels);
}

void Decode_DXT5_Block(const uint8_t* block, const Float3Class& shift, uint32_t texels[16]) {
    uint32_t palette[4];
    Colour_Palette(block + 8, true, shift, palette);
    Colour_Texels(block + 8, palette, texels);
    uint32_t alphas[8];
    Alpha_Palette(block[0], block[1], alphas);
    // Shifting right by 16 drops the two alpha endpoint bytes and leaves 48 bits, 3 for each of
    // the 16 texels.
    const uint64_t indices = ByteOrder::Get_U64(block) >> 16;
    for (int texel = 0; texel < 16; ++texel) {
        const uint32_t alpha = alphas[(indices >> (3 * texel)) & 7];
        texels[texel] = (texels[texel] & 0x00FFFFFFu) | (alpha << 24);
    }
}

void Decode_DXT3_Block(const uint8_t* block, const Float3Class& shift, uint32_t texels[16]) {
    uint32_t palette[4];
    Colour_Palette(block + 8, true, shift, palette);
    Colour_Texels(block + 8, palette, texels);
    const uint64_t alphas = ByteOrder::Get_U64(block);
    for (int texel = 0; texel < 16; ++texel) {
        // x17 spreads 0 to 15 over 0 to 255: 8 gives 136 and 15 gives 255.
        const uint32_t alpha = static_cast<uint32_t>((alphas >> (4 * texel)) & 15) * 17;
        texels[texel] = (texels[texel] & 0x00FFFFFFu) | (alpha << 24);
    }
}

bool Decode_DXT_Block(TextureFormatType format, const uint8_t* block, const Float3Class& shift,
                      uint32_t texels[16]) {
    switch (format) {
    case TF_DXT1:
        Decode_DXT1_Block(block, shift, texels);
        return true;
    case TF_DXT2:
    case TF_DXT3:
        Decode_DXT3_Block(block, shift, texels);
        return true;
    case TF_DXT4:
    case TF_DXT5:
        Decode_DXT5_Block(block, shift, texels);
        return true;
    default:
        return false;
    }
}

void Shift_Colour_Block(uint8_t* colour_block, const Float3Class& shift) {
    for (int i = 0; i < 2; ++i) {
        uint8_t* word = colour_block + 2 * i;
        const uint32_t colour = Shift_HSV_Argb(Expand_R5G6B5(ByteOrder::Get_U16(word)), shift);
        // Packing back into R5G6B5 drops the low bits of each shifted channel.
        ByteOrder::Put_U16(word, Pack_R5G6B5(colour));
    }
}
