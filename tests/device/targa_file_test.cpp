// Targa files read and written by the engine: each image type, orientation, swap, the
// run-length packet rules, the extension area and footer, and the files that are refused.
#include "device/targa/targa_file.h"
#include "support/temp_dir.h"
#include "targa_file_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using targatest::Footer;
using targatest::Header;
using targatest::Image;
using targatest::Mapped;
using targatest::TargaDesc;

// Both load flags together, for tests that check the image and the colour map after one Load.
constexpr int32_t OK = TargaFileClass::TGA_OK;
constexpr int32_t LOAD_ALL = TargaFileClass::TGA_LOAD_IMAGE | TargaFileClass::TGA_LOAD_PALETTE;

// Copies the first size bytes of the loaded image, so size must not exceed what the image holds
// and the image pointer must be set.
std::string Bytes_Of(const TargaFileClass& targa, size_t size) {
    return std::string(static_cast<const char*>(targa.Get_Image()), size);
}

// Each test works in its own temporary directory, and Write always passes the same name,
// image.tga.
class TargaFileTest : public ::testing::Test {
protected:
    std::string Write(const std::string& bytes) { return Dir.Write("image.tga", bytes); }
    vn::test::TempDir Dir;
};

// Each case is saved with the version 2 footer and loaded without swap. The image, and the colour
// map where the case gives one, must come back as listed, and Load must leave the file closed. In
// the run-length true colour case, header 0x81 is a run of two "xyz" pixels and header 0x00 is a
// raw packet of one pixel "abc", which gives "xyzxyzabc".
TEST_F(TargaFileTest, ReadsEveryImageTypeItOffers) {
    struct Case {
        const char* what;
        TargaDesc desc;
        std::string body;   // colour map and image data as in the file
        std::string pixels; // the image in memory afterwards
        std::string palette;
    };
    // Two 24-bit colour map entries of three bytes each.
    const std::string map = "\x01\x02\x03\x04\x05\x06";
    const Case cases[] = {
        {"mapped", Mapped(1, 2, 1, 0, 2, 24), map + "\x01\x00"s, "\x01\x00"s, map},
        {"true colour 24", Image(2, 2, 1, 24), "abcdef", "abcdef", ""},
        {"true colour 32", Image(2, 1, 1, 32), "abcd", "abcd", ""},
        {"true colour 16", Image(2, 2, 1, 16), "abcd", "abcd", ""},
        {"grey", Image(3, 3, 1, 8), "xyz", "xyz", ""},
        {"run-length mapped", Mapped(9, 3, 1, 0, 2, 24), map + "\x82\x01", "\x01\x01\x01", map},
        {"run-length true colour", Image(10, 3, 1, 24), "\x81xyz\x00"s + "abc", "xyzxyzabc", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write(targatest::File(c.desc, c.body));
        TargaFileClass targa;
        ASSERT_EQ(targa.Load(path.c_str(), LOAD_ALL, false), OK);
        EXPECT_EQ(Bytes_Of(targa, c.pixels.size()), c.pixels);
        // Cases without a colour map leave the palette unchecked rather than expecting it to be
        // null.
        if (!c.palette.empty()) {
            ASSERT_NE(targa.Get_Palette(), nullptr);
            EXPECT_EQ(std::string(static_cast<const char*>(targa.Get_Palette()), c.palette.size()),
                      c.palette);
        }
        // Load opens and closes the file itself, whether or not it succeeds.
        EXPECT_FALSE(targa.Is_File_Open());
    }
}

// The packet is well formed (0x81 is a run of two pixels of 7), so the refusal comes from image
// type 11 alone.
TEST_F(TargaFileTest, GreyRunLengthIsNotSupported) {
    const std::string path = Write(targatest::File(Image(11, 2, 1, 8), "\x81\x07"));
    TargaFileClass targa;
    EXPECT_EQ(targa.Load(path.c_str(), LOAD_ALL, false), TargaFileClass::TGA_ERROR_UNSUPPORTED);
}

// The header built here includes the five identification bytes, so Load must skip them by their
// stated length before it reads "pq".
TEST_F(TargaFileTest, IdentificationFieldIsSkipped) {
    TargaDesc desc = Image(3, 2, 1, 8);
    desc.id = "ident";
    const std::string path = Write(targatest::File(desc, "pq"));
    TargaFileClass targa;
    ASSERT_EQ(targa.Load(path.c_str(), LOAD_ALL, false), OK);
    EXPECT_EQ(Bytes_Of(targa, 2), "pq");
}

// Bit 0x10 means right to left and bit 0x20 means top row first. Take 0x30: reversing the rows
// gives "def","abc", and reversing each row then gives "fedcba".
TEST_F(TargaFileTest, OrientationBitsGiveBottomRowFirstLeftToRight) {
    // A 3 x 2 grey image: the file's first row "abc", second "def".
    struct Case {
        uint8_t descriptor;
        const char* memory;
    };
    const Case cases[] = {
        {0x00, "abcdef"}, // bottom row first already
        {0x10, "cbafed"}, // right to left
        {0x20, "defabc"}, // top row first
        {0x30, "fedcba"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.descriptor));
        const std::string path = Write(targatest::File(Image(3, 3, 2, 8, c.descriptor), "abcdef"));
        TargaFileClass targa;
        ASSERT_EQ(targa.Load(path.c_str(), LOAD_ALL, false), OK);
        EXPECT_EQ(Bytes_Of(targa, 6), c.memory);
        // After Load the orientation bits are cleared, because the image in memory is always
        // bottom row first and left to right.
        EXPECT_EQ(targa.Get_Header().ImageDescriptor & 0x30, 0);
    }
}

// The file stores its rows top first (0x20). Once Open has read the header and that bit is cleared
// in the held header, Load is expected to act on the changed bit and return the rows as stored,
// with no flip.
TEST_F(TargaFileTest, InvertingTheRowBitAfterOpenKeepsTheFileRowOrder) {
    const std::string path = Write(targatest::File(Image(2, 1, 2, 24, 0x20), "abcdef"));
    TargaFileClass targa;
    ASSERT_EQ(targa.Open(path.c_str(), TargaFileClass::TGA_READ), OK);
    targa.Get_Header().ImageDescriptor ^= TargaFileClass::TGA_TOP_TO_BOTTOM;
    ASSERT_EQ(targa.Load(path.c_str(), TargaFileClass::TGA_LOAD_IMAGE, false), OK);
    EXPECT_EQ(Bytes_Of(targa, 6), "abcdef");
}

// Swap reverses the bytes within each 24-bit or 32-bit pixel, and that includes pixels expanded
// from a run packet. 16-bit and 8-bit images are left as stored even when swap is asked for.
TEST_F(TargaFileTest, SwapReversesTrueColourPixelBytes) {
    struct Case {
        TargaDesc desc;
        std::string body;
        bool swap;
        std::string memory;
    };
    const Case cases[] = {
        {Image(2, 1, 1, 24), "\x0A\x14\x1E", true, "\x1E\x14\x0A"},
        {Image(2, 1, 1, 24), "\x0A\x14\x1E", false, "\x0A\x14\x1E"},
        {Image(2, 1, 1, 32), "BGRA", true, "ARGB"},
        {Image(10, 2, 1, 24), "\x81\x0A\x14\x1E", true, "\x1E\x14\x0A\x1E\x14\x0A"},
        {Image(2, 1, 1, 16), "ab", true, "ab"}, // 16 bits stay as they are
        {Image(3, 3, 1, 8), "abc", true, "abc"},
    };
    for (const Case& c : cases) {
        // The trace label is the expected bytes, which may not print readably.
        SCOPED_TRACE(c.memory);
        const std::string path = Write(targatest::File(c.desc, c.body));
        TargaFileClass targa;
        ASSERT_EQ(targa.Load(path.c_str(), TargaFileClass::TGA_LOAD_IMAGE, c.swap), OK);
        EXPECT_EQ(Bytes_Of(targa, c.memory.size()), c.memory);
    }
}

// Entries are placed at first index times entry size. Here that is 3 × 2 = 6 bytes into the
// palette, so the two entries sit at bytes 6 to 9.
TEST_F(TargaFileTest, ColourMapGoesAtItsFirstIndex) {
    const std::string map = "\x11\x12\x21\x22"; // two 16-bit entries from index 3
    const std::string path = Write(targatest::File(Mapped(1, 1, 1, 3, 2, 16), map + "\x04"));
    TargaFileClass targa;
    ASSERT_EQ(targa.Load(path.c_str(), LOAD_ALL, false), OK);
    const auto* palette = static_cast<const char*>(targa.Get_Palette());
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(std::string(palette + 6, 4), map);
}

// The packets a 24-bit image of the given pixels is saved as.
std::string Saved_Packets(vn::test::TempDir& dir, const std::vector<uint32_t>& pixels) {
    // The low byte of each value is pushed last, so a value below 256 ends up in the third byte of
    // the pixel in memory.
    std::vector<uint8_t> image;
    for (uint32_t pixel : pixels) {
        // Red, green, blue in memory; the file holds them reversed.
        image.push_back(uint8_t(pixel >> 16));
        image.push_back(uint8_t(pixel >> 8));
        image.push_back(uint8_t(pixel));
    }
    TargaFileClass targa;
    TGAHeader& header = targa.Get_Header();
    header.ImageType = TargaFileClass::TGA_TRUE_COLOR;
    header.Width = int16_t(pixels.size());
    header.Height = 1;
    header.PixelDepth = 24;
    targa.Set_Image(image.data(), image.size());
    const std::string path = dir.File("rle.tga");
    const int32_t flags = TargaFileClass::TGA_SAVE_IMAGE | TargaFileClass::TGA_SAVE_RLE;
    EXPECT_EQ(targa.Save(path.c_str(), flags, false), OK);
    // Saving with run-length encoding changes the held header's type from true colour to
    // run-length true colour.
    EXPECT_EQ(targa.Get_Header().ImageType, TargaFileClass::TGA_RLE_TRUE_COLOR);
    const std::string file = vn::test::TempDir::Read(path);
    // Byte 2 of the file is the image type field of the header.
    EXPECT_EQ(file[2], char(TargaFileClass::TGA_RLE_TRUE_COLOR));
    // The packets lie between the 18-byte header, which has no identification field here, and the
    // 26-byte footer. No extension area is written because Save was called with false.
    return file.substr(18, file.size() - 18 - 26);
}

// Packet headers and the pixel each carries (first pixel only), as "hh:pixel " text.
std::string Describe(const std::string& packets) {
    // Assumes 24-bit pixels and well-formed packets; it reads the byte after each header without
    // checking the length.
    std::string text;
    size_t at = 0;
    while (at < packets.size()) {
        const uint8_t header = uint8_t(packets[at]);
        // The low seven bits hold the pixel count minus one, so 0xFF is a run of 128 and 0x7E is a
        // raw packet of 127.
        const size_t count = (header & 0x7F) + 1u;
        char line[32];
        // Prints the first file byte of the packet's first pixel, which the expected strings read
        // as the pixel's value.
        std::snprintf(line, sizeof(line), "%02X:%d ", header, uint8_t(packets[at + 1]));
        text += line;
        // A run packet (high bit set) carries one 3-byte pixel, while a raw packet carries all of
        // its count pixels.
        at += 1 + ((header & 0x80) != 0 ? 3 : 3 * count);
    }
    return text;
}

// In these expectations two equal pixels already make a run, and runs are split at 128 pixels. So
// 129 equal pixels become a run of 128 plus a raw packet of one, and 130 become two runs. The 128
// different pixels are written as a raw packet of 127 followed by a raw packet of one.
TEST_F(TargaFileTest, RunLengthPacketRules) {
    struct Case {
        const char* what;
        std::vector<uint32_t> pixels;
        const char* packets;
    };
    // Values 0 to 127: every pixel differs from its neighbour, so no run can form.
    std::vector<uint32_t> different_128(128);
    for (size_t i = 0; i < different_128.size(); ++i) {
        different_128[i] = uint32_t(i);
    }
    const Case cases[] = {
        {"two equal", {7, 7}, "81:7 "},
        {"four different", {1, 2, 3, 4}, "03:1 "},
        {"130 equal", std::vector<uint32_t>(130, 9), "FF:9 81:9 "},
        {"129 equal", std::vector<uint32_t>(129, 9), "FF:9 00:9 "},
        {"128 equal", std::vector<uint32_t>(128, 9), "FF:9 "},
        {"one", {5}, "00:5 "},
        {"raw, run, raw", {1, 2, 2, 3}, "00:1 81:2 00:3 "},
        {"run then raw", {4, 4, 4, 5, 6}, "82:4 01:5 "},
        {"128 different", different_128, "7E:0 00:127 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Describe(Saved_Packets(Dir, c.pixels)), c.packets);
    }
}

TEST_F(TargaFileTest, SavedImagesLoadBackUnchanged) {
    // A fixed seed keeps the generated images, and so the packets, the same on every run.
    std::mt19937 random(18);
    struct Case {
        uint8_t type;
        uint8_t bits;
        int32_t flags;
        bool extension;
    };
    const Case cases[] = {
        {2, 24, TargaFileClass::TGA_SAVE_IMAGE, false},
        {2, 32, TargaFileClass::TGA_SAVE_IMAGE | TargaFileClass::TGA_SAVE_RLE, true},
        {2, 16, TargaFileClass::TGA_SAVE_IMAGE | TargaFileClass::TGA_SAVE_RLE, false},
        {1, 8, TargaFileClass::TGA_SAVE_IMAGE | TargaFileClass::TGA_SAVE_RLE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.bits));
        const int16_t width = 37;
        const int16_t height = 11;
        // Bytes per pixel round up from the bit depth: 16 bits give 2 bytes and 8 bits give 1.
        const size_t size = size_t(width) * height * ((c.bits + 7) / 8);
        // Runs of random length so that both packet kinds appear.
        std::vector<uint8_t> image(size);
        for (size_t i = 0; i < size; ++i) {
            // With a one-in-three chance each byte takes a new random value, and otherwise it
            // repeats the byte before it. Long stretches of equal bytes make equal pixels, so the
            // encoder writes both runs and raw packets.
            image[i] = (random() % 3 == 0) ? uint8_t(random()) : (i > 0 ? image[i - 1] : 0);
        }
        const std::vector<uint8_t> original = image;

        TargaFileClass writer;
        writer.Get_Header().ImageType = c.type;
        writer.Get_Header().Width = width;
        writer.Get_Header().Height = height;
        writer.Get_Header().PixelDepth = c.bits;
        writer.Set_Image(image.data(), image.size());
        const std::string path = Dir.File("round.tga");
        // The third argument of Save asks for the extension area, not a swap.
        ASSERT_EQ(writer.Save(path.c_str(), c.flags, c.extension), OK);
        // Save may rework the buffer it was given, but it must leave the caller's bytes as they
        // were.
        EXPECT_EQ(image, original) << "the caller's image is put back";

        TargaFileClass reader;
        // Swap is on because Save writes true-colour pixel bytes reversed, as Saved_Packets shows.
        // Reversing them again gives the original bytes, and 16-bit and 8-bit pixels are untouched
        // either way.
        ASSERT_EQ(reader.Load(path.c_str(), TargaFileClass::TGA_LOAD_IMAGE, true), OK);
        ASSERT_NE(reader.Get_Image(), nullptr);
        std::vector<uint8_t> loaded(size);
        std::memcpy(loaded.data(), reader.Get_Image(), size);
        EXPECT_EQ(loaded, original);
        // An extension area is read back only when one was saved.
        EXPECT_EQ(reader.Get_Extension() != nullptr, c.extension);
    }
}

TEST_F(TargaFileTest, FooterAndExtensionArea) {
    for (bool extension : {false, true}) {
        SCOPED_TRACE(extension);
        std::vector<uint8_t> image = {1, 2, 3, 4, 5, 6};
        TargaFileClass writer;
        writer.Get_Header().ImageType = TargaFileClass::TGA_TRUE_COLOR;
        writer.Get_Header().Width = 2;
        writer.Get_Header().Height = 1;
        writer.Get_Header().PixelDepth = 24;
        writer.Set_Image(image.data(), image.size());
        const std::string path = Dir.File("footer.tga");
        ASSERT_EQ(writer.Save(path.c_str(), TargaFileClass::TGA_SAVE_IMAGE, extension), OK);

        const std::string file = vn::test::TempDir::Read(path);
        // The header has no identification field and no colour map, so the image ends after 18
        // header bytes and six pixel bytes.
        const size_t image_end = 18 + 6;
        ASSERT_EQ(file.size(), image_end + (extension ? 495u : 0u) + 26u);
        // The footer's extension offset points at the area right after the image, or is zero when
        // there is none.
        EXPECT_EQ(file.substr(file.size() - 26), Footer(extension ? uint32_t(image_end) : 0));
        if (extension) {
            const std::string area = file.substr(image_end, 495);
            // The extension area starts with its own size, 495.
            EXPECT_EQ(ByteOrder::Get_U16(reinterpret_cast<const uint8_t*>(area.data())), 495);
            // In the Targa 2.0 extension layout, offset 426 is the 41-byte software
            // identification, zero padded. It is followed by the version number (100 here) at 467
            // and the version letter at 469, left zero.
            EXPECT_EQ(area.substr(426, 41),
                      std::string("Merrow's Targa Code") + std::string(22, '\0'));
            EXPECT_EQ(ByteOrder::Get_U16(reinterpret_cast<const uint8_t*>(area.data()) + 467), 100);
            EXPECT_EQ(area[469], '\0');

            TargaFileClass reader;
            ASSERT_EQ(reader.Open(path.c_str(), TargaFileClass::TGA_READ), OK);
            ASSERT_NE(reader.Get_Extension(), nullptr);
            // Open reads the whole extension area back, byte for byte as written.
            EXPECT_EQ(std::memcmp(reader.Get_Extension(), area.data(), 495), 0);
        }
    }
}

TEST_F(TargaFileTest, FileWithoutSignatureReadsWithoutExtension) {
    std::string file = targatest::File(Image(3, 1, 1, 8), "z");
    // The footer ends in 16 signature bytes, a period and a zero, so size minus 10 falls inside
    // the signature.
    file[file.size() - 10] = 'x'; // spoil the signature
    const std::string path = Write(file);
    TargaFileClass targa;
    // Without a valid signature the file still loads, as a file without a version 2 footer.
    ASSERT_EQ(targa.Load(path.c_str(), TargaFileClass::TGA_LOAD_IMAGE, false), OK);
    EXPECT_EQ(targa.Get_Extension(), nullptr);
}

TEST_F(TargaFileTest, RefusedFiles) {
    struct Case {
        const char* what;
        std::string file;
        int32_t result;
    };
    const std::string grey_2x2 = Header(Image(3, 2, 2, 8));
    std::string lying_extension = targatest::File(Image(3, 1, 1, 8), "z");
    // The footer's first four bytes are the extension offset. Read little-endian, the bytes 00 00
    // 01 00 give 65536, far beyond this 45-byte file.
    lying_extension.replace(lying_extension.size() - 26, 4, std::string("\x00\x00\x01\x00", 4));
    // The raw cases have only their footer after the header or data, so a reader that counted
    // footer bytes as image data would not fail. The run-past and raw-past cases pad with 30 zero
    // bytes so that running out of data cannot be the cause. The huge case asks for 32767 × 32767
    // × 4 = 4,294,705,156 bytes of image from one 128-pixel run.
    const Case cases[] = {
        {"shorter than a footer", grey_2x2.substr(0, 20), TargaFileClass::TGA_ERROR_OPEN},
        {"raw image cut short", Header(Image(3, 4, 4, 8)) + Footer(),
         TargaFileClass::TGA_ERROR_READ},
        {"ends inside a raw packet", grey_2x2 + "\x03" + "ab" + Footer(),
         TargaFileClass::TGA_ERROR_READ},
        {"ends before a run's pixel", Header(Image(10, 2, 1, 24)) + "\x81" + Footer(),
         TargaFileClass::TGA_ERROR_READ},
        {"run past the last pixel",
         Header(Image(9, 2, 1, 8)) + "\x82\x01" + std::string(30, '\0') + Footer(),
         TargaFileClass::TGA_ERROR_READ},
        {"raw packet past the last pixel",
         Header(Image(9, 2, 1, 8)) +
             "\x02"
             "abc" +
             std::string(30, '\0') + Footer(),
         TargaFileClass::TGA_ERROR_READ},
        {"negative width", Header(Image(3, -2, 2, 8)) + "abcd" + Footer(),
         TargaFileClass::TGA_ERROR_READ},
        {"zero height", Header(Image(3, 2, 0, 8)) + "abcd" + Footer(),
         TargaFileClass::TGA_ERROR_READ},
        {"huge run-length image from a tiny file",
         Header(Image(10, 32767, 32767, 32)) +
             "\xFF"
             "abcd" +
             Footer(),
         TargaFileClass::TGA_ERROR_READ},
        {"extension offset outside the file", lying_extension, TargaFileClass::TGA_ERROR_OPEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write(c.file);
        TargaFileClass targa;
        EXPECT_EQ(targa.Load(path.c_str(), LOAD_ALL, false), c.result);
        // Every refused file must still be closed when Load returns.
        EXPECT_FALSE(targa.Is_File_Open());
    }
    TargaFileClass targa;
    EXPECT_EQ(targa.Load(Dir.File("missing.tga").c_str(), LOAD_ALL, false),
              TargaFileClass::TGA_ERROR_OPEN);
}

// A file that exists but is too short for the 18-byte header gives a read error, while one that
// cannot be opened gives an open error.
TEST_F(TargaFileTest, OpenReportsWhatFailed) {
    TargaFileClass targa;
    EXPECT_EQ(targa.Open(Write("short").c_str(), TargaFileClass::TGA_READ),
              TargaFileClass::TGA_ERROR_READ);
    EXPECT_EQ(targa.Open(Dir.File("missing.tga").c_str(), TargaFileClass::TGA_READ),
              TargaFileClass::TGA_ERROR_OPEN);
    EXPECT_FALSE(targa.Is_File_Open());
    // Reading and writing needs a file that exists; it reads the header.
    EXPECT_EQ(targa.Open(Dir.File("missing.tga").c_str(), TargaFileClass::TGA_READ_WRITE),
              TargaFileClass::TGA_ERROR_OPEN);
    const std::string path = Write(targatest::File(Image(3, 5, 1, 8), "abcde"));
    // Read-write opening reads the header as reading does, so the width is known at once.
    ASSERT_EQ(targa.Open(path.c_str(), TargaFileClass::TGA_READ_WRITE), OK);
    EXPECT_TRUE(targa.Is_File_Open());
    EXPECT_EQ(targa.Get_Header().Width, 5);
    // Type 3 is plain grey, so the image is not compressed.
    EXPECT_FALSE(targa.Is_Compressed());
    targa.Close();
    EXPECT_FALSE(targa.Is_File_Open());
}

// The entries are placed from index 4, so they need (4 + 256) × 3 = 780 bytes. That is more than
// 768 but fits the 784-byte buffer used in the second Load.
TEST_F(TargaFileTest, ColourMapLargerThanItsBufferIsRefused) {
    // 256 entries of 3 bytes from index 4 do not fit a buffer of 256 x 3 bytes.
    const std::string map(256 * 3, 'm');
    const std::string path = Write(targatest::File(Mapped(1, 1, 1, 4, 256, 24), map + "\x01"));
    std::vector<uint8_t> palette(256 * 3 + 16, 0xEE);
    std::vector<uint8_t> image(1);
    TargaFileClass targa;
    EXPECT_EQ(targa.Load(path.c_str(), palette.data(), image.data(), false, 256 * 3),
              TargaFileClass::TGA_ERROR_READ);
    // The fill byte just past the stated size shows Load refused before writing any entry there.
    EXPECT_EQ(palette[256 * 3], 0xEE) << "nothing written past the buffer";
    EXPECT_EQ(targa.Load(path.c_str(), palette.data(), image.data(), false, palette.size()), OK);
}

TEST_F(TargaFileTest, ImageLargerThanItsBufferIsRefused) {
    const std::string path = Write(targatest::File(Image(3, 4, 1, 8), "abcd"));
    std::vector<uint8_t> image(3);
    TargaFileClass targa;
    // A 4 × 1 grey image needs 4 bytes, one more than the given buffer. No palette buffer is
    // passed, with size zero.
    EXPECT_EQ(targa.Load(path.c_str(), nullptr, image.data(), false, 0, image.size()),
              TargaFileClass::TGA_ERROR_READ);
}

TEST_F(TargaFileTest, BorrowedBuffersComeBackOwnedOnesAreFreed) {
    uint8_t mine[4] = {};
    TargaFileClass targa;
    // Set_Image returns the borrowed buffer it replaces; at first there is none.
    EXPECT_EQ(targa.Set_Image(mine, sizeof(mine)), nullptr);
    EXPECT_EQ(targa.Set_Image(nullptr), mine);

    const std::string path = Write(targatest::File(Image(3, 2, 1, 8), "ab"));
    ASSERT_EQ(targa.Load(path.c_str(), TargaFileClass::TGA_LOAD_IMAGE, false), OK);
    // After Load allocated its own image, setting another one frees it rather than handing it
    // back, so nothing is returned.
    EXPECT_EQ(targa.Set_Image(mine, sizeof(mine)), nullptr) << "an owned image is freed";
    // A borrowed image is loaded into as it is.
    ASSERT_EQ(targa.Load(path.c_str(), TargaFileClass::TGA_LOAD_IMAGE, false), OK);
    EXPECT_EQ(targa.Get_Image(), mine);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(mine), 2), "ab");
}

// The palette buffer holds four 24-bit entries, and only entries 2 and 3 carry data. With a colour
// map type of 1, Save writes CMapLength entries from CMapStart × 3 bytes in. With type 0 it writes
// no map even though the palette flag is set.
TEST_F(TargaFileTest, ColourMapIsSavedFromItsFirstIndexWhenTheHeaderHasOne) {
    for (uint8_t map_type : {1, 0}) {
        SCOPED_TRACE(int(map_type));
        uint8_t palette[4 * 3] = {0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6};
        uint8_t pixels[2] = {2, 3};
        TargaFileClass targa;
        TGAHeader& header = targa.Get_Header();
        header.ColorMapType = map_type;
        header.ImageType = TargaFileClass::TGA_MAPPED;
        header.CMapStart = 2;
        header.CMapLength = 2;
        header.CMapDepth = 24;
        header.Width = 2;
        header.Height = 1;
        header.PixelDepth = 8;
        targa.Set_Palette(palette, sizeof(palette));
        targa.Set_Image(pixels, sizeof(pixels));
        const std::string path = Dir.File("mapped.tga");
        ASSERT_EQ(targa.Save(path.c_str(),
                             TargaFileClass::TGA_SAVE_IMAGE | TargaFileClass::TGA_SAVE_PALETTE,
                             false),
                  OK);
        const std::string file = vn::test::TempDir::Read(path);
        const std::string map = map_type == 1 ? "\x01\x02\x03\x04\x05\x06" : "";
        // The two pixel indices always follow, right after the map or the header.
        EXPECT_EQ(file.substr(18, file.size() - 18 - 26), map + "\x02\x03");
    }
}

// Type 11 in the held header, but no run-length flag when saving.
TEST_F(TargaFileTest, SavingRunLengthTypesWithoutEncodingWritesPlainTypes) {
    uint8_t pixels[2] = {1, 2};
    TargaFileClass targa;
    targa.Get_Header().ImageType = TargaFileClass::TGA_RLE_GREY;
    targa.Get_Header().Width = 2;
    targa.Get_Header().Height = 1;
    targa.Get_Header().PixelDepth = 8;
    targa.Set_Image(pixels, sizeof(pixels));
    const std::string path = Dir.File("plain.tga");
    ASSERT_EQ(targa.Save(path.c_str(), TargaFileClass::TGA_SAVE_IMAGE, false), OK);
    // The file is written as plain grey, type 3, with raw pixels.
    EXPECT_EQ(vn::test::TempDir::Read(path)[2], char(TargaFileClass::TGA_GREY));
}

} // namespace
