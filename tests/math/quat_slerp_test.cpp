// Spherical interpolation: table-driven, exact and cached.

#include "math/quaternion/quat.h"
#include "math_test_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

using mathtest::Near;

namespace {

constexpr float PI = std::numbers::pi_v<float>;

class SlerpTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so every slerp variant below sees MathLibClass
    // already initialised.
    static void SetUpTestSuite() { MathLibClass::Init(); }
};

using SlerpFunction = QuatClass& (*)(QuatClass&, const QuatClass&, const QuatClass&, float);

// Adapts the two-step cached form to the SlerpFunction signature so it can sit in SLERPS.
// Slerp_Setup fills info from q1 and q2, and Cached_Slerp is then handed that same pair together
// with that info.
QuatClass& Cached(QuatClass& out, const QuatClass& q1, const QuatClass& q2, float t) {
    SlerpInfoStruct info;
    QuatClass::Slerp_Setup(q1, q2, &info);
    return QuatClass::Cached_Slerp(out, q1, q2, t, &info);
}

// Each variant is held to its own bound against Reference_Slerp. The table form gets the loosest,
// 2e-3, and the exact and cached forms get 2e-6.
const struct {
    const char* name;
    SlerpFunction slerp;
    float tolerance; // against the exact slerp in double
} SLERPS[] = {{"Table_Slerp", &QuatClass::Table_Slerp, 2e-3f},
              {"Slerp", &QuatClass::Slerp, 2e-6f},
              {"Cached_Slerp", &Cached, 2e-6f}};

// Exact slerp in double, the short way.
QuatClass Reference_Slerp(const QuatClass& a, const QuatClass& b, double t) {
    // A negative dot product means b lies in the far hemisphere. The cosine is made positive here
    // and b's weight is negated further down, so the blend follows the shorter arc, at most pi/2.
    double cs = QuatClass::Dot_Product(a, b);
    double sign = 1;
    if (cs < 0) {
        cs = -cs;
        sign = -1;
    }
    // Rounding can push the dot product of two unit quaternions just above 1; clamping keeps acos
    // inside its domain.
    cs = std::min(cs, 1.0);
    const double angle = std::acos(cs);
    double w1 = 1 - t, w2 = t;
    // Below 1e-7 radians, sin(angle) is too near zero to divide by, so the linear weights 1 - t
    // and t are kept. For example, with angle pi/2 and t 0.25, w1 = sin(3pi/8) ≈ 0.924 and w2 =
    // sin(pi/8) ≈ 0.383.
    if (angle > 1e-7) {
        w1 = std::sin((1 - t) * angle) / std::sin(angle);
        w2 = std::sin(t * angle) / std::sin(angle);
    }
    // The sign is applied after the weights are computed, so only b's contribution is flipped.
    w2 *= sign;
    return QuatClass(float(w1 * a.x + w2 * b.x), float(w1 * a.y + w2 * b.y),
                     float(w1 * a.z + w2 * b.z), float(w1 * a.w + w2 * b.w));
}

TEST_F(SlerpTest, EndPointsAndMidpointOnRandomPairs) {
    for (const auto& s : SLERPS) {
        for (unsigned seed : mathtest::SEEDS) {
            std::mt19937 rng(seed);
            for (int i = 0; i < 50; ++i) {
                const QuatClass a = mathtest::Random_Quat(rng);
                const QuatClass b = mathtest::Random_Quat(rng);
                QuatClass out;
                QuatClass b_short = b;
                // With the short way taken, t = 1 lands on whichever of b or -b is nearer a. The
                // expected end is therefore b brought into a's hemisphere.
                b_short.Make_Closest(a);
                EXPECT_TRUE(Near(s.slerp(out, a, b, 0), a, s.tolerance)) << s.name;
                EXPECT_TRUE(Near(s.slerp(out, a, b, 1), b_short, s.tolerance)) << s.name;
                for (float t : {0.25f, 0.5f, 0.9f}) {
                    EXPECT_TRUE(Near(s.slerp(out, a, b, t), Reference_Slerp(a, b, t), s.tolerance))
                        << s.name << " t " << t;
                }
            }
        }
    }
}

TEST_F(SlerpTest, OppositeSignsTakeTheShortWay) {
    const QuatClass q = QuatClass::Set_Axis_Angle(Float3Class(1, 2, 3), 0.7f);
    const QuatClass minus_q(-q.x, -q.y, -q.z, -q.w);
    for (const auto& s : SLERPS) {
        QuatClass out;
        // q and -q are the same rotation. Taking the short way means the blend stays on q at every
        // t, ends included.
        EXPECT_TRUE(Near(s.slerp(out, q, minus_q, 0), q, 1e-6f)) << s.name;
        EXPECT_TRUE(Near(s.slerp(out, q, minus_q, 1), q, 1e-6f)) << s.name;
        EXPECT_TRUE(Near(s.slerp(out, q, minus_q, 0.5f), q, 1e-6f)) << s.name;
    }
}

TEST_F(SlerpTest, IdenticalQuaternionsBlendLinearly) {
    const QuatClass q = QuatClass::Set_Axis_Angle(Float3Class(0, 1, 0), 1.1f);
    for (const auto& s : SLERPS) {
        QuatClass out;
        // With equal inputs the angle is zero, so each variant must blend with weights 0.7 and
        // 0.3. The expected value is written as that sum rather than as q.
        s.slerp(out, q, q, 0.3f);
        EXPECT_TRUE(Near(out,
                         QuatClass(0.7f * q.x + 0.3f * q.x, 0.7f * q.y + 0.3f * q.y,
                                   0.7f * q.z + 0.3f * q.z, 0.7f * q.w + 0.3f * q.w),
                         1e-7f))
            << s.name;
    }
    // Setup on equal inputs must choose the linear path, with no flip and a recorded angle of
    // exactly zero.
    SlerpInfoStruct info;
    QuatClass::Slerp_Setup(q, q, &info);
    EXPECT_TRUE(info.Linear);
    EXPECT_FALSE(info.Flip);
    EXPECT_EQ(info.Theta, 0.0f);
}

TEST_F(SlerpTest, IdentityToQuarterTurnMidpointIsEighthTurn) {
    const QuatClass identity(0, 0, 0, 1);
    const QuatClass quarter = QuatClass::Set_Axis_Angle(Float3Class(0, 0, 1), PI / 2);
    const QuatClass eighth = QuatClass::Set_Axis_Angle(Float3Class(0, 0, 1), PI / 4);
    QuatClass exact, table;
    QuatClass::Slerp(exact, identity, quarter, 0.5f);
    // Halfway from identity to a quarter turn about Z is an eighth turn about Z. The table form is
    // only held to 1e-3 of the exact result.
    EXPECT_TRUE(Near(exact, eighth, 1e-6f));
    QuatClass::Table_Slerp(table, identity, quarter, 0.5f);
    EXPECT_TRUE(Near(table, exact, 1e-3f));
}

TEST_F(SlerpTest, SetupRecordsFlipAndAngle) {
    // Both turns are about X, with half angles 0.1 and 0.7. Setup should therefore record Theta =
    // 0.6 along with its sine.
    const QuatClass a = QuatClass::Set_Axis_Angle(Float3Class(1, 0, 0), 0.2f);
    const QuatClass b = QuatClass::Set_Axis_Angle(Float3Class(1, 0, 0), 1.4f);
    SlerpInfoStruct info;
    QuatClass::Slerp_Setup(a, b, &info);
    EXPECT_FALSE(info.Flip);
    EXPECT_FALSE(info.Linear);
    EXPECT_NEAR(info.Theta, 0.6f, 1e-5f);
    EXPECT_NEAR(info.Sin_Theta, std::sin(0.6f), 1e-5f);
    const QuatClass minus_b(-b.x, -b.y, -b.z, -b.w);
    // Negating b leaves the rotation unchanged but makes the dot product negative. Setup must set
    // Flip while Theta stays 0.6.
    QuatClass::Slerp_Setup(a, minus_b, &info);
    EXPECT_TRUE(info.Flip);
    EXPECT_NEAR(info.Theta, 0.6f, 1e-5f);
    QuatClass first, second;
    QuatClass::Cached_Slerp(first, a, minus_b, 0.4f, &info);
    // The overload that takes the output last must agree bit for bit with the one that takes it
    // first.
    QuatClass::Cached_Slerp(a, minus_b, 0.4f, &info, second);
    EXPECT_TRUE(Near(first, second, 0.0f));
    // With the flip undone, t = 0.4 moves the half angle from 0.1 by 0.4 x 0.6 = 0.24, giving
    // 0.34. That is a full rotation of 0.68 about X.
    EXPECT_TRUE(Near(first, QuatClass::Set_Axis_Angle(Float3Class(1, 0, 0), 0.68f), 1e-6f));
}

TEST_F(SlerpTest, TableSlerpNearTheIdentityUsesTheExactArcCosine) {
    // cos(half angle) above 0.975: the table would be too coarse there.
    const QuatClass a(0, 0, 0, 1);
    // A 0.02 turn has cos(0.01) ≈ 0.99995, so the table form is exercised inside that
    // near-identity band.
    const QuatClass b = QuatClass::Set_Axis_Angle(Float3Class(0, 1, 0), 0.02f);
    QuatClass table, exact;
    QuatClass::Table_Slerp(table, a, b, 0.5f);
    QuatClass::Slerp(exact, a, b, 0.5f);
    EXPECT_TRUE(Near(table, exact, 1e-3f));
    // atan2(y, w) is the half angle of the result, so doubling it gives the full turn, expected to
    // be half of 0.02.
    EXPECT_NEAR(std::atan2(table.y, table.w) * 2, 0.01f, 1e-4f);
}

TEST_F(SlerpTest, OutputMayAliasAnInput) {
    const QuatClass a = QuatClass::Set_Axis_Angle(Float3Class(1, 1, 0), 0.5f);
    const QuatClass b = QuatClass::Set_Axis_Angle(Float3Class(0, 1, 1), 2.0f);
    for (const auto& s : SLERPS) {
        QuatClass expected;
        // out shares storage first with the first input, then with the second. Each variant must
        // read both inputs before writing, since even one bit of difference fails.
        s.slerp(expected, a, b, 0.3f);
        QuatClass left = a;
        s.slerp(left, left, b, 0.3f);
        QuatClass right = b;
        s.slerp(right, a, right, 0.3f);
        EXPECT_TRUE(Near(left, expected, 0.0f)) << s.name;
        EXPECT_TRUE(Near(right, expected, 0.0f)) << s.name;
    }
}

} // namespace
