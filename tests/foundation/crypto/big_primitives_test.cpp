/*
 * Checks the 32-bit-word big-number primitives on four-word, 128-bit values against unsigned
 * __int128 arithmetic. Fixed cases cover carries and borrows through every word, rotation,
 * small-value tests and whole-width shifts. The random fixture draws values of random bit length,
 * so short and full-width operands both occur. Expected values are computed independently through
 * To_Words and From_Words.
 */
#include "foundation/crypto/big_primitives.h"

#include "crypto_test_util.h"

#include <gtest/gtest.h>

using crypto_test::From_Words;
using crypto_test::Random_U128;
using crypto_test::To_Words;
using crypto_test::U128;

namespace {

constexpr int N = 4; // 128-bit numbers, checked against unsigned __int128

U128 Signed_Magnitude(U128 value) {
    // Gives the two's-complement magnitude: a value with bit 127 set is negated, so 2^127 maps to
    // itself.
    return (value >> 127) != 0 ? ~value + 1 : value;
}

class BigPrimitivesRandom : public ::testing::Test {
protected:
    std::mt19937_64 Engine{1234};
    // Masking each draw to a random 1 to 128 bits makes operands with zero high words common.
    U128 Next() { return Random_U128(Engine, 1 + static_cast<int>(Engine() % 128)); }
};

TEST_F(BigPrimitivesRandom, AddAndSubtractMatch128BitArithmetic) {
    for (int i = 0; i < 2000; ++i) {
        U128 a = Next();
        U128 b = Next();
        uint32_t x[N], y[N], r[N];
        To_Words(x, a, N);
        To_Words(y, b, N);
        uint32_t carry_in = i & 1;
        uint32_t carry = Big_Add(r, x, y, carry_in, N);
        EXPECT_EQ(From_Words(r, N), a + b + carry_in);
        U128 partial = a + b;
        // The carry is 1 when either a+b or the added carry_in wraps. At most one of them can
        // wrap, because a wrapped a+b is at most 2^128-2.
        unsigned expected_carry = (partial < a) | (partial + carry_in < partial);
        EXPECT_EQ(carry, expected_carry);

        uint32_t borrow = Big_Subtract(r, x, y, carry_in, N);
        EXPECT_EQ(From_Words(r, N), a - b - carry_in);
        // The borrow comes from b being above a, or, when b <= a, from carry_in exceeding the
        // difference. That second case happens only when a equals b and carry_in is 1.
        unsigned expected_borrow = (b > a) | (static_cast<U128>(carry_in) > a - b);
        EXPECT_EQ(borrow, expected_borrow);

        uint32_t small = static_cast<uint32_t>(Engine());
        Big_Add_Small(r, x, small, carry_in, N);
        EXPECT_EQ(From_Words(r, N), a + small + carry_in);
        Big_Subtract_Small(r, x, small, carry_in, N);
        EXPECT_EQ(From_Words(r, N), a - small - carry_in);
    }
}

TEST_F(BigPrimitivesRandom, ResultMayBeAnOperand) {
    U128 a = Next();
    U128 b = Next();
    uint32_t x[N], y[N];
    To_Words(x, a, N);
    To_Words(y, b, N);
    Big_Add(x, x, y, 0, N);
    EXPECT_EQ(From_Words(x, N), a + b);
    Big_Subtract(y, x, y, 0, N);
    EXPECT_EQ(From_Words(y, N), a);
}

TEST_F(BigPrimitivesRandom, ShiftsMatch128BitShifts) {
    for (int i = 0; i < 1000; ++i) {
        U128 a = Next();
        // Counts reach 139, so shifts of 128 bits or more, which must clear every word, are
        // covered.
        int bits = static_cast<int>(Engine() % 140);
        uint32_t x[N];
        To_Words(x, a, N);
        Big_Shift_Left(x, bits, N);
        EXPECT_EQ(From_Words(x, N), bits >= 128 ? 0 : a << bits) << bits;
        To_Words(x, a, N);
        Big_Shift_Right(x, bits, N);
        EXPECT_EQ(From_Words(x, N), bits >= 128 ? 0 : a >> bits) << bits;
    }
}

TEST_F(BigPrimitivesRandom, CompareAndBitLength) {
    for (int i = 0; i < 1000; ++i) {
        U128 a = Next();
        // Every seventh pair is equal, so Big_Compare's zero result is exercised.
        U128 b = (i % 7 == 0) ? a : Next();
        uint32_t x[N], y[N];
        To_Words(x, a, N);
        To_Words(y, b, N);
        EXPECT_EQ(Big_Compare(x, y, N), a < b ? -1 : (a > b ? 1 : 0));
        int length = 0;
        for (U128 v = a; v != 0; v >>= 1) {
            ++length;
        }
        EXPECT_EQ(Big_Bit_Length(x, N), length);
        // The word count is the bit length rounded up to whole words: 33 bits give 2.
        EXPECT_EQ(Big_Significant_Words(x, N), (length + 31) / 32);
    }
}

TEST_F(BigPrimitivesRandom, NotNegateAbsolute) {
    for (int i = 0; i < 500; ++i) {
        U128 a = Next();
        if (i % 2) {
            a = ~a;
        }
        uint32_t x[N];
        To_Words(x, a, N);
        Big_Not(x, N);
        EXPECT_EQ(From_Words(x, N), ~a);
        To_Words(x, a, N);
        Big_Negate(x, N);
        EXPECT_EQ(From_Words(x, N), ~a + 1);
        To_Words(x, a, N);
        Big_Absolute(x, N);
        EXPECT_EQ(From_Words(x, N), Signed_Magnitude(a));
    }
}

TEST(BigPrimitives, IncrementAndDecrementCarryThroughEveryWord) {
    uint32_t x[N] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    // Incrementing all ones wraps to zero and returns the carry out of the top word. Decrementing
    // that zero wraps back and returns a borrow of 1.
    EXPECT_EQ(Big_Increment(x, N), 1u);
    EXPECT_EQ(From_Words(x, N), 0);
    EXPECT_EQ(Big_Decrement(x, N), 1u);
    EXPECT_EQ(From_Words(x, N), ~static_cast<U128>(0));
    uint32_t y[N] = {0xFFFFFFFF, 0, 0, 0};
    EXPECT_EQ(Big_Increment(y, N), 0u);
    EXPECT_EQ(From_Words(y, N), static_cast<U128>(1) << 32);
}

TEST(BigPrimitives, SubtractSmallOfFullWordWithBorrow) {
    // value + borrow = 2^32 must still subtract exactly.
    uint32_t x[N] = {5, 7, 0, 0};
    uint32_t borrow = Big_Subtract_Small(x, x, 0xFFFFFFFF, 1, N);
    EXPECT_EQ(borrow, 0u);
    EXPECT_EQ(From_Words(x, N), (static_cast<U128>(7) << 32) + 5 - (static_cast<U128>(1) << 32));
    uint32_t z[N] = {};
    // Zero minus one borrows through every word, leaving all ones and returning 1.
    EXPECT_EQ(Big_Subtract_Small(z, z, 1, 0, N), 1u);
    EXPECT_EQ(From_Words(z, N), ~static_cast<U128>(0));
}

TEST(BigPrimitives, RotateLeftOneReturnsTopBit) {
    uint32_t x[2] = {0x80000001u, 0x80000000u};
    // The carry-in 1 enters bit 0, x[0]'s top bit moves into x[1], and x[1]'s top bit comes out as
    // the return value.
    EXPECT_EQ(Big_Rotate_Left_One(x, 1, 2), 1u);
    EXPECT_EQ(x[0], 0x00000003u);
    EXPECT_EQ(x[1], 0x00000001u);
    // x[1] is now 1, so its top bit is clear and 0 comes out, while x[0], which is 3, becomes 6.
    EXPECT_EQ(Big_Rotate_Left_One(x, 0, 2), 0u);
    EXPECT_EQ(x[0], 6u);
}

TEST(BigPrimitives, SmallValueAndZeroChecks) {
    uint32_t x[N];
    Big_Set_Small(x, 42, N);
    EXPECT_TRUE(Big_Is_Small_Value(x, 42, N));
    EXPECT_FALSE(Big_Is_Small_Value(x, 41, N));
    x[3] = 1;
    EXPECT_FALSE(Big_Is_Small_Value(x, 42, N));
    EXPECT_FALSE(Big_Is_Zero(x, N));
    EXPECT_TRUE(Big_Is_Negative(x, N) == false);
    x[3] = 0x80000000u;
    EXPECT_TRUE(Big_Is_Negative(x, N));
    Big_Set_Small(x, 0, N);
    EXPECT_TRUE(Big_Is_Zero(x, N));
    EXPECT_EQ(Big_Bit_Length(x, N), 0);
    EXPECT_EQ(Big_Significant_Words(x, N), 0);
}

TEST(BigPrimitives, WholeWidthShiftClearsEverything) {
    uint32_t x[64];
    for (uint32_t& word : x) {
        word = 0xDEADBEEF;
    }
    // 2048 bits is the full width of 64 words. The right shift by 2047 afterwards moves bit 2047
    // down to bit 0, leaving exactly 1.
    Big_Shift_Left(x, 2048, 64);
    EXPECT_EQ(Big_Bit_Length(x, 64), 0);
    x[63] = 0x80000000u;
    Big_Shift_Right(x, 2047, 64);
    EXPECT_TRUE(Big_Is_Small_Value(x, 1, 64));
}

} // namespace
