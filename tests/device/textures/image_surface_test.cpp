/*
 * Tests ImageSurfaceClass as a CPU-side view of a device surface: alpha-driven bounding boxes and
 * column checks, alpha bit counts per format, pixel reads and writes, copies from memory and
 * between surfaces, monochrome checks, HSV shifts, and loading from files. Fixture tests start a
 * texture card before each test. The alpha-bits test is a plain TEST and uses no device. Get_Pixel
 * returns channels as floats from 0 to 1, so each expected value is a byte value divided by 255.
 */
#include "texture_fixture.h"

#include "device/textures/image_surface.h"
#include "device/textures/missing_texture.h"

#include <cstring>
#include <memory>

namespace {

using namespace texture_test;

class ImageSurfaceTest : public TextureTest {
protected:
    // The base setup runs first, then the card is started, so every surface in these tests is made
    // on a started device.
    void SetUp() override {
        TextureTest::SetUp();
        Start_Texture_Card("Texture Full Card");
    }
};

TEST_F(ImageSurfaceTest, BoundingBoxHoldsTheOpaquePixelsOrSwapsWhenThereAreNone) {
    struct Case {
        TextureFormatType format;
        uint32_t opaque; // a pixel value with some alpha
    } cases[] = {
        {TF_A8R8G8B8, 0x01000000}, {TF_A4R4G4B4, 0x1000}, {TF_A1R5G5B5, 0x8000}, {TF_A8, 0x80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.format));
        ImageSurfaceClass surface(16, 8, c.format);
        surface.Clear();
        ImagePointStruct min{0, 0};
        ImagePointStruct max{16, 8};
        // With nothing opaque, min comes back at the input max and max at the input min; min
        // greater than max is how an empty box shows.
        surface.Find_Bounding_Box(min, max);
        EXPECT_EQ(min.X, 16);
        EXPECT_EQ(min.Y, 8);
        EXPECT_EQ(max.X, 0);
        EXPECT_EQ(max.Y, 0);
        // One opaque pixel at (3, 5) and a run on row 2 from x 9 to 11. The box around them is (3,
        // 2) to (11, 5), inclusive at both ends on the way out.
        surface.Set_Pixel(3, 5, c.opaque);
        surface.Draw_Horizontal_Line(2, 9, 11, c.opaque);
        min = {0, 0};
        max = {16, 8};
        surface.Find_Bounding_Box(min, max);
        EXPECT_EQ(min.X, 3);
        EXPECT_EQ(min.Y, 2);
        EXPECT_EQ(max.X, 11);
        EXPECT_EQ(max.Y, 5);
        // Within a smaller box only what it holds counts; max is exclusive going in.
        min = {4, 0};
        max = {11, 8};
        surface.Find_Bounding_Box(min, max);
        // The search now starts at x 4, so the pixel in column 3 is left out and only the row-2
        // run counts. It runs from 9 to 10, because x 11 is at the exclusive input max.
        EXPECT_EQ(min.X, 9);
        EXPECT_EQ(max.X, 10);
        // Each column is checked over its whole height: column 2 holds nothing, columns 3 and 11
        // hold set pixels, and column 12 lies past the run.
        EXPECT_TRUE(surface.Is_Column_Transparent(2));
        EXPECT_FALSE(surface.Is_Column_Transparent(3));
        EXPECT_FALSE(surface.Is_Column_Transparent(11));
        EXPECT_TRUE(surface.Is_Column_Transparent(12));
    }
}

// A format reports the width of its per-pixel alpha field. X formats, luminance or palette without
// alpha, bump formats, DXT blocks, TF_UNKNOWN, TF_COUNT and a negative code all give 0.
TEST(ImageSurfaceAlphaBits, PerPixelAlphaOnlyAndNoneForBlocksBumpsAndUnknownCodes) {
    struct Case {
        TextureFormatType format;
        int bits;
    } cases[] = {
        {TF_A8R8G8B8, 8}, {TF_A1R5G5B5, 1}, {TF_A4R4G4B4, 4}, {TF_A8, 8},
        {TF_A8R3G3B2, 8}, {TF_A8P8, 8},     {TF_A8L8, 8},     {TF_A4L4, 4},
        {TF_R8G8B8, 0},   {TF_X8R8G8B8, 0}, {TF_X4R4G4B4, 0}, {TF_P8, 0},
        {TF_L8, 0},       {TF_U8V8, 0},     {TF_X8L8V8U8, 0}, {TF_DXT1, 0},
        {TF_DXT5, 0},     {TF_UNKNOWN, 0},  {TF_COUNT, 0},    {TextureFormatType(-1), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ImageSurfaceClass::Get_Alpha_Bits(c.format), c.bits) << int(c.format);
    }
}

// Every byte is set to 0xFF, which would be opaque wherever alpha could be read, yet the box stays
// empty and column 0 counts as transparent for all four formats.
TEST_F(ImageSurfaceTest, FormatsWithoutAddressableAlphaHaveNoOpaquePixel) {
    for (TextureFormatType format : {TF_X8R8G8B8, TF_R5G6B5, TF_DXT1, TF_DXT5}) {
        ImageSurfaceClass surface(8, 8, format);
        ASSERT_NE(surface.Peek_D3D_Surface(), nullptr);
        int pitch = 0;
        void* bits = surface.Lock(&pitch);
        ASSERT_NE(bits, nullptr);
        // Codes at or above TF_DXT1 are treated as block-compressed. An 8-pixel-high DXT surface
        // has two rows of 4x4 blocks, so two pitches cover it, while the other formats need eight
        // rows.
        const bool compressed = format >= TF_DXT1;
        std::memset(bits, 0xFF, size_t(pitch) * (compressed ? 2 : 8));
        surface.Unlock();
        ImagePointStruct min{0, 0};
        ImagePointStruct max{8, 8};
        surface.Find_Bounding_Box(min, max);
        EXPECT_EQ(min.X, 8) << int(format);
        EXPECT_EQ(max.X, 0) << int(format);
        EXPECT_TRUE(surface.Is_Column_Transparent(0));
    }
}

TEST_F(ImageSurfaceTest, PixelsUnpackClampAndWriteTheLowBytes) {
    ImageSurfaceClass surface(4, 4, TF_R5G6B5);
    surface.Clear();
    // Get_Pixel at (99, 99) reads the clamped corner (3, 3). Five red bits of 0x1F unpack to
    // 248/255. At (-5, 0) it reads (0, 0), which is still clear.
    surface.Set_Pixel(3, 3, 0x1234F800); // only 0xF800 lands: pure red
    Float3Class rgb;
    surface.Get_Pixel(rgb, 99, 99);
    EXPECT_FLOAT_EQ(rgb.x, 248.0f / 255.0f);
    EXPECT_EQ(rgb.y, 0.0f);
    EXPECT_EQ(rgb.z, 0.0f);
    surface.Get_Pixel(rgb, -5, 0);
    EXPECT_EQ(rgb.x, 0.0f);

    int width = 0;
    int height = 0;
    int bpp = 0;
    // The copy is returned as a new[] buffer that the caller owns, hence the array unique_ptr. bpp
    // counts bytes per pixel.
    std::unique_ptr<uint8_t[]> copy(surface.Create_Memory_Copy(&width, &height, &bpp, true));
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 4);
    EXPECT_EQ(bpp, 2);
    // Flipped: the last row comes first.
    EXPECT_EQ(copy[6], 0x00);
    // Flipped, row 3 comes first, so pixel 3 sits at bytes 6 and 7. The 0xF800 is stored low byte
    // first.
    EXPECT_EQ(copy[7], 0xF8);
}

TEST_F(ImageSurfaceTest, CopiesFromMemoryAndBetweenSurfaces) {
    ImageSurfaceClass source(4, 4, TF_A8R8G8B8);
    std::vector<uint32_t> pixels(16);
    for (int i = 0; i < 16; ++i) {
        // The blue channel of pixel i is i * 16. For example, (1, 2) is index 2 * 4 + 1 = 9,
        // giving 144.
        pixels[i] = 0xFF000000u | uint32_t(i * 16);
    }
    source.Copy_From_Memory(reinterpret_cast<const uint8_t*>(pixels.data()));
    Float3Class rgb;
    source.Get_Pixel(rgb, 1, 2);
    EXPECT_FLOAT_EQ(rgb.z, float(9 * 16) / 255.0f);

    // Same format and size: a rectangle copy; clipped where it would leave either surface.
    ImageSurfaceClass same(4, 4, TF_A8R8G8B8);
    same.Clear();
    d3d8core::Clear_Calls();
    // The first pair is the destination position and the second the source position. At offset (2,
    // 2) only a 2x2 block fits, so (3, 3) receives source (1, 1), index 5, and (1, 1) stays clear.
    same.Copy(2, 2, 0, 0, 4, 4, &source);
    EXPECT_EQ(d3d8core::Count_Calls("CopyRects"), 1u);
    same.Get_Pixel(rgb, 3, 3);
    EXPECT_FLOAT_EQ(rgb.z, float(5 * 16) / 255.0f);
    same.Get_Pixel(rgb, 1, 1);
    EXPECT_EQ(rgb.z, 0.0f);
    // Clipped at the destination's left and top: the source moves with it, in both paths.
    same.Copy(-1, -2, 0, 0, 4, 4, &source);
    same.Get_Pixel(rgb, 0, 0);
    EXPECT_FLOAT_EQ(rgb.z, float(9 * 16) / 255.0f);

    // Another format: converted.
    ImageSurfaceClass other(4, 4, TF_X8R8G8B8);
    other.Copy(0, 0, 0, 0, 4, 4, &source);
    other.Get_Pixel(rgb, 2, 0);
    EXPECT_FLOAT_EQ(rgb.z, float(2 * 16) / 255.0f);
    // Through conversion, (0, 0) gets index 9 and (2, 1) gets source (3, 3), index 15.
    other.Copy(-1, -2, 0, 0, 4, 4, &source);
    other.Get_Pixel(rgb, 0, 0);
    EXPECT_FLOAT_EQ(rgb.z, float(9 * 16) / 255.0f);
    other.Get_Pixel(rgb, 2, 1);
    EXPECT_FLOAT_EQ(rgb.z, float(15 * 16) / 255.0f);

    // Only a rectangle of a tightly packed image of the surface's width.
    ImageSurfaceClass part(4, 4, TF_A8R8G8B8);
    part.Clear();
    // The rectangle is (1, 1) to (3, 2) with an exclusive max, so only row 1, x 1 to 2, is
    // written. Each pixel is read at the same position of the 4-wide image, so (2, 1) takes index
    // 6.
    part.Copy_Rect_From_Memory({1, 1}, {3, 2}, reinterpret_cast<const uint8_t*>(pixels.data()));
    part.Get_Pixel(rgb, 2, 1);
    EXPECT_FLOAT_EQ(rgb.z, float(6 * 16) / 255.0f);
    part.Get_Pixel(rgb, 1, 2);
    EXPECT_EQ(rgb.z, 0.0f);

    ImageSurfaceClass big(8, 8, TF_A8R8G8B8);
    // The 4x4 source is stretched to 8x8. The corner (7, 7) comes from source (3, 3), value 240;
    // the tolerance allows for filtering.
    big.Stretch_Copy(0, 0, 8, 8, 0, 0, 4, 4, &source);
    big.Get_Pixel(rgb, 7, 7);
    EXPECT_NEAR(rgb.z, float(15 * 16) / 255.0f, 0.1f);
}

TEST_F(ImageSurfaceTest, MonochromeByFormatOrByEveryPixel) {
    ImageSurfaceClass grey(4, 4, TF_A8R8G8B8);
    grey.Clear();
    grey.Set_Pixel(1, 1, 0xFF404040);
    EXPECT_TRUE(grey.Is_Monochrome());
    // The blue channel differs by one, so the pixels are no longer all grey.
    grey.Set_Pixel(2, 2, 0xFF404041);
    EXPECT_FALSE(grey.Is_Monochrome());
    EXPECT_TRUE(ImageSurfaceClass(4, 4, TF_L8).Is_Monochrome());
    EXPECT_FALSE(ImageSurfaceClass(4, 4, TF_P8).Is_Monochrome());
    // By format whatever the pixels: luminance and alpha alone are grey; palette indices and
    // bump offsets are no colours.
    for (TextureFormatType format : {TF_A8, TF_A8L8, TF_A4L4, TF_A8P8, TF_U8V8, TF_X8L8V8U8}) {
        ImageSurfaceClass surface(4, 4, format);
        // The card must keep the requested format; otherwise the check would be testing another
        // format.
        ASSERT_EQ(surface.Get_Surface_Format(), format);
        surface.Clear();
        const bool grey = format == TF_A8 || format == TF_A8L8 || format == TF_A4L4;
        EXPECT_EQ(surface.Is_Monochrome(), grey) << int(format);
    }
    // A block-compressed surface is decoded first: all zero blocks are black.
    ImageSurfaceClass blocks(4, 4, TF_DXT1);
    int pitch = 0;
    // A 4x4 DXT1 surface is a single 8-byte block.
    std::memset(blocks.Lock(&pitch), 0, 8);
    blocks.Unlock();
    EXPECT_TRUE(blocks.Is_Monochrome());
}

TEST_F(ImageSurfaceTest, HSVShiftTurnsHuesAndKeepsGrey) {
    ImageSurfaceClass surface(2, 1, TF_X8R8G8B8);
    surface.Set_Pixel(0, 0, 0xFFFF0000);
    surface.Set_Pixel(1, 0, 0xFF808080);
    // Hue is shifted in degrees: red plus 120 becomes green. The grey pixel has no saturation, so
    // it keeps 128.
    surface.Apply_HSV_Shift(Float3Class(120.0f, 0.0f, 0.0f));
    Float3Class rgb;
    surface.Get_Pixel(rgb, 0, 0);
    EXPECT_EQ(rgb.x, 0.0f);
    EXPECT_EQ(rgb.y, 1.0f);
    EXPECT_EQ(rgb.z, 0.0f);
    surface.Get_Pixel(rgb, 1, 0);
    EXPECT_FLOAT_EQ(rgb.x, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(rgb.y, 128.0f / 255.0f);
    // Green turned past 360 wraps to yellow; value is clamped.
    surface.Apply_HSV_Shift(Float3Class(300.0f, 0.0f, 1.0f));
    surface.Get_Pixel(rgb, 0, 0);
    EXPECT_EQ(rgb.x, 1.0f);
    EXPECT_EQ(rgb.y, 1.0f);
    EXPECT_EQ(rgb.z, 0.0f);
    surface.Get_Pixel(rgb, 1, 0);
    EXPECT_EQ(rgb.x, 1.0f);
    EXPECT_EQ(rgb.z, 1.0f);
}

TEST_F(ImageSurfaceTest, SurfacesFromFilesTryDDSAndFallBackToThePlaceholder) {
    const std::string path = Write_Targa("surface.tga", 2, 2, std::vector<uint32_t>(4, 0xFF00FF00));
    ImageSurfaceClass loaded(path.c_str());
    EXPECT_EQ(loaded.Get_Width(), 2);
    Float3Class rgb;
    loaded.Get_Pixel(rgb, 0, 0);
    EXPECT_EQ(rgb.y, 1.0f);
    // Only the DDS file of the Targa name exists: its top level, compressed as in the file.
    const std::string dds = Write_DXT1("other.dds", 2, 1, {0x001F, 0x001F});
    // The uppercase extension in the name still finds the .dds file.
    ImageSurfaceClass retried(Temp_Path("other.TGA").c_str());
    EXPECT_EQ(retried.Get_Width(), 8);
    EXPECT_EQ(retried.Get_Height(), 4);
    EXPECT_EQ(retried.Get_Surface_Format(), TF_DXT1);

    ImageSurfaceClass missing(Temp_Path("nothing.tga").c_str());
    EXPECT_EQ(missing.Get_Width(), MissingTexture::SIZE);
    missing.Get_Pixel(rgb, 0, 0);
    const D3DCOLOR top_left = MissingTexture::Pixel_At(0, 0);
    // Bits 16 to 23 of the D3DCOLOR hold red.
    EXPECT_FLOAT_EQ(rgb.x, float((top_left >> 16) & 255) / 255.0f);
    // A name too long to retry goes straight to the placeholder.
    const std::string long_name = Temp_Path((std::string(220, 'x') + ".tga").c_str());
    ImageSurfaceClass too_long(long_name.c_str());
    EXPECT_EQ(too_long.Get_Width(), MissingTexture::SIZE);
    Remove_File(path);
    Remove_File(dds);
}

} // namespace
