// Every colour and block format of the Direct3D format table, encoded from floats and decoded
// back by the D3DX stand-in: one row per format with the bytes it must write.
#include "d3dx8/images/pixel_codec.h"
#include "d3dx8/images/pixel_layout.h"

#include "d3d8/d3d8_format_facts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <vector>

namespace {

using d3dximg::Rgba;

// Each row gives the colour that every pixel of one element is encoded from, the exact bytes
// Encode_Block must write, and the colour Decode_Block must return for every pixel when it reads
// those bytes back.
struct FormatCase {
    D3DFORMAT format;
    Rgba input;
    std::vector<uint8_t> bytes; // of one element (a uniform block for DXT and YUV)
    Rgba decoded;
};

// One step of an 8-bit unsigned channel, so a stored 0x80 reads back as 128 * N8 and not as 0.5.
constexpr float N8 = 1.0f / 255;

// DXT ends 0xF800 (red) twice, all codes 0.
const std::vector<uint8_t> RED_DXT_COLOURS = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};

// Prepends an 8-byte alpha half to the red colour half, giving the 16-byte element of DXT2 to
// DXT5, whose alpha comes first. The argument is taken by value so the shared alpha constants stay
// unchanged.
std::vector<uint8_t> With_Red_Colours(std::vector<uint8_t> alpha) {
    alpha.insert(alpha.end(), RED_DXT_COLOURS.begin(), RED_DXT_COLOURS.end());
    return alpha;
}

// Every 4-bit explicit alpha is 0xF, so each pixel has alpha 1. In the interpolated form, both end
// alphas are 255 and every 3-bit code is 0, so each pixel also gets alpha 1.
const std::vector<uint8_t> FULL_EXPLICIT_ALPHA(8, 0xFF);
const std::vector<uint8_t> FULL_INTERPOLATED_ALPHA = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0};

// Bits that no channel uses are written as ones. Unsigned values read back as value / (2^bits - 1),
// signed as value / (2^(bits-1) - 1).
const FormatCase CASES[] = {
    {D3DFMT_R8G8B8, {1, 0.5f, 0, 1}, {0x00, 0x80, 0xFF}, {1, 128 * N8, 0, 1}},
    {D3DFMT_A8R8G8B8, {0.2f, 0.4f, 0.6f, 0.8f}, {0x99, 0x66, 0x33, 0xCC}, {0.2f, 0.4f, 0.6f, 0.8f}},
    {D3DFMT_X8R8G8B8, {1, 0, 0, 0.3f}, {0x00, 0x00, 0xFF, 0xFF}, {1, 0, 0, 1}},
    {D3DFMT_R5G6B5, {1, 0, 1, 1}, {0x1F, 0xF8}, {1, 0, 1, 1}},
    {D3DFMT_X1R5G5B5, {1, 1, 1, 0}, {0xFF, 0xFF}, {1, 1, 1, 1}},
    {D3DFMT_A1R5G5B5, {0, 1, 0, 1}, {0xE0, 0x83}, {0, 1, 0, 1}},
    {D3DFMT_A4R4G4B4, {1, 0, 0, 0.5f}, {0x00, 0x8F}, {1, 0, 0, 8.0f / 15}},
    {D3DFMT_R3G3B2, {1, 0, 1, 1}, {0xE3}, {1, 0, 1, 1}},
    {D3DFMT_A8, {0.3f, 0.3f, 0.3f, 1}, {0xFF}, {0, 0, 0, 1}},
    {D3DFMT_A8R3G3B2, {0, 1, 0, 0}, {0x1C, 0x00}, {0, 1, 0, 0}},
    {D3DFMT_X4R4G4B4, {0, 0, 1, 0}, {0x0F, 0xF0}, {0, 0, 1, 1}},
    {D3DFMT_A2B10G10R10, {1, 0, 0, 1}, {0xFF, 0x03, 0x00, 0xC0}, {1, 0, 0, 1}},
    {D3DFMT_G16R16, {1, 0.5f, 0, 1}, {0xFF, 0xFF, 0x00, 0x80}, {1, 32768.0f / 65535, 0, 1}},
    // Palette entry 5 is (10, 20, 30) with flags (alpha) 40; every other entry is white.
    {D3DFMT_A8P8,
     {10 * N8, 20 * N8, 30 * N8, 0.5f},
     {0x05, 0x80},
     {10 * N8, 20 * N8, 30 * N8, 128 * N8}},
    {D3DFMT_P8, {10 * N8, 20 * N8, 30 * N8, 40 * N8}, {0x05}, {10 * N8, 20 * N8, 30 * N8, 40 * N8}},
    {D3DFMT_L8, {0.5f, 0.5f, 0.5f, 1}, {0x80}, {128 * N8, 128 * N8, 128 * N8, 1}},
    {D3DFMT_A8L8, {0, 0, 0, 1}, {0x00, 0xFF}, {0, 0, 0, 1}},
    {D3DFMT_A4L4, {1, 1, 1, 0}, {0x0F}, {1, 1, 1, 0}},
    {D3DFMT_V8U8, {-1, 0.5f, 0, 1}, {0x81, 0x40}, {-1, 64.0f / 127, 0, 1}},
    {D3DFMT_L6V5U5, {1, -1, 1, 1}, {0x2F, 0xFE}, {1, -1, 1, 1}},
    {D3DFMT_X8L8V8U8, {0, 0, 0.5f, 1}, {0x00, 0x00, 0x80, 0xFF}, {0, 0, 128 * N8, 1}},
    {D3DFMT_Q8W8V8U8, {0, 0, -0.5f, 1}, {0x00, 0x00, 0xC0, 0x7F}, {0, 0, -64.0f / 127, 1}},
    {D3DFMT_V16U16, {1, -1, 0, 1}, {0xFF, 0x7F, 0x01, 0x80}, {1, -1, 0, 1}},
    {D3DFMT_W11V11U10, {0, 1, -1, 1}, {0x00, 0xFC, 0x2F, 0x80}, {0, 1, -1, 1}},
    {D3DFMT_A2W10V10U10, {0, 0, 0, 1.0f / 3}, {0x00, 0x00, 0x00, 0x40}, {0, 0, 0, 1.0f / 3}},
    // White is Y 235 and black Y 16, both with chroma 128, in video range.
    {D3DFMT_UYVY, {1, 1, 1, 1}, {128, 235, 128, 235}, {1, 1, 1, 1}},
    {D3DFMT_YUY2, {0, 0, 0, 1}, {16, 128, 16, 128}, {0, 0, 0, 1}},
    {D3DFMT_DXT1, {1, 0, 0, 1}, RED_DXT_COLOURS, {1, 0, 0, 1}},
    {D3DFMT_DXT2, {1, 0, 0, 1}, With_Red_Colours(FULL_EXPLICIT_ALPHA), {1, 0, 0, 1}},
    {D3DFMT_DXT3, {1, 0, 0, 1}, With_Red_Colours(FULL_EXPLICIT_ALPHA), {1, 0, 0, 1}},
    {D3DFMT_DXT4, {1, 0, 0, 1}, With_Red_Colours(FULL_INTERPOLATED_ALPHA), {1, 0, 0, 1}},
    {D3DFMT_DXT5, {1, 0, 0, 1}, With_Red_Colours(FULL_INTERPOLATED_ALPHA), {1, 0, 0, 1}},
};

// The colour of the two palette rows matches only entry 5, so the encoder has to search the
// palette to write index 5. The entry's flags byte (40) is what P8 decodes as alpha, while A8P8
// takes alpha from its own byte (0x80).
std::array<PALETTEENTRY, 256> Test_Palette() {
    std::array<PALETTEENTRY, 256> palette;
    palette.fill({255, 255, 255, 255});
    palette[5] = {10, 20, 30, 40};
    return palette;
}

// The output bytes start as 0xCD so that any byte the encoder skips shows as a mismatch. Decoding
// reads the expected bytes rather than the encoded ones, so each direction is checked on its own.
// The pixel count is the layout's block area, for example 16 for a 4 by 4 DXT block and 1 for a
// plain colour format.
TEST(PixelFormatsTest, EachFormatWritesItsBytesAndReadsThemBack) {
    const std::array<PALETTEENTRY, 256> palette = Test_Palette();
    for (const FormatCase& c : CASES) {
        // Formats whose facts carry a null name are traced as "unnamed format".
        SCOPED_TRACE(D3D8_Format_Facts(c.format).name ? D3D8_Format_Facts(c.format).name
                                                      : "unnamed format");
        const d3dximg::PixelLayout* layout = D3D8_Pixel_Layout(c.format);
        ASSERT_NE(layout, nullptr);
        const UINT pixels = d3dximg::Block_Width(*layout) * d3dximg::Block_Height(*layout);
        // An ASSERT here returns from the whole test, so a row whose byte count is wrong stops the
        // rows after it.
        ASSERT_EQ(d3dximg::Block_Bytes(*layout), c.bytes.size());
        std::vector<Rgba> in(pixels, c.input);
        std::vector<uint8_t> bytes(c.bytes.size(), 0xCD);
        d3dximg::Encode_Block(*layout, in.data(), palette.data(), bytes.data());
        EXPECT_EQ(bytes, c.bytes);
        std::vector<Rgba> out(pixels);
        d3dximg::Decode_Block(*layout, c.bytes.data(), palette.data(), out.data());
        for (const Rgba& p : out) {
            EXPECT_NEAR(p.r, c.decoded.r, 1e-6f);
            EXPECT_NEAR(p.g, c.decoded.g, 1e-6f);
            EXPECT_NEAR(p.b, c.decoded.b, 1e-6f);
            EXPECT_NEAR(p.a, c.decoded.a, 1e-6f);
        }
    }
}

// Checks both directions. No format has two cases, and each table entry of kind COLOUR or BLOCK
// has a layout and a case, while entries of other kinds have neither. Block_Bytes must match the
// table's byte count for every layout except YUV ones.
TEST(PixelFormatsTest, EveryColourAndBlockFormatOfTheTableHasARowAndACase) {
    std::set<D3DFORMAT> covered;
    for (const FormatCase& c : CASES) {
        EXPECT_TRUE(covered.insert(c.format).second) << "two cases for format " << c.format;
    }
    for (const D3D8FormatFacts& facts : D3D8_Format_Table()) {
        const bool stored =
            facts.kind == D3D8FormatKind::COLOUR || facts.kind == D3D8FormatKind::BLOCK;
        const d3dximg::PixelLayout* layout = D3D8_Pixel_Layout(facts.format);
        EXPECT_EQ(layout != nullptr, stored) << "format " << facts.format;
        EXPECT_EQ(covered.count(facts.format) != 0, stored) << "format " << facts.format;
        if (layout != nullptr && layout->kind != d3dximg::PixelKind::YUV) {
            EXPECT_EQ(d3dximg::Block_Bytes(*layout), facts.bytes) << "format " << facts.format;
        }
    }
}

// With a null palette, index 64 decodes to grey 64 / 255 with alpha 1, and encoding that grey with
// a null palette gives 64 again.
TEST(PixelFormatsTest, PaletteFormatsWithoutAPaletteUseGreyLevels) {
    const d3dximg::PixelLayout& p8 = *D3D8_Pixel_Layout(D3DFMT_P8);
    const uint8_t index = 64;
    Rgba out;
    d3dximg::Decode_Block(p8, &index, nullptr, &out);
    EXPECT_NEAR(out.r, 64 * N8, 1e-6f);
    EXPECT_NEAR(out.b, 64 * N8, 1e-6f);
    EXPECT_EQ(out.a, 1.0f);
    uint8_t written = 0;
    d3dximg::Encode_Block(p8, &out, nullptr, &written);
    EXPECT_EQ(written, 64);
}

// The bytes are in YUY2 order: Y0, U, Y1, V. Each Y depends only on its own pixel, while U and V
// are the means over both pixels, rounded.
TEST(PixelFormatsTest, AYuvPairSharesTheMeanOfItsChroma) {
    // Red and blue side by side: each keeps its own Y, the pair the mean of U and V.
    const d3dximg::PixelLayout& yuy2 = *D3D8_Pixel_Layout(D3DFMT_YUY2);
    const Rgba pair[2] = {{1, 0, 0, 1}, {0, 0, 1, 1}};
    uint8_t bytes[4];
    d3dximg::Encode_Block(yuy2, pair, nullptr, bytes);
    EXPECT_EQ(bytes[0], 81);  // 16 + 65.481
    EXPECT_EQ(bytes[2], 41);  // 16 + 24.966
    EXPECT_EQ(bytes[1], 165); // (90.2 + 240) / 2
    EXPECT_EQ(bytes[3], 175); // (240 + 109.8) / 2
}

} // namespace
