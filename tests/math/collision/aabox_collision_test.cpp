// Axis-aligned box overlap, the box-against-plane sweep and the box-against-box sweep, each beside
// a corner-based or time-stepped reference.

#include "math/collision/aabox_tests.h"

#include "../math_test_helpers.h"
#include "collision_oracles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using oracle::V3;

// Used as an extent, ONE is a half-size, so the box spans center ± 1 on each axis.
const Float3Class ONE(1, 1, 1);
const Float3Class ZERO(0, 0, 0);

// The center lies within `range` of the origin. Each half-extent is drawn from 0.1 to 2.
CenterBoxClass Random_Box(std::mt19937& rng, float range) {
    return CenterBoxClass(oracle::Random_Vector(rng, range),
                          Float3Class(oracle::Uniform(rng, 0.1f, 2.0f),
                                      oracle::Uniform(rng, 0.1f, 2.0f),
                                      oracle::Uniform(rng, 0.1f, 2.0f)));
}

TEST(CenterBoxIntersects, TouchingFacesOverlap) {
    const struct {
        float dx;
        bool overlap;
    } cases[] = {{2.0f, true}, {2.001f, false}, {-2.0f, true}, {-2.001f, false}, {0.0f, true}};
    for (const auto& c : cases) {
        const CenterBoxClass a(ZERO, ONE);
        const CenterBoxClass b(Float3Class(c.dx, 0, 0), ONE);
        EXPECT_EQ(ShapeTestClass::Intersects(a, b), c.overlap) << c.dx;
        EXPECT_EQ(ShapeTestClass::Intersects(b, a), c.overlap) << c.dx;
    }
}

TEST(CenterBoxIntersects, AgreesWithCornerProjections) {
    int overlapping = 0;
    for (unsigned seed : mathtest::SEEDS) {
        std::mt19937 rng(seed);
        for (int n = 0; n < 500; ++n) {
            const CenterBoxClass a = Random_Box(rng, 3.0f);
            const CenterBoxClass b = Random_Box(rng, 3.0f);
            const double sep = oracle::Separation(oracle::From(a), oracle::From(b));
            // Boxes within 1e-4 of touching are skipped, where float rounding could decide the
            // answer either way.
            if (std::fabs(sep) < 1e-4) {
                continue;
            }
            EXPECT_EQ(ShapeTestClass::Intersects(a, b), sep < 0) << "seed " << seed << " #" << n;
            overlapping += sep < 0;
        }
    }
    // The overlap count ensures the random sample exercises the overlap case and not just misses.
    EXPECT_GT(overlapping, 500);
}

// ---- box against plane ----

struct PlaneCase {
    const char* name;
    Float3Class center;
    Float3Class move;
    PlaneEqClass plane;
    // `stored` is whether the hit is expected to be recorded. `fraction` is the expected time of
    // first contact along `move`.
    bool stored;
    float fraction;
};

TEST(CenterBoxPlaneSweep, WorkedCases) {
    const PlaneEqClass floor(Float3Class(0, 0, 1), 0);
    // The normal is +z with D = 1, so the plane is z = 1 under the N·p - D convention used by
    // Plane_Separation.
    const PlaneEqClass raised(Float3Class(0, 0, 1), 1);
    // In "falls half way", the bottom face goes from z = 2 to 0 over a move of 4, so t = 0.5. For
    // the raised plane, z = 2 to 1 gives t = 0.25. "From behind" takes the top face from -2 to 0,
    // so t = 0.5.
    const PlaneCase cases[] = {
        {"falls half way", Float3Class(0, 0, 3), Float3Class(0, 0, -4), floor, true, 0.5f},
        {"stops short", Float3Class(0, 0, 3), Float3Class(0, 0, -1), floor, false, 1.0f},
        {"moves away", Float3Class(0, 0, 3), Float3Class(0, 0, 4), floor, false, 1.0f},
        {"raised plane z = 1", Float3Class(0, 0, 3), Float3Class(0, 0, -4), raised, true, 0.25f},
        {"from behind", Float3Class(0, 0, -3), Float3Class(0, 0, 4), floor, true, 0.5f},
        {"ends touching", Float3Class(0, 0, 3), Float3Class(0, 0, -2), floor, true, 1.0f},
    };
    for (const PlaneCase& c : cases) {
        SweepHitStruct hit;
        hit.Fraction = 1.5f; // so that an end contact (t = 1) is visible
        const bool stored =
            ShapeTestClass::Sweep(CenterBoxClass(c.center, ONE), c.move, c.plane, hit);
        EXPECT_EQ(stored, c.stored || c.fraction == 1.0f) << c.name;
        if (c.stored) {
            EXPECT_FLOAT_EQ(hit.Fraction, c.fraction) << c.name;
            EXPECT_EQ(hit.Normal, c.plane.N) << c.name;
            EXPECT_FALSE(hit.Start_Inside) << c.name;
        }
    }
}

TEST(CenterBoxPlaneSweep, EndContactIsNotStoredWithTheUsualPreset) {
    SweepHitStruct hit;
    EXPECT_FALSE(ShapeTestClass::Sweep(CenterBoxClass(Float3Class(0, 0, 3), ONE),
                                       Float3Class(0, 0, -2), PlaneEqClass(), hit));
    // With the default Fraction of 1, a contact at t = 1 is not nearer, so nothing is stored and
    // the fraction stays 1.
    EXPECT_EQ(hit.Fraction, 1.0f);
}

TEST(CenterBoxPlaneSweep, StraddlingSetsStartInsideAndKeepsFraction) {
    // The box reaches z = 0.5 .. 2.5; it straddles z = 1 (and not z = -1).
    SweepHitStruct hit;
    hit.Fraction = 0.75f;
    const PlaneEqClass plane(Float3Class(0, 0, 1), 1);
    // Moving parallel to the plane while straddling it is reported as starting inside. Unlike the
    // box-against-box sweep, this keeps the preset fraction.
    EXPECT_TRUE(ShapeTestClass::Sweep(CenterBoxClass(Float3Class(0, 0, 1.5f), ONE),
                                      Float3Class(5, 0, 0), plane, hit));
    EXPECT_TRUE(hit.Start_Inside);
    EXPECT_EQ(hit.Fraction, 0.75f);
    EXPECT_EQ(hit.Normal, plane.N);
}

TEST(CenterBoxPlaneSweep, ContactPointLiesOnTheLeadingFace) {
    const struct {
        Float3Class center, move, contact;
    } cases[] = {
        // Falling onto the floor: the bottom face meets it.
        {Float3Class(0, 0, 3), Float3Class(0, 0, -4), Float3Class(0, 0, 0)},
        // Rising against the floor from below: the top face meets it.
        {Float3Class(0, 0, -3), Float3Class(0, 0, 4), Float3Class(0, 0, 0)},
    };
    for (const auto& c : cases) {
        SweepHitStruct hit;
        // Compute_Contact asks Sweep to also fill Contact_Point.
        hit.Compute_Contact = true;
        ASSERT_TRUE(
            ShapeTestClass::Sweep(CenterBoxClass(c.center, ONE), c.move, PlaneEqClass(), hit));
        // At t = 0.5 the moving center is at z = ±1, so the leading face's center lands on the
        // origin.
        EXPECT_TRUE(mathtest::Near(hit.Contact_Point, c.contact, 1e-5f));
    }
}

// Corner-based measure of a box against a plane: <= 0 while the box straddles or touches it.
double Plane_Separation(const oracle::Box& box, const PlaneEqClass& plane, V3 offset) {
    // `lo` and `hi` are the smallest and largest signed corner distances from the plane.
    double lo = 1e300, hi = -1e300;
    for (const V3& p : box.Corners(offset)) {
        const double s = oracle::Dot(V3(plane.N), p) - plane.D;
        lo = std::min(lo, s);
        hi = std::max(hi, s);
    }
    // The result is positive only when all corners lie on one side. For example, a box spanning z
    // 2..4 against z = 0 gives lo = 2 and hi = 4, so max(2, -4) = 2. A straddling box has lo < 0 <
    // hi, so both terms are negative.
    return std::max(lo, -hi);
}

TEST(CenterBoxPlaneSweep, AgreesWithSteppedSweep) {
    int hits = 0;
    for (unsigned seed : mathtest::SEEDS) {
        std::mt19937 rng(seed);
        for (int n = 0; n < 200; ++n) {
            const CenterBoxClass box = Random_Box(rng, 5.0f);
            Float3Class normal = oracle::Random_Vector(rng, 1.0f);
            normal.Normalize();
            const PlaneEqClass plane(normal, oracle::Uniform(rng, -3.0f, 3.0f));
            const Float3Class move = oracle::Random_Vector(rng, 8.0f);
            const oracle::Box ref = oracle::From(box);
            auto sep = [&](double t) { return Plane_Separation(ref, plane, V3(move) * t); };
            const double start = sep(0.0);
            // Starts within 1e-3 of touching are skipped as ambiguous.
            if (std::fabs(start) < 1e-3) {
                continue;
            }
            SweepHitStruct hit;
            const bool stored = ShapeTestClass::Sweep(box, move, plane, hit);
            // Any box that already straddles the plane must be stored as Start_Inside.
            if (start < 0) {
                EXPECT_TRUE(stored && hit.Start_Inside) << seed << " #" << n;
                continue;
            }
            const double first = oracle::First_Contact(sep);
            if (first < 0 || first > 1.0 - 1e-3) {
                // If the reference never meets the plane, no hit may be stored. Contacts within
                // 1e-3 of the end are left unchecked.
                EXPECT_FALSE(stored && first < 0) << seed << " #" << n;
                continue;
            }
            ASSERT_TRUE(stored) << seed << " #" << n;
            EXPECT_NEAR(hit.Fraction, first, 1e-3) << seed << " #" << n;
            EXPECT_FALSE(hit.Start_Inside);
            ++hits;
        }
    }
    // The hit count ensures the random sample exercises real contacts.
    EXPECT_GT(hits, 100);
}

// ---- box against box ----

TEST(CenterBoxSweep, HeadOnHitStopsAtTheFace) {
    SweepHitStruct hit;
    EXPECT_TRUE(ShapeTestClass::Sweep(CenterBoxClass(ZERO, ONE), Float3Class(4, 0, 0),
                                      CenterBoxClass(Float3Class(4, 0, 0), ONE), hit));
    // The facing faces are at x = 1 and x = 3, so a gap of 2 over a move of 4 gives t = 0.5. The
    // normal points from the struck box back toward the mover.
    EXPECT_FLOAT_EQ(hit.Fraction, 0.5f);
    EXPECT_EQ(hit.Normal, Float3Class(-1, 0, 0));
    EXPECT_FALSE(hit.Start_Inside);

    // From the other side the face normal points the other way.
    SweepHitStruct back;
    EXPECT_TRUE(ShapeTestClass::Sweep(CenterBoxClass(Float3Class(0, 0, 9), ONE),
                                      Float3Class(0, 0, -8), CenterBoxClass(ZERO, ONE), back));
    // The bottom face at z = 8 reaches the other box's top face at z = 1 after 7 of 8 units, so t
    // = 0.875.
    EXPECT_FLOAT_EQ(back.Fraction, 0.875f);
    EXPECT_EQ(back.Normal, Float3Class(0, 0, 1));
}

TEST(CenterBoxSweep, StartInsideDependsOnTheTolerance) {
    const struct {
        float dx;
        bool inside;
    } cases[] = {{1.0f, true}, {1.9998f, true}, {1.99995f, false}, {2.0f, false}};
    for (const auto& c : cases) {
        SweepHitStruct hit;
        hit.Fraction = 0.3f;
        ShapeTestClass::Sweep(CenterBoxClass(ZERO, ONE), Float3Class(0, 1, 0),
                              CenterBoxClass(Float3Class(c.dx, 0, 0), ONE), hit);
        EXPECT_EQ(hit.Start_Inside, c.inside) << c.dx;
        if (c.inside) {
            // A start inside forces Fraction to 0, even below the preset of 0.3.
            EXPECT_EQ(hit.Fraction, 0.0f) << c.dx;
        }
    }
}

TEST(CenterBoxSweep, MissesAreNotStored) {
    const struct {
        const char* name;
        Float3Class center, move;
    } cases[] = {
        {"moving away", Float3Class(-3, 0, 0), Float3Class(-4, 0, 0)},
        {"passing above", Float3Class(-4, 0, 3), Float3Class(8, 0, 0)},
        {"stopping short", Float3Class(-4, 0, 0), Float3Class(1, 0, 0)},
        // Enters the x slab only after leaving the y slab: never meets the box.
        {"diagonal past a corner", Float3Class(-4, -1, 0), Float3Class(4, 8, 0)},
    };
    for (const auto& c : cases) {
        SweepHitStruct hit;
        EXPECT_FALSE(ShapeTestClass::Sweep(CenterBoxClass(c.center, ONE), c.move,
                                           CenterBoxClass(ZERO, ONE), hit))
            << c.name;
        // Nothing is written on a miss, so the default Fraction of 1 remains.
        EXPECT_EQ(hit.Fraction, 1.0f) << c.name;
        EXPECT_FALSE(hit.Start_Inside) << c.name;
    }
}

TEST(CenterBoxSweep, KeepsOnlyANearerHit) {
    SweepHitStruct hit;
    hit.Fraction = 0.4f;
    // A contact at t = 0.5 is farther than the stored 0.4, so it is rejected and the fraction is
    // left alone.
    EXPECT_FALSE(ShapeTestClass::Sweep(CenterBoxClass(ZERO, ONE), Float3Class(4, 0, 0),
                                       CenterBoxClass(Float3Class(4, 0, 0), ONE), hit));
    EXPECT_EQ(hit.Fraction, 0.4f);
    // With the other box at x = 3 the faces are 1 apart, giving 1 / 4 = 0.25, which is nearer than
    // 0.4, so it is stored.
    EXPECT_TRUE(ShapeTestClass::Sweep(CenterBoxClass(ZERO, ONE), Float3Class(4, 0, 0),
                                      CenterBoxClass(Float3Class(3, 0, 0), ONE), hit));
    EXPECT_FLOAT_EQ(hit.Fraction, 0.25f);
}

TEST(CenterBoxSweep, TouchingAndSlidingHitsAtZeroOnTheTouchingFace) {
    SweepHitStruct hit;
    // The boxes share the face at x = -1. Sliding along y keeps that contact, so the hit is at t =
    // 0 with normal +x. Exact touching is not counted as starting inside.
    EXPECT_TRUE(ShapeTestClass::Sweep(CenterBoxClass(ZERO, ONE), Float3Class(0, 1, 0),
                                      CenterBoxClass(Float3Class(-2, 0, 0), ONE), hit));
    EXPECT_EQ(hit.Fraction, 0.0f);
    EXPECT_EQ(hit.Normal, Float3Class(1, 0, 0));
    EXPECT_FALSE(hit.Start_Inside);
}

TEST(CenterBoxSweep, AgreesWithSteppedSweep) {
    int hits = 0;
    int misses = 0;
    for (unsigned seed : mathtest::SEEDS) {
        std::mt19937 rng(seed);
        for (int n = 0; n < 300; ++n) {
            const CenterBoxClass other = Random_Box(rng, 2.0f);
            const CenterBoxClass box = Random_Box(rng, 8.0f);
            // Aim roughly at the other box.
            const Float3Class move =
                (other.Center - box.Center) * oracle::Uniform(rng, 0.3f, 2.0f) +
                oracle::Random_Vector(rng, 3.0f);
            const oracle::Box a = oracle::From(box);
            const oracle::Box b = oracle::From(other);
            auto sep = [&](double t) { return oracle::Separation(a, b, V3(move) * t); };
            const double start = sep(0.0);
            if (std::fabs(start) < 1e-3) {
                continue;
            }
            SweepHitStruct hit;
            const bool stored = ShapeTestClass::Sweep(box, move, other, hit);
            if (start < 0) {
                // A start inside must be stored with a fraction of exactly 0.
                EXPECT_TRUE(stored && hit.Start_Inside && hit.Fraction == 0.0f) << seed << n;
                continue;
            }
            const double first = oracle::First_Contact(sep);
            const double deepest = oracle::Min_Over_Steps(sep);
            if (first < 0 || deepest > -1e-3) {
                // Apart all the way, or only grazing.
                if (deepest > 1e-3) {
                    EXPECT_FALSE(stored) << "seed " << seed << " #" << n << " f " << hit.Fraction;
                    ++misses;
                }
                continue;
            }
            // Contacts within 1e-3 of the end of the move are skipped as too close to call.
            if (first > 1.0 - 1e-3) {
                continue;
            }
            ASSERT_TRUE(stored) << "seed " << seed << " #" << n;
            EXPECT_NEAR(hit.Fraction, first, 1e-3) << "seed " << seed << " #" << n;
            // The normal is a unit axis pointing from the other box back at the moving one.
            EXPECT_FLOAT_EQ(hit.Normal.Length2(), 1.0f);
            const Float3Class at = box.Center + move * hit.Fraction;
            EXPECT_GT(Float3Class::Dot_Product(hit.Normal, at - other.Center), 0.0f);
            ++hits;
        }
    }
    // Both counts ensure the random sample exercises real hits and clear misses.
    EXPECT_GT(hits, 300);
    EXPECT_GT(misses, 100);
}

} // namespace

namespace {

TEST(CenterBoxTriangleClassify, ThroughTheZeroMoveSweep) {
    // A triangle in the z = 0 plane with normal +z.
    const Float3Class n(0, 0, 1);
    const Float3Class v[3] = {Float3Class(-3, -3, 0), Float3Class(3, -3, 0), Float3Class(0, 3, 0)};
    const TriRefClass tri(&n, &v[0], &v[1], &v[2]);
    const struct {
        const char* name;
        Float3Class center;
        int32_t side;
    } cases[] = {
        {"cut by the triangle", Float3Class(0, 0, 0.5f), SIDE_SPAN},
        {"above it", Float3Class(0, 0, 3), SIDE_FRONT},
        {"beside it", Float3Class(9, 0, 0), SIDE_FRONT},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShapeTestClass::Classify(CenterBoxClass(c.center, ONE), tri), c.side) << c.name;
    }
}

} // namespace
