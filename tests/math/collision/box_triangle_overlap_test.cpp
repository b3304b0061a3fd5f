// Box/triangle overlap at rest, the dominant plane and the point-in-triangle test.

#include "box_triangle_oracle.h"
#include "math/collision/box_triangle_axes.h"
#include "math/collision/box_triangle_overlap.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using boxtri::Make_Triangle;
using boxtri::Triangle;

const Mat33Class& Identity() {
    return Mat33Class::IDENTITY;
}

// The unit right triangle in the z = 0 plane, counter-clockwise seen from +z.
Triangle Unit_Triangle() {
    return Make_Triangle(Float3Class(0, 0, 0), Float3Class(1, 0, 0), Float3Class(0, 1, 0));
}

// Holds separate expectations because the oriented and axis-aligned tests disagree inside their
// tolerance bands.
struct OverlapCase {
    const char* name;
    Float3Class center;
    Float3Class extent;
    bool oriented_expected;
    bool center_expected;
};

// All boxes are tested against the unit triangle at z = 0.
TEST(BoxTriangleOverlap, WorkedCases) {
    const Triangle tri = Unit_Triangle();
    // A box at z = 0.4995 with half height 0.5 sinks 0.0005 below the plane, which only the
    // axis-aligned test counts, while 0.002 is enough for both; the box at (1, 1) spans 0.8 to
    // 1.2, so its nearest corner sums to 1.6, beyond the hypotenuse x + y = 1.
    const OverlapCase cases[] = {
        {"deep overlap", {0.25f, 0.25f, 0.3f}, {0.5f, 0.5f, 0.5f}, true, true},
        {"touching the plane from above", {0.25f, 0.25f, 0.5f}, {0.5f, 0.5f, 0.5f}, false, false},
        {"overlap 0.0005 along z", {0.25f, 0.25f, 0.4995f}, {0.5f, 0.5f, 0.5f}, false, true},
        {"overlap 0.002 along z", {0.25f, 0.25f, 0.498f}, {0.5f, 0.5f, 0.5f}, true, true},
        {"apart beside the hypotenuse", {1.0f, 1.0f, 0.0f}, {0.2f, 0.2f, 0.2f}, false, false},
        {"slab of half height exactly 0.0001",
         {0.25f, 0.25f, 0.0f},
         {2.0f, 2.0f, 0.0001f},
         false,
         true},
        {"slab of half height 0.00009", {0.25f, 0.25f, 0.0f}, {2.0f, 2.0f, 0.00009f}, false, false},
        {"box inside the triangle's corner", {0.1f, 0.1f, 0.0f}, {0.05f, 0.05f, 0.05f}, true, true},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        const OrientedBoxClass obb(Identity(), c.center, c.extent);
        const CenterBoxClass aab(c.center, c.extent);
        EXPECT_EQ(ShapeTestClass::Intersects(obb, tri.Ref()), c.oriented_expected);
        EXPECT_EQ(ShapeTestClass::Intersects(aab, tri.Ref()), c.center_expected);
    }
}

// A triangle whose vertices are equal or collinear has no area; with the same box, the oriented
// test finds overlap and the axis-aligned test does not.
TEST(BoxTriangleOverlap, ZeroAreaTriangleIsDecidedByTheOtherAxesOnlyWhenOriented) {
    const Float3Class normal(0, 0, 1);
    const Float3Class p(-0.5f, -0.25f, 0.5f);
    const Float3Class q(0.0f, 0.0f, 0.0f);
    const Float3Class r(0.5f, 0.25f, -0.5f); // p, q and r lie on one line
    // The stored normal is arbitrary, since these points define no plane.
    const TriRefClass point(&normal, &p, &p, &p);
    const TriRefClass line(&normal, &p, &q, &r);
    const OrientedBoxClass obb(Identity(), Float3Class(0, 0, 0), Float3Class(1, 1, 1));
    const CenterBoxClass aab(Float3Class(0, 0, 0), Float3Class(1, 1, 1));
    EXPECT_TRUE(ShapeTestClass::Intersects(obb, point));
    EXPECT_TRUE(ShapeTestClass::Intersects(obb, line));
    EXPECT_FALSE(ShapeTestClass::Intersects(aab, point));
    EXPECT_FALSE(ShapeTestClass::Intersects(aab, line));
    // The box spans x 4 to 6 while the point is at x = -0.5, so an axis other than the normal
    // separates them.
    const OrientedBoxClass far_box(Identity(), Float3Class(5, 0, 0), Float3Class(1, 1, 1));
    EXPECT_FALSE(ShapeTestClass::Intersects(far_box, point));
}

// Only cases where the box shrunk by 0.01 and grown by 0.01 give the same verdict are judged,
// which keeps them 0.01 clear of the boundary.
TEST(BoxTriangleOverlap, OrientedMatchesClipOracleOnRandomCases) {
    int decided = 0;
    int overlapping = 0;
    for (unsigned seed : mathtest::SEEDS) {
        std::mt19937 rng(seed);
        for (int n = 0; n < 400; ++n) {
            const OrientedBoxClass box = boxtri::Random_Oriented_Box(rng, 2.0f);
            const Triangle tri = boxtri::Random_Triangle(rng, 2.0f);
            const boxtri::Box ref = boxtri::From(box);
            const bool deep = boxtri::Clip_Overlaps(ref, {0, 0, 0}, tri.Points(), {0, 0, 0}, -0.01);
            const bool near = boxtri::Clip_Overlaps(ref, {0, 0, 0}, tri.Points(), {0, 0, 0}, 0.01);
            if (deep == near) {
                ++decided;
                overlapping += deep ? 1 : 0;
                EXPECT_EQ(ShapeTestClass::Intersects(box, tri.Ref()), deep)
                    << "seed " << seed << " case " << n;
            }
        }
    }
    EXPECT_GT(decided, 2500);
    EXPECT_GT(overlapping, 300); // both outcomes are exercised
}

// The smallest length among the axes that the axis-aligned test does not skip.
float Shortest_Axis(const Triangle& tri) {
    const Float3Class e[3] = {tri.V[1] - tri.V[0], tri.V[2] - tri.V[0], tri.V[2] - tri.V[1]};
    float shortest = Float3Class::Cross_Product(e[0], e[1]).Length();
    const Float3Class axes[3] = {Float3Class(1, 0, 0), Float3Class(0, 1, 0), Float3Class(0, 0, 1)};
    for (const Float3Class& a : axes) {
        for (const Float3Class& edge : e) {
            const Float3Class l = Float3Class::Cross_Product(a, edge);
            if (!BoxTriAxes::Is_Skipped_Cross_Axis(l)) {
                shortest = std::min(shortest, l.Length());
            }
        }
    }
    return shortest;
}

TEST(BoxTriangleOverlap, CenterBoxMatchesClipOracleOnRandomCases) {
    int decided = 0;
    int overlapping = 0;
    for (unsigned seed : mathtest::SEEDS) {
        std::mt19937 rng(seed + 17u);
        for (int n = 0; n < 400; ++n) {
            const CenterBoxClass box = boxtri::Random_Center_Box(rng, 2.0f);
            const Triangle tri = boxtri::Random_Triangle(rng, 2.0f);
            // The absolute bound is 0.0001 / |axis| of true distance.
            const double pad = std::max(0.01, 2 * 0.0001 / Shortest_Axis(tri));
            const boxtri::Box ref = boxtri::From(box);
            const bool deep = boxtri::Clip_Overlaps(ref, {0, 0, 0}, tri.Points(), {0, 0, 0}, -pad);
            const bool near = boxtri::Clip_Overlaps(ref, {0, 0, 0}, tri.Points(), {0, 0, 0}, pad);
            if (deep == near) {
                ++decided;
                overlapping += deep ? 1 : 0;
                EXPECT_EQ(ShapeTestClass::Intersects(box, tri.Ref()), deep)
                    << "seed " << seed << " case " << n;
            }
        }
    }
    EXPECT_GT(decided, 2500);
    EXPECT_GT(overlapping, 300); // both outcomes are exercised
}

// Uses the same pad as above, so only cases clear of both tests' tolerance bands are compared.
TEST(BoxTriangleOverlap, OrientedAgreesWithCenterBoxForAxisAlignedBasis) {
    // Away from both tolerance bands the two tests must agree.
    for (unsigned seed : mathtest::SEEDS) {
        std::mt19937 rng(seed + 5u);
        for (int n = 0; n < 200; ++n) {
            const CenterBoxClass aab = boxtri::Random_Center_Box(rng, 2.0f);
            const OrientedBoxClass obb(Identity(), aab.Center, aab.Extent);
            const Triangle tri = boxtri::Random_Triangle(rng, 2.0f);
            const double pad = std::max(0.01, 2 * 0.0001 / Shortest_Axis(tri));
            const boxtri::Box ref = boxtri::From(aab);
            const bool deep = boxtri::Clip_Overlaps(ref, {0, 0, 0}, tri.Points(), {0, 0, 0}, -pad);
            const bool near = boxtri::Clip_Overlaps(ref, {0, 0, 0}, tri.Points(), {0, 0, 0}, pad);
            if (deep == near) {
                EXPECT_EQ(ShapeTestClass::Intersects(obb, tri.Ref()),
                          ShapeTestClass::Intersects(aab, tri.Ref()));
            }
        }
    }
}

struct DominantCase {
    Float3Class normal;
    int32_t first;
    int32_t second;
};

// The expected pair is the two axes left after dropping the one with the largest absolute normal
// component, and a tie drops the lower axis: (1, 1, 0) drops x and gives 1, 2, while (0.6, 0.8,
// 0.8) drops y and gives 0, 2.
TEST(TriangleDominantPlane, PicksTheTwoOtherAxesWithTiesKeepingTheLowerAxis) {
    const DominantCase cases[] = {
        {{0, 0, 1}, 0, 1},          {{1, 1, 0}, 1, 2},  {{0.6f, 0.8f, 0.8f}, 0, 2},
        {{-3, 1, 2}, 1, 2},         {{0, -1, 0}, 0, 2}, {{0.5f, -0.5f, -0.7f}, 0, 1},
        {{0.7f, 0.7f, 0.7f}, 1, 2}, {{0, 0, 0}, 1, 2},
    };
    // Every vertex is at the origin, because only the normal decides the plane.
    const Float3Class v(0, 0, 0);
    for (const DominantCase& c : cases) {
        const TriRefClass tri(&c.normal, &v, &v, &v);
        // Starts at -1 so an output the call never writes fails the check.
        int32_t first = -1;
        int32_t second = -1;
        tri.Find_Dominant_Plane(first, second);
        EXPECT_EQ(first, c.first) << c.normal.x << " " << c.normal.y << " " << c.normal.z;
        EXPECT_EQ(second, c.second) << c.normal.x << " " << c.normal.y << " " << c.normal.z;
    }
}

struct EnclosureCase {
    const char* name;
    Float3Class point;
    bool counter_clockwise;
    bool clockwise;
};

// The same three points are tested with both windings under the same +z normal.
TEST(TriangleEnclosesPoint, EdgesCountOnlyForCounterClockwiseWinding) {
    const Float3Class up(0, 0, 1);
    const Float3Class a(0, 0, 0);
    const Float3Class b(1, 0, 0);
    const Float3Class c(0, 1, 0);
    const TriRefClass ccw(&up, &a, &b, &c);
    // Swapping b and c makes the winding clockwise seen from the +z normal.
    const TriRefClass cw(&up, &a, &c, &b);
    // Points on the boundary (vertex, edge and hypotenuse midpoints) count only with
    // counter-clockwise winding, and a point raised off the plane at z = 3 is still enclosed.
    const EnclosureCase cases[] = {
        {"interior", {0.2f, 0.2f, 0}, true, true},
        {"outside", {1, 1, 0}, false, false},
        {"behind a vertex", {-0.1f, -0.1f, 0}, false, false},
        {"vertex", {0, 0, 0}, true, false},
        {"edge midpoint", {0.5f, 0, 0}, true, false},
        {"hypotenuse midpoint", {0.5f, 0.5f, 0}, true, false},
        {"interior off the plane", {0.2f, 0.2f, 3}, true, true},
    };
    for (const EnclosureCase& e : cases) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(ccw.Encloses_Point(e.point), e.counter_clockwise);
        EXPECT_EQ(cw.Encloses_Point(e.point), e.clockwise);
    }
}

// When all three vertices coincide, even a far point counts as enclosed.
TEST(TriangleEnclosesPoint, CoincidentVerticesEncloseEveryPoint) {
    const Float3Class up(0, 0, 1);
    const Float3Class v(1, 2, 3);
    const TriRefClass tri(&up, &v, &v, &v);
    EXPECT_TRUE(tri.Encloses_Point(Float3Class(100, -7, 0)));
}

// Make_Triangle takes its normal from the winding, so each random triangle is counter-clockwise
// about its own normal and strict barycentric positivity decides the expected result.
TEST(TriangleEnclosesPoint, MatchesBarycentricOracleOnRandomCases) {
    for (unsigned seed : mathtest::SEEDS) {
        std::mt19937 rng(seed + 99u);
        for (int n = 0; n < 300; ++n) {
            const Triangle tri = boxtri::Random_Triangle(rng, 3.0f);
            // A point of the plane by barycentric weights, some outside.
            const double u = mathtest::Uniform(rng, -0.5f, 1.5f);
            const double v = mathtest::Uniform(rng, -0.5f, 1.5f);
            const double w = 1.0 - u - v;
            // Skips points within 1e-3 of an edge, where float rounding could move them across it.
            if (std::min({std::fabs(u), std::fabs(v), std::fabs(w)}) < 1e-3) {
                continue;
            }
            Float3Class p;
            for (int k = 0; k < 3; ++k) {
                p[k] = float(w * tri.V[0][k] + u * tri.V[1][k] + v * tri.V[2][k]);
            }
            const bool inside = u > 0 && v > 0 && w > 0;
            EXPECT_EQ(tri.Ref().Encloses_Point(p), inside) << "seed " << seed << " case " << n;
        }
    }
}

} // namespace
