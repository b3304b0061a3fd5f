// MathLibClass scalar helpers and Float3Class normalisation.

#include "bytes/byte_order.h"
#include "math/mathlib/math_lib.h"
#include "math/vector/float3.h"
#include "win32/runtime/crt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Both floats are read as signed integers. For finite floats of the same sign, their difference
// counts the representable values between them.
int Ulp_Distance(float a, float b) {
    const auto ia = static_cast<int32_t>(ByteOrder::Bits_From_Float(a));
    const auto ib = static_cast<int32_t>(ByteOrder::Bits_From_Float(b));
    return std::abs(ia - ib);
}

TEST(FastReciprocalSqrt, FourIsOneHalfWithinAFewUlps) {
    // At 4 the exact answer 0.5 is representable, and the fast form may be off by at most four
    // ulps.
    EXPECT_LE(Ulp_Distance(MathLibClass::Fast_Reciprocal_Sqrt(4.0f), 0.5f), 4);
}

TEST(FastReciprocalSqrt, RelativeErrorIsSmallOverTheNormalRange) {
    double worst = 0;
    // x grows by 1.37 each step, sampling 1e-30 to 1e30 geometrically. The worst relative error
    // over all samples must stay below 1e-6.
    for (float x = 1e-30f; x < 1e30f; x *= 1.37f) {
        const double exact = 1.0 / std::sqrt(double(x));
        const double err = std::fabs(MathLibClass::Fast_Reciprocal_Sqrt(x) - exact) / exact;
        worst = std::max(worst, err);
    }
    EXPECT_LT(worst, 1e-6);
}

struct NormalizeCase {
    Float3Class in;
    Float3Class out;
};

class NormalizeTest : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeTest, GivesUnitVectorOrLeavesZero) {
    Float3Class v = GetParam().in;
    v.Normalize();
    EXPECT_NEAR(v.x, GetParam().out.x, 1e-6f);
    EXPECT_NEAR(v.y, GetParam().out.y, 1e-6f);
    EXPECT_NEAR(v.z, GetParam().out.z, 1e-6f);
}

// The cases are a 3-4-5 vector, the zero vector left unchanged, a negative axis, a tiny length
// that must still scale up to unit, and the diagonal with components 1/sqrt(3).
INSTANTIATE_TEST_SUITE_P(
    Cases, NormalizeTest,
    ::testing::Values(NormalizeCase{Float3Class(3, 0, 4), Float3Class(0.6f, 0, 0.8f)},
                      NormalizeCase{Float3Class(0, 0, 0), Float3Class(0, 0, 0)},
                      NormalizeCase{Float3Class(0, -5, 0), Float3Class(0, -1, 0)},
                      NormalizeCase{Float3Class(1e-10f, 0, 0), Float3Class(1, 0, 0)},
                      NormalizeCase{Float3Class(1, 1, 1),
                                    Float3Class(0.57735027f, 0.57735027f, 0.57735027f)}));

TEST(NormalizeTest, ZeroVectorKeepsItsBits) {
    Float3Class v(-0.0f, 0.0f, -0.0f);
    // Zeros of either sign come out with their sign bits unchanged, so a zero vector is left
    // exactly as given.
    v.Normalize();
    EXPECT_TRUE(std::signbit(v.x));
    EXPECT_FALSE(std::signbit(v.y));
    EXPECT_TRUE(std::signbit(v.z));
}

// 0 maps to 1, powers of two map to themselves, and anything above a power moves to the next one,
// checked up to 2^30.
TEST(PowerOfTwo, RoundUpTable) {
    const struct {
        int32_t n, expected;
    } cases[] = {{0, 1},
                 {1, 1},
                 {2, 2},
                 {3, 4},
                 {64, 64},
                 {65, 128},
                 {255, 256},
                 {256, 256},
                 {257, 512},
                 {1000, 1024},
                 {1 << 20, 1 << 20},
                 {(1 << 20) + 1, 1 << 21},
                 {1 << 30, 1 << 30}};
    for (const auto& c : cases) {
        EXPECT_EQ(MathLibClass::Round_Up_Power_Of_Two(c.n), c.expected) << "n = " << c.n;
    }
}

// 0 and 1 both give 0, and values above 2^31 give 32.
TEST(PowerOfTwo, CeilLog2Table) {
    const struct {
        uint32_t n, expected;
    } cases[] = {{0, 0},
                 {1, 0},
                 {2, 1},
                 {3, 2},
                 {4, 2},
                 {5, 3},
                 {8, 3},
                 {9, 4},
                 {1024, 10},
                 {1025, 11},
                 {0x80000000u, 31},
                 {0x80000001u, 32},
                 {0xFFFFFFFFu, 32}};
    for (const auto& c : cases) {
        EXPECT_EQ(MathLibClass::Ceil_Log2(c.n), c.expected) << "n = " << c.n;
    }
}

TEST(RandomUnit, IsTheLowTwelveBitsOfTheDrawOver4095) {
    // A draw from wherever the generator happens to stand only needs to lie in [0, 1].
    const float k = MathLibClass::Random_Unit(); // any draw: just in range
    EXPECT_GE(k, 0.0f);
    EXPECT_LE(k, 1.0f);

    // Replay the same draws: each value is (r & 0xFFF) x 0x39800801.
    crt::Srand(12345);
    // 5000 raw draws are recorded, then the generator is reseeded so Random_Unit consumes the same
    // sequence, one draw per call.
    int draws[5000];
    for (int& d : draws) {
        d = crt::Rand();
    }
    crt::Srand(12345);
    for (int d : draws) {
        const float v = MathLibClass::Random_Unit();
        // Only the low twelve bits count, so a draw of 0 gives 0 and one with 0xFFF gives the
        // largest value.
        EXPECT_EQ(v, float(d & 0xFFF) * ByteOrder::Float_From_Bits(0x39800801));
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST(RandomUnit, AllTwelveBitsSetGivesExactlyOne) {
    // The constant times 4095 must round to exactly 1.0, so the largest twelve-bit value maps to
    // the top of the range.
    EXPECT_EQ(4095.0f * ByteOrder::Float_From_Bits(0x39800801), 1.0f);
    // Find a real draw with the low twelve bits set and check the value taken from it.
    crt::Srand(777);
    int index = -1;
    // Searches up to 200000 draws for the first one whose low twelve bits are all set.
    for (int i = 0; i < 200000 && index < 0; ++i) {
        if ((crt::Rand() & 0xFFF) == 0xFFF) {
            index = i;
        }
    }
    ASSERT_GE(index, 0);
    crt::Srand(777);
    // After reseeding, the earlier draws are used up through Random_Unit, one per call, so the
    // next call consumes the draw that was found.
    for (int i = 0; i < index; ++i) {
        MathLibClass::Random_Unit();
    }
    EXPECT_EQ(MathLibClass::Random_Unit(), 1.0f);
}

} // namespace
