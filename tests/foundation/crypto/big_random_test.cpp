/*
 * Checks that Random_Bits pulls bytes from a stream into the low end of a number and masks the
 * result to the requested width. It also checks that Random_In_Range keeps results within
 * inclusive bounds and falls back to the first bound when the stream gives nothing usable.
 */
#include "foundation/crypto/big_random.h"

#include "foundation/crypto/big_number.h"
#include "foundation/crypto/big_primitives.h"

#include "crypto_test_util.h"

#include <gtest/gtest.h>

namespace {

constexpr int W = BIG_NUMBER_WORDS;

TEST(BigRandom, RandomBitsReadsWholeBytesAndClearsTheRest) {
    const struct {
        int bits;
        int bytes_read;
        uint32_t word0, word1;
    } cases[] = {
        {0, 1, 0, 0},      {1, 1, 0x1, 0},         {7, 1, 0x7F, 0},        {8, 2, 0xFF, 0},
        {12, 2, 0xFFF, 0}, {32, 5, 0xFFFFFFFF, 0}, {33, 5, 0xFFFFFFFF, 1},
    };
    // Random_Bits reads bits/8 + 1 whole bytes even when bits is a multiple of 8: 8 bits read 2
    // bytes, 32 bits read 5, and 0 bits still read 1.
    for (const auto& c : cases) {
        crypto_test::FixedByteStream source(std::vector<uint8_t>(16, 0xFF));
        crypto_test::SeededByteStream counter(1);
        BigNumberClass number(123);
        Random_Bits(number.Data(), &source, c.bits, W);
        EXPECT_EQ(number[0], c.word0) << c.bits;
        EXPECT_EQ(number[1], c.word1) << c.bits;
        // Every word above the first two must be cleared, overwriting the starting value 123.
        EXPECT_EQ(Big_Significant_Words(number.Data() + 2, W - 2), 0);
        Random_Bits(number.Data(), &counter, c.bits, W);
        EXPECT_EQ(counter.Bytes_Read, c.bytes_read) << c.bits;
    }
}

TEST(BigRandom, BytesFillFromTheLeastSignificantEnd) {
    crypto_test::FixedByteStream source({0x01, 0x02, 0x03, 0x04, 0x05});
    BigNumberClass number;
    Random_Bits(number.Data(), &source, 39, W);
    // The first byte read becomes the lowest byte of word 0, and the fifth byte lands in word 1.
    EXPECT_EQ(number[0], 0x04030201u);
    EXPECT_EQ(number[1], 0x05u);
}

TEST(BigRandom, InRangeStaysInRange) {
    crypto_test::SeededByteStream source(77);
    BigNumberClass low, high;
    low[3] = 5;
    high[3] = 5;
    // The bounds differ only in word 2, so the range spans 0x1000 times 2^64 values above low.
    high[2] = 0x1000;
    for (int i = 0; i < 500; ++i) {
        BigNumberClass number;
        Random_In_Range(number.Data(), &source, low.Data(), high.Data(), W);
        EXPECT_GE(Big_Compare(number.Data(), low.Data(), W), 0);
        EXPECT_LE(Big_Compare(number.Data(), high.Data(), W), 0);
    }
}

TEST(BigRandom, EndsWithAStuckOrEmptySource) {
    BigNumberClass low(10), high(16), number;
    // Every draw of 5 bits from 0xFF bytes is 31, above the range of 6.
    crypto_test::FixedByteStream stuck(std::vector<uint8_t>(5000, 0xFF));
    Random_In_Range(number.Data(), &stuck, low.Data(), high.Data(), W);
    // The stuck stream never gives an acceptable draw, yet the call returns and the result still
    // lies within the bounds.
    EXPECT_GE(number[0], 10u);
    EXPECT_LE(number[0], 16u);

    crypto_test::FixedByteStream empty({});
    Random_In_Range(number.Data(), &empty, low.Data(), high.Data(), W);
    // With no bytes, whether from an empty stream or a null one, the result is the first bound,
    // 10.
    EXPECT_EQ(number, BigNumberClass(10));
    Random_In_Range(number.Data(), nullptr, low.Data(), high.Data(), W);
    EXPECT_EQ(number, BigNumberClass(10));

    // A maximum below the minimum gives the minimum.
    Random_In_Range(number.Data(), &empty, high.Data(), low.Data(), W);
    EXPECT_EQ(number, BigNumberClass(16));
}

} // namespace
