// DXT1-DXT5 blocks of the D3DX stand-in: hand-built blocks decode to the colours the block rules
// give (each worked out below), and the encoder's blocks decode back to what was encoded.
#include "d3dx8/images/dxt_codec.h"

#include "bytes/byte_order.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using d3dximg::Rgba;

struct Colour8 {
    int r, g, b, a;
};

std::array<Rgba, 16> Decode(D3DFORMAT format, const std::vector<uint8_t>& block) {
    std::array<Rgba, 16> pixels;
    d3dximg::Decode_Dxt_Block(format, block.data(), pixels.data());
    return pixels;
}

// The pixel as 0..255 values; every decoded DXT1/3/5 channel is a whole step.
Colour8 Bytes_Of(const Rgba& p) {
    return {int(p.r * 255 + 0.5f), int(p.g * 255 + 0.5f), int(p.b * 255 + 0.5f),
            int(p.a * 255 + 0.5f)};
}

void Expect_Colour(const Rgba& pixel, Colour8 expected, int index) {
    const Colour8 got = Bytes_Of(pixel);
    EXPECT_EQ(got.r, expected.r) << "pixel " << index;
    EXPECT_EQ(got.g, expected.g) << "pixel " << index;
    EXPECT_EQ(got.b, expected.b) << "pixel " << index;
    EXPECT_EQ(got.a, expected.a) << "pixel " << index;
}

// A colour block: two 5:6:5 ends and sixteen 2-bit codes, pixel 0 in the lowest bits.
std::vector<uint8_t> Colour_Block(uint16_t end0, uint16_t end1, uint32_t codes) {
    std::vector<uint8_t> block(8);
    ByteOrder::Put_U16(block.data(), end0);
    ByteOrder::Put_U16(block.data() + 2, end1);
    ByteOrder::Put_U32(block.data() + 4, codes);
    return block;
}

// Codes 0, 1, 2, 3 along every row.
constexpr uint32_t CODES_0123 = 0xE4E4E4E4;

TEST(DxtDecodeTest, Dxt1FourColoursInterpolateInThirds) {
    // Red 0xF800 widens to (255, 0, 0), blue 0x001F to (0, 0, 255); end0 > end1 gives four
    // colours: (2 * 255 + 0 + 1) / 3 = 170 and (255 + 0 + 1) / 3 = 85.
    const auto pixels = Decode(D3DFMT_DXT1, Colour_Block(0xF800, 0x001F, CODES_0123));
    const Colour8 expected[4] = {
        {255, 0, 0, 255}, {0, 0, 255, 255}, {170, 0, 85, 255}, {85, 0, 170, 255}};
    for (int i = 0; i < 16; ++i) {
        Expect_Colour(pixels[i], expected[i % 4], i);
    }
}

TEST(DxtDecodeTest, Dxt1ThreeColoursHaveAMidpointAndTransparentBlack) {
    // end0 (blue) <= end1 (red): code 2 is the rounded mean (0 + 255 + 1) / 2 = 128 per
    // channel, code 3 transparent black.
    const auto pixels = Decode(D3DFMT_DXT1, Colour_Block(0x001F, 0xF800, CODES_0123));
    const Colour8 expected[4] = {
        {0, 0, 255, 255}, {255, 0, 0, 255}, {128, 0, 128, 255}, {0, 0, 0, 0}};
    for (int i = 0; i < 16; ++i) {
        Expect_Colour(pixels[i], expected[i % 4], i);
    }
}

TEST(DxtDecodeTest, EndColoursWidenByRepeatingTheirTopBits) {
    // 0x8410: red 10000b -> 10000100b = 132, green 100000b -> 10000010b = 130, blue as red.
    // Equal ends decode every code 0 pixel as the end colour.
    const auto pixels = Decode(D3DFMT_DXT1, Colour_Block(0x8410, 0x8410, 0));
    Expect_Colour(pixels[0], {132, 130, 132, 255}, 0);
    Expect_Colour(pixels[15], {132, 130, 132, 255}, 15);
}

TEST(DxtDecodeTest, Dxt3AlphaIsFourBitsPerPixel) {
    // Nibbles 0, 1, ..., 15 in pixel order read as 0, 17, ..., 255. The colour block always
    // has four colours: end0 = black < end1 = white still gives code 2 = (0 + 255 + 1) / 3 = 85.
    std::vector<uint8_t> block = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};
    const std::vector<uint8_t> colours = Colour_Block(0x0000, 0xFFFF, 0xAAAAAAAA);
    block.insert(block.end(), colours.begin(), colours.end());
    const auto pixels = Decode(D3DFMT_DXT3, block);
    for (int i = 0; i < 16; ++i) {
        Expect_Colour(pixels[i], {85, 85, 85, 17 * i}, i);
    }
}

// An interpolated alpha block: two ends and sixteen 3-bit codes, code i % 8 for pixel i.
std::vector<uint8_t> Alpha_Block(uint8_t a0, uint8_t a1) {
    uint64_t codes = 0;
    for (int i = 0; i < 16; ++i) {
        codes |= uint64_t(i % 8) << (3 * i);
    }
    std::vector<uint8_t> block(8);
    ByteOrder::Put_U64(block.data(), (codes << 16) | (uint64_t{a1} << 8) | a0);
    const std::vector<uint8_t> white = Colour_Block(0xFFFF, 0xFFFF, 0);
    block.insert(block.end(), white.begin(), white.end());
    return block;
}

TEST(DxtDecodeTest, Dxt5AlphaInSevenths) {
    // a0 = 255 > a1 = 0: codes 2..7 are (6 a0 + a1) / 7 ... (a0 + 6 a1) / 7 rounded:
    // 1530/7 = 218.6 -> 219, 1275/7 = 182.1 -> 182, 146, 109, 73, 36.
    const auto pixels = Decode(D3DFMT_DXT5, Alpha_Block(255, 0));
    const int expected[8] = {255, 0, 219, 182, 146, 109, 73, 36};
    for (int i = 0; i < 16; ++i) {
        Expect_Colour(pixels[i], {255, 255, 255, expected[i % 8]}, i);
    }
}

TEST(DxtDecodeTest, Dxt5AlphaInFifthsWithZeroAndFull) {
    // a0 = 0 <= a1 = 255: codes 2..5 are (4 a0 + a1) / 5 ... = 51, 102, 153, 204; 6 is 0, 7 is 255.
    const auto pixels = Decode(D3DFMT_DXT5, Alpha_Block(0, 255));
    const int expected[8] = {0, 255, 51, 102, 153, 204, 0, 255};
    for (int i = 0; i < 16; ++i) {
        Expect_Colour(pixels[i], {255, 255, 255, expected[i % 8]}, i);
    }
}

TEST(DxtDecodeTest, PremultipliedFormatsDivideTheAlphaOut) {
    // Colour 0x4208 widens to (66, 65, 66); alpha nibble 8 is 136 (DXT2), alpha ends 136 (DXT4).
    std::vector<uint8_t> dxt2(8, 0x88);
    std::vector<uint8_t> dxt4 = {136, 136, 0, 0, 0, 0, 0, 0};
    const std::vector<uint8_t> colours = Colour_Block(0x4208, 0x4208, 0);
    dxt2.insert(dxt2.end(), colours.begin(), colours.end());
    dxt4.insert(dxt4.end(), colours.begin(), colours.end());
    for (const auto& [format, block] :
         {std::pair{D3DFMT_DXT2, dxt2}, std::pair{D3DFMT_DXT4, dxt4}}) {
        const Rgba p = Decode(format, block)[5];
        EXPECT_NEAR(p.r, 66.0f / 136.0f, 1e-6f);
        EXPECT_NEAR(p.g, 65.0f / 136.0f, 1e-6f);
        EXPECT_NEAR(p.a, 136.0f / 255.0f, 1e-6f);
    }
}

std::array<Rgba, 16> Two_Colour_Pattern(Colour8 x, Colour8 y) {
    std::array<Rgba, 16> pixels;
    for (int i = 0; i < 16; ++i) {
        const Colour8& c = ((i * 7) % 3 == 0) ? x : y;
        pixels[i] = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
    }
    return pixels;
}

std::array<Rgba, 16> Round_Trip(D3DFORMAT format, const std::array<Rgba, 16>& pixels) {
    std::vector<uint8_t> block(format == D3DFMT_DXT1 ? 8 : 16);
    d3dximg::Encode_Dxt_Block(format, pixels.data(), block.data());
    return Decode(format, block);
}

TEST(DxtEncodeTest, TwoColoursOnTheFiveSixFiveGridComeBackExactly) {
    // 0xF81F (255, 0, 255) and 0x07E0 (0, 255, 0) are exact in 5:6:5.
    const auto pixels = Two_Colour_Pattern({255, 0, 255, 255}, {0, 255, 0, 255});
    for (D3DFORMAT format : {D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5}) {
        const auto back = Round_Trip(format, pixels);
        for (int i = 0; i < 16; ++i) {
            Expect_Colour(back[i], Bytes_Of(pixels[i]), i);
        }
    }
}

TEST(DxtEncodeTest, Dxt1KeepsTransparentPixelsTransparent) {
    const auto pixels = Two_Colour_Pattern({255, 0, 0, 255}, {0, 0, 0, 0});
    const auto back = Round_Trip(D3DFMT_DXT1, pixels);
    for (int i = 0; i < 16; ++i) {
        Expect_Colour(back[i], Bytes_Of(pixels[i]), i);
    }
}

TEST(DxtEncodeTest, AlphaComesBackWithinOneStep) {
    std::array<Rgba, 16> pixels;
    for (int i = 0; i < 16; ++i) {
        pixels[i] = {0.5f, 0.5f, 0.5f, i / 15.0f};
    }
    // DXT3 keeps 4 bits (steps of 17); DXT5 spans 0..255 in sevenths (steps of about 36).
    const std::pair<D3DFORMAT, float> cases[] = {{D3DFMT_DXT3, 8.5f / 255},
                                                 {D3DFMT_DXT5, 18.5f / 255}};
    for (const auto& [format, tolerance] : cases) {
        const auto back = Round_Trip(format, pixels);
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(back[i].a, pixels[i].a, tolerance) << "pixel " << i;
            EXPECT_NEAR(back[i].r, 0.5f, 5.0f / 255);
        }
    }
}

} // namespace
