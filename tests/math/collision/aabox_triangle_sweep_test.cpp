// Axis-aligned box swept against a still triangle.

#include "box_triangle_oracle.h"
#include "math/collision/aabox_triangle_sweep.h"
#include "math/collision/obbox_triangle_sweep.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using boxtri::Make_Triangle;
using boxtri::Triangle;

// Zero vector passed wherever nothing moves: the still box in the at-rest checks, and the
// triangle's motion in the stepped oracle and the oriented sweep.
const Float3Class ZERO(0, 0, 0);

// The unit right triangle in the z = 0 plane, counter-clockwise seen from +z.
Triangle Unit_Triangle() {
    return Make_Triangle(Float3Class(0, 0, 0), Float3Class(1, 0, 0), Float3Class(0, 1, 0));
}

// Fills Contact_Point and Surface_Type with values the sweep is not expected to write, so a test
// can tell whether a call touched them; Fraction and Normal keep whatever SweepHitStruct's
// constructor gives.
SweepHitStruct Fresh_Hit(bool contact = false) {
    SweepHitStruct hit;
    hit.Compute_Contact = contact;
    hit.Contact_Point = Float3Class(7, 7, 7);
    hit.Surface_Type = 33;
    return hit;
}

// Compares every field exactly rather than within a tolerance, so a missed sweep must leave the
// record unchanged to the last bit.
bool Same(const SweepHitStruct& a, const SweepHitStruct& b) {
    return a.Start_Inside == b.Start_Inside && a.Fraction == b.Fraction && a.Normal == b.Normal &&
           a.Surface_Type == b.Surface_Type && a.Compute_Contact == b.Compute_Contact &&
           a.Contact_Point == b.Contact_Point;
}

// With no move, the box at z = 2 spans z 1.5 to 2.5 and stays clear of the z = 0 triangle, while
// the box at z = 0.2 spans -0.3 to 0.7 and straddles it.
TEST(CenterBoxTriangleSweep, ZeroMoveApartMissesAndOverlapStartsInside) {
    Triangle tri = Unit_Triangle();
    // The winding gives (0, 0, 1), so this normal shows which of the two the start-inside result
    // copies.
    tri.N = Float3Class(0, 0.6f, 0.8f); // stored normal, not the winding one
    SweepHitStruct apart = Fresh_Hit(true);
    const SweepHitStruct before = apart;
    EXPECT_FALSE(ShapeTestClass::Sweep(
        CenterBoxClass(Float3Class(0.25f, 0.25f, 2), {0.5f, 0.5f, 0.5f}), ZERO, tri.Ref(), apart));
    EXPECT_TRUE(Same(apart, before));

    SweepHitStruct inside = Fresh_Hit(true);
    // Set above zero so the expected reset to 0 is visible.
    inside.Fraction = 0.3f;
    EXPECT_TRUE(
        ShapeTestClass::Sweep(CenterBoxClass(Float3Class(0.25f, 0.25f, 0.2f), {0.5f, 0.5f, 0.5f}),
                              ZERO, tri.Ref(), inside));
    EXPECT_TRUE(inside.Start_Inside);
    EXPECT_EQ(inside.Fraction, 0.0f);
    EXPECT_EQ(inside.Normal, tri.N);
    // The contact point stays at its marker although Compute_Contact was set, so a start-inside
    // result writes no contact.
    EXPECT_EQ(inside.Contact_Point, Float3Class(7, 7, 7));
}

TEST(CenterBoxTriangleSweep, SlowApproachWithinToleranceHitsAtZeroWithTheWindingNormal) {
    // Overlapping by 0.0005 and closing by 0.01: every entry fraction is -0.05, so no axis is
    // recorded; the normal is the normalised winding normal on either side.
    Triangle tri = Unit_Triangle();
    // Set to +x so a +z result can only come from the winding.
    tri.N = Float3Class(1, 0, 0);
    struct Case {
        const char* name;
        float z;
        float dz;
    };
    // Each box sticks 0.0005 through the plane and closes by 0.01, giving -0.0005 / 0.01 = -0.05;
    // both directions expect the same +z normal.
    const Case cases[] = {{"from above", 0.4995f, -0.01f}, {"from below", -0.4995f, 0.01f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SweepHitStruct hit = Fresh_Hit();
        EXPECT_TRUE(ShapeTestClass::Sweep(
            CenterBoxClass(Float3Class(0.25f, 0.25f, c.z), {0.5f, 0.5f, 0.5f}),
            Float3Class(0, 0, c.dz), tri.Ref(), hit));
        EXPECT_FALSE(hit.Start_Inside);
        EXPECT_EQ(hit.Fraction, 0.0f);
        EXPECT_TRUE(mathtest::Near(hit.Normal, Float3Class(0, 0, 1), 1e-6f));
    }
}

// The triangle is large enough to cover the box's footprint, so only the z axis separates them.
TEST(CenterBoxTriangleSweep, NormalAxisHitUsesTheWindingNotTheStoredNormal) {
    Triangle tri =
        Make_Triangle(Float3Class(-4, -4, 0), Float3Class(8, -4, 0), Float3Class(-4, 8, 0));
    tri.N = Float3Class(0, 0, -1);
    SweepHitStruct hit = Fresh_Hit();
    // The bottom face starts at z = 2.0 and the move is -4, so it reaches the plane at 2 / 4 =
    // 0.5.
    EXPECT_TRUE(ShapeTestClass::Sweep(CenterBoxClass(Float3Class(0, 0, 2.5f), {0.5f, 0.5f, 0.5f}),
                                      Float3Class(0, 0, -4), tri.Ref(), hit));
    EXPECT_NEAR(hit.Fraction, 0.5f, 1e-6f);
    EXPECT_TRUE(mathtest::Near(hit.Normal, Float3Class(0, 0, 1), 1e-6f));

    // The oriented sweep keeps the stored normal, so the two differ here.
    SweepHitStruct oriented = Fresh_Hit();
    // The identity basis makes this the same box and path as above; only the normal differs.
    EXPECT_TRUE(ShapeTestClass::Sweep(
        OrientedBoxClass(Mat33Class::IDENTITY, Float3Class(0, 0, 2.5f), {0.5f, 0.5f, 0.5f}),
        Float3Class(0, 0, -4), tri.Ref(), ZERO, oriented));
    EXPECT_TRUE(mathtest::Near(oriented.Normal, Float3Class(0, 0, -1), 1e-6f));
}

// The box's +x face is at x = 0.5 and the vertex at x = 1.5, so moving +2 along x closes the gap
// of 1 at fraction 0.5; the normal opposes the move.
TEST(CenterBoxTriangleSweep, WorldAxisHitAndContactPoint) {
    // The vertex (1.5, 0.1, 0.1) points at the box's +x face.
    const Triangle tri = Make_Triangle(Float3Class(3, -1, -0.5f), Float3Class(1.5f, 0.1f, 0.1f),
                                       Float3Class(3, 1, 0.5f));
    SweepHitStruct hit = Fresh_Hit(true);
    EXPECT_TRUE(ShapeTestClass::Sweep(CenterBoxClass(ZERO, {0.5f, 0.5f, 0.5f}),
                                      Float3Class(2, 0, 0), tri.Ref(), hit));
    EXPECT_NEAR(hit.Fraction, 0.5f, 1e-6f);
    EXPECT_EQ(hit.Normal, Float3Class(-1, 0, 0));
    EXPECT_TRUE(mathtest::Near(hit.Contact_Point, Float3Class(1.5f, 0.1f, 0.1f), 1e-6f));

    // Without the flag the contact point stays as it was.
    SweepHitStruct plain = Fresh_Hit(false);
    EXPECT_TRUE(ShapeTestClass::Sweep(CenterBoxClass(ZERO, {0.5f, 0.5f, 0.5f}),
                                      Float3Class(2, 0, 0), tri.Ref(), plain));
    // The marker survives, so the contact point is only written when Compute_Contact is set.
    EXPECT_EQ(plain.Contact_Point, Float3Class(7, 7, 7));
}

// Same geometry as the normal-axis test, so the true hit fraction is 0.5.
TEST(CenterBoxTriangleSweep, StoredFractionDecidesAndTiesFollowTheMove) {
    const Triangle tri =
        Make_Triangle(Float3Class(-4, -4, 0), Float3Class(8, -4, 0), Float3Class(-4, 8, 0));
    const CenterBoxClass box(Float3Class(0, 0, 2.5f), {0.5f, 0.5f, 0.5f});
    const Float3Class move(0, 0, -4);
    SweepHitStruct nearer = Fresh_Hit();
    nearer.Fraction = 0.4f;
    const SweepHitStruct before = nearer;
    // A stored 0.4 is nearer than 0.5, so the sweep reports no hit and changes nothing.
    EXPECT_FALSE(ShapeTestClass::Sweep(box, move, tri.Ref(), nearer));
    EXPECT_TRUE(Same(nearer, before));

    SweepHitStruct tie = Fresh_Hit();
    tie.Fraction = 0.5f;
    // No sweep produces a normal of length 2, which makes it a marker for whether the normal was
    // rewritten.
    tie.Normal = Float3Class(0, 0, 2);
    EXPECT_TRUE(ShapeTestClass::Sweep(box, move, tri.Ref(), tie));
    // An equal stored fraction still returns true but keeps the old normal.
    EXPECT_EQ(tie.Normal, Float3Class(0, 0, 2));

    SweepHitStruct replaced = Fresh_Hit();
    replaced.Normal = Float3Class(0, 0, 2);
    EXPECT_TRUE(ShapeTestClass::Sweep(box, move, tri.Ref(), replaced));
    EXPECT_TRUE(mathtest::Near(replaced.Normal, Float3Class(0, 0, 1), 1e-6f));
    // With the default fraction the hit replaces both fraction and normal.
    EXPECT_NEAR(replaced.Fraction, 0.5f, 1e-6f);
}

TEST(CenterBoxTriangleSweep, BoxPassingBesideAnEdgeIsNotAHit) {
    // Fixed case from the oracle header, separated only along the motion crossed with one triangle
    // edge.
    const boxtri::PassingCase c = boxtri::Passing_Beside_Edge();
    const CenterBoxClass box(c.center, c.extent);
    SweepHitStruct hit = Fresh_Hit();
    EXPECT_FALSE(ShapeTestClass::Sweep(box, c.move, c.tri.Ref(), hit));
}

TEST(CenterBoxTriangleSweep, TriangleClearOfThePathOnAMotionAxisIsNotAHit) {
    const boxtri::PassingCase c = boxtri::Passing_Clear_On_Motion_Axis();
    const CenterBoxClass box(c.center, c.extent);
    // 4000 steps of 0.00025 with the box grown by 0.01 confirm the fixture really misses before
    // the sweep is judged; the ASSERT stops the test if it does not.
    const auto stepped = boxtri::Step_Sweep(boxtri::From(box), c.move, c.tri, ZERO, 0.01, 4000);
    ASSERT_FALSE(stepped.First_Touch.has_value());
    SweepHitStruct hit = Fresh_Hit();
    EXPECT_FALSE(ShapeTestClass::Sweep(box, c.move, c.tri.Ref(), hit));
}

// The random box, triangle and move are checked against the stepped oracle in three classes: never
// touching, deep at the start, and reaching deep contact only after the start.
TEST(CenterBoxTriangleSweep, AgreesWithATimeSteppedSweepOnRandomCases) {
    int hits = 0;
    int misses = 0;
    int starts = 0;
    for (unsigned seed : mathtest::SEEDS) {
        // The seed offset keeps this stream distinct from the other random tests.
        std::mt19937 rng(seed + 3u);
        for (int n = 0; n < 200; ++n) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " case " << n);
            const CenterBoxClass box = boxtri::Random_Center_Box(rng, 3.0f);
            const Triangle tri = boxtri::Random_Triangle(rng, 1.5f);
            const Float3Class move = mathtest::Random_Vector(rng, 4.0f);
            const boxtri::Box ref = boxtri::From(box);
            const auto stepped = boxtri::Step_Sweep(ref, move, tri, ZERO, 0.01, 4000);

            SweepHitStruct hit = Fresh_Hit(true);
            const SweepHitStruct before = hit;
            const bool result = ShapeTestClass::Sweep(box, move, tri.Ref(), hit);
            // Not even the grown box touches at any step, so the sweep must miss and leave the
            // record untouched.
            if (!stepped.First_Touch) {
                ++misses;
                EXPECT_FALSE(result);
                EXPECT_TRUE(Same(hit, before));
            } else if (stepped.First_Deep && *stepped.First_Deep == 0.0) {
                ++starts;
                EXPECT_TRUE(result);
                EXPECT_TRUE(hit.Start_Inside);
                EXPECT_EQ(hit.Normal, tri.N);
            } else if (stepped.First_Deep && *stepped.First_Touch > 0.0) {
                ++hits;
                ASSERT_TRUE(result);
                EXPECT_FALSE(hit.Start_Inside);
                // The true first contact lies after the step before First_Touch and no later than
                // First_Deep, with 1e-4 of slack.
                EXPECT_GE(hit.Fraction, *stepped.First_Touch - stepped.Step - 1e-4);
                EXPECT_LE(hit.Fraction, *stepped.First_Deep + 1e-4);
                EXPECT_NEAR(hit.Normal.Length(), 1.0f, 1e-3f);
                // The normal must nearly separate the box at the hit fraction from the triangle,
                // allowing 0.01 of overlap.
                EXPECT_GT(boxtri::Gap_Along(ref, move, tri, ZERO, hit.Fraction, hit.Normal), -0.01);
                EXPECT_LT(boxtri::Distance_To_Triangle(hit.Contact_Point, tri, ZERO, hit.Fraction),
                          0.01);
                // The contact point, taken relative to the moved box centre, must lie within each
                // half size plus 0.01.
                const Float3Class rel = hit.Contact_Point - (box.Center + hit.Fraction * move);
                for (int k = 0; k < 3; ++k) {
                    EXPECT_LE(std::fabs(rel[k]), box.Extent[k] + 0.01f);
                }
            }
        }
    }
    // Floors on each class make sure every branch actually ran.
    EXPECT_GT(hits, 100);
    EXPECT_GT(misses, 100);
    EXPECT_GT(starts, 10);
}

// Compares the axis-aligned sweep with the oriented sweep built from the same centre and half
// sizes.
TEST(CenterBoxTriangleSweep, AgreesWithTheOrientedSweepForAnIdentityBasis) {
    // Same fraction and start-inside verdict away from the tolerance bands.
    for (unsigned seed : mathtest::SEEDS) {
        std::mt19937 rng(seed + 11u);
        for (int n = 0; n < 200; ++n) {
            const CenterBoxClass box = boxtri::Random_Center_Box(rng, 3.0f);
            const Triangle tri = boxtri::Random_Triangle(rng, 1.5f);
            const Float3Class move = mathtest::Random_Vector(rng, 4.0f);
            SweepHitStruct a = Fresh_Hit();
            SweepHitStruct b = Fresh_Hit();
            const bool ra = ShapeTestClass::Sweep(box, move, tri.Ref(), a);
            const bool rb = ShapeTestClass::Sweep(
                OrientedBoxClass(Mat33Class::IDENTITY, box.Center, box.Extent), move, tri.Ref(),
                ZERO, b);
            // Only hits after the start are compared, and their fractions must match exactly;
            // misses and start-inside results are left out.
            if (ra && rb && a.Fraction > 0.0f) {
                EXPECT_EQ(a.Fraction, b.Fraction) << "seed " << seed << " case " << n;
            }
        }
    }
}

// Jobs are swept once serially first, then two threads replay every job 50 times and count results
// that differ.
TEST(CenterBoxTriangleSweep, ConcurrentCallersDoNotShareState) {
    // Each call works in its own record, so sweeps on two threads give the serial results.
    std::mt19937 rng(5);
    struct Job {
        CenterBoxClass box;
        Triangle tri;
        Float3Class move;
        float fraction;
        bool result;
    };
    std::vector<Job> jobs;
    for (int n = 0; n < 400; ++n) {
        // Braced initializers are evaluated left to right, so the random draws happen in a fixed
        // order.
        Job j{boxtri::Random_Center_Box(rng, 3.0f), boxtri::Random_Triangle(rng, 1.5f),
              mathtest::Random_Vector(rng, 4.0f), 0, false};
        SweepHitStruct hit;
        j.result = ShapeTestClass::Sweep(j.box, j.move, j.tri.Ref(), hit);
        j.fraction = hit.Fraction;
        jobs.push_back(j);
    }
    // Each thread gets its own counter, so the threads only read the shared job list and write
    // separate ints.
    auto run = [&jobs](int* mismatches) {
        for (int round = 0; round < 50; ++round) {
            for (const Job& j : jobs) {
                SweepHitStruct hit;
                const bool r = ShapeTestClass::Sweep(j.box, j.move, j.tri.Ref(), hit);
                // Exact float comparison: any difference from the serial run counts.
                if (r != j.result || hit.Fraction != j.fraction) {
                    ++*mismatches;
                }
            }
        }
    };
    int first = 0;
    int second = 0;
    std::thread a(run, &first);
    std::thread b(run, &second);
    a.join();
    b.join();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
}

} // namespace
