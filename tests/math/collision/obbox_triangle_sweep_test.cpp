// Oriented box swept against a (possibly moving) triangle.

#include "box_triangle_oracle.h"
#include "math/collision/obbox_triangle_sweep.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using boxtri::Make_Triangle;
using boxtri::Triangle;

// Cubes here have half size 0.5. The floor triangle's hypotenuse runs along x + y = 4, so a cube
// centered at (7, 2) has no corner with x + y below 8 and stays clear of the triangle.
const Float3Class ZERO(0, 0, 0);

// A large triangle in the z = 0 plane, counter-clockwise seen from +z.
Triangle Floor() {
    return Make_Triangle(Float3Class(-4, -4, 0), Float3Class(8, -4, 0), Float3Class(-4, 8, 0));
}

OrientedBoxClass Cube(const Float3Class& center, float half) {
    return OrientedBoxClass(Mat33Class::IDENTITY, center, Float3Class(half, half, half));
}

// The contact point (7, 7, 7) and surface type 33 act as sentinels. Any field a sweep writes will
// differ from them, and Same detects that.
SweepHitStruct Fresh_Hit(bool contact = false) {
    SweepHitStruct hit;
    hit.Compute_Contact = contact;
    hit.Contact_Point = Float3Class(7, 7, 7);
    hit.Surface_Type = 33;
    return hit;
}

// Every field is compared with exact equality, so a miss must leave the hit untouched bit for bit.
bool Same(const SweepHitStruct& a, const SweepHitStruct& b) {
    return a.Start_Inside == b.Start_Inside && a.Fraction == b.Fraction && a.Normal == b.Normal &&
           a.Surface_Type == b.Surface_Type && a.Compute_Contact == b.Compute_Contact &&
           a.Contact_Point == b.Contact_Point;
}

struct MissCase {
    const char* name;
    Float3Class center;
    Float3Class box_move;
    Float3Class tri_move;
};

TEST(OrientedBoxTriangleSweep, MissesLeaveTheHitUnchanged) {
    const Triangle tri = Floor();
    // The tolerance cases put the cube's bottom 0.0005 above the plane, exactly on it, or 0.0005
    // into it while moving away. None of these count as a hit. Falling short stops the bottom 0.5
    // above the floor. A triangle moving with the same velocity gives no relative motion.
    const MissCase cases[] = {
        {"apart, no motion", {0, 0, 2}, ZERO, ZERO},
        {"touching within the tolerance, no motion", {0, 0, 0.5005f}, ZERO, ZERO},
        {"touching exactly, no motion", {0, 0, 0.5f}, ZERO, ZERO},
        {"overlap below 0.001 moving away", {0, 0, 0.4995f}, {0, 0, 1}, ZERO},
        {"moving away", {0, 0, 1}, {0, 0, 3}, ZERO},
        {"parallel with a gap", {0, 0, 1}, {3, 2, 0}, ZERO},
        {"falling short", {0, 0, 3}, {0, 0, -2}, ZERO},
        {"triangle moving away as fast", {0, 0, 1}, {0, 0, -2}, {0, 0, -2}},
        {"passing beside the triangle", {7, 2, 1}, {0, 0, -4}, ZERO},
    };
    for (const MissCase& c : cases) {
        SCOPED_TRACE(c.name);
        SweepHitStruct hit = Fresh_Hit(true);
        const SweepHitStruct before = hit;
        EXPECT_FALSE(
            ShapeTestClass::Sweep(Cube(c.center, 0.5f), c.box_move, tri.Ref(), c.tri_move, hit));
        EXPECT_TRUE(Same(hit, before));
    }
}

TEST(OrientedBoxTriangleSweep, OverlapAtStartReportsStartInsideWithTheStoredNormal) {
    Triangle tri = Floor();
    // The cube spans z from -0.3 to 0.7 and so starts across the floor. The reported normal must
    // be this stored N rather than one from the winding. Even with Compute_Contact set, the
    // contact point and surface type keep their sentinels.
    tri.N = Float3Class(0.6f, 0.0f, 0.8f); // deliberately not the winding normal
    SweepHitStruct hit = Fresh_Hit(true);
    hit.Fraction = 0.25f;
    EXPECT_TRUE(ShapeTestClass::Sweep(Cube(Float3Class(0, 0, 0.2f), 0.5f), Float3Class(1, 0, 0),
                                      tri.Ref(), ZERO, hit));
    EXPECT_TRUE(hit.Start_Inside);
    EXPECT_EQ(hit.Fraction, 0.0f);
    EXPECT_EQ(hit.Normal, tri.N);
    EXPECT_EQ(hit.Contact_Point, Float3Class(7, 7, 7));
    EXPECT_EQ(hit.Surface_Type, 33);
}

TEST(OrientedBoxTriangleSweep, RestingOnThePlaneAndMovingIntoItHitsAtZero) {
    const Triangle tri = Floor();
    SweepHitStruct hit = Fresh_Hit();
    // Resting exactly on the plane with no motion is a miss, as above. Moving into it turns the
    // same pose into a hit at fraction 0 without Start_Inside.
    EXPECT_TRUE(ShapeTestClass::Sweep(Cube(Float3Class(0, 0, 0.5f), 0.5f), Float3Class(0, 0, -1),
                                      tri.Ref(), ZERO, hit));
    EXPECT_FALSE(hit.Start_Inside);
    EXPECT_EQ(hit.Fraction, 0.0f);
    EXPECT_TRUE(mathtest::Near(hit.Normal, Float3Class(0, 0, 1), 1e-6f));

    // From below the normal points down, towards the box.
    SweepHitStruct below = Fresh_Hit();
    EXPECT_TRUE(ShapeTestClass::Sweep(Cube(Float3Class(0, 0, -0.5f), 0.5f), Float3Class(0, 0, 1),
                                      tri.Ref(), ZERO, below));
    // For a box below the plane, the reported normal flips to -z, so it faces the box.
    EXPECT_TRUE(mathtest::Near(below.Normal, Float3Class(0, 0, -1), 1e-6f));
}

TEST(OrientedBoxTriangleSweep, FallingBoxHitsAtTheClosingFraction) {
    const Triangle tri = Floor();
    SweepHitStruct hit = Fresh_Hit(true);
    // The cube's bottom is at 2 and the move is 4, giving 0.5.
    EXPECT_TRUE(ShapeTestClass::Sweep(Cube(Float3Class(0, 0, 2.5f), 0.5f), Float3Class(0, 0, -4),
                                      tri.Ref(), ZERO, hit));
    EXPECT_FALSE(hit.Start_Inside);
    EXPECT_NEAR(hit.Fraction, 0.5f, 1e-6f);
    EXPECT_TRUE(mathtest::Near(hit.Normal, Float3Class(0, 0, 1), 1e-6f));

    // The triangle rising to meet it halves the fraction.
    SweepHitStruct met = Fresh_Hit();
    // The box drops 2 and the triangle rises 2, a closing of 4 over the same gap of 2, which again
    // gives 0.5.
    EXPECT_TRUE(ShapeTestClass::Sweep(Cube(Float3Class(0, 0, 2.5f), 0.5f), Float3Class(0, 0, -2),
                                      tri.Ref(), Float3Class(0, 0, 2), met));
    EXPECT_NEAR(met.Fraction, 0.5f, 1e-6f);
}

TEST(OrientedBoxTriangleSweep, StoredNormalAgainstTheWindingPointsAwayFromTheBox) {
    Triangle tri = Floor();
    // The stored normal opposes the counter-clockwise winding. The hit still reports -z, so the
    // stored N is the one used.
    tri.N = Float3Class(0, 0, -1);
    SweepHitStruct hit = Fresh_Hit();
    EXPECT_TRUE(ShapeTestClass::Sweep(Cube(Float3Class(0, 0, 2.5f), 0.5f), Float3Class(0, 0, -4),
                                      tri.Ref(), ZERO, hit));
    EXPECT_TRUE(mathtest::Near(hit.Normal, Float3Class(0, 0, -1), 1e-6f));
}

TEST(OrientedBoxTriangleSweep, StoredFractionDecidesAndTiesFollowTheMove) {
    const Triangle tri = Floor();
    const OrientedBoxClass box = Cube(Float3Class(0, 0, 2.5f), 0.5f);
    const Float3Class move(0, 0, -4); // hits at 0.5 with normal (0, 0, 1)

    SweepHitStruct nearer = Fresh_Hit();
    nearer.Fraction = 0.4f;
    const SweepHitStruct before = nearer;
    // The new hit at 0.5 is later than the stored 0.4. The sweep returns false and changes
    // nothing.
    EXPECT_FALSE(ShapeTestClass::Sweep(box, move, tri.Ref(), ZERO, nearer));
    EXPECT_TRUE(Same(nearer, before));

    struct TieCase {
        const char* name;
        float stored_fraction;
        Float3Class stored_normal;
        bool replaced;
    };
    // Against the move (0, 0, -4) the new normal (0, 0, 1) gives a dot product of -4. A stored (1,
    // 0, 0) or (0, 1, 0) gives 0 and is replaced, while an unscaled (0, 0, 2) gives -8 and is
    // kept. Fractions within 0.0001 count as ties, and 0.6 is far enough to be replaced outright.
    const TieCase ties[] = {
        {"equal, new normal opposes the move more", 0.5f, {1, 0, 0}, true},
        {"equal, stored normal opposes the move more", 0.5f, {0, 0, 2}, false},
        {"within 0.0001, stored opposes more", 0.50005f, {0, 0, 2}, false},
        {"within 0.0001, new opposes more", 0.50005f, {0, 1, 0}, true},
        {"further than 0.0001", 0.6f, {0, 0, 2}, true},
    };
    for (const TieCase& c : ties) {
        SCOPED_TRACE(c.name);
        SweepHitStruct hit = Fresh_Hit();
        hit.Fraction = c.stored_fraction;
        hit.Normal = c.stored_normal;
        EXPECT_TRUE(ShapeTestClass::Sweep(box, move, tri.Ref(), ZERO, hit));
        // Every tie case returns true and sets the fraction to 0.5, even when the stored normal is
        // kept.
        EXPECT_NEAR(hit.Fraction, 0.5f, 1e-6f);
        EXPECT_FALSE(hit.Start_Inside);
        const Float3Class expected = c.replaced ? Float3Class(0, 0, 1) : c.stored_normal;
        EXPECT_TRUE(mathtest::Near(hit.Normal, expected, 1e-6f));
    }
}

TEST(OrientedBoxTriangleSweep, FaceContactIsTheNearestVertexMovedWithTheTriangle) {
    // The vertex (1.5, 0.1, 0.1) points at the box's +x face.
    const Triangle tri = Make_Triangle(Float3Class(3, -1, -0.5f), Float3Class(1.5f, 0.1f, 0.1f),
                                       Float3Class(3, 1, 0.5f));
    SweepHitStruct hit = Fresh_Hit(true);
    // The vertex is 1.5 - 0.5 = 1 from the +x face. The box moves +2 and the triangle -1, closing
    // at 3 per unit, so contact comes at 1/3. The contact point is the vertex after the triangle's
    // own move of -1/3 in x.
    EXPECT_TRUE(ShapeTestClass::Sweep(Cube(ZERO, 0.5f), Float3Class(2, 0, 0), tri.Ref(),
                                      Float3Class(-1, 0, 0), hit));
    EXPECT_NEAR(hit.Fraction, 1.0f / 3.0f, 1e-6f);
    EXPECT_TRUE(mathtest::Near(hit.Normal, Float3Class(-1, 0, 0), 1e-6f));
    EXPECT_TRUE(
        mathtest::Near(hit.Contact_Point, Float3Class(1.5f - 1.0f / 3.0f, 0.1f, 0.1f), 1e-5f));
}

TEST(OrientedBoxTriangleSweep, NormalContactIsTheLowestCorner) {
    const Triangle tri = Floor();
    Mat33Class basis;
    // Re_Orthogonalize is called after the rotation is set, before the box is built.
    basis.Set_Rotation(QuatClass(0.2f, 0.3f, 0.1f, 0.927f));
    basis.Re_Orthogonalize();
    const OrientedBoxClass box(basis, Float3Class(0.3f, -0.2f, 3), Float3Class(0.4f, 0.6f, 0.5f));
    // The corner with the lowest z.
    Float3Class lowest(0, 0, 1e9f);
    for (int corner = 0; corner < 8; ++corner) {
        Float3Class p = box.Center;
        for (int k = 0; k < 3; ++k) {
            p += ((corner >> k) & 1 ? 1.0f : -1.0f) * box.Extent[k] * box.Get_Axis(k);
        }
        if (p.z < lowest.z) {
            lowest = p;
        }
    }
    const Float3Class move(0.5f, 0.25f, -4);
    SweepHitStruct hit = Fresh_Hit(true);
    EXPECT_TRUE(ShapeTestClass::Sweep(box, move, tri.Ref(), ZERO, hit));
    // The floor is at z = 0 and the move drops 4, so the lowest corner arrives at lowest.z / 4.
    // The contact point is that corner carried along the move.
    EXPECT_NEAR(hit.Fraction, lowest.z / 4, 1e-5f);
    EXPECT_TRUE(mathtest::Near(hit.Contact_Point, lowest + hit.Fraction * move, 1e-4f));
    EXPECT_NEAR(hit.Contact_Point.z, 0.0f, 1e-4f);
}

TEST(OrientedBoxTriangleSweep, BoxPassingBesideAnEdgeIsNotAHit) {
    // Every gap on the thirteen axes and on move x box axis closes within the move (the last one
    // at about 0.83), yet the path stays clear of the triangle: only an axis across the move and
    // a triangle edge shows it.
    const boxtri::PassingCase c = boxtri::Passing_Beside_Edge();
    const OrientedBoxClass box(Mat33Class::IDENTITY, c.center, c.extent);
    const auto stepped = boxtri::Step_Sweep(boxtri::From(box), c.move, c.tri, ZERO, 0.01, 4000);
    // The stepped reference must also see no touch, which confirms the case is a true miss before
    // the sweep is judged.
    ASSERT_FALSE(stepped.First_Touch.has_value());
    SweepHitStruct hit = Fresh_Hit();
    EXPECT_FALSE(ShapeTestClass::Sweep(box, c.move, c.tri.Ref(), ZERO, hit));
    // Fraction must stay at the fresh value 1, so the separating-axis gaps that close during the
    // move must not leave a partial result behind.
    EXPECT_EQ(hit.Fraction, 1.0f);
}

TEST(OrientedBoxTriangleSweep, TriangleClearOfThePathOnAMotionAxisIsNotAHit) {
    const boxtri::PassingCase c = boxtri::Passing_Clear_On_Motion_Axis();
    const OrientedBoxClass box(Mat33Class::IDENTITY, c.center, c.extent);
    const auto stepped = boxtri::Step_Sweep(boxtri::From(box), c.move, c.tri, ZERO, 0.01, 4000);
    // As with the previous test, the stepped reference is asserted first so that a failing sweep
    // cannot be blamed on the case.
    ASSERT_FALSE(stepped.First_Touch.has_value());
    SweepHitStruct hit = Fresh_Hit();
    EXPECT_FALSE(ShapeTestClass::Sweep(box, c.move, c.tri.Ref(), ZERO, hit));
}

TEST(OrientedBoxTriangleSweep, AgreesWithATimeSteppedSweepOnRandomCases) {
    int hits = 0;
    int misses = 0;
    int starts = 0;
    for (unsigned seed : mathtest::SEEDS) {
        std::mt19937 rng(seed);
        for (int n = 0; n < 200; ++n) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " case " << n);
            const OrientedBoxClass box = boxtri::Random_Oriented_Box(rng, 3.0f);
            const Triangle tri = boxtri::Random_Triangle(rng, 1.5f);
            const Float3Class box_move = mathtest::Random_Vector(rng, 4.0f);
            // On odd draws the triangle moves as well, so the moving-triangle path is tested
            // alongside the static one.
            const Float3Class tri_move =
                (n % 2) ? mathtest::Random_Vector(rng, 1.0f) : Float3Class(0, 0, 0);
            const boxtri::Box ref = boxtri::From(box);
            const auto stepped = boxtri::Step_Sweep(ref, box_move, tri, tri_move, 0.01, 4000);

            SweepHitStruct hit = Fresh_Hit(true);
            const SweepHitStruct before = hit;
            const bool result = ShapeTestClass::Sweep(box, box_move, tri.Ref(), tri_move, hit);
            // Three outcomes are checked: no stepped touch means a miss with the hit untouched, a
            // First_Deep of 0 means a start overlap, and a later First_Deep with a positive
            // First_Touch means a hit. Any other combination is left unchecked.
            if (!stepped.First_Touch) {
                ++misses;
                EXPECT_FALSE(result);
                EXPECT_TRUE(Same(hit, before));
            } else if (stepped.First_Deep && *stepped.First_Deep == 0.0) {
                ++starts;
                EXPECT_TRUE(result);
                EXPECT_TRUE(hit.Start_Inside);
                EXPECT_EQ(hit.Fraction, 0.0f);
            } else if (stepped.First_Deep && *stepped.First_Touch > 0.0) {
                ++hits;
                ASSERT_TRUE(result);
                EXPECT_FALSE(hit.Start_Inside);
                // The fraction must fall between the first touch, less one step and a small
                // margin, and the first deep overlap plus that margin.
                EXPECT_GE(hit.Fraction, *stepped.First_Touch - stepped.Step - 1e-4);
                EXPECT_LE(hit.Fraction, *stepped.First_Deep + 1e-4);
                EXPECT_NEAR(hit.Normal.Length(), 1.0f, 1e-3f);
                // The normal separates the box from the triangle at the contact.
                EXPECT_GT(boxtri::Gap_Along(ref, box_move, tri, tri_move, hit.Fraction, hit.Normal),
                          -0.01);
                // The contact point lies on the box and on the triangle.
                EXPECT_LT(
                    boxtri::Distance_To_Triangle(hit.Contact_Point, tri, tri_move, hit.Fraction),
                    0.01);
                // Each |rel · axis| must lie within the half size plus 0.01, so the contact point
                // lies in the box at the hit time.
                const Float3Class rel = hit.Contact_Point - (box.Center + hit.Fraction * box_move);
                for (int k = 0; k < 3; ++k) {
                    EXPECT_LE(std::fabs(Float3Class::Dot_Product(rel, box.Get_Axis(k))),
                              box.Extent[k] + 0.01f);
                }
            }
        }
    }
    // These floors keep every branch of the comparison in use across the seeds.
    EXPECT_GT(hits, 100);
    EXPECT_GT(misses, 100);
    EXPECT_GT(starts, 10);
}

} // namespace
