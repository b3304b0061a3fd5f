/*
 * Checks the format helpers against simulated cards. It covers the fallback from a wanted format
 * to one that the card and bit depth allow, the mapping from a Targa header to formats, and RGB
 * packing and unpacking of single pixels. It also covers the conversions between RGB and HSV. Each
 * test loops over a table of cases, and a SCOPED_TRACE or a streamed value names the case that
 * fails.
 */
#include "texture_fixture.h"

#include "device/targa/targa_file.h"
#include "device/textures/texture_formats.h"

#include <cmath>
#include <cstring>

namespace {

using namespace texture_test;

class TextureFormatsTest : public TextureTest {};

// Compressed formats survive only with compression on and card support. Otherwise DXT1 drops to an
// opaque format (X8R8G8B8 at 32 bits, R5G6B5 at 16) and DXT5 to one with alpha (A8R8G8B8, or
// A4R4G4B4 at 16). A 16-bit depth turns A8R8G8B8 into A4R4G4B4 even with compression on.
TEST_F(TextureFormatsTest, SupportedFormatFallsBackByCardAndDepth) {
    // On the card-specific rows, the DXT2 card turns DXT1 into DXT2, and the plain card gives
    // A8R8G8B8 for both DXT3 and A8. The wide-only card gives R5G6B5 for A8R8G8B8 yet keeps DXT1.
    struct Case {
        const char* card;
        int bit_depth;
        TextureFormatType wanted;
        bool compression;
        TextureFormatType expected;
    } cases[] = {
        {"Texture Full Card", 32, TF_DXT1, true, TF_DXT1},
        {"Texture Full Card", 32, TF_DXT1, false, TF_X8R8G8B8},
        {"Texture Full Card", 16, TF_DXT1, false, TF_R5G6B5},
        {"Texture Full Card", 32, TF_DXT5, false, TF_A8R8G8B8},
        {"Texture Full Card", 16, TF_DXT5, false, TF_A4R4G4B4},
        {"Texture Full Card", 32, TF_R8G8B8, true, TF_X8R8G8B8},
        {"Texture Full Card", 16, TF_A8R8G8B8, true, TF_A4R4G4B4},
        {"Texture DXT2 Card", 32, TF_DXT1, true, TF_DXT2},
        {"Texture Plain Card", 32, TF_DXT3, true, TF_A8R8G8B8},
        {"Texture Plain Card", 32, TF_A8, true, TF_A8R8G8B8},
        {"Texture Only Wide Card", 32, TF_A8R8G8B8, true, TF_R5G6B5},
        {"Texture Only Wide Card", 32, TF_DXT1, true, TF_DXT1},
    };
    // The bit depth is set after each card starts, and Shutdown ends that card before the next
    // case begins.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.card) + " wants " + std::to_string(int(c.wanted)));
        Start_Texture_Card(c.card);
        DX8Wrapper::Set_Texture_Bit_Depth(c.bit_depth);
        EXPECT_EQ(Get_Supported_Texture_Format(c.wanted, c.compression), c.expected);
        DX8Wrapper::Shutdown();
    }
}

TEST_F(TextureFormatsTest, TargaFormatsFromTheHeader) {
    Start_Texture_Card("Texture Full Card");
    // Only depth, colour-map type and image type are set. Rows show that 8-bit colour-mapped and
    // grey images widen to X8R8G8B8, while 8-bit true colour stays A8. Image type 10, run-length
    // true colour in the Targa format, maps like type 2. A depth of 12 gives TF_UNKNOWN and 0
    // bytes.
    struct Case {
        uint8_t depth, map_type, image_type;
        TextureFormatType source, texture;
        int bytes;
    } cases[] = {
        {8, 1, 1, TF_P8, TF_X8R8G8B8, 1},
        {8, 0, 3, TF_L8, TF_X8R8G8B8, 1},
        {8, 0, 2, TF_A8, TF_A8, 1},
        {16, 0, 2, TF_A1R5G5B5, TF_A1R5G5B5, 2},
        {24, 0, 2, TF_R8G8B8, TF_X8R8G8B8, 3},
        {32, 0, 10, TF_A8R8G8B8, TF_A8R8G8B8, 4},
        {12, 0, 2, TF_UNKNOWN, TF_UNKNOWN, 0},
    };
    for (const Case& c : cases) {
        TGAHeader header;
        header.PixelDepth = c.depth;
        header.ColorMapType = c.map_type;
        header.ImageType = c.image_type;
        // The outputs start at TF_COUNT and -1, so a call that leaves one of them unset fails the
        // comparison.
        TextureFormatType texture = TF_COUNT;
        TextureFormatType source = TF_COUNT;
        int bytes = -1;
        Get_Targa_Texture_Format(texture, source, bytes, header);
        EXPECT_EQ(source, c.source) << int(c.depth);
        EXPECT_EQ(texture, c.texture) << int(c.depth);
        EXPECT_EQ(bytes, c.bytes) << int(c.depth);
    }
}

TEST_F(TextureFormatsTest, PackKeepsAlphaAndUnpackInvertsIt) {
    // Pixels are little-endian words. Traced for R5G6B5 {0x1F, 0xFF}: the word is 0xFF1F. Red,
    // bits 11 to 15, is 31, which becomes 248 when shifted left by 3. Green, bits 5 to 10, is 56,
    // which becomes 224 (0xE0) when shifted left by 2. Blue is 31, giving 248. For A8R8G8B8 the
    // bytes run blue, green, red, alpha.
    struct Case {
        TextureFormatType format;
        uint8_t pixel[4];
        float r, g, b;
    } cases[] = {
        {TF_A8R8G8B8, {0x30, 0x20, 0x10, 0x7F}, 0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f},
        {TF_R5G6B5, {0x1F, 0xFF}, 248 / 255.0f, 0xE0 / 255.0f, 248 / 255.0f},
        {TF_A1R5G5B5, {0x1F, 0xFC}, 248 / 255.0f, 0, 248 / 255.0f},
        {TF_A4R4G4B4, {0x0F, 0xA0}, 0, 0, 0xF0 / 255.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.format));
        Float3Class rgb;
        Unpack_Pixel_RGB(rgb, c.format, c.pixel);
        EXPECT_FLOAT_EQ(rgb.x, c.r);
        EXPECT_FLOAT_EQ(rgb.y, c.g);
        EXPECT_FLOAT_EQ(rgb.z, c.b);
        uint8_t packed[4];
        // The unpacked colour, packed back into a copy, must give every byte again, alpha
        // included.
        std::memcpy(packed, c.pixel, 4);
        Pack_Pixel_RGB(packed, c.format, rgb);
        EXPECT_EQ(std::memcmp(packed, c.pixel, 4), 0);
        // New colour bits; the alpha bits stay.
        Pack_Pixel_RGB(packed, c.format, Float3Class(0, 0, 0));
        Float3Class black;
        Unpack_Pixel_RGB(black, c.format, packed);
        EXPECT_EQ(black.x + black.y + black.z, 0.0f);
    }
    // Alpha kept by each format: the byte 0x7F survives packing white, and the A1R5G5B5 top bit
    // survives packing blue. In A4R4G4B4, 0xAF is the kept alpha nibble 0xA with red 0xF below it.
    uint8_t argb[4] = {0, 0, 0, 0x7F};
    Pack_Pixel_RGB(argb, TF_A8R8G8B8, Float3Class(1, 1, 1));
    EXPECT_EQ(argb[3], 0x7F);
    uint8_t one_bit[2] = {0x00, 0x80};
    Pack_Pixel_RGB(one_bit, TF_A1R5G5B5, Float3Class(0, 0, 1));
    EXPECT_EQ(one_bit[1] & 0x80, 0x80);
    uint8_t four_bits[2] = {0x00, 0xA0};
    Pack_Pixel_RGB(four_bits, TF_A4R4G4B4, Float3Class(1, 0, 0));
    EXPECT_EQ(four_bits[1], 0xAF);
}

TEST_F(TextureFormatsTest, HSVRoundTripsAndGreyHasNoHue) {
    const Float3Class colours[] = {{1, 0, 0},          {0, 1, 0}, {0, 0, 1},
                                   {0.2f, 0.5f, 0.9f}, {1, 1, 0}, {0.7f, 0.1f, 0.4f}};
    // Hue must lie in [0, 360), and each colour must come back within 1e-5 per channel.
    for (const Float3Class& colour : colours) {
        Float3Class hsv;
        Float3Class back;
        RGB_To_HSV(hsv, colour);
        EXPECT_GE(hsv.x, 0.0f);
        EXPECT_LT(hsv.x, 360.0f);
        HSV_To_RGB(back, hsv);
        EXPECT_NEAR(back.x, colour.x, 1e-5f);
        EXPECT_NEAR(back.y, colour.y, 1e-5f);
        EXPECT_NEAR(back.z, colour.z, 1e-5f);
    }
    // Grey gets hue -1 as its no-hue value, saturation 0 and value equal to its channel level;
    // black also gets saturation 0.
    Float3Class hsv;
    RGB_To_HSV(hsv, Float3Class(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(hsv.x, -1.0f);
    EXPECT_EQ(hsv.y, 0.0f);
    EXPECT_EQ(hsv.z, 0.5f);
    RGB_To_HSV(hsv, Float3Class(0, 0, 0));
    EXPECT_EQ(hsv.y, 0.0f);
    Float3Class rgb;
    // A hue of 360 is expected to give exactly pure red, and 120 exactly pure green.
    HSV_To_RGB(rgb, Float3Class(360.0f, 1.0f, 1.0f));
    EXPECT_EQ(rgb.x, 1.0f);
    EXPECT_EQ(rgb.y, 0.0f);
    HSV_To_RGB(rgb, Float3Class(120.0f, 1.0f, 1.0f));
    EXPECT_EQ(rgb.y, 1.0f);
    EXPECT_EQ(rgb.x, 0.0f);
}

} // namespace
