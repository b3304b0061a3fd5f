// QuatClass construction, matrix conversions and Mat34Class::Interpolate.

#include "math/quaternion/quat.h"
#include "math_test_helpers.h"
#include "win32/runtime/crt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

using mathtest::Near;
using mathtest::Same_Rotation;

namespace {

constexpr float PI = std::numbers::pi_v<float>;

TEST(QuatConvert, MatrixRoundTripsOnRandomCases) {
    for (unsigned seed : mathtest::SEEDS) {
        std::mt19937 rng(seed);
        for (int i = 0; i < 100; ++i) {
            const QuatClass q = mathtest::Random_Quat(rng);
            const Mat33Class m33 = QuatClass::To_Mat33(q);
            // Every random unit quaternion must give an orthogonal matrix and come back as the
            // same rotation from all three matrix forms.
            EXPECT_TRUE(m33.Is_Orthogonal());
            EXPECT_TRUE(Same_Rotation(QuatClass::From_Mat33(m33), q, 2e-6f));
            EXPECT_TRUE(Same_Rotation(QuatClass::From_Mat34(QuatClass::To_Mat34(q)), q, 2e-6f));
            EXPECT_TRUE(Same_Rotation(QuatClass::From_Mat44(QuatClass::To_Mat44(q)), q, 2e-6f));
            // Matrix -> quaternion -> matrix.
            const Mat34Class m = mathtest::Random_Rigid(rng);
            // To_Mat34 gives zero translation, as MatrixFormsAgree checks, so the original
            // translation is copied back before the whole matrices are compared.
            Mat34Class back = QuatClass::To_Mat34(QuatClass::From_Mat34(m));
            back.Set_Translation(m.Get_Translation());
            EXPECT_TRUE(Near(back, m, 3e-6f));
        }
    }
}

TEST(QuatConvert, MatrixFormsAgree) {
    // w is chosen so the components square-sum to one: 0.01 + 0.25 + 0.09 + 0.65 = 1.
    const QuatClass q(0.1f, -0.5f, 0.3f, 0.8062258f);
    const Mat33Class m33 = QuatClass::To_Mat33(q);
    const Mat34Class m34 = QuatClass::To_Mat34(q);
    const Mat44Class m44 = QuatClass::To_Mat44(q);
    // The 3x4 form must equal the 3x3 form widened by Mat34Class's constructor, with zero
    // tolerance.
    EXPECT_TRUE(Near(Mat34Class(m33), m34, 0.0f));
    EXPECT_EQ(m34.Get_Translation(), Float3Class(0, 0, 0));
    // The 4x4 form holds the same rotation block and a zero fourth column in the top three rows.
    // Its bottom row starts with 0 and ends with 1.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(m44[r][c], m33[r][c]);
        }
        EXPECT_EQ(m44[r].w, 0.0f);
    }
    EXPECT_EQ(m44[3].x, 0.0f);
    EXPECT_EQ(m44[3].w, 1.0f);
    Mat33Class set;
    set.Set_Rotation(q);
    EXPECT_TRUE(Near(set, m33, 0.0f));
    Mat34Class moved;
    moved.Set_Rotation_Translation(q, Float3Class(1, 2, 3));
    EXPECT_EQ(moved.Get_Translation(), Float3Class(1, 2, 3));
    // Set_Rotation must replace only the rotation block: the translation set above survives both
    // calls.
    moved.Set_Rotation(Mat33Class::IDENTITY);
    moved.Set_Rotation(q);
    EXPECT_EQ(moved.Get_Translation(), Float3Class(1, 2, 3));
}

TEST(QuatConvert, HalfTurnsTakeTheSecondBranch) {
    const struct {
        const Mat33Class* m;
        QuatClass q;
    } cases[] = {{&Mat33Class::ROTATE_X180, QuatClass(1, 0, 0, 0)},
                 {&Mat33Class::ROTATE_Y180, QuatClass(0, 1, 0, 0)},
                 {&Mat33Class::ROTATE_Z180, QuatClass(0, 0, 1, 0)}};
    for (const auto& c : cases) {
        // A half turn about each axis has quaternion w = 0. The test demands the exact axis
        // quaternion and an exact round trip back to the same matrix.
        const QuatClass q = QuatClass::From_Mat33(*c.m);
        EXPECT_TRUE(Same_Rotation(q, c.q, 0.0f));
        EXPECT_TRUE(Near(QuatClass::To_Mat33(q), *c.m, 0.0f));
    }
}

TEST(QuatConvert, MatrixOfAQuarterTurnAboutZ) {
    // The axis (0, 0, 2) is not unit length, so this also checks that Set_Axis_Angle scales the
    // axis before use.
    const QuatClass q = QuatClass::Set_Axis_Angle(Float3Class(0, 0, 2), PI / 2);
    EXPECT_TRUE(Near(QuatClass::To_Mat33(q), Mat33Class::ROTATE_Z90, 1e-6f));
    // A 270 degree turn about Y is the same rotation as -90 degrees about Y.
    EXPECT_TRUE(Same_Rotation(QuatClass::From_Mat33(Mat33Class::ROTATE_Y270),
                              QuatClass::Set_Axis_Angle(Float3Class(0, 1, 0), -PI / 2), 1e-6f));
}

TEST(QuatConstruct, SetAxisAngleNormalisesTheAxis) {
    // Axis (3, 0, 4) has length 5, so the unit axis is (0.6, 0, 0.8), and each component is scaled
    // by the sine of the half angle 0.5.
    const QuatClass q = QuatClass::Set_Axis_Angle(Float3Class(3, 0, 4), 1.0f);
    EXPECT_TRUE(
        Near(q, QuatClass(0.6f * std::sin(0.5f), 0, 0.8f * std::sin(0.5f), std::cos(0.5f)), 1e-6f));
    // A zero axis cannot be scaled to unit length. The expected result keeps a zero vector part,
    // with w alone equal to cos(0.5).
    const QuatClass zero = QuatClass::Set_Axis_Angle(Float3Class(0, 0, 0), 1.0f);
    EXPECT_TRUE(Near(zero, QuatClass(0, 0, 0, std::cos(0.5f)), 0.0f));
}

TEST(QuatConstruct, LocalTurns) {
    QuatClass q(0, 0, 0, 1);
    // A quarter turn about Z from identity puts sin and cos of pi/4, about 0.70710677, in z and w.
    q.Rotate_Z(PI / 2);
    EXPECT_TRUE(Near(q, QuatClass(0, 0, 0.70710677f, 0.70710677f), 1e-6f));
    // Turns are about the already rotated local axes: the product applies the new turn first.
    std::mt19937 rng(4);
    for (int i = 0; i < 20; ++i) {
        const QuatClass start = mathtest::Random_Quat(rng);
        const float a = mathtest::Uniform(rng, -PI, PI);
        const struct {
            void (QuatClass::*turn)(float);
            Float3Class axis;
        } turns[] = {{&QuatClass::Rotate_X, Float3Class(1, 0, 0)},
                     {&QuatClass::Rotate_Y, Float3Class(0, 1, 0)},
                     {&QuatClass::Rotate_Z, Float3Class(0, 0, 1)}};
        // Each member pointer selects one of Rotate_X, Rotate_Y or Rotate_Z and is paired with its
        // axis, so all three go through one check.
        for (const auto& t : turns) {
            QuatClass q2 = start;
            (q2.*t.turn)(a);
            const Mat33Class expected_m = Mat33Class(
                Mat34Class::Product(QuatClass::To_Mat34(start),
                                    QuatClass::To_Mat34(QuatClass::Set_Axis_Angle(t.axis, a))));
            EXPECT_TRUE(Near(QuatClass::To_Mat33(q2), expected_m, 2e-6f));
        }
    }
}

TEST(QuatConstruct, NormalizeAndMakeClosest) {
    QuatClass q(1, 2, 2, 4);
    // (1, 2, 2, 4) has length 5, so Normalize gives (0.2, 0.4, 0.4, 0.8).
    q.Normalize();
    EXPECT_TRUE(Near(q, QuatClass(0.2f, 0.4f, 0.4f, 0.8f), 1e-6f));
    QuatClass zero(0, 0, 0, 0);
    // A zero quaternion has no direction; Normalize must leave it exactly all zero.
    zero.Normalize();
    EXPECT_TRUE(Near(zero, QuatClass(0, 0, 0, 0), 0.0f));
    QuatClass far(-q.x, -q.y, -q.z, -q.w);
    // -q has dot product -1 with q, so Make_Closest negates it back to q exactly.
    far.Make_Closest(q);
    EXPECT_TRUE(Near(far, q, 0.0f));
    far.Make_Closest(q); // already close: unchanged
    EXPECT_TRUE(Near(far, q, 0.0f));
}

TEST(QuatTrackball, EqualPointsGiveIdentity) {
    // Start and end at the same point mean no drag, so the result must be the identity exactly.
    EXPECT_TRUE(
        Near(QuatClass::Trackball(0.3f, 0.4f, 0.3f, 0.4f, 1.0f), QuatClass(0, 0, 0, 1), 0.0f));
}

TEST(QuatTrackball, HalfRadiusDragTurns30DegreesAboutMinusY) {
    for (float r : {1.0f, 2.5f, 100.0f}) {
        // The same half-radius drag along +X is tried at three radii, so the turn must depend only
        // on the ratio of drag to radius.
        const QuatClass q = QuatClass::Trackball(0, 0, r / 2, 0, r);
        const float half = 15.0f * PI / 180.0f;
        EXPECT_TRUE(Near(q, QuatClass(0, -std::sin(half), 0, std::cos(half)), 2e-5f)) << r;
    }
}

TEST(QuatTrackball, OutsideTheSphereUsesTheHyperbolicSheet) {
    // Both points outside: heights h^2 / d with h = 0.70710677 r, so p1 = (5, 0, 0.1) and
    // p2 = (6, 0, 1/12); the axis p2 x p1 is -Y and the half angle asin(|p1 - p2| / 2r).
    const QuatClass q = QuatClass::Trackball(5, 0, 6, 0, 1);
    const float h2 = 0.70710677f * 0.70710677f;
    const Float3Class p1(5, 0, h2 / 5), p2(6, 0, h2 / 6);
    const float half = std::asin((p1 - p2).Length() / 2);
    EXPECT_TRUE(Near(q, QuatClass(0, -std::sin(half), 0, std::cos(half)), 1e-6f));
    // Points taken from the outer sheet must still give a unit quaternion.
    EXPECT_NEAR(QuatClass::Dot_Product(q, q), 1.0f, 1e-5f);
}

TEST(QuatRandomize, FirstOctantUnitFromTheProcessGenerator) {
    // Reseeding with 99 twice lets the test record the four draws that Randomize will consume,
    // then replay them.
    crt::Srand(99);
    int draws[4];
    for (int& d : draws) {
        d = crt::Rand();
    }
    crt::Srand(99);
    QuatClass q;
    q.Randomize();
    // Each draw is scaled by 1/65536 and the four are normalised together; Randomize must match
    // this with zero tolerance.
    QuatClass expected(draws[0] / 65536.0f, draws[1] / 65536.0f, draws[2] / 65536.0f,
                       draws[3] / 65536.0f);
    expected.Normalize();
    EXPECT_TRUE(Near(q, expected, 0.0f));
    // Every later call must also give non-negative components and unit length; ASSERT stops at the
    // first failure.
    for (int i = 0; i < 1000; ++i) {
        q.Randomize();
        for (int k = 0; k < 4; ++k) {
            ASSERT_GE(q[k], 0.0f);
        }
        ASSERT_NEAR(QuatClass::Dot_Product(q, q), 1.0f, 1e-5f);
    }
}

TEST(Mat34Interpolate, EndsAndMiddle) {
    std::mt19937 rng(8);
    for (int i = 0; i < 20; ++i) {
        const Mat34Class a = mathtest::Random_Rigid(rng);
        const Mat34Class b = mathtest::Random_Rigid(rng);
        Mat34Class out;
        // Interpolate at 0 and at 1 must reproduce the endpoints, translation included.
        EXPECT_TRUE(Near(Mat34Class::Interpolate(out, a, b, 0), a, 2e-6f));
        EXPECT_TRUE(Near(Mat34Class::Interpolate(out, a, b, 1), b, 2e-6f));
        Mat34Class::Interpolate(out, a, b, 0.5f);
        // Halfway, the translation is the plain average of the two, and the rotation block must
        // stay orthogonal.
        EXPECT_TRUE(
            Near(out.Get_Translation(), (a.Get_Translation() + b.Get_Translation()) * 0.5f, 1e-5f));
        EXPECT_TRUE(out.Is_Orthogonal());
        Mat34Class aliased = a;
        // With the output aliasing the first input, the result must be bit-identical to the one
        // written to a separate output.
        Mat34Class::Interpolate(aliased, aliased, b, 0.5f);
        EXPECT_TRUE(Near(aliased, out, 0.0f));
    }
}

} // namespace
