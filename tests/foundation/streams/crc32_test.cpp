/*
 * Tests the CRC-32 functions against a bit-at-a-time reference. Each function takes a start value,
 * so a CRC can be carried across calls. The cases cover known values, chaining, every length and
 * offset around the wide and block-folding loops, and the upper-case string form, which maps only
 * ASCII lowercase letters before hashing.
 */
#include "foundation/streams/crc32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The start is inverted on entry and the result on exit, which lets the value returned by one call
// serve as the start of the next.
uint32_t Bitwise_Crc(const unsigned char* p, size_t n, uint32_t start) {
    uint32_t crc = ~start;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int b = 0; b < 8; ++b) {
            // Shifts one bit per step and folds in the polynomial whenever the bit shifted out is
            // set.
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        }
    }
    return ~crc;
}

struct KnownCrc {
    const char* text;
    uint32_t crc;
};

// An empty text keeps start 0, and the string and explicit-length forms must agree.
TEST(Crc32Test, StandardValues) {
    const KnownCrc cases[] = {
        {"", 0x00000000u},
        {"a", 0xE8B7BE43u},
        {"abc", 0x352441C2u},
        {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Compute_String_CRC32(c.text, 0), c.crc);
        EXPECT_EQ(Compute_CRC32(c.text, static_cast<int32_t>(std::strlen(c.text)), 0), c.crc);
    }
}

// The CRC of the first 4 bytes, passed as the start, continues to the CRC of all 9.
TEST(Crc32Test, ChainsAcrossCalls) {
    const char* text = "123456789";
    const uint32_t first = Compute_CRC32(text, 4, 0);
    EXPECT_EQ(Compute_CRC32(text + 4, 5, first), 0xCBF43926u);
    EXPECT_EQ(Compute_String_CRC32("56789", Compute_String_CRC32("1234", 0)), 0xCBF43926u);
}

// Offsets 0 to 7 move the data off any eight-byte alignment, and every length up to 80 covers
// entry into the loop and its tail.
TEST(Crc32Test, WideLoopMatchesByteLoopAtEveryLengthAndOffset) {
    std::vector<unsigned char> data(300);
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<unsigned char>(i * 131 + 7);
    }
    for (size_t offset = 0; offset < 8; ++offset) {
        for (size_t n = 0; n + offset <= 80; ++n) {
            ASSERT_EQ(Compute_CRC32(data.data() + offset, static_cast<int32_t>(n), 0x1234u),
                      Bitwise_Crc(data.data() + offset, n, 0x1234u))
                << "offset " << offset << " size " << n;
        }
    }
    EXPECT_EQ(Compute_CRC32(data.data(), 300, 0), Bitwise_Crc(data.data(), 300, 0));
}

TEST(Crc32Test, FoldedBlocksMatchByteLoop) {
    // Around one block, the four-lane minimum, the four-block stride and the 16-byte tail.
    const size_t sizes[] = {15, 16, 17,  31,  32,  33,  48,  63,   64,  65,
                            79, 80, 127, 128, 129, 143, 191, 1000, 4097};
    // The 16 spare bytes let every offset up to 15 still read the largest size.
    std::vector<unsigned char> data(4097 + 16);
    uint32_t state = 99;
    for (auto& byte : data) {
        // A linear congruential sequence fills the data without a short repeating pattern.
        state = state * 1103515245u + 12345u;
        byte = static_cast<unsigned char>(state >> 16);
    }
    for (size_t offset = 0; offset < 16; ++offset) {
        for (size_t n : sizes) {
            // A start of all ones becomes zero after the reference's initial inversion.
            for (uint32_t start : {0u, 0xFFFFFFFFu, 0x1234u}) {
                ASSERT_EQ(Compute_CRC32(data.data() + offset, static_cast<int32_t>(n), start),
                          Bitwise_Crc(data.data() + offset, n, start))
                    << "offset " << offset << " size " << n << " start " << start;
            }
        }
    }
}

TEST(Crc32Test, UpperCaseFormMapsOnlyAsciiLetters) {
    EXPECT_EQ(Compute_Upper_String_CRC32("abc", 0), Compute_String_CRC32("ABC", 0));
    EXPECT_EQ(Compute_Upper_String_CRC32("Recharge_01.WAV", 0),
              Compute_String_CRC32("RECHARGE_01.WAV", 0));
    // Bytes above 0x7F are not letters here.
    EXPECT_EQ(Compute_Upper_String_CRC32("\xe9", 0), Compute_String_CRC32("\xe9", 0));
    EXPECT_NE(Compute_String_CRC32("abc", 0), Compute_String_CRC32("ABC", 0));
}

TEST(Crc32Test, UpperCaseFormMatchesByteLoopForEveryByteAtEveryPlace) {
    // Every non-NUL byte value in each place of texts around the eight-byte step, against the
    // text upper-cased byte by byte.
    for (size_t length : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 24u}) {
        for (size_t at = 0; at < length; ++at) {
            for (int value = 1; value < 256; ++value) {
                std::string text(length, 'q');
                text[at] = static_cast<char>(value);
                std::string upper = text;
                for (char& c : upper) {
                    // Reference upper-casing changes only 'a' to 'z'.
                    c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
                }
                ASSERT_EQ(Compute_Upper_String_CRC32(text.c_str(), 0x1234u),
                          Compute_String_CRC32(upper.c_str(), 0x1234u))
                    << "length " << length << " place " << at << " byte " << value;
            }
        }
    }
}

// A null pointer or zero length returns the start untouched.
TEST(Crc32Test, EmptyAndNullInputsReturnTheStart) {
    EXPECT_EQ(Compute_CRC32(nullptr, 10, 0x55u), 0x55u);
    EXPECT_EQ(Compute_CRC32("x", 0, 0x55u), 0x55u);
    EXPECT_EQ(Compute_String_CRC32(nullptr, 7), 7u);
}

} // namespace
