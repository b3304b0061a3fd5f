// Targa files read by the D3DX stand-in: each image type and pixel size, the origin and
// direction bits, colour maps, run-length packets, and files that break a rule refused.
#include "d3dx8/images/image_file.h"
#include "tests/d3dx8/image_file_builders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using d3dximg::ImageFile;
using d3dxtest::Mapped_Targa;
using d3dxtest::Targa;
using d3dxtest::Targa_Header;
using d3dxtest::TargaDesc;

bool Read(const std::string& file, ImageFile* image) {
    return d3dximg::Read_Targa(reinterpret_cast<const BYTE*>(file.data()), file.size(), image);
}

// The pixel bytes of the image, rows top first.
std::string Pixels_Of(const ImageFile& image) {
    return std::string(reinterpret_cast<const char*>(image.pixels.data()), image.pixels.size());
}

TEST(TargaReaderTest, TrueColourAndGreySizesGiveTheirFormats) {
    struct SizeCase {
        uint8_t type, bits, descriptor;
        D3DFORMAT format;
    };
    const SizeCase cases[] = {
        {2, 32, 0x28, D3DFMT_A8R8G8B8}, {2, 32, 0x20, D3DFMT_X8R8G8B8},
        {2, 24, 0x20, D3DFMT_R8G8B8},   {2, 16, 0x21, D3DFMT_A1R5G5B5},
        {2, 16, 0x20, D3DFMT_X1R5G5B5}, {2, 15, 0x20, D3DFMT_X1R5G5B5},
        {3, 8, 0x20, D3DFMT_L8},        {3, 16, 0x28, D3DFMT_A8L8},
    };
    for (const SizeCase& c : cases) {
        const std::string pixels = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
        const size_t bytes = size_t{2} * 2 * ((c.bits + 7) / 8);
        const std::string file =
            Targa_Header(Targa(c.type, 2, 2, c.bits, c.descriptor)) + pixels.substr(0, bytes);
        ImageFile image;
        ASSERT_TRUE(Read(file, &image)) << int(c.type) << "/" << int(c.bits);
        EXPECT_EQ(image.format, c.format);
        EXPECT_EQ(Pixels_Of(image), pixels.substr(0, bytes)) << "bytes keep the file's order";
    }
}

TEST(TargaReaderTest, OriginAndDirectionBitsPlaceTheRows) {
    // File order: a b / c d (first row written first).
    const std::string file_pixels = "abcd";
    const std::pair<uint8_t, std::string> cases[] = {
        {0x20, "abcd"}, // top first, left to right
        {0x00, "cdab"}, // bottom first
        {0x30, "badc"}, // top first, right to left
        {0x10, "dcba"}, // bottom first, right to left
    };
    for (const auto& [descriptor, expected] : cases) {
        ImageFile image;
        ASSERT_TRUE(Read(Targa_Header(Targa(3, 2, 2, 8, descriptor)) + file_pixels, &image));
        EXPECT_EQ(Pixels_Of(image), expected) << "descriptor " << int(descriptor);
    }
}

TEST(TargaReaderTest, ColourMapBecomesAPaletteFromItsFirstIndex) {
    TargaDesc desc = Mapped_Targa(1, 2, 1, 2, 32);
    desc.map_first = 2;
    desc.id = "an image id";
    // Entries 2 and 3 in B, G, R, A order.
    const std::string map = std::string("\x10\x20\x30\x40") + "\x50\x60\x70\x80";
    ImageFile image;
    ASSERT_TRUE(Read(Targa_Header(desc) + map + "\x03\x02", &image));
    EXPECT_EQ(image.format, D3DFMT_P8);
    ASSERT_TRUE(image.has_palette);
    EXPECT_EQ(image.palette[2].peRed, 0x30);
    EXPECT_EQ(image.palette[2].peBlue, 0x10);
    EXPECT_EQ(image.palette[2].peFlags, 0x40);
    EXPECT_EQ(image.palette[3].peGreen, 0x60);
    EXPECT_EQ(image.palette[0].peFlags, 255); // entries outside the map: opaque black
    EXPECT_EQ(Pixels_Of(image), "\x03\x02");
}

TEST(TargaReaderTest, SixteenBitMapEntriesWidenAndCarryTheirAlphaBit) {
    const TargaDesc desc = Mapped_Targa(1, 1, 1, 2, 16, 0x21);
    // 0x7C00: red 31, alpha bit clear; 0x83E0: green 31, alpha bit set.
    ImageFile image;
    ASSERT_TRUE(Read(Targa_Header(desc) + std::string("\x00\x7C\xE0\x83", 4) + "\x01", &image));
    EXPECT_EQ(image.palette[0].peRed, 255);
    EXPECT_EQ(image.palette[0].peFlags, 0);
    EXPECT_EQ(image.palette[1].peGreen, 255);
    EXPECT_EQ(image.palette[1].peFlags, 255);
}

TEST(TargaReaderTest, RunLengthPacketsSpanRows) {
    // 3x2 grey: a run of 4 'r' crossing the first row's end, then 2 raw pixels.
    const std::string runs = std::string("\x83r", 2) + "\x01xy";
    ImageFile image;
    ASSERT_TRUE(Read(Targa_Header(Targa(11, 3, 2, 8, 0x20)) + runs, &image));
    EXPECT_EQ(Pixels_Of(image), "rrrrxy");
    // The same packets for colour-mapped and true-colour images.
    const TargaDesc mapped = Mapped_Targa(9, 3, 2, 256, 24);
    ASSERT_TRUE(Read(Targa_Header(mapped) + std::string(768, '\x11') + runs, &image));
    EXPECT_EQ(Pixels_Of(image), "rrrrxy");
    const std::string colour_runs = std::string("\x83", 1) + "RGB" + "\x01" + "123456";
    ASSERT_TRUE(Read(Targa_Header(Targa(10, 3, 2, 24, 0x20)) + colour_runs, &image));
    EXPECT_EQ(Pixels_Of(image), "RGBRGBRGBRGB123456");
}

TEST(TargaReaderTest, EveryShortenedFileIsRefused) {
    const TargaDesc mapped = Mapped_Targa(9, 4, 4, 4, 24, 0x00);
    const std::string files[] = {
        Targa_Header(Targa(2, 2, 2, 32, 0x28)) + std::string(16, '\x55'),
        Targa_Header(mapped) + std::string(12, '\x22') + std::string("\x8F\x01", 2),
    };
    for (const std::string& whole : files) {
        ImageFile image;
        ASSERT_TRUE(Read(whole, &image));
        for (size_t size = 0; size < whole.size(); ++size) {
            EXPECT_FALSE(Read(whole.substr(0, size), &image)) << size << " bytes";
        }
    }
}

TEST(TargaReaderTest, BrokenHeadersAreRefused) {
    const TargaDesc no_map = Targa(1, 2, 2, 8, 0x20);
    TargaDesc map_too_long = Mapped_Targa(1, 2, 2, 57, 24);
    map_too_long.map_first = 200;
    TargaDesc odd_map_bits = map_too_long;
    odd_map_bits.map_first = 0;
    odd_map_bits.map_bits = 20;
    const std::string pixels(4096, '\0');
    const std::string files[] = {
        Targa_Header(Targa(0, 2, 2, 8, 0x20)) + pixels,  // no image
        Targa_Header(Targa(4, 2, 2, 8, 0x20)) + pixels,  // unknown type
        Targa_Header(Targa(32, 2, 2, 8, 0x20)) + pixels, // compressed forms not handled
        Targa_Header(Targa(2, 2, 2, 8, 0x20)) + pixels,  // 8-bit true colour
        Targa_Header(Targa(3, 2, 2, 24, 0x20)) + pixels, // 24-bit grey
        Targa_Header(Targa(2, 0, 2, 32, 0x20)) + pixels, // no width
        Targa_Header(Targa(2, 2, 2, 32, 0xE0)) + pixels, // interleaved rows
        Targa_Header(no_map) + pixels,
        Targa_Header(map_too_long) + pixels,
        Targa_Header(odd_map_bits) + pixels,
        // A run that goes past the last pixel.
        Targa_Header(Targa(11, 2, 2, 8, 0x20)) + std::string("\x84z", 2),
        "tiny",
    };
    for (const std::string& file : files) {
        ImageFile image;
        EXPECT_FALSE(Read(file, &image));
    }
}

} // namespace
