/*
 * Tests the multi-word arithmetic routines, which work on arrays of 32-bit words with word 0 the
 * lowest. At four words, each result is compared with unsigned __int128 arithmetic on the same
 * random values. At BIG_NUMBER_WORDS it checks product, quotient and inverse identities, and at
 * the end it checks the BigNumberClass wrappers on small known values.
 */
#include "foundation/crypto/big_divide.h"
#include "foundation/crypto/big_multiply.h"
#include "foundation/crypto/big_number.h"
#include "foundation/crypto/big_primitives.h"

#include "crypto_test_util.h"

#include <gtest/gtest.h>

using crypto_test::From_Words;
using crypto_test::Random_U128;
using crypto_test::To_Words;
using crypto_test::U128;

namespace {

// Four 32-bit words make 128 bits, matching the U128 used as the reference.
constexpr int N = 4;
constexpr int W = BIG_NUMBER_WORDS;

// A random number of up to the given number of words.
void Random_Number(std::mt19937_64& engine, uint32_t* number, int words, int n) {
    // Every word is cleared first and only the lowest `words` words are filled, so the value is
    // below 2^(32*words); words must not exceed n.
    Big_Set_Small(number, 0, n);
    for (int i = 0; i < words; ++i) {
        number[i] = static_cast<uint32_t>(engine());
    }
}

TEST(BigArithmetic, MultiplyMatches128BitProducts) {
    std::mt19937_64 engine(7);
    for (int i = 0; i < 1000; ++i) {
        U128 a = Random_U128(engine, 1 + static_cast<int>(engine() % 128));
        U128 b = Random_U128(engine, 1 + static_cast<int>(engine() % 128));
        uint32_t x[N], y[N], r[N], full[2 * N];
        To_Words(x, a, N);
        To_Words(y, b, N);
        // The product is cut to N words, which matches U128 multiplication wrapping modulo 2^128.
        Big_Multiply(r, x, y, N);
        EXPECT_EQ(From_Words(r, N), a * b);
        Big_Signed_Multiply(r, x, y, N);
        EXPECT_EQ(From_Words(r, N), a * b); // two's complement products agree modulo 2^128

        // The full product of two 64-bit halves fits 128 bits.
        uint32_t hx[2], hy[2];
        To_Words(hx, a & 0xFFFFFFFFFFFFFFFFu, 2);
        To_Words(hy, b & 0xFFFFFFFFFFFFFFFFu, 2);
        Big_Full_Multiply(full, hx, hy, 2);
        EXPECT_EQ(From_Words(full, 4),
                  static_cast<U128>(static_cast<uint64_t>(a)) * static_cast<uint64_t>(b));

        uint16_t small = static_cast<uint16_t>(engine());
        // The multiplier is 16 bits, so the carry returned holds the product's bits from 128
        // upward, at most 16 of them.
        uint16_t carry = Big_Multiply_Small(r, x, small, N);
        EXPECT_EQ(From_Words(r, N), a * small);
        // The carry is the part of the product above 128 bits.
        U128 high =
            (a >> 64) * small + ((static_cast<U128>(static_cast<uint64_t>(a)) * small) >> 64);
        EXPECT_EQ(carry, static_cast<uint16_t>(high >> 64));
    }
}

TEST(BigArithmetic, SignedMultiplySmallKeepsSigns) {
    const struct {
        int64_t a;
        int16_t value;
    } cases[] = {{12345, -3}, {-12345, 3}, {-12345, -3}, {0, -1}, {-1, -32768}, {77, 0}};
    for (const auto& c : cases) {
        uint32_t x[N], r[N];
        // Sign-extended through __int128, so -12345 fills the upper words with ones, as two's
        // complement needs.
        To_Words(x, static_cast<U128>(static_cast<__int128>(c.a)), N);
        Big_Signed_Multiply_Small(r, x, c.value, N);
        EXPECT_EQ(static_cast<__int128>(From_Words(r, N)), static_cast<__int128>(c.a) * c.value)
            << c.a << " * " << c.value;
    }
}

TEST(BigArithmetic, MultiplyAccumulateSmallOverDigits) {
    uint16_t accumulator[4] = {0xFFFF, 0xFFFF, 0, 0};
    const uint16_t a[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    // Digits here are 16 bits; the accumulator's three lowest digits take the sum and the return
    // value is the digit above them, which the next line treats as bits 48 to 63.
    uint16_t carry = Big_Multiply_Accumulate_Small(accumulator, a, 0xFFFF, 3);
    // 0xFFFFFFFF + 0xFFFFFFFFFFFF * 0xFFFF = 0xFFFEFFFFFFFF0000 + ... check through 64 bits.
    uint64_t expected = 0xFFFFFFFFull + 0xFFFFFFFFFFFFull * 0xFFFFull;
    uint64_t got = accumulator[0] | (uint64_t(accumulator[1]) << 16) |
                   (uint64_t(accumulator[2]) << 32) | (uint64_t(carry) << 48);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(accumulator[3], 0); // only the given digits change
}

TEST(BigArithmetic, DivideMatches128BitDivision) {
    std::mt19937_64 engine(99);
    for (int i = 0; i < 2000; ++i) {
        U128 a = Random_U128(engine, 1 + static_cast<int>(engine() % 128));
        U128 b = Random_U128(engine, 1 + static_cast<int>(engine() % 128));
        if (b == 0) {
            continue;
        }
        uint32_t x[N], y[N], q[N], r[N];
        To_Words(x, a, N);
        To_Words(y, b, N);
        // The outputs come first, remainder then quotient, followed by dividend and divisor; 0
        // means the division was done.
        ASSERT_EQ(Big_Divide(r, q, x, y, N), 0);
        EXPECT_EQ(From_Words(q, N), a / b);
        EXPECT_EQ(From_Words(r, N), a % b);

        // OR-ing with 1 keeps the small divisor odd and so never zero; the call returns the
        // remainder and writes the quotient.
        uint16_t small = static_cast<uint16_t>(engine() | 1);
        EXPECT_EQ(Big_Divide_Small(q, x, small, N), static_cast<uint16_t>(a % small));
        EXPECT_EQ(From_Words(q, N), a / small);
    }
}

TEST(BigArithmetic, DivideEdgeCases) {
    const struct {
        U128 dividend;
        U128 divisor;
    } cases[] = {
        {0, 5},
        {5, 5},
        {4, 5},
        {~static_cast<U128>(0), 1},
        {~static_cast<U128>(0), ~static_cast<U128>(0)},
        {~static_cast<U128>(0), static_cast<U128>(1) << 127}, // divisor with its top bit set
        {(static_cast<U128>(1) << 127) - 1, static_cast<U128>(1) << 127},
        {~static_cast<U128>(0), (static_cast<U128>(1) << 127) + 1},
        {static_cast<U128>(1) << 64, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        uint32_t x[N], y[N], q[N], r[N];
        To_Words(x, c.dividend, N);
        To_Words(y, c.divisor, N);
        ASSERT_EQ(Big_Divide(r, q, x, y, N), 0);
        EXPECT_EQ(From_Words(q, N), c.dividend / c.divisor);
        EXPECT_EQ(From_Words(r, N), c.dividend % c.divisor);
        // Outputs may be the operands themselves.
        Big_Divide(x, y, x, y, N);
        EXPECT_EQ(From_Words(y, N), c.dividend / c.divisor);
        EXPECT_EQ(From_Words(x, N), c.dividend % c.divisor);
    }
}

TEST(BigArithmetic, DivideByZeroLeavesOutputs) {
    uint32_t x[N] = {1, 2, 3, 4}, zero[N] = {}, q[N] = {9, 9, 9, 9}, r[N] = {8, 8, 8, 8};
    // Both divides return -1 on a zero divisor and leave the 9s and 8s in q and r untouched.
    EXPECT_EQ(Big_Divide(r, q, x, zero, N), -1);
    EXPECT_EQ(Big_Signed_Divide(r, q, x, zero, N), -1);
    for (int i = 0; i < N; ++i) {
        EXPECT_EQ(q[i], 9u);
        EXPECT_EQ(r[i], 8u);
    }
    // Dividing by a small zero returns 0 and also leaves q as it was.
    EXPECT_EQ(Big_Divide_Small(q, x, 0, N), 0);
    EXPECT_EQ(q[0], 9u);
}

TEST(BigArithmetic, SignedDivideRoundsTowardMinusInfinityWithPositiveRemainder) {
    const struct {
        int64_t dividend, divisor, quotient, remainder;
    } cases[] = {
        {7, 2, 3, 1},   {-7, 2, -4, 1}, {7, -2, -4, 1}, {-7, -2, 3, 1},
        {-6, 2, -3, 0}, {6, -3, -2, 0}, {0, -5, 0, 0},  {-1, 1000, -1, 999},
    };
    for (const auto& c : cases) {
        uint32_t x[N], y[N], q[N], r[N];
        // Each row lists dividend, divisor and the expected quotient and remainder, all read back
        // sign-extended from 128 bits.
        To_Words(x, static_cast<U128>(static_cast<__int128>(c.dividend)), N);
        To_Words(y, static_cast<U128>(static_cast<__int128>(c.divisor)), N);
        ASSERT_EQ(Big_Signed_Divide(r, q, x, y, N), 0);
        EXPECT_EQ(static_cast<__int128>(From_Words(q, N)), c.quotient)
            << c.dividend << " / " << c.divisor;
        EXPECT_EQ(static_cast<__int128>(From_Words(r, N)), c.remainder)
            << c.dividend << " % " << c.divisor;
    }
}

TEST(BigArithmetic, FullWidthIdentities) {
    // (a * b) / b == a and (a * b) % b == 0 with 2048-bit numbers, and a = q b + r.
    std::mt19937_64 engine(2024);
    for (int i = 0; i < 40; ++i) {
        uint32_t a[W], b[W], product[W], q[W], r[W], back[W];
        // Each factor has at most 32 words, so the product fits the full width: the cut product
        // equals the full one, and the full one's upper half is zero.
        int a_words = 1 + static_cast<int>(engine() % 32);
        int b_words = 1 + static_cast<int>(engine() % 32);
        Random_Number(engine, a, a_words, W);
        Random_Number(engine, b, b_words, W);
        if (Big_Is_Zero(b, W)) {
            continue;
        }
        Big_Multiply(product, a, b, W);
        uint32_t full[2 * W];
        Big_Full_Multiply(full, a, b, W);
        EXPECT_EQ(Big_Compare(product, full, W), 0);
        EXPECT_EQ(Big_Significant_Words(full + W, W), 0);

        ASSERT_EQ(Big_Divide(r, q, product, b, W), 0);
        EXPECT_EQ(Big_Compare(q, a, W), 0);
        EXPECT_TRUE(Big_Is_Zero(r, W));

        // Random dividend: q * b + r rebuilds it and r < b.
        Random_Number(engine, a, 64, W);
        ASSERT_EQ(Big_Divide(r, q, a, b, W), 0);
        EXPECT_LT(Big_Compare(r, b, W), 0);
        Big_Multiply(back, q, b, W);
        Big_Add(back, back, r, 0, W);
        EXPECT_EQ(Big_Compare(back, a, W), 0);
    }
}

TEST(BigArithmetic, InverseTimesValueIsOneModuloModulus) {
    std::mt19937_64 engine(5);
    int checked = 0;
    for (int i = 0; i < 60; ++i) {
        uint32_t value[W], modulus[W], inverse[W], product[2 * W], rest[2 * W], m2[2 * W] = {};
        int words = 1 + static_cast<int>(engine() % 32);
        Random_Number(engine, modulus, words, W);
        // Setting the lowest bit makes the modulus odd and nonzero, and the value is reduced below
        // it by taking the remainder with a null quotient.
        modulus[0] |= 1;
        Random_Number(engine, value, words, W);
        Big_Divide(value, nullptr, value, modulus, W);
        Big_Inverse(inverse, value, modulus, W);
        EXPECT_LT(Big_Compare(inverse, modulus, W), 0);
        Big_Full_Multiply(product, value, inverse, W);
        // m2 was zero-filled, so copying the modulus into its lower W words gives a 2W-word
        // divisor for the 2W-word product.
        Big_Copy(m2, modulus, W);
        Big_Divide(rest, nullptr, product, m2, 2 * W);
        // gcd(value, modulus) = value * inverse mod modulus; check it divides both.
        uint32_t g[W], r1[W], r2[W];
        Big_Copy(g, rest, W);
        // A remainder of 1 means value and inverse are true inverses; otherwise the remainder must
        // divide both value and modulus.
        if (Big_Is_Small_Value(g, 1, W)) {
            ++checked;
            continue;
        }
        ASSERT_FALSE(Big_Is_Zero(g, W));
        Big_Divide(r1, nullptr, value, g, W);
        Big_Divide(r2, nullptr, modulus, g, W);
        EXPECT_TRUE(Big_Is_Zero(r1, W) && Big_Is_Zero(r2, W));
    }
    // More than half of the 60 draws must have given a true inverse.
    EXPECT_GT(checked, 30);
}

TEST(BigArithmetic, InverseSmallKnownValues) {
    const struct {
        uint32_t value, modulus, inverse;
    } cases[] = {
        {3, 11, 4},   {65537, 3120, 2753}, // 65537 = 17 mod 3120; 17 * 2753 = 15 * 3120 + 1
        {10, 17, 12}, {1, 2, 1},           {6, 9, 8}, // gcd 3: 6 * 8 = 48 = 3 mod 9
    };
    for (const auto& c : cases) {
        BigNumberClass value(c.value), modulus(c.modulus), inverse;
        value.Inverse(inverse, modulus);
        EXPECT_TRUE(Big_Is_Small_Value(inverse.Data(), c.inverse, BIG_NUMBER_WORDS))
            << c.value << " mod " << c.modulus << " gave " << inverse[0];
    }
}

TEST(BigNumberClass, OperationsOnWholeNumbers) {
    BigNumberClass a(1000), b(999), r;
    EXPECT_TRUE(a.Is_Greater(b));
    EXPECT_FALSE(b.Is_Greater(a));
    // 1000 - 1001 wraps below zero, so every word down to r[63] becomes 0xFFFFFFFF.
    a.Subtract_Small(r, 1001);
    EXPECT_EQ(r[0], 0xFFFFFFFFu);
    EXPECT_EQ(r[63], 0xFFFFFFFFu);
    a.Add_Small(r, 65535);
    EXPECT_EQ(r[0], 66535u);
    a.Multiply_Small(r, 65535);
    EXPECT_EQ(r[0], 65535000u);
    // 40 bits is one whole word plus 8 bits, so 1000 moves into word 1 as 1000 << 8 and word 0
    // becomes 0.
    a.Shift_Left(r, 40);
    EXPECT_EQ(r[1], 1000u << 8);
    EXPECT_EQ(r[0], 0u);
    a.Add_In_Place(b);
    EXPECT_EQ(a[0], 1999u);

    crypto_test::SeededByteStream source(3);
    // The draw is made odd afterwards, so an odd maximum bounds it.
    BigNumberClass low(1000), high(1101);
    for (int i = 0; i < 200; ++i) {
        BigNumberClass x;
        // Each draw must be odd, lie between 1000 and 1101 and fit in one word.
        x.Randomize(&source, low, high);
        EXPECT_EQ(x[0] & 1, 1u);
        EXPECT_GE(x[0], 1000u);
        EXPECT_LE(x[0], 1101u);
        EXPECT_EQ(Big_Significant_Words(x.Data(), BIG_NUMBER_WORDS), 1);
    }
}

} // namespace
