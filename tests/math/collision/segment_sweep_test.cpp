// Ray casts of a segment against planes, triangles, balls and boxes, and the segment
// classifications against boxes, beside worked cases and a stepped walk along the segment.

#include "math/collision/segment_tests.h"

#include "../math_test_helpers.h"
#include "collision_oracles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using oracle::V3;

const Float3Class ZERO(0, 0, 0);
const Float3Class ONE(1, 1, 1);

// Builds a hit record whose Fraction is the bound a sweep has to beat. The tables below show the
// store is strict: a hit exactly at the preset is refused ("ends on the plane" at 1.0 with preset
// 1.0), and fractions above 1 are accepted when the preset allows. The contact flag asks the sweep
// to write Contact_Point.
SweepHitStruct Preset(float fraction, bool contact = false) {
    SweepHitStruct hit;
    hit.Fraction = fraction;
    hit.Compute_Contact = contact;
    return hit;
}

// ---- planes ----

TEST(SegmentAxisPlaneSweep, NormalIsThePlusAxisBothWays) {
    // The plane z = 0, given by axis 2 and offset 0, as the expected +z normal shows.
    const AxisPlaneClass plane(2, 0.0f);
    // Both directions cross at t = 0.5. The stored normal stays +z either way, so this sweep does
    // not flip the normal toward the incoming segment.
    for (float dir : {1.0f, -1.0f}) {
        SweepHitStruct hit = Preset(1.0f, true);
        const SegmentClass seg(Float3Class(0, 0, -dir), Float3Class(0, 0, dir));
        ASSERT_TRUE(ShapeTestClass::Sweep(seg, plane, hit)) << dir;
        EXPECT_FLOAT_EQ(hit.Fraction, 0.5f);
        EXPECT_EQ(hit.Normal, Float3Class(0, 0, 1));
        // No contact point is written by this sweep.
        EXPECT_EQ(hit.Contact_Point, ZERO);
    }
}

TEST(SegmentPlaneSweep, Fractions) {
    const struct {
        const char* name;
        Float3Class p0, p1;
        // preset is the starting Fraction, and stored is what Sweep must return. fraction is
        // checked only when stored; otherwise Fraction must still equal preset.
        float preset;
        bool stored;
        float fraction;
    } cases[] = {
        {"ends on the plane", Float3Class(0, 0, 1), Float3Class(0, 0, 0), 1.0f, false, 1.0f},
        {"ends on it, larger preset", Float3Class(0, 0, 1), Float3Class(0, 0, 0), 2.0f, true, 1.0f},
        {"starts on the plane", Float3Class(0, 0, 0), Float3Class(0, 0, 1), 1.0f, true, 0.0f},
        {"parallel", Float3Class(0, 0, 1), Float3Class(5, 0, 1), 1.0f, false, 1.0f},
        {"stops short", Float3Class(0, 0, 3), Float3Class(0, 0, 1), 1.0f, false, 1.0f},
        {"beyond a nearer hit", Float3Class(0, 0, 1), Float3Class(0, 0, -1), 0.25f, false, 0.25f},
    };
    // "ends on the plane" hits at t = 1, which is not below a preset of 1 but is below 2. "beyond
    // a nearer hit" crosses at 0.5 and loses to the preset 0.25. "parallel" never crosses, and
    // "stops short" ends at z = 1.
    for (const auto& c : cases) {
        for (int kind = 0; kind < 2; ++kind) {
            SweepHitStruct hit = Preset(c.preset);
            const SegmentClass seg(c.p0, c.p1);
            // Each row must give the same result for the axis plane z = 0 and for a
            // default-constructed PlaneEqClass, so the default plane behaves like z = 0 in every
            // row here.
            const bool stored = kind == 0 ? ShapeTestClass::Sweep(seg, AxisPlaneClass(2, 0), hit)
                                          : ShapeTestClass::Sweep(seg, PlaneEqClass(), hit);
            EXPECT_EQ(stored, c.stored) << c.name << " kind " << kind;
            EXPECT_FLOAT_EQ(hit.Fraction, c.stored ? c.fraction : c.preset) << c.name;
        }
    }
}

TEST(SegmentPlaneSweep, StoredNormalAndContactFromEitherSide) {
    // Normalizing (1, 2, 2) gives a unit normal of (1, 2, 2) / 3. The point on = n * 1.5 then
    // satisfies n·on = 1.5, so it lies on the plane.
    Float3Class n(1, 2, 2);
    n.Normalize();
    const PlaneEqClass plane(n, 1.5f);
    for (float dir : {1.0f, -1.0f}) {
        SweepHitStruct hit = Preset(1.0f, true);
        const Float3Class on = n * 1.5f;
        // The segment runs 2 units along n to each side of on, 4 in all, so it crosses at t = 0.5
        // whichever way it points.
        const SegmentClass seg(on - n * (2.0f * dir), on + n * (2.0f * dir));
        ASSERT_TRUE(ShapeTestClass::Sweep(seg, plane, hit));
        EXPECT_NEAR(hit.Fraction, 0.5f, 1e-6f);
        // The stored normal equals the plane normal for both directions.
        EXPECT_EQ(hit.Normal, n);
        EXPECT_TRUE(mathtest::Near(hit.Contact_Point, on, 1e-5f));
    }
}

// ---- triangle ----

struct Triangle {
    // Three corners plus the unit normal. Ref hands out pointers into these members, so the
    // Triangle must outlive every use of the returned reference.
    Float3Class v[3];
    Float3Class n;
    TriRefClass Ref() const { return TriRefClass(&n, &v[0], &v[1], &v[2]); }
};

Triangle Make_Triangle(const Float3Class& a, const Float3Class& b, const Float3Class& c) {
    // The normal comes from (b - a) × (c - a) and is then normalized. For the worked triangle
    // below it is +z.
    Triangle t{{a, b, c}, Float3Class::Cross_Product(b - a, c - a)};
    t.n.Normalize();
    return t;
}

TEST(SegmentTriangleSweep, WorkedCases) {
    // The triangle lies in z = 0 and covers x, y ≥ 0 with x + y ≤ 4.
    const Triangle tri =
        Make_Triangle(Float3Class(0, 0, 0), Float3Class(4, 0, 0), Float3Class(0, 4, 0));
    const struct {
        const char* name;
        Float3Class p0, p1;
        bool stored;
        float fraction;
    } cases[] = {
        {"from the front", Float3Class(1, 1, 2), Float3Class(1, 1, -2), true, 0.5f},
        {"from behind", Float3Class(1, 1, -1), Float3Class(1, 1, 3), true, 0.25f},
        {"in the plane", Float3Class(-1, 1, 0), Float3Class(5, 1, 0), false, 1.0f},
        {"beside it", Float3Class(3, 3, 1), Float3Class(3, 3, -1), false, 1.0f},
        {"short of it", Float3Class(1, 1, 3), Float3Class(1, 1, 1), false, 1.0f},
    };
    // "from the front" crosses at 2/4 = 0.5, and "from behind" at 1/4 = 0.25, so back-side
    // crossings count as well. "beside it" has x + y = 6 > 4. "in the plane" never crosses. "short
    // of it" ends at z = 1.
    for (const auto& c : cases) {
        SweepHitStruct hit = Preset(1.0f, true);
        EXPECT_EQ(ShapeTestClass::Sweep(SegmentClass(c.p0, c.p1), tri.Ref(), hit), c.stored)
            << c.name;
        // Misses leave the preset 1.0.
        EXPECT_FLOAT_EQ(hit.Fraction, c.fraction) << c.name;
        if (c.stored) {
            // The normal is tri.n from both sides. The contact point is p0 + (p1 - p0) * fraction.
            EXPECT_EQ(hit.Normal, tri.n) << c.name;
            EXPECT_TRUE(
                mathtest::Near(hit.Contact_Point, c.p0 + (c.p1 - c.p0) * c.fraction, 1e-5f));
        }
    }
}

TEST(SegmentTriangleSweep, AgreesWithBarycentricReference) {
    int hits = 0;
    for (unsigned seed : mathtest::SEEDS) {
        std::mt19937 rng(seed);
        for (int n = 0; n < 300; ++n) {
            const Triangle tri =
                Make_Triangle(oracle::Random_Vector(rng, 3), oracle::Random_Vector(rng, 3),
                              oracle::Random_Vector(rng, 3));
            const SegmentClass seg(oracle::Random_Vector(rng, 4), oracle::Random_Vector(rng, 4));
            // Reference in double: the plane crossing and its barycentric coordinates.
            const V3 a(tri.v[0]), b(tri.v[1]), c(tri.v[2]), p0(seg.P0), d(seg.D);
            // The normal is left unnormalized, so area2 is the squared length of the cross
            // product.
            const V3 normal = oracle::Cross(b - a, c - a);
            const double area2 = oracle::Dot(normal, normal);
            const double denom = oracle::Dot(normal, d);
            // Triangles of nearly zero area and segments nearly parallel to the plane are skipped,
            // because there the float sweep and the double reference can disagree.
            if (area2 < 1e-2 || std::fabs(denom) < 1e-3) {
                continue;
            }
            // t solves n·(p0 + d t - a) = 0.
            const double t = oracle::Dot(normal, a - p0) / denom;
            const V3 p = p0 + d * t;
            // u and v are the signed sub-triangle areas opposite a and b, each divided by the full
            // area, and w = 1 - u - v. All three are positive only inside the triangle.
            const double u = oracle::Dot(oracle::Cross(b - p, c - p), normal) / area2;
            const double v = oracle::Dot(oracle::Cross(c - p, a - p), normal) / area2;
            const double w = 1.0 - u - v;
            // margin is positive only when the crossing is inside the triangle and inside 0 < t <
            // 1. Cases within 1e-3 of any edge or end are skipped as ambiguous.
            const double margin = std::min({u, v, w, t, 1.0 - t});
            if (std::fabs(margin) < 1e-3) {
                continue;
            }
            SweepHitStruct hit;
            const bool stored = ShapeTestClass::Sweep(seg, tri.Ref(), hit);
            EXPECT_EQ(stored, margin > 0) << seed << " #" << n;
            if (stored && margin > 0) {
                EXPECT_NEAR(hit.Fraction, t, 1e-4) << seed << " #" << n;
                ++hits;
            }
        }
    }
    // This keeps the test from passing on draws that almost never hit.
    EXPECT_GT(hits, 100);
}

// ---- ball ----

TEST(SegmentBallSweep, WorkedCases) {
    const BallClass ball(Float3Class(0, 0, 0), 1.0f);
    {
        SweepHitStruct hit = Preset(1.0f, true);
        // The unit ball at the origin. From x = -3 to x = 1 is 4 units long, and the surface at x
        // = -1 is 2 units in, giving 0.5. Normal and contact are both (-1, 0, 0), since the normal
        // points out of the ball at the contact.
        ASSERT_TRUE(ShapeTestClass::Sweep(SegmentClass(Float3Class(-3, 0, 0), Float3Class(1, 0, 0)),
                                          ball, hit));
        EXPECT_FLOAT_EQ(hit.Fraction, 0.5f);
        EXPECT_TRUE(mathtest::Near(hit.Normal, Float3Class(-1, 0, 0), 1e-6f));
        EXPECT_TRUE(mathtest::Near(hit.Contact_Point, Float3Class(-1, 0, 0), 1e-6f));
    }
    {
        // Starting inside: the exit fraction with the normal of the entry point behind the start.
        SweepHitStruct hit = Preset(1.0f);
        // Starting at the centre with D = (0, 0, 4), the exit at z = 1 gives 1/4 = 0.25.
        // Start_Inside is not set by this sweep, unlike the box sweep.
        ASSERT_TRUE(ShapeTestClass::Sweep(SegmentClass(Float3Class(0, 0, 0), Float3Class(0, 0, 4)),
                                          ball, hit));
        EXPECT_FLOAT_EQ(hit.Fraction, 0.25f);
        EXPECT_TRUE(mathtest::Near(hit.Normal, Float3Class(0, 0, -1), 1e-6f));
        EXPECT_FALSE(hit.Start_Inside);
    }
    const struct {
        const char* name;
        Float3Class p0, p1;
    } misses[] = {
        {"passing beside", Float3Class(-3, 1.5f, 0), Float3Class(3, 1.5f, 0)},
        {"ball behind", Float3Class(3, 0, 0), Float3Class(6, 0, 0)},
        {"stops short", Float3Class(-5, 0, 0), Float3Class(-2, 0, 0)},
    };
    // "passing beside" stays at y = 1.5, past the radius. "ball behind" moves away from it. "stops
    // short" ends at x = -2.
    for (const auto& c : misses) {
        SweepHitStruct hit;
        EXPECT_FALSE(ShapeTestClass::Sweep(SegmentClass(c.p0, c.p1), ball, hit)) << c.name;
        // A default record's Fraction is expected to be 1.0 after a miss.
        EXPECT_EQ(hit.Fraction, 1.0f) << c.name;
    }
}

TEST(SegmentBallSweep, AgreesWithSteppedWalk) {
    int hits = 0;
    for (unsigned seed : mathtest::SEEDS) {
        std::mt19937 rng(seed);
        for (int n = 0; n < 300; ++n) {
            const BallClass ball(oracle::Random_Vector(rng, 2), oracle::Uniform(rng, 0.2f, 2.0f));
            const SegmentClass seg(oracle::Random_Vector(rng, 5), oracle::Random_Vector(rng, 5));
            // sep is the signed distance from the point at t to the sphere: negative inside, zero
            // on the surface.
            auto sep = [&](double t) {
                return oracle::Length(V3(seg.P0) + V3(seg.D) * t - V3(ball.Center)) - ball.Radius;
            };
            // Segments starting on the surface, and near-zero segments, are skipped.
            if (std::fabs(sep(0.0)) < 1e-3 || oracle::Length(V3(seg.D)) < 1e-2) {
                continue;
            }
            const double deepest = oracle::Min_Over_Steps(sep);
            // Grazing draws, whose deepest point lies within 1e-3 of the surface, are skipped.
            if (std::fabs(deepest) < 1e-3) {
                continue;
            }
            SweepHitStruct hit;
            const bool stored = ShapeTestClass::Sweep(seg, ball, hit);
            if (sep(0.0) < 0) {
                // Inside: the exit, which the preset 1.0 bounds.
                const double exit = oracle::First_Contact([&](double t) { return -sep(t); });
                // The exit is checked only when it lies in (0, 1 - 1e-3), since an exit at or past
                // 1 cannot beat the default bound of 1.
                if (exit > 0 && exit < 1 - 1e-3) {
                    ASSERT_TRUE(stored) << seed << " #" << n;
                    EXPECT_NEAR(hit.Fraction, exit, 1e-3) << seed << " #" << n;
                }
                continue;
            }
            const double first = oracle::First_Contact(sep);
            // Starting outside, the sweep must store exactly when the walk reports a contact at a
            // non-negative t.
            EXPECT_EQ(stored, first >= 0) << seed << " #" << n;
            if (stored && first >= 0) {
                EXPECT_NEAR(hit.Fraction, first, 1e-3) << seed << " #" << n;
                // The normal must have unit length.
                EXPECT_NEAR(hit.Normal.Length(), 1.0f, 1e-4f);
                ++hits;
            }
        }
    }
    EXPECT_GT(hits, 100);
}

// ---- boxes ----

TEST(SegmentCenterBoxSweep, StartInsideOnlySetsTheFlag) {
    const CenterBoxClass box(ZERO, ONE);
    // Both starts count as inside: the centre, and a point on the face x = -1.
    for (const Float3Class& p0 : {Float3Class(0, 0, 0), Float3Class(-1, 0.5f, 0)}) {
        SweepHitStruct hit = Preset(0.7f, true);
        hit.Normal = Float3Class(9, 9, 9);
        // The sweep returns true and sets only Start_Inside. The preset 0.7, the sentinel normal
        // (9, 9, 9) and the zero contact point must all survive.
        EXPECT_TRUE(ShapeTestClass::Sweep(SegmentClass(p0, Float3Class(-5, 0, 0)), box, hit));
        EXPECT_TRUE(hit.Start_Inside);
        EXPECT_EQ(hit.Fraction, 0.7f);
        EXPECT_EQ(hit.Normal, Float3Class(9, 9, 9));
        EXPECT_EQ(hit.Contact_Point, ZERO);
    }
}

TEST(SegmentCenterBoxSweep, Entries) {
    const CenterBoxClass box(ZERO, ONE);
    // The unit box at the origin. "min x face" reaches x = -1 after 2 of 4 units, giving 0.5. "max
    // z face" reaches z = 1 after 4 of 8 units, giving 0.5.
    const struct {
        const char* name;
        Float3Class p0, p1;
        float preset;
        bool stored;
        float fraction;
        // "reaches it past P1" touches the face exactly at t = 1, which does not beat preset 1.
        // With D = 2, "past P1, larger preset" reaches x = -1 at t = 2, which beats preset 3 and
        // is stored.
        Float3Class normal;
    } cases[] = {
        {"min x face", Float3Class(-3, 0, 0), Float3Class(1, 0, 0), 1, true, 0.5f,
         Float3Class(-1, 0, 0)},
        {"max z face", Float3Class(0.5f, 0.5f, 5), Float3Class(0.5f, 0.5f, -3), 1, true, 0.5f,
         Float3Class(0, 0, 1)},
        // Through the edge x = -1, y = -1: equal T on x and y, the lower axis wins.
        {"edge tie", Float3Class(-2, -2, 0), Float3Class(0, 0, 0), 1, true, 0.5f,
         Float3Class(-1, 0, 0)},
        {"outside the y slab", Float3Class(-5, 1.5f, 0), Float3Class(5, 1.5f, 0), 1, false, 1,
         ZERO},
        {"pointing away", Float3Class(-3, 0, 0), Float3Class(-5, 0, 0), 1, false, 1, ZERO},
        {"reaches it past P1", Float3Class(-5, 0, 0), Float3Class(-1, 0, 0), 1, false, 1, ZERO},
        {"past P1, larger preset", Float3Class(-5, 0, 0), Float3Class(-3, 0, 0), 3, true, 2.0f,
         Float3Class(-1, 0, 0)},
    };
    for (const auto& c : cases) {
        SweepHitStruct hit = Preset(c.preset, true);
        const SegmentClass seg(c.p0, c.p1);
        EXPECT_EQ(ShapeTestClass::Sweep(seg, box, hit), c.stored) << c.name;
        // Start_Inside stays false for every start outside the box.
        EXPECT_FALSE(hit.Start_Inside) << c.name;
        if (c.stored) {
            EXPECT_FLOAT_EQ(hit.Fraction, c.fraction) << c.name;
            EXPECT_EQ(hit.Normal, c.normal) << c.name;
            // The contact point is p0 + D * fraction, the same formula the triangle cases use.
            EXPECT_TRUE(mathtest::Near(hit.Contact_Point, c.p0 + seg.D * c.fraction, 1e-6f));
        } else {
            EXPECT_EQ(hit.Fraction, c.preset) << c.name;
        }
    }
}

// The box gets a random basis, a centre within 2 of the origin, and half-extents in [0.2, 2].
OrientedBoxClass Random_Oriented_Box(std::mt19937& rng) {
    return OrientedBoxClass(oracle::Random_Basis(rng), oracle::Random_Vector(rng, 2),
                            Float3Class(oracle::Uniform(rng, 0.2f, 2),
                                        oracle::Uniform(rng, 0.2f, 2),
                                        oracle::Uniform(rng, 0.2f, 2)));
}

// A segment sweep against a box checked by a stepped walk along the segment.
template <class BoxT>
void Check_Box_Sweep(const BoxT& box, const oracle::Box& ref, const SegmentClass& seg,
                     const char* where, int& hits) {
    // sep is the signed separation of the point at t from the reference box, negative inside.
    auto sep = [&](double t) { return oracle::Point_Separation(ref, V3(seg.P0) + V3(seg.D) * t); };
    const double start = sep(0.0);
    if (std::fabs(start) < 1e-3) {
        return;
    }
    SweepHitStruct hit;
    hit.Compute_Contact = true;
    const bool stored = ShapeTestClass::Sweep(seg, box, hit);
    // An inside start needs only a true result with Start_Inside set, because that sweep does not
    // write a fraction.
    if (start < 0) {
        EXPECT_TRUE(stored && hit.Start_Inside) << where;
        return;
    }
    // Grazing segments are skipped, as in the ball walk.
    const double deepest = oracle::Min_Over_Steps(sep);
    if (std::fabs(deepest) < 1e-3) {
        return;
    }
    const double first = oracle::First_Contact(sep);
    EXPECT_EQ(stored, first >= 0) << where;
    if (stored && first >= 0) {
        EXPECT_NEAR(hit.Fraction, first, 1e-3) << where;
        EXPECT_NEAR(hit.Normal.Length(), 1.0f, 1e-4f) << where;
        // The normal faces the incoming segment.
        EXPECT_LT(Float3Class::Dot_Product(hit.Normal, seg.D), 0.0f) << where;
        // The contact point must lie on the box surface.
        EXPECT_NEAR(oracle::Point_Separation(ref, V3(hit.Contact_Point)), 0.0, 1e-3) << where;
        ++hits;
    }
}

TEST(SegmentBoxSweep, AgreesWithSteppedWalk) {
    int hits = 0;
    for (unsigned seed : mathtest::SEEDS) {
        std::mt19937 rng(seed);
        for (int n = 0; n < 300; ++n) {
            const OrientedBoxClass obox = Random_Oriented_Box(rng);
            // The centre box shares the oriented box's centre and extents but keeps the world
            // axes, so each draw checks two different boxes.
            const CenterBoxClass cbox(obox.Center, obox.Extent);
            const SegmentClass seg(oracle::Random_Vector(rng, 6), oracle::Random_Vector(rng, 6));
            // The label carries the seed and draw index into each failure message.
            const std::string where = "seed " + std::to_string(seed) + " #" + std::to_string(n);
            Check_Box_Sweep(cbox, oracle::From(cbox), seg, (where + " center box").c_str(), hits);
            Check_Box_Sweep(obox, oracle::From(obox), seg, (where + " oriented box").c_str(), hits);
        }
    }
    EXPECT_GT(hits, 300);
}

// ---- classifications ----

TEST(SegmentBoxClassify, WorkedCases) {
    const CenterBoxClass box(ZERO, ONE);
    // The first column is the expected result for the axis-aligned box and the second for the
    // oriented box. Only "starts inside, leaves" differs between them.
    const OrientedBoxClass obox(Mat33Class::ROTATE_Z90, ZERO, ONE);
    const struct {
        const char* name;
        Float3Class p0, p1;
        int32_t center_side;
        int32_t oriented_side;
    } cases[] = {
        {"inside", Float3Class(-0.5f, 0, 0), Float3Class(0.5f, 0.5f, 0), SIDE_BACK, SIDE_BACK},
        {"starts inside, leaves", Float3Class(0, 0, 0), Float3Class(3, 0, 0), SIDE_SPAN, SIDE_BACK},
        {"ends inside", Float3Class(3, 0, 0), Float3Class(0, 0, 0), SIDE_SPAN, SIDE_SPAN},
        {"crossing", Float3Class(-3, 0.2f, 0), Float3Class(3, -0.2f, 0.5f), SIDE_SPAN, SIDE_SPAN},
        {"beside", Float3Class(-3, 1.5f, 0), Float3Class(3, 1.5f, 0), SIDE_FRONT, SIDE_FRONT},
        // Passes the corner diagonally: only a cross axis separates it.
        {"past a corner", Float3Class(2.5f, 0, 0), Float3Class(0, 2.5f, 0), SIDE_FRONT, SIDE_FRONT},
        {"touching a face", Float3Class(-3, 1, 0), Float3Class(3, 1, 0), SIDE_SPAN, SIDE_SPAN},
    };
    // "touching a face" runs along y = 1 and counts as SPAN. "past a corner" lies on x + y = 2.5,
    // which passes the corner at x + y = 2.
    for (const auto& c : cases) {
        const SegmentClass seg(c.p0, c.p1);
        EXPECT_EQ(ShapeTestClass::Classify(box, seg), c.center_side) << c.name;
        EXPECT_EQ(ShapeTestClass::Classify(obox, seg), c.oriented_side) << c.name;
    }
}

TEST(SegmentBoxClassify, CenterBoxAgreesWithSteppedWalk) {
    int spans = 0;
    for (unsigned seed : mathtest::SEEDS) {
        std::mt19937 rng(seed);
        for (int n = 0; n < 500; ++n) {
            const CenterBoxClass box(oracle::Random_Vector(rng, 2),
                                     Float3Class(oracle::Uniform(rng, 0.2f, 2),
                                                 oracle::Uniform(rng, 0.2f, 2),
                                                 oracle::Uniform(rng, 0.2f, 2)));
            const SegmentClass seg(oracle::Random_Vector(rng, 5), oracle::Random_Vector(rng, 5));
            const oracle::Box ref = oracle::From(box);
            // sep is the signed distance from the walked point to the reference box, negative
            // inside.
            auto sep = [&](double t) {
                return oracle::Point_Separation(ref, V3(seg.P0) + V3(seg.D) * t);
            };
            const double s0 = sep(0.0), s1 = sep(1.0);
            const double deepest = oracle::Min_Over_Steps(sep);
            // Draws whose ends, or whose deepest point, lie within 1e-3 of the surface are
            // skipped.
            if (std::fabs(s0) < 1e-3 || std::fabs(s1) < 1e-3 || std::fabs(deepest) < 1e-3) {
                continue;
            }
            // BACK when both ends are inside, since a box is convex. SPAN when the walk dips
            // inside at some step. FRONT otherwise.
            int32_t expected = SIDE_FRONT;
            if (s0 < 0 && s1 < 0) {
                expected = SIDE_BACK;
            } else if (deepest < 0) {
                expected = SIDE_SPAN;
            }
            const int32_t side = ShapeTestClass::Classify(box, seg);
            EXPECT_EQ(side, expected) << seed << " #" << n;
            // Each SPAN result adds one.
            spans += side == SIDE_SPAN;
        }
    }
    EXPECT_GT(spans, 300);
}

} // namespace
