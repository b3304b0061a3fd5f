// SegmentClass: derived fields, transform, random placement and closest points.

#include "math/shapes/segment.h"
#include "math_test_helpers.h"
#include "win32/runtime/crt.h"

#include <gtest/gtest.h>

#include <random>

using mathtest::Near;

namespace {

TEST(Segment, ClosestPointsOfCrossingLines) {
    const SegmentClass a(Float3Class(0, 0, 0), Float3Class(2, 0, 0));
    const SegmentClass b(Float3Class(1, -1, 1), Float3Class(1, 3, 1));
    Float3Class p1, p2;
    float f1 = -1, f2 = -1;
    // Line a runs along x, and b runs along y at x = 1, z = 1. The gap is shortest at x = 1 on a,
    // which is half of its length 2, and at y = 0 on b, which is 1 of its 4 units from P0; hence
    // the fractions 0.5 and 0.25.
    ASSERT_TRUE(a.Find_Closest_Points(b, p1, &f1, p2, &f2));
    EXPECT_TRUE(Near(p1, Float3Class(1, 0, 0), 1e-6f));
    EXPECT_TRUE(Near(p2, Float3Class(1, 0, 1), 1e-6f));
    EXPECT_FLOAT_EQ(f1, 0.5f);
    EXPECT_FLOAT_EQ(f2, 0.25f);
    // The fractions are optional.
    Float3Class q1, q2;
    // Passing null for both fractions must still give the same two points.
    ASSERT_TRUE(a.Find_Closest_Points(b, q1, nullptr, q2, nullptr));
    EXPECT_EQ(q1, p1);
    EXPECT_EQ(q2, p2);
}

TEST(Segment, ParallelLinesWriteNothing) {
    const SegmentClass a(Float3Class(0, 0, 0), Float3Class(2, 0, 0));
    const SegmentClass b(Float3Class(0, 1, 0), Float3Class(-5, 1, 0));
    // The sentinel values show that a failing call writes none of its outputs; b runs opposite to
    // a, which still counts as parallel.
    Float3Class p1(7, 7, 7), p2(8, 8, 8);
    float f1 = 3, f2 = 4;
    EXPECT_FALSE(a.Find_Closest_Points(b, p1, &f1, p2, &f2));
    EXPECT_EQ(p1, Float3Class(7, 7, 7));
    EXPECT_EQ(p2, Float3Class(8, 8, 8));
    EXPECT_EQ(f1, 3);
    EXPECT_EQ(f2, 4);
}

TEST(Segment, ClosestPointsAreMutuallyPerpendicularOnRandomCases) {
    for (unsigned seed : mathtest::SEEDS) {
        std::mt19937 rng(seed);
        const SegmentClass a(mathtest::Random_Vector(rng, 5), mathtest::Random_Vector(rng, 5));
        const SegmentClass b(mathtest::Random_Vector(rng, 5), mathtest::Random_Vector(rng, 5));
        Float3Class p1, p2;
        float f1, f2;
        // The checks expect the closest points of the whole lines, not of clamped segments. The
        // gap is perpendicular to both directions, and each point is P0 plus D, the full offset,
        // times its fraction. So fractions may fall outside 0 to 1.
        ASSERT_TRUE(a.Find_Closest_Points(b, p1, &f1, p2, &f2));
        const Float3Class gap = p2 - p1;
        EXPECT_NEAR(Float3Class::Dot_Product(gap, a.Dir), 0, 1e-4f);
        EXPECT_NEAR(Float3Class::Dot_Product(gap, b.Dir), 0, 1e-4f);
        EXPECT_TRUE(Near(p1, a.P0 + a.D * f1, 1e-4f));
        EXPECT_TRUE(Near(p2, b.P0 + b.D * f2, 1e-4f));
    }
}

TEST(Segment, ClosestPointClampsToTheEnds) {
    const SegmentClass s(Float3Class(1, 1, 1), Float3Class(4, 5, 1));
    Float3Class out;
    // D is (3, 4, 0) with length 5. The point (10, 10, 0) projects at (9, 9, -1)·D / 25 = 63/25 =
    // 2.52, which is past the end, so P1 comes back.
    EXPECT_EQ(s.Find_Closest_Point(out, Float3Class(10, 10, 0)), Float3Class(4, 5, 1));
    // Here the projection is -28/25, which is before the start, so the answer is P0.
    EXPECT_EQ(s.Find_Closest_Point(out, Float3Class(-3, -3, 9)), Float3Class(1, 1, 1));
    // The midpoint (2.5, 3, 1) moved by (4, -3, 0), which is perpendicular to D, projects back to
    // fraction 0.5.
    EXPECT_TRUE(Near(s.Find_Closest_Point(out, Float3Class(2.5f + 4, 3 - 3, 1)),
                     Float3Class(2.5f, 3, 1), 1e-5f));
}

TEST(Segment, TransformCarriesEndsAndRotatesDirection) {
    std::mt19937 rng(6);
    const Mat34Class m = mathtest::Random_Rigid(rng);
    SegmentClass s(Float3Class(1, 2, 3), Float3Class(-1, 0, 7));
    SegmentClass t;
    // For a rigid transform the ends are mapped as points, D is rebuilt from them, Dir is only
    // rotated and Length is unchanged.
    t.Transform(s, m);
    EXPECT_EQ(t.P0, m.Transform_Point(s.P0));
    EXPECT_EQ(t.P1, m.Transform_Point(s.P1));
    EXPECT_EQ(t.D, t.P1 - t.P0);
    EXPECT_EQ(t.Dir, m.Rotate_Direction(s.Dir));
    EXPECT_EQ(t.Length, s.Length);
    // Using the segment as its own source must give the same result as the separate copy.
    s.Transform(s, m); // in place
    EXPECT_EQ(s.P1, t.P1);
    EXPECT_EQ(s.Dir, t.Dir);
}

TEST(Segment, SetRandomStaysInTheBoxAndFillsDerivedFields) {
    crt::Srand(5);
    const Float3Class a(-1, 2, 10), b(3, 2.5f, -10);
    for (int i = 0; i < 500; ++i) {
        SegmentClass s;
        s.Set_Random(a, b);
        for (const Float3Class* p : {&s.P0, &s.P1}) {
            for (int k = 0; k < 3; ++k) {
                // Bounds are taken per axis with min and max because a.z lies above b.z.
                ASSERT_GE((*p)[k], std::min(a[k], b[k]));
                ASSERT_LE((*p)[k], std::max(a[k], b[k]));
            }
        }
        EXPECT_EQ(s.D, s.P1 - s.P0);
        EXPECT_NEAR(s.Length, (s.P1 - s.P0).Length(), 0);
        // Dir is checked as a unit vector only when Length is nonzero; a zero-length segment gets
        // a zero Dir.
        if (s.Length > 0) {
            EXPECT_NEAR(s.Dir.Length(), 1.0f, 1e-6f);
        }
    }
    // The six draws go to P0 x, y, z, then P1 x, y, z.
    crt::Srand(8);
    float units[6];
    for (float& u : units) {
        u = MathLibClass::Random_Unit();
    }
    // Reseeding replays the same six draws. Each coordinate is a + u·(b − a), with u taken in
    // order, so units[1] feeds P0.y and units[5] feeds P1.z.
    crt::Srand(8);
    SegmentClass s;
    s.Set_Random(a, b);
    EXPECT_EQ(s.P0.y, a.y + units[1] * (b.y - a.y));
    EXPECT_EQ(s.P1.z, a.z + units[5] * (b.z - a.z));
}

TEST(Segment, ZeroLengthHasZeroDirection) {
    const SegmentClass s(Float3Class(1, 1, 1), Float3Class(1, 1, 1));
    EXPECT_EQ(s.Dir, Float3Class(0, 0, 0));
    EXPECT_EQ(s.Length, 0.0f);
}

} // namespace
