// Mat33Class: copies from Mat34Class, the three products, orthonormality.

#include "math/matrix/mat33.h"
#include "math/matrix/mat34.h"
#include "math_test_helpers.h"

#include <gtest/gtest.h>

#include <random>

using mathtest::Near;

namespace {

// Each row gets components drawn uniformly from [-2, 2), so every entry of a product of two such
// matrices stays within 12 in magnitude.
Mat33Class Random_Mat33(std::mt19937& rng) {
    Mat33Class m;
    for (int r = 0; r < 3; ++r) {
        m[r] = mathtest::Random_Vector(rng, 2);
    }
    return m;
}

// Row-by-column product accumulated in double and rounded to float once per entry; it is the
// expected value the 1e-5 tolerance is measured against.
Mat33Class Reference(const Mat33Class& a, const Mat33Class& b) {
    Mat33Class out;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            double sum = 0;
            for (int k = 0; k < 3; ++k) {
                sum += double(a[r][k]) * b[k][c];
            }
            out[r][c] = float(sum);
        }
    }
    return out;
}

TEST(Mat33Copy, TakesTheRotationPart) {
    Mat34Class m = Mat34Class::ROTATE_Y90;
    m.Set_Translation(Float3Class(5, 6, 7));
    // All three ways of copying must drop the translation (5, 6, 7) and keep the rotation entries
    // bit for bit, hence the zero tolerance.
    const Mat33Class a(m);
    Mat33Class b;
    b = m;
    Mat33Class c;
    c.Set_From_Mat34(m);
    EXPECT_TRUE(Near(a, Mat33Class::ROTATE_Y90, 0.0f));
    EXPECT_TRUE(Near(b, a, 0.0f));
    EXPECT_TRUE(Near(c, a, 0.0f));

    Mat34Class back;
    back[0].w = 1; // translation unchanged by Set_Rotation
    back[1].w = 2;
    back[2].w = 3;
    back.Set_Rotation(a);
    EXPECT_EQ(back.Get_Translation(), Float3Class(1, 2, 3));
    // Unlike Set_Rotation, this form replaces the translation along with the rotation.
    back.Set_Rotation_Translation(a, Float3Class(4, 5, 6));
    EXPECT_EQ(back.Get_Translation(), Float3Class(4, 5, 6));
    EXPECT_TRUE(Near(Mat33Class(back), a, 0.0f));
}

TEST(Mat33Multiply, AllFormsMatchTheReference) {
    for (unsigned seed : mathtest::SEEDS) {
        std::mt19937 rng(seed);
        const Mat33Class a = Random_Mat33(rng);
        const Mat33Class b = Random_Mat33(rng);
        const Mat33Class expected = Reference(a, b);
        Mat33Class out;
        Mat33Class::Multiply(a, b, out);
        EXPECT_TRUE(Near(out, expected, 1e-5f));
        // The mixed forms take a Mat34Class widened from a 3x3 operand and must still reproduce
        // the plain 3x3 product.
        Mat33Class::Multiply(Mat34Class(a), b, out);
        EXPECT_TRUE(Near(out, expected, 1e-5f));
        Mat33Class::Multiply(a, Mat34Class(b), out);
        EXPECT_TRUE(Near(out, expected, 1e-5f));
        // Aliased outputs in the all-3x3 form.
        Mat33Class left = a;
        Mat33Class::Multiply(left, b, left);
        // out still holds the last mixed-form result, so this exact match ties the aliased all-3x3
        // result to that form too.
        EXPECT_TRUE(Near(left, out, 0.0f));
        Mat33Class right = b;
        Mat33Class::Multiply(a, right, right);
        EXPECT_TRUE(Near(right, out, 0.0f));
    }
}

TEST(Mat33Orthogonal, UsesLengthsAndRejectsOppositeRows) {
    EXPECT_TRUE(Mat33Class::ROTATE_X270.Is_Orthogonal());
    // Rows 0 and 1 have unit length, so only their dot product of -1 can make this matrix fail.
    const Mat33Class opposite(Float3Class(1, 0, 0), Float3Class(-1, 0, 0), Float3Class(0, 0, 1));
    EXPECT_FALSE(opposite.Is_Orthogonal());
    Mat33Class long_row = Mat33Class::IDENTITY;
    long_row[2].z = 1.1f;
    EXPECT_FALSE(long_row.Is_Orthogonal());
    // Length 1.00008 passes (|len - 1| <= 0.0001), though its squared length is 1.00016.
    Mat33Class nearly = Mat33Class::IDENTITY;
    nearly[0].x = 1.00008f;
    EXPECT_TRUE(nearly.Is_Orthogonal());
    // The Mat34Class check rejects the same rotation, so the two classes do not apply the same
    // length tolerance.
    EXPECT_FALSE(Mat34Class(nearly).Is_Orthogonal());
}

TEST(Mat33ReOrthogonalize, RepairsOrFallsBackToIdentity) {
    // (1, 3, 0) minus its part along row 0 is (0, 3, 0), so orthonormalising these rows in order
    // gives exactly the directions of the identity.
    Mat33Class m(Float3Class(2, 0, 0), Float3Class(1, 3, 0), Float3Class(0, 0, 7));
    m.Re_Orthogonalize();
    EXPECT_TRUE(Near(m, Mat33Class::IDENTITY, 1e-6f));
    // Rows 0 and 1 are parallel, leaving no second direction; the expected result is then exactly
    // the identity.
    Mat33Class parallel(Float3Class(0, 1, 0), Float3Class(0, -2, 0), Float3Class(1, 0, 0));
    parallel.Re_Orthogonalize();
    EXPECT_TRUE(Near(parallel, Mat33Class::IDENTITY, 0.0f));
}

} // namespace
