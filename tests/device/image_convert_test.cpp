/*
 * Tests Convert_Image, Copy_Level_And_Halve and Halve_Image_A8R8G8B8, which move pixels between
 * texture formats, resample between sizes, apply an HSV shift and build the next smaller level.
 * Pixels pass through an ARGB word: a reader per source format unpacks into it and a writer per
 * destination format packs it, and a format without a reader or writer leaves the destination
 * untouched. With the next-level flag set and equal sizes, the halved level is written back into
 * the source buffer. Most checks convert one pixel into a buffer pre-filled with 0xAB, so any byte
 * left unwritten shows as 0xAB.
 */
#include "bytes/byte_order.h"
#include "device/images/convert_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

const Float3Class NO_SHIFT(0.0f, 0.0f, 0.0f);
using Bytes = std::vector<uint8_t>;

// Reads the buffer as 32-bit words through ByteOrder, so the bytes 0x78 0x56 0x34 0x12 read as
// 0x12345678.
std::vector<uint32_t> Words(const Bytes& bytes) {
    std::vector<uint32_t> words(bytes.size() / 4);
    for (size_t i = 0; i < words.size(); ++i) {
        words[i] = ByteOrder::Get_U32(bytes.data() + 4 * i);
    }
    return words;
}

Bytes From_Words(const std::vector<uint32_t>& words) {
    Bytes bytes(words.size() * 4);
    for (size_t i = 0; i < words.size(); ++i) {
        ByteOrder::Put_U32(bytes.data() + 4 * i, words[i]);
    }
    return bytes;
}

// Converts a one-pixel image.
Bytes Convert_Pixel(Bytes source, TextureFormatType source_format, TextureFormatType format,
                    const uint8_t* palette = nullptr, int entry_bytes = 0,
                    const Float3Class& shift = NO_SHIFT) {
    // 0xAB marks bytes the conversion did not write, and all four bytes are compared, so a writer
    // that writes too many bytes also fails.
    Bytes out(4, 0xAB);
    // A 1 x 1 image with a pitch of 4 on both sides and no next level.
    Convert_Image(out.data(), 1, 1, 4, format, source.data(), 1, 1, 4, source_format, palette,
                  entry_bytes, false, shift);
    return out;
}

TEST(ImageConvertTest, EverySourceReaderGivesItsArgbWord) {
    const uint8_t palette3[] = {0, 0, 0, 0x10, 0x20, 0x30};          // entry 1: b, g, r
    const uint8_t palette4[] = {0, 0, 0, 0, 0x10, 0x20, 0x30, 0x40}; // entry 1: b, g, r, a
    // R5G6B5 0xFFFF widens each field by shifting left, so 5 bits give 0xF8 and 6 bits give 0xFC
    // rather than 0xFF. A1R5G5B5 takes its alpha from the top bit alone, all or nothing. Readers
    // without alpha give opaque 0xFF, while X8R8G8B8 passes its top byte through.
    struct Row {
        TextureFormatType format;
        Bytes pixel;
        uint32_t argb;
        const uint8_t* palette;
        int entry_bytes;
    } rows[] = {
        {TF_R8G8B8, {0x01, 0x02, 0x03}, 0xFF030201, nullptr, 0},
        {TF_A8R8G8B8, {0x78, 0x56, 0x34, 0x12}, 0x12345678, nullptr, 0},
        {TF_X8R8G8B8, {0x78, 0x56, 0x34, 0x12}, 0x12345678, nullptr, 0},
        {TF_R5G6B5, {0xFF, 0xFF}, 0xFFF8FCF8, nullptr, 0},
        {TF_R5G6B5, {0x1F, 0x00}, 0xFF0000F8, nullptr, 0},
        {TF_A1R5G5B5, {0xFF, 0x7F}, 0x00F8F8F8, nullptr, 0},
        {TF_A1R5G5B5, {0x00, 0x80}, 0xFF000000, nullptr, 0},
        {TF_A4R4G4B4, {0x34, 0x12}, 0x10203040, nullptr, 0},
        {TF_R3G3B2, {0xFF}, 0xFFE0E0C0, nullptr, 0},
        {TF_R3G3B2, {0x1C}, 0xFF00E000, nullptr, 0},
        {TF_A8, {0x80}, 0x80000000, nullptr, 0},
        {TF_L8, {0x40}, 0xFF404040, nullptr, 0},
        {TF_P8, {0x01}, 0xFF302010, palette3, 3},
        {TF_P8, {0x01}, 0x40302010, palette4, 4},
    };
    for (const Row& row : rows) {
        Bytes source = row.pixel;
        // Each pixel is padded to four bytes, the one-pixel buffer that Convert_Pixel hands over
        // as the source.
        source.resize(4);
        EXPECT_EQ(
            Words(Convert_Pixel(source, row.format, TF_A8R8G8B8, row.palette, row.entry_bytes))[0],
            row.argb)
            << Texture_Format_Row(row.format).Name << " " << int(row.pixel[0]);
    }
    // No reader: nothing is written.
    const TextureFormatType unread[] = {TF_X1R5G5B5, TF_A8R3G3B2, TF_X4R4G4B4, TF_A8P8,
                                        TF_A8L8,     TF_A4L4,     TF_U8V8,     TF_DXT1};
    for (TextureFormatType format : unread) {
        EXPECT_EQ(Convert_Pixel({1, 2, 3, 4}, format, TF_A8R8G8B8), Bytes(4, 0xAB))
            << Texture_Format_Row(format).Name;
    }
    // A P8 source needs a palette with 3 or 4 bytes per entry; an entry size of 2, or no palette
    // at all, writes nothing.
    EXPECT_EQ(Convert_Pixel({1, 0, 0, 0}, TF_P8, TF_A8R8G8B8, palette3, 2), Bytes(4, 0xAB));
    EXPECT_EQ(Convert_Pixel({1, 0, 0, 0}, TF_P8, TF_A8R8G8B8), Bytes(4, 0xAB));
}

TEST(ImageConvertTest, EveryDestinationWriterPacksTheWord) {
    // The word 0x80C06030 holds alpha 0x80, red 0xC0, green 0x60 and blue 0x30. Each writer keeps
    // the top bits of each channel, and L8 gets 0x70, the mean of the three colour channels.
    const Bytes source = From_Words({0x80C06030});
    struct Row {
        TextureFormatType format;
        Bytes bytes; // written bytes; the rest stay 0xAB
    } rows[] = {
        {TF_R8G8B8, {0x30, 0x60, 0xC0}},
        {TF_A8R8G8B8, {0x30, 0x60, 0xC0, 0x80}},
        {TF_X8R8G8B8, {0x30, 0x60, 0xC0, 0x80}},
        {TF_R5G6B5, {0x06, 0xC3}},   // 11000 011000 00110
        {TF_A1R5G5B5, {0x86, 0xE1}}, // 1 11000 01100 00110
        {TF_A4R4G4B4, {0x63, 0x8C}},
        {TF_R3G3B2, {0xCC}}, // 110 011 00
        {TF_A8, {0x80}},
        {TF_L8, {0x70}},
        {TF_X1R5G5B5, {}},
        {TF_P8, {}},
        {TF_A8L8, {}},
        {TF_DXT1, {}},
    };
    for (const Row& row : rows) {
        Bytes wanted = row.bytes;
        wanted.resize(4, 0xAB);
        EXPECT_EQ(Convert_Pixel(source, TF_A8R8G8B8, row.format), wanted)
            << Texture_Format_Row(row.format).Name;
    }
    // A1R5G5B5 keeps any alpha as opaque.
    EXPECT_EQ(Convert_Pixel(From_Words({0x01000000}), TF_A8R8G8B8, TF_A1R5G5B5)[1], 0x80);
}

TEST(ImageConvertTest, A8ImagesKeepTheirValues) {
    const Bytes values = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // Same-sized A8 images are copied byte for byte whether or not the flag is set.
    for (bool next_level : {false, true}) {
        Bytes source = values;
        Bytes out(16, 0);
        Convert_Image(out.data(), 4, 4, 4, TF_A8, source.data(), 4, 4, 4, TF_A8, nullptr, 0,
                      next_level, NO_SHIFT);
        EXPECT_EQ(out, values) << next_level;
        if (next_level) {
            // The next level is each block's top-left pixel, written into the source.
            EXPECT_EQ(source[0], 1);
            EXPECT_EQ(source[1], 3);
            // The 2 x 2 next level keeps the source pitch of 4, so its second row starts at byte
            // 4.
            EXPECT_EQ(source[4], 9);
            EXPECT_EQ(source[5], 11);
        } else {
            EXPECT_EQ(source, values);
        }
    }
    // A8 into A8R8G8B8 puts the value in the alpha byte with zero colour, so 0x80 becomes
    // 0x80000000.
    Bytes source = {0x80, 0x00};
    Bytes out(8, 0);
    Convert_Image(out.data(), 2, 1, 8, TF_A8R8G8B8, source.data(), 2, 1, 2, TF_A8, nullptr, 0,
                  false, NO_SHIFT);
    EXPECT_EQ(Words(out), (std::vector<uint32_t>{0x80000000, 0}));
}

TEST(ImageConvertTest, DifferentSizesSampleTheNearestPixel) {
    // The expected pixels are those at source column x * source width / width, rounded down: 4 to
    // 2 picks columns 0 and 2, 2 to 4 repeats each pixel twice, and 3 to 2 picks columns 0 and 1.
    struct Row {
        uint32_t source_width, source_height, width, height;
        std::vector<uint32_t> source, wanted;
    } rows[] = {
        {4, 2, 2, 1, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 2}},
        {2, 2, 4, 4, {1, 2, 3, 4}, {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}},
        {3, 1, 2, 1, {7, 8, 9}, {7, 8}},
    };
    for (const Row& row : rows) {
        for (TextureFormatType format : {TF_A8R8G8B8, TF_X8R8G8B8}) {
            Bytes source = From_Words(row.source);
            Bytes out(row.wanted.size() * 4, 0);
            // The flag is ignored when the sizes differ.
            Convert_Image(out.data(), row.width, row.height, int(row.width * 4), format,
                          source.data(), row.source_width, row.source_height,
                          int(row.source_width * 4), TF_A8R8G8B8, nullptr, 0, true, NO_SHIFT);
            EXPECT_EQ(Words(out), row.wanted) << row.source_width << "->" << row.width;
            // The source is left as it was, so no next level is written when the sizes differ.
            EXPECT_EQ(Words(source), row.source);
        }
    }
}

TEST(ImageConvertTest, NextLevelOfWordImagesIsTheAverage) {
    for (uint32_t side : {4u, 5u}) {
        std::vector<uint32_t> pixels(side * side);
        for (uint32_t i = 0; i < pixels.size(); ++i) {
            // Pixel i holds 0x04040404 x (i + 1), so each channel is 4 (i + 1), at most 100 for 25
            // pixels, with no carry between bytes.
            pixels[i] = 0x04040404u * (i + 1);
        }
        Bytes source = From_Words(pixels);
        Bytes out(pixels.size() * 4, 0xAB);
        Convert_Image(out.data(), side, side, int(side * 4), TF_A8R8G8B8, source.data(), side, side,
                      int(side * 4), TF_A8R8G8B8, nullptr, 0, true, NO_SHIFT);
        const std::vector<uint32_t> written = Words(out);
        const std::vector<uint32_t> next = Words(source);
        // With the flag set, only the even part of an odd-sized image is converted: a 5 x 5 image
        // writes its first 4 x 4 pixels and leaves the last row and column untouched.
        for (uint32_t y = 0; y < side; ++y) {
            for (uint32_t x = 0; x < side; ++x) {
                const bool lost = x == 4 || y == 4; // a 5x5 image's last row and column
                EXPECT_EQ(written[y * side + x], lost ? 0xABABABABu : pixels[y * side + x])
                    << side << ": " << x << "," << y;
            }
        }
        for (uint32_t y = 0; y < 2; ++y) {
            for (uint32_t x = 0; x < 2; ++x) {
                // top is the index of each 2 x 2 block's top-left pixel. Since channels are 4 (k +
                // 1), the factor 4 cancels the division by four, leaving the sum of k + 1: for
                // side 4 and the first block that is 1 + 2 + 5 + 6 = 14 per channel.
                const uint32_t top = 2 * y * side + 2 * x;
                // Each channel of pixel i is 4 (i + 1).
                const uint32_t average =
                    0x01010101u * (top + 1 + top + 2 + top + side + 1 + top + side + 2);
                EXPECT_EQ(next[y * side + x], average) << side << ": " << x << "," << y;
            }
        }
        // Rows after the first two keep the image.
        EXPECT_EQ(next[2 * side], pixels[2 * side]);
    }
}

TEST(ImageConvertTest, ThinImagesWithTheFlagAreConvertedWhole) {
    // With a width or height of 1 no 2 x 2 block fits, so the flag produces no next level.
    for (auto [width, height] : {std::pair{1u, 4u}, std::pair{4u, 1u}}) {
        const std::vector<uint32_t> pixels = {0x11111111, 0x22222222, 0x33333333, 0x44444444};
        Bytes source = From_Words(pixels);
        Bytes out(16, 0);
        Convert_Image(out.data(), width, height, int(width * 4), TF_A8R8G8B8, source.data(), width,
                      height, int(width * 4), TF_A8R8G8B8, nullptr, 0, true, NO_SHIFT);
        EXPECT_EQ(Words(out), pixels) << width;
        EXPECT_EQ(Words(source), pixels) << "no next level";
    }
}

TEST(ImageConvertTest, ShiftIsAppliedPerPixelAndKeepsAlpha) {
    const Float3Class hue(120.0f, 0.0f, 0.0f);
    // Alpha 0x80 survives the shift; only the colour turns from red to green.
    EXPECT_EQ(Words(Convert_Pixel(From_Words({0x80FF0000}), TF_A8R8G8B8, TF_A8R8G8B8, nullptr, 0,
                                  hue))[0],
              0x8000FF00u);
    // R5G6B5 red 0xF800 reads as red 0xF8 and turns into green 0xF8.
    EXPECT_EQ(Words(Convert_Pixel({0x00, 0xF8}, TF_R5G6B5, TF_A8R8G8B8, nullptr, 0, hue))[0],
              0xFF00F800u);
    // The next level of a word image is made from shifted pixels.
    Bytes source = From_Words({0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000});
    Bytes out(16, 0);
    Convert_Image(out.data(), 2, 2, 8, TF_A8R8G8B8, source.data(), 2, 2, 8, TF_A8R8G8B8, nullptr, 0,
                  true, hue);
    EXPECT_EQ(Words(out)[3], 0xFF00FF00u);
    EXPECT_EQ(Words(source)[0], 0xFC00FC00u); // four quarters, each losing its low bits
}

TEST(ImageConvertTest, BumpMapsFollowTheBrightness) {
    struct Row {
        const char* what;
        std::vector<uint8_t> source; // L8, 3x3
        uint32_t x, y;
        int du, dv, l;
    } rows[] = {
        {"flat", {100, 100, 100, 100, 100, 100, 100, 100, 100}, 1, 1, 0, 0, 63},
        {"black", {0, 0, 0, 0, 1, 0, 0, 0, 0}, 1, 1, 0, 0, 127},
        {"slope right", {10, 20, 30, 10, 20, 30, 10, 20, 30}, 1, 1, -20, 0, 63},
        {"slope down", {10, 10, 10, 20, 20, 20, 30, 30, 30}, 1, 1, 0, 20, 63},
        {"valley", {50, 10, 30, 50, 10, 30, 50, 10, 30}, 1, 1, 40, 0, 63},
        {"left edge", {10, 20, 30, 10, 20, 30, 10, 20, 30}, 0, 0, -10, 0, 63},
        {"bottom edge", {10, 10, 10, 20, 20, 20, 30, 30, 30}, 2, 2, 0, 10, 63},
    };
    for (const Row& row : rows) {
        // The brightness of an L8 pixel is its value.
        Bytes source = row.source;
        Bytes u8v8(9 * 2, 0), x8l8(9 * 4, 0), l6v5u5(9 * 2, 0);
        // The U8V8 call passes the next-level flag and a hue shift, yet its deltas must equal the
        // unshifted X8L8V8U8 ones and the source must stay unchanged.
        Convert_Image(u8v8.data(), 3, 3, 6, TF_U8V8, source.data(), 3, 3, 3, TF_L8, nullptr, 0,
                      true, Float3Class(90, 0, 0));
        Convert_Image(x8l8.data(), 3, 3, 12, TF_X8L8V8U8, source.data(), 3, 3, 3, TF_L8, nullptr, 0,
                      false, NO_SHIFT);
        Convert_Image(l6v5u5.data(), 3, 3, 6, TF_L6V5U5, source.data(), 3, 3, 3, TF_L8, nullptr, 0,
                      false, NO_SHIFT);
        EXPECT_EQ(source, row.source) << row.what;
        const size_t at = row.y * 3 + row.x;
        EXPECT_EQ(int8_t(u8v8[2 * at]), row.du) << row.what;
        EXPECT_EQ(int8_t(u8v8[2 * at + 1]), row.dv) << row.what;
        EXPECT_EQ(int8_t(x8l8[4 * at]), row.du) << row.what;
        EXPECT_EQ(int8_t(x8l8[4 * at + 1]), row.dv) << row.what;
        EXPECT_EQ(x8l8[4 * at + 2], row.l) << row.what;
        EXPECT_EQ(x8l8[4 * at + 3], 0) << row.what;
        // L6V5U5 keeps the top 6 bits of l and the top 5 bits of each signed delta; for du = -20,
        // -20 >> 3 is -3, and & 31 gives 29.
        const uint16_t packed =
            ((row.l & 0xFC) << 8) | (((row.dv >> 3) & 31) << 5) | ((row.du >> 3) & 31);
        EXPECT_EQ(ByteOrder::Get_U16(l6v5u5.data() + 2 * at), packed) << row.what;
    }
    // A source smaller than the destination, or a P8 source, is not read.
    Bytes source(4, 10);
    Bytes out(9 * 2, 0xAB);
    Convert_Image(out.data(), 3, 3, 6, TF_U8V8, source.data(), 2, 2, 2, TF_L8, nullptr, 0, false,
                  NO_SHIFT);
    const uint8_t palette[256 * 4] = {};
    // This call is 2 x 2 to 2 x 2 with a palette, so only the P8 source keeps it from writing.
    Convert_Image(out.data(), 2, 2, 6, TF_U8V8, source.data(), 2, 2, 2, TF_P8, palette, 4, false,
                  NO_SHIFT);
    EXPECT_EQ(out, Bytes(out.size(), 0xAB));
}

TEST(ImageConvertTest, CopyLevelAndHalveWritesTheLevelAndItsAverages) {
    // The 4 x 2 level halves to 2 x 1: the first block's channels 0x00, 0x04, 0x08 and 0x0C
    // average to 0x06, and 0x10 through 0x40 average to 0x28.
    const std::vector<uint32_t> pixels = {0x00000000, 0x04040404, 0x10101010, 0x20202020,
                                          0x08080808, 0x0C0C0C0C, 0x30303030, 0x40404040};
    Bytes source = From_Words(pixels);
    Bytes level(32, 0), next(8, 0);
    Copy_Level_And_Halve(4, 2, level.data(), 16, TF_A8R8G8B8, source.data(), 16, TF_A8R8G8B8,
                         next.data(), 8, NO_SHIFT);
    EXPECT_EQ(Words(level), pixels);
    EXPECT_EQ(Words(next), (std::vector<uint32_t>{0x06060606, 0x28282828}));

    // Other formats convert on the way; the average is written in the destination format.
    Bytes r5g6b5 = {0x00, 0xF8, 0x00, 0xF8, 0x00, 0xF8, 0x00, 0xF8}; // red, 2x2
    Bytes a4(8, 0), a4_next(2, 0);
    Copy_Level_And_Halve(2, 2, a4.data(), 4, TF_A4R4G4B4, r5g6b5.data(), 4, TF_R5G6B5,
                         a4_next.data(), 2, NO_SHIFT);
    EXPECT_EQ(a4, (Bytes{0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF}));
    EXPECT_EQ(a4_next, (Bytes{0x00, 0xFF}));

    // In place: the source is the destination.
    Bytes same = From_Words(pixels);
    Copy_Level_And_Halve(4, 2, same.data(), 16, TF_A8R8G8B8, same.data(), 16, TF_A8R8G8B8,
                         next.data(), 8, NO_SHIFT);
    EXPECT_EQ(Words(same), pixels);

    // Below two rows, and P8 sources, nothing happens.
    Bytes untouched(8, 0xAB);
    // A height of 1 and a P8 source both leave both output buffers untouched.
    Copy_Level_And_Halve(2, 1, untouched.data(), 8, TF_A8R8G8B8, source.data(), 16, TF_A8R8G8B8,
                         untouched.data(), 8, NO_SHIFT);
    Copy_Level_And_Halve(2, 2, untouched.data(), 2, TF_A8, source.data(), 16, TF_P8,
                         untouched.data(), 2, NO_SHIFT);
    EXPECT_EQ(untouched, Bytes(8, 0xAB));
}

TEST(ImageConvertTest, HalvingRoundsTheSizeUp) {
    std::vector<uint32_t> pixels(16);
    for (uint32_t i = 0; i < 16; ++i) {
        pixels[i] = 0x04040404u * i;
    }
    const Bytes source = From_Words(pixels);
    Bytes out(2 * 2 * 4 + 4, 0xAB);
    // The 3 x 3 source halves to 2 x 2, rounding up, with an output pitch of 8 bytes, and the
    // fifth word shows nothing past them is written. The first word averages pixels 0, 1, 4 and 5
    // of the 16-byte-pitch source, whose channels 0, 4, 16 and 20 give 40 / 4 = 0x0A.
    Halve_Image_A8R8G8B8(out.data(), 8, source.data(), 16, 3, 3);
    EXPECT_EQ(Words(out),
              (std::vector<uint32_t>{0x0A0A0A0A, 0x12121212, 0x2A2A2A2A, 0x32323232, 0xABABABAB}));
}

} // namespace
