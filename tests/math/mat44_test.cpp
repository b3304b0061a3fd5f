// Mat44Class products and the bitwise comparison.

#include "bytes/byte_order.h"
#include "math/matrix/mat44.h"
#include "math_test_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using mathtest::Near;

namespace {

// Entries are uniform in [-2, 2), so a 4x4 product entry stays within 16 in magnitude.
Mat44Class Random_Mat44(std::mt19937& rng) {
    Mat44Class m;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            m[r][c] = mathtest::Uniform(rng, -2, 2);
        }
    }
    return m;
}

// Expected product accumulated in double and rounded once per entry to float.
Mat44Class Reference(const Mat44Class& a, const Mat44Class& b) {
    Mat44Class out;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += double(a[r][k]) * b[k][c];
            }
            out[r][c] = float(sum);
        }
    }
    return out;
}

::testing::AssertionResult Near44(const Mat44Class& a, const Mat44Class& b, float tol) {
    // Written as !(diff <= tol) so a NaN on either side fails; the first entry outside tol is
    // reported.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (!(std::fabs(a[r][c] - b[r][c]) <= tol)) {
                return ::testing::AssertionFailure()
                       << "[" << r << "][" << c << "] " << a[r][c] << " vs " << b[r][c];
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(Mat44Multiply, ThreeFormsMatchTheFullProduct) {
    for (unsigned seed : mathtest::SEEDS) {
        std::mt19937 rng(seed);
        const Mat44Class a = Random_Mat44(rng);
        const Mat44Class b = Random_Mat44(rng);
        const Mat34Class m34 = mathtest::Random_Affine(rng);
        Mat44Class out;
        Mat44Class::Multiply(a, b, out);
        EXPECT_TRUE(Near44(out, Reference(a, b), 1e-5f));
        // A Mat34Class on the left behaves as a 4x4 with bottom row (0, 0, 0, 1); its translations
        // up to 10 explain the larger tolerance.
        Mat44Class::Multiply(m34, b, out);
        EXPECT_TRUE(Near44(out, Reference(Mat44Class(m34), b), 1e-4f));
        // Row 3 of that product must equal b's row 3 bit for bit; the zero rows blank everything
        // else so Bits_Equal compares that row alone.
        EXPECT_TRUE(
            Mat44Class::Bits_Equal(Mat44Class(Float4Class(0, 0, 0, 0), Float4Class(0, 0, 0, 0),
                                              Float4Class(0, 0, 0, 0), out[3]),
                                   Mat44Class(Float4Class(0, 0, 0, 0), Float4Class(0, 0, 0, 0),
                                              Float4Class(0, 0, 0, 0), b[3])));
        Mat44Class::Multiply(a, m34, out);
        EXPECT_TRUE(Near44(out, Reference(a, Mat44Class(m34)), 1e-4f));
    }
}

TEST(Mat44Multiply, Mat34TimesIdentityIsTheMat34WithUnitRow) {
    std::mt19937 rng(1);
    const Mat34Class a = mathtest::Random_Affine(rng);
    Mat44Class out;
    Mat44Class::Multiply(a, Mat44Class::IDENTITY, out);
    // Products with the identity are exact in float, so the result must equal the widened
    // Mat34Class bit for bit.
    EXPECT_TRUE(Mat44Class::Bits_Equal(out, Mat44Class(a)));
    EXPECT_EQ(out[3].x, 0.0f);
    EXPECT_EQ(out[3].w, 1.0f);
}

TEST(Mat44Bits, CompareWordsNotValues) {
    const Mat44Class a = Mat44Class::IDENTITY;
    Mat44Class b = a;
    EXPECT_TRUE(Mat44Class::Bits_Equal(a, b));
    EXPECT_FALSE(Mat44Class::Bits_Differ(a, b));
    // -0.0 equals +0.0 as a float but has another bit pattern, so the bitwise comparison must see
    // a difference.
    b[0].y = -0.0f;
    EXPECT_TRUE(Mat44Class::Bits_Differ(a, b));
    EXPECT_FALSE(Mat44Class::Bits_Equal(a, b));
    Mat44Class n1 = a, n2 = a;
    n1[2].w = n2[2].w = std::numeric_limits<float>::quiet_NaN();
    // Both NaNs come from one source and share a bit pattern, so they compare bitwise equal
    // although NaN != NaN as floats.
    EXPECT_TRUE(Mat44Class::Bits_Equal(n1, n2));
    // A different bit pattern in the same entry must count as a difference.
    n2[2].w = ByteOrder::Float_From_Bits(0x7FC00001);
    EXPECT_TRUE(Mat44Class::Bits_Differ(n1, n2));
}

} // namespace
