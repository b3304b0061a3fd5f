// DDS files read by the D3DX stand-in: formats from four-character codes and bit masks, mip
// chains, cube faces, and files that break a rule refused at every length.
#include "d3dx8/images/image_file.h"
#include "tests/d3dx8/image_file_builders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using d3dximg::ImageFile;
using d3dxtest::Dds_Argb;
using d3dxtest::Dds_Four_Cc;
using d3dxtest::Dds_Header;
using d3dxtest::DdsDesc;

// Passes the string's bytes and length straight to Read_Dds and returns its success flag, so a
// test can feed any built file, any prefix of one or any altered copy.
bool Read(const std::string& file, ImageFile* image) {
    return d3dximg::Read_Dds(reinterpret_cast<const BYTE*>(file.data()), file.size(), image);
}

// Copies pitch times the row count that Region_Rows gives for the region's format and height, so
// the string covers the whole stored region including any bytes past each row.
std::string Bytes_Of(const d3dximg::PixelRegion& region) {
    return std::string(reinterpret_cast<const char*>(region.bits),
                       size_t{region.pitch} * d3dximg::Region_Rows(region.format, region.height));
}

// A 4x4 DXT1 image is a single 8-byte block, and the test checks that the reader keeps those bytes
// as stored instead of decoding them.
TEST(DdsReaderTest, Dxt1TextureKeepsItsBlocks) {
    const std::string blocks("\x00\xF8\x1F\x00\xE4\xE4\xE4\xE4", 8);
    const std::string file = Dds_Header(Dds_Four_Cc(4, 4, D3DFMT_DXT1)) + blocks;
    ImageFile image;
    ASSERT_TRUE(Read(file, &image));
    EXPECT_EQ(image.format, D3DFMT_DXT1);
    EXPECT_EQ(image.width, 4u);
    EXPECT_EQ(image.levels, 1u);
    EXPECT_EQ(image.faces, 1u);
    EXPECT_EQ(Bytes_Of(image.Surface(0, 0)), blocks);
}

TEST(DdsReaderTest, MipChainLevelsHalveDownToOnePixel) {
    // 8x2, 4x1, 2x1, 1x1: 16 + 4 + 2 + 1 pixels.
    std::string file = Dds_Header(Dds_Argb(8, 2, 4));
    // Each of the 23 pixel words holds its own index in the pixel data, so the first pixel of a
    // level equals the pixel count of all earlier levels.
    for (uint32_t i = 0; i < 23; ++i) {
        test_bytes::Put32(file, i);
    }
    ImageFile image;
    ASSERT_TRUE(Read(file, &image));
    ASSERT_EQ(image.levels, 4u);
    // Height stops halving at 1 while width goes on: 8x2, 4x1, 2x1, 1x1, which makes four levels.
    const UINT sizes[4][2] = {{8, 2}, {4, 1}, {2, 1}, {1, 1}};
    // These are running totals of earlier levels: 0, then 16, then 16 + 4 = 20, then 20 + 2 = 22.
    const uint32_t first_pixel[4] = {0, 16, 20, 22};
    for (UINT level = 0; level < 4; ++level) {
        const d3dximg::PixelRegion& region = image.Surface(0, level);
        EXPECT_EQ(region.width, sizes[level][0]);
        EXPECT_EQ(region.height, sizes[level][1]);
        uint32_t pixel;
        std::memcpy(&pixel, region.bits, 4);
        EXPECT_EQ(pixel, first_pixel[level]);
    }
}

TEST(DdsReaderTest, CubeMapHasSixFacesEachWithItsChain) {
    ImageFile image;
    ASSERT_TRUE(Read(d3dxtest::Cube_Dds_File(), &image));
    EXPECT_EQ(image.faces, 6u);
    EXPECT_EQ(image.levels, 3u);
    for (UINT face = 0; face < 6; ++face) {
        for (UINT level = 0; level < 3; ++level) {
            uint32_t pixel;
            std::memcpy(&pixel, image.Surface(face, level).bits, 4);
            // The cube file's first pixels are opaque, with the level in the second byte and the
            // face in the lowest, so face 2 at level 1 reads 0xFF000102.
            EXPECT_EQ(pixel, 0xFF000000u | (level << 8) | face);
        }
    }
}

TEST(DdsReaderTest, BitMasksNameTheirFormat) {
    struct MaskCase {
        uint32_t flags, bits, r, g, b, a;
        D3DFORMAT format;
    };
    using namespace d3dxtest;
    // Each row pairs flags, a bit count and four masks with the format the reader must report;
    // D3DFMT_UNKNOWN marks masks that match no format, which Read must refuse.
    const MaskCase cases[] = {
        {DDPF_RGB, 32, 0xFF0000, 0xFF00, 0xFF, 0, D3DFMT_X8R8G8B8},
        {DDPF_RGB, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, D3DFMT_X8R8G8B8}, // alpha not flagged
        {DDPF_RGB, 24, 0xFF0000, 0xFF00, 0xFF, 0, D3DFMT_R8G8B8},
        {DDPF_RGB, 16, 0xF800, 0x07E0, 0x001F, 0, D3DFMT_R5G6B5},
        {DDPF_RGB, 16, 0x7C00, 0x03E0, 0x001F, 0, D3DFMT_X1R5G5B5},
        {DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0x7C00, 0x03E0, 0x001F, 0x8000, D3DFMT_A1R5G5B5},
        {DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0x0F00, 0x00F0, 0x000F, 0xF000, D3DFMT_A4R4G4B4},
        {DDPF_LUMINANCE, 8, 0xFF, 0, 0, 0, D3DFMT_L8},
        {DDPF_LUMINANCE | DDPF_ALPHAPIXELS, 16, 0xFF, 0, 0, 0xFF00, D3DFMT_A8L8},
        {DDPF_ALPHA, 8, 0, 0, 0, 0xFF, D3DFMT_A8},
        {DDPF_BUMPDUDV, 16, 0xFF, 0xFF00, 0, 0, D3DFMT_V8U8},
        {DDPF_RGB, 16, 0xF000, 0x0F00, 0x00F0, 0, D3DFMT_UNKNOWN},
    };
    for (const MaskCase& c : cases) {
        DdsDesc desc;
        desc.format_flags = c.flags;
        desc.bit_count = c.bits;
        desc.masks[0] = c.r;
        desc.masks[1] = c.g;
        desc.masks[2] = c.b;
        desc.masks[3] = c.a;
        // The pixel data is sized as 4x4 pixels at the case's depth, so 16 bits gives 4 * 4 * 16 /
        // 8 = 32 bytes.
        const std::string file = Dds_Header(desc) + std::string(4 * 4 * c.bits / 8, '\x7F');
        ImageFile image;
        // The streamed format names the failing case in the test output.
        EXPECT_EQ(Read(file, &image), c.format != D3DFMT_UNKNOWN) << "masks of " << c.format;
        if (c.format != D3DFMT_UNKNOWN) {
            EXPECT_EQ(image.format, c.format);
        }
    }
}

TEST(DdsReaderTest, PaletteFileBringsItsEntries) {
    DdsDesc desc;
    desc.format_flags = d3dxtest::DDPF_PALETTEINDEXED8;
    desc.bit_count = 8;
    std::string palette;
    // Entry i holds the bytes i, 255 - i, 7 and 200, so entry 3 must read back as red 3, green 252
    // and flags 200.
    for (int i = 0; i < 256; ++i) {
        palette += {char(i), char(255 - i), char(7), char(200)};
    }
    // 256 four-byte entries follow the header, then 16 index bytes, one for each pixel.
    const std::string file = Dds_Header(desc) + palette + std::string(16, '\x03');
    ImageFile image;
    ASSERT_TRUE(Read(file, &image));
    EXPECT_EQ(image.format, D3DFMT_P8);
    ASSERT_TRUE(image.has_palette);
    EXPECT_EQ(image.palette[3].peRed, 3);
    EXPECT_EQ(image.palette[3].peGreen, 252);
    EXPECT_EQ(image.palette[3].peFlags, 200);
}

TEST(DdsReaderTest, EveryShortenedFileIsRefused) {
    const std::string whole = d3dxtest::Cube_Dds_File();
    ImageFile image;
    // Every prefix, from empty up to one byte short, must fail, so the header, each face and each
    // level are all checked against the length.
    for (size_t size = 0; size < whole.size(); ++size) {
        EXPECT_FALSE(Read(whole.substr(0, size), &image)) << size << " bytes";
    }
    // Bytes past the last level do not make the file invalid.
    EXPECT_TRUE(Read(whole + "trailing bytes", &image));
}

TEST(DdsReaderTest, BrokenDescriptionsAreRefused) {
    // Starts from a valid 4x4 DXT5 description and applies one change; the 64 * 16 bytes of zero
    // data mean each refusal comes from the description, not from a short file.
    const auto with = [](auto change) {
        DdsDesc desc = Dds_Four_Cc(4, 4, D3DFMT_DXT5);
        change(desc);
        return Dds_Header(desc) + std::string(64 * 16, '\0');
    };
    std::string bad_magic = with([](DdsDesc&) {});
    // Byte 3 is the last of the four leading magic bytes.
    bad_magic[3] = 'X';
    std::string bad_size = with([](DdsDesc&) {});
    // Byte 4 is the first byte after the magic, where the header's size field starts.
    bad_size[4] = 100;
    const std::string files[] = {
        bad_magic,
        bad_size,
        with([](DdsDesc& s) { s.width = 0; }),
        with([](DdsDesc& s) { s.height = 20000; }),
        with([](DdsDesc& s) { s.mip_count = 4; }),                // a 4x4 chain has 3 levels
        with([](DdsDesc& s) { s.caps2 = 0x200 | 0x400; }),        // one cube face only
        with([](DdsDesc& s) { s.caps2 = 0x200000; }),             // volume
        with([](DdsDesc& s) { s.four_cc = 0x31545844 + 0x100; }), // an unknown code
        with([](DdsDesc& s) {
            // The cube's faces become 8 by 4, which are not square.
            s.width = 8;
            s.caps2 = d3dxtest::DDSCAPS2_CUBEMAP_ALL_FACES;
        }),
        "garbage that is not an image at all",
    };
    for (const std::string& file : files) {
        // A fresh ImageFile is used for each file, so no earlier result carries over.
        ImageFile image;
        EXPECT_FALSE(Read(file, &image));
    }
}

} // namespace
