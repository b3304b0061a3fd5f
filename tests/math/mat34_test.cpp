// Mat34Class: constants, products, inverses, look-at builders, box transforms, orthonormality and
// row reduction.

#include "math/matrix/mat34.h"
#include "math_test_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

using mathtest::Near;

namespace {

constexpr float PI = std::numbers::pi_v<float>;

// The rotation by angle about an axis, from the axis-angle formula in double.
Mat34Class Axis_Rotation(int axis, double angle) {
    // Writes the 2x2 block in the plane of the other two axes, taken in cyclic order so one sign
    // rule serves all three: axis 1 gives a = 2, b = 0, putting s at [0][2] and -s at [2][0], the
    // usual turn about Y.
    const float c = float(std::cos(angle));
    const float s = float(std::sin(angle));
    Mat34Class m = Mat34Class::IDENTITY;
    const int a = (axis + 1) % 3;
    const int b = (axis + 2) % 3;
    m[a][a] = c;
    m[a][b] = -s;
    m[b][a] = s;
    m[b][b] = c;
    return m;
}

TEST(Mat34Constants, AreTheQuarterTurnsAboutEachAxis) {
    const Mat34Class* constants[3][3] = {
        {&Mat34Class::ROTATE_X90, &Mat34Class::ROTATE_X180, &Mat34Class::ROTATE_X270},
        {&Mat34Class::ROTATE_Y90, &Mat34Class::ROTATE_Y180, &Mat34Class::ROTATE_Y270},
        {&Mat34Class::ROTATE_Z90, &Mat34Class::ROTATE_Z180, &Mat34Class::ROTATE_Z270}};
    const Mat33Class* rotations[3][3] = {
        {&Mat33Class::ROTATE_X90, &Mat33Class::ROTATE_X180, &Mat33Class::ROTATE_X270},
        {&Mat33Class::ROTATE_Y90, &Mat33Class::ROTATE_Y180, &Mat33Class::ROTATE_Y270},
        {&Mat33Class::ROTATE_Z90, &Mat33Class::ROTATE_Z180, &Mat33Class::ROTATE_Z270}};
    for (int axis = 0; axis < 3; ++axis) {
        for (int turn = 0; turn < 3; ++turn) {
            const Mat34Class& m = *constants[axis][turn];
            // Turn indices 0, 1 and 2 give 90, 180 and 270 degrees; the 1e-6 tolerance absorbs
            // float rounding of cos and sin near multiples of pi/2.
            EXPECT_TRUE(Near(m, Axis_Rotation(axis, (turn + 1) * std::numbers::pi / 2), 1e-6f))
                << "axis " << axis << " turn " << turn;
            // The Mat33Class constants must match these exactly once widened to Mat34Class.
            EXPECT_TRUE(Near(Mat34Class(*rotations[axis][turn]), m, 0.0f));
            EXPECT_EQ(m.Get_Translation(), Float3Class(0, 0, 0));
        }
    }
    EXPECT_TRUE(Near(Mat34Class::IDENTITY, Axis_Rotation(0, 0), 0.0f));
    EXPECT_TRUE(Near(Mat34Class(Mat33Class::IDENTITY), Mat34Class::IDENTITY, 0.0f));
}

TEST(Mat34Constants, RowsAsListed) {
    // Checks the sign layout with exact values: Axis_Rotation(1, 3pi/2) has c = 0 and s = -1, so
    // [0][2] is -1 and [2][0] is 1.
    const Mat34Class& m = Mat34Class::ROTATE_Y270;
    EXPECT_EQ(m[0].x, 0);
    EXPECT_EQ(m[0].z, -1);
    EXPECT_EQ(m[2].x, 1);
    EXPECT_EQ(Mat34Class::ROTATE_Z90[0].y, -1);
    EXPECT_EQ(Mat34Class::ROTATE_Z90[1].x, 1);
}

TEST(Mat34Product, MatchesDoubleReferenceOnRandomCases) {
    for (unsigned seed : mathtest::SEEDS) {
        std::mt19937 rng(seed);
        for (int i = 0; i < 50; ++i) {
            // With translations within 10 and diagonals of size 3 to 4, product translations can
            // reach several tens, which is why the tolerance is 1e-4.
            const Mat34Class a = mathtest::Random_Affine(rng);
            const Mat34Class b = mathtest::Random_Affine(rng);
            EXPECT_TRUE(Near(Mat34Class::Product(a, b), mathtest::Reference_Product(a, b), 1e-4f))
                << "seed " << seed;
        }
    }
}

TEST(Mat34Product, AppliesTheRightOperandFirst) {
    Mat34Class a = Mat34Class::ROTATE_Z90;
    a.Set_Translation(Float3Class(1, 2, 3));
    Mat34Class b = Mat34Class::ROTATE_X90;
    b.Set_Translation(Float3Class(-4, 5, 0.5f));
    const Float3Class p(0.3f, -0.7f, 2.0f);
    // Product(a, b) must act as b first and then a; a and b turn about different axes so a wrong
    // order would show.
    EXPECT_TRUE(Near(Mat34Class::Product(a, b).Transform_Point(p),
                     a.Transform_Point(b.Transform_Point(p)), 1e-5f));
}

TEST(Mat34Multiply, AliasedOutputGivesTheSameResult) {
    for (unsigned seed : mathtest::SEEDS) {
        std::mt19937 rng(seed);
        const Mat34Class a = mathtest::Random_Affine(rng);
        const Mat34Class b = mathtest::Random_Affine(rng);
        Mat34Class third;
        Mat34Class::Multiply(a, b, third);
        Mat34Class out_a = a;
        // Each aliased call must give exactly the non-aliased result, so writes to the output must
        // not change inputs Multiply still has to read.
        Mat34Class::Multiply(out_a, b, out_a);
        Mat34Class out_b = b;
        Mat34Class::Multiply(a, out_b, out_b);
        Mat34Class square = a;
        // Both operands and the output are one object here.
        Mat34Class::Multiply(square, square, square);
        EXPECT_TRUE(Near(out_a, third, 0.0f));
        EXPECT_TRUE(Near(out_b, third, 0.0f));
        EXPECT_TRUE(Near(square, Mat34Class::Product(a, a), 0.0f));
    }
}

TEST(Mat34Inverse, RotateZ90WithTranslation) {
    Mat34Class m = Mat34Class::ROTATE_Z90;
    m.Set_Translation(Float3Class(1, 0, 0));
    Mat34Class inv;
    // For rotation R and translation t the rigid inverse is R^T with translation -R^T t: R^T (1,
    // 0, 0) is (0, -1, 0), so the expected translation is (0, 1, 0) and the rotation ROTATE_Z270.
    m.Compute_Rigid_Inverse(inv);
    Mat34Class expected = Mat34Class::ROTATE_Z270;
    expected.Set_Translation(Float3Class(0, 1, 0));
    EXPECT_TRUE(Near(inv, expected, 0.0f));
    Mat34Class same;
    // The general inverse must match the rigid one exactly for this matrix.
    m.Compute_Inverse(same);
    EXPECT_TRUE(Near(same, inv, 0.0f));
}

TEST(Mat34Inverse, ProductWithInverseIsIdentityOnRandomCases) {
    for (unsigned seed : mathtest::SEEDS) {
        std::mt19937 rng(seed);
        for (int i = 0; i < 50; ++i) {
            const Mat34Class m = mathtest::Random_Rigid(rng);
            Mat34Class inv;
            m.Compute_Rigid_Inverse(inv);
            // Both orders of the product must give the identity.
            EXPECT_TRUE(Near(Mat34Class::Product(m, inv), Mat34Class::IDENTITY, 1e-5f));
            EXPECT_TRUE(Near(Mat34Class::Product(inv, m), Mat34Class::IDENTITY, 1e-5f));
            const Float3Class v = mathtest::Random_Vector(rng, 3);
            EXPECT_TRUE(Near(m.Inverse_Rotate_Direction(m.Rotate_Direction(v)), v, 1e-5f));
        }
    }
}

// -Z axis of a camera transform.
Float3Class Camera_Forward(const Mat34Class& m) {
    // Entries [r][2] form the third column, the local Z axis expressed in world axes.
    return Float3Class(-m[0].z, -m[1].z, -m[2].z);
}

TEST(Mat34CameraLookAt, TowardsPlusXKeepsTheStartingRows) {
    Mat34Class m;
    m.Set_Camera_Look_At(Float3Class(0, 0, 0), Float3Class(10, 0, 0), 0);
    // Columns read local X = (0, -1, 0), Y = (0, 0, 1), Z = (-1, 0, 0): forward -Z is +X, up is
    // world +Z, and X cross Y gives Z, so the frame is right-handed.
    const Mat34Class expected(Float4Class(0, 0, -1, 0), Float4Class(-1, 0, 0, 0),
                              Float4Class(0, 1, 0, 0));
    EXPECT_TRUE(Near(m, expected, 1e-6f));
}

TEST(Mat34CameraLookAt, ForwardAxisPointsAtTheTarget) {
    const struct {
        Float3Class target;
        Float3Class forward;
    } cases[] = {
        {Float3Class(0, 10, 0), Float3Class(0, 1, 0)},
        {Float3Class(0, 0, 10), Float3Class(0, 0, 1)},
        {Float3Class(0, 0, -3), Float3Class(0, 0, -1)},
        {Float3Class(-5, 0, 0), Float3Class(-1, 0, 0)},
        {Float3Class(3, 4, 12), Float3Class(3.0f / 13, 4.0f / 13, 12.0f / 13)},
    };
    // (3, 4, 12) has length 13, so the listed direction is its exact unit vector; the frame must
    // stay orthonormal even when aiming straight along world Z.
    for (const auto& c : cases) {
        Mat34Class m;
        m.Set_Camera_Look_At(Float3Class(0, 0, 0), c.target, 0);
        EXPECT_TRUE(Near(Camera_Forward(m), c.forward, 1e-6f));
        EXPECT_TRUE(m.Is_Orthogonal());
    }
}

TEST(Mat34CameraLookAt, StraightAboveKeepsTheHeadingOfPlusX) {
    Mat34Class m;
    m.Set_Camera_Look_At(Float3Class(0, 0, 0), Float3Class(0, 0, 10), 0);
    // Heading +X, pitched up: the camera's +Y leans towards world -X.
    EXPECT_TRUE(Near(Float3Class(m[0].y, m[1].y, m[2].y), Float3Class(-1, 0, 0), 1e-6f));
    // Local X stays (0, -1, 0), the same column as in the +X case, so looking straight up keeps
    // that heading rather than picking another side.
    EXPECT_TRUE(Near(Float3Class(m[0].x, m[1].x, m[2].x), Float3Class(0, -1, 0), 1e-6f));
}

TEST(Mat34CameraLookAt, RandomCasesAndRoll) {
    std::mt19937 rng(5);
    for (int i = 0; i < 200; ++i) {
        // Positions and targets lie in [-50, 50) per component and roll in [-pi, pi).
        const Float3Class pos = mathtest::Random_Vector(rng, 50);
        const Float3Class target = mathtest::Random_Vector(rng, 50);
        const float roll = mathtest::Uniform(rng, -PI, PI);
        Mat34Class m;
        m.Set_Camera_Look_At(pos, target, roll);
        Float3Class dir = target - pos;
        dir.Normalize();
        EXPECT_TRUE(Near(Camera_Forward(m), dir, 2e-5f));
        // The translation must equal the eye position exactly.
        EXPECT_EQ(m.Get_Translation(), pos);
        EXPECT_TRUE(m.Is_Orthogonal());
        // Roll turns the camera about its forward axis: with roll 0 the +X axis is horizontal.
        Mat34Class level;
        level.Set_Camera_Look_At(pos, target, 0);
        // level[2].x is the world Z component of the unrolled local X axis; zero means that axis
        // is horizontal.
        EXPECT_NEAR(level[2].x, 0.0f, 1e-5f);
        const float c = Float3Class::Dot_Product(Float3Class(m[0].x, m[1].x, m[2].x),
                                                 Float3Class(level[0].x, level[1].x, level[2].x));
        // Rolling about forward turns local X within the plane orthogonal to forward, so its dot
        // product with the unrolled X is cos(roll).
        EXPECT_NEAR(c, std::cos(roll), 2e-5f);
    }
}

TEST(Mat34ObjectLookAt, SamePointGivesIdentityRotation) {
    Mat34Class m;
    // With eye and target equal there is no direction to aim along, and the rotation must come out
    // exactly as the identity.
    m.Set_Object_Look_At(Float3Class(1, 2, 3), Float3Class(1, 2, 3), 0);
    Mat34Class expected = Mat34Class::IDENTITY;
    expected.Set_Translation(Float3Class(1, 2, 3));
    EXPECT_TRUE(Near(m, expected, 0.0f));
}

TEST(Mat34ObjectLookAt, PlusXAxisPointsAtTheTarget) {
    std::mt19937 rng(11);
    for (int i = 0; i < 200; ++i) {
        const Float3Class pos = mathtest::Random_Vector(rng, 50);
        const Float3Class target = mathtest::Random_Vector(rng, 50);
        Mat34Class m;
        m.Set_Object_Look_At(pos, target, mathtest::Uniform(rng, -PI, PI));
        Float3Class dir = target - pos;
        dir.Normalize();
        // For objects the first column, local +X, points at the target, whereas cameras aim their
        // -Z; the random roll is about that axis and must leave it in place.
        EXPECT_TRUE(Near(Float3Class(m[0].x, m[1].x, m[2].x), dir, 2e-5f));
        EXPECT_TRUE(m.Is_Orthogonal());
    }
}

TEST(Mat34RotateX, IsProductWithRotationAboutLocalX) {
    std::mt19937 rng(3);
    for (int i = 0; i < 20; ++i) {
        const Mat34Class m = mathtest::Random_Rigid(rng);
        const float angle = mathtest::Uniform(rng, -PI, PI);
        Mat34Class turned = m;
        // Rotate_X must equal right-multiplication by the turn about X, so it turns about the
        // matrix's own X axis and m's translation column is kept.
        turned.Rotate_X(angle);
        Mat34Class rot = Mat34Class::IDENTITY;
        rot[1].y = std::cos(angle);
        rot[1].z = -std::sin(angle);
        rot[2].y = std::sin(angle);
        rot[2].z = std::cos(angle);
        EXPECT_TRUE(Near(turned, Mat34Class::Product(m, rot), 1e-5f));
    }
}

TEST(Mat34Angles, ExactForPureRotations) {
    // -2.5 and 3.0 lie beyond ±pi/2, so each getter must recover angles over the whole turn, not
    // only a half turn.
    for (float angle : {-2.5f, -1.0f, 0.0f, 0.3f, 1.2f, 3.0f}) {
        EXPECT_NEAR(Axis_Rotation(0, angle).Get_X_Rotation(), angle, 1e-6f);
        EXPECT_NEAR(Axis_Rotation(1, angle).Get_Y_Rotation(), angle, 1e-6f);
        EXPECT_NEAR(Axis_Rotation(2, angle).Get_Z_Rotation(), angle, 1e-6f);
    }
}

TEST(Mat34Boxes, CenterBoxUnderRotateZ90) {
    Float3Class center, extent;
    // A quarter turn about Z maps center (1, 0, 0) to (0, 1, 0) and trades the x and y half sizes,
    // giving extents (2, 1, 3) exactly.
    Mat34Class::ROTATE_Z90.Transform_Center_Box(Float3Class(1, 0, 0), Float3Class(1, 2, 3), center,
                                                extent);
    EXPECT_EQ(extent, Float3Class(2, 1, 3));
    EXPECT_TRUE(Near(center, Float3Class(0, 1, 0), 0.0f));
}

TEST(Mat34Boxes, CornerAndCenterFormsAgreeAndHoldEveryCorner) {
    for (unsigned seed : mathtest::SEEDS) {
        std::mt19937 rng(seed);
        const Mat34Class m = mathtest::Random_Affine(rng);
        const Float3Class center = mathtest::Random_Vector(rng, 5);
        Float3Class extent = mathtest::Random_Vector(rng, 3);
        for (int k = 0; k < 3; ++k) {
            // Extents must be non-negative so that center ± extent is a valid min/max pair.
            extent[k] = std::fabs(extent[k]);
        }
        Float3Class out_min, out_max, out_center, out_extent;
        // The corner form takes min and max, the center form center and half size; for the same
        // box they must report the same bounds.
        m.Transform_Corner_Box(center - extent, center + extent, out_min, out_max);
        m.Transform_Center_Box(center, extent, out_center, out_extent);
        EXPECT_TRUE(Near(out_min, out_center - out_extent, 1e-4f));
        EXPECT_TRUE(Near(out_max, out_center + out_extent, 1e-4f));
        for (int corner = 0; corner < 8; ++corner) {
            Float3Class p = center;
            for (int k = 0; k < 3; ++k) {
                // Bit k of corner picks the sign along axis k, so 0 to 7 cover all eight corners;
                // corner 5 (binary 101) is +x, -y, +z.
                p[k] += (corner >> k & 1) ? extent[k] : -extent[k];
            }
            const Float3Class q = m.Transform_Point(p);
            for (int k = 0; k < 3; ++k) {
                EXPECT_GE(q[k], out_min[k] - 1e-4f);
                EXPECT_LE(q[k], out_max[k] + 1e-4f);
            }
        }
    }
}

TEST(Mat34Orthogonal, Cases) {
    EXPECT_TRUE(Mat34Class::IDENTITY.Is_Orthogonal());
    EXPECT_TRUE(Mat34Class::ROTATE_Y270.Is_Orthogonal());
    // A row of length 1.1.
    Mat34Class long_row = Mat34Class::IDENTITY;
    long_row[1].y = 1.1f;
    EXPECT_FALSE(long_row.Is_Orthogonal());
    // Rows pointing opposite ways are not orthogonal, whatever the sign of their dot product.
    const Mat34Class opposite(Float4Class(1, 0, 0, 0), Float4Class(-1, 0, 0, 0),
                              Float4Class(0, 0, 1, 0));
    EXPECT_FALSE(opposite.Is_Orthogonal());
    // This row has length about 1 but a dot product of 0.01 with row 0, so only the orthogonality
    // test can reject it.
    const Mat34Class slanted(Float4Class(1, 0, 0, 0), Float4Class(0.01f, 0.99995f, 0, 0),
                             Float4Class(0, 0, 1, 0));
    EXPECT_FALSE(slanted.Is_Orthogonal());
    Mat34Class slanted_back = slanted;
    // Flipping the slant makes the dot product -0.01, which must be rejected just the same.
    slanted_back[1].x = -0.01f;
    EXPECT_FALSE(slanted_back.Is_Orthogonal());
    // The translation is not tested.
    Mat34Class moved = Mat34Class::IDENTITY;
    moved.Set_Translation(Float3Class(100, -5, 3));
    EXPECT_TRUE(moved.Is_Orthogonal());
}

TEST(Mat34ReOrthogonalize, RepairsDriftAndKeepsTranslation) {
    std::mt19937 rng(9);
    for (int i = 0; i < 50; ++i) {
        Mat34Class m = mathtest::Random_Rigid(rng);
        const Mat34Class original = m;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                // Adds up to 0.01 of drift to each of the nine rotation entries and leaves the
                // translation column alone.
                m[r][c] += mathtest::Uniform(rng, -0.01f, 0.01f);
            }
        }
        m.Re_Orthogonalize();
        EXPECT_TRUE(m.Is_Orthogonal());
        // Translation is compared exactly: repairing drift may touch only the rotation part.
        EXPECT_EQ(m.Get_Translation(), original.Get_Translation());
        EXPECT_TRUE(Near(m, original, 0.05f));
    }
}

TEST(Mat34ReOrthogonalize, ParallelRowsGiveIdentityWithZeroTranslation) {
    // Rows 0 and 1 are parallel; the fallback is the identity with translation (7, 8, 9) cleared
    // too, unlike the drift repair above.
    Mat34Class m(Float4Class(1, 2, 3, 7), Float4Class(2, 4, 6, 8), Float4Class(0, 0, 1, 9));
    m.Re_Orthogonalize();
    EXPECT_TRUE(Near(m, Mat34Class::IDENTITY, 0.0f));
}

TEST(Mat34RowReduce, RotationBecomesIdentityAndTranslationSolvesTheSystem) {
    for (unsigned seed : mathtest::SEEDS) {
        std::mt19937 rng(seed);
        for (int i = 0; i < 20; ++i) {
            const Mat34Class m = mathtest::Random_Affine(rng);
            Mat34Class r = m;
            // Random_Affine makes each row strictly diagonally dominant, so the test expects
            // reduction to succeed; ASSERT stops this case otherwise.
            ASSERT_TRUE(Mat34Class::Row_Reduce(r));
            Mat34Class rotation_only = r;
            rotation_only.Set_Translation(Float3Class(0, 0, 0));
            EXPECT_TRUE(Near(rotation_only, Mat34Class::IDENTITY, 1e-5f));
            // The translation column is R^-1 t: R times it gives t back.
            EXPECT_TRUE(Near(m.Rotate_Direction(r.Get_Translation()), m.Get_Translation(), 1e-3f));
        }
    }
}

TEST(Mat34RowReduce, ZeroPivotsReturnFalse) {
    // This matrix only swaps x and y and is invertible, yet its first pivot is 0, so a zero on the
    // diagonal fails even when a solution exists.
    Mat34Class first(Float4Class(0, 1, 0, 0), Float4Class(1, 0, 0, 0), Float4Class(0, 0, 1, 0));
    EXPECT_FALSE(Mat34Class::Row_Reduce(first));
    // Invertible again: subtracting twice row 0 from row 1 leaves (0, 0, 1), a zero second pivot.
    Mat34Class second(Float4Class(1, 0, 0, 0), Float4Class(2, 0, 1, 0), Float4Class(0, 1, 0, 0));
    EXPECT_FALSE(Mat34Class::Row_Reduce(second));
    // Row 2 equals row 0 plus row 1 and no row has a z entry, so the matrix is singular and the
    // third pivot is 0.
    Mat34Class third(Float4Class(1, 0, 0, 0), Float4Class(0, 1, 0, 0), Float4Class(1, 1, 0, 0));
    EXPECT_FALSE(Mat34Class::Row_Reduce(third));
}

} // namespace
