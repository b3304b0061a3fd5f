// Oriented-box overlap, the sweep of two moving boxes, the sweep against a plane and the
// classifications, beside worked cases, corner projections and a time-stepped sweep.

#include "math/collision/obbox_tests.h"

#include "../math_test_helpers.h"
#include "collision_oracles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using oracle::V3;

// Shared fixtures. Box_At with its defaults gives an axis-aligned cube of half size 1, so the
// worked cases below read as cubes spanning two units. The oracle treats Extent as half sizes.
const Float3Class ZERO(0, 0, 0);
const Float3Class ONE(1, 1, 1);

// Turn_Z and Turn_Y build the basis row by row from the sine and cosine of one angle. The worked
// cases depend on each leaving one axis fixed, so a quarter turn pushes a corner out to sqrt 2 ≈
// 1.414 from the center along the other axes.
Mat33Class Turn_Z(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return Mat33Class(Float3Class(c, -s, 0), Float3Class(s, c, 0), Float3Class(0, 0, 1));
}

Mat33Class Turn_Y(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return Mat33Class(Float3Class(c, 0, s), Float3Class(0, 1, 0), Float3Class(-s, 0, c));
}

// With both defaults this is a cube of half size 1 at the given center. That is why two default
// boxes whose centers are 2 apart touch face to face.
OrientedBoxClass Box_At(const Float3Class& center, const Mat33Class& basis = Mat33Class::IDENTITY,
                        const Float3Class& extent = ONE) {
    return OrientedBoxClass(basis, center, extent);
}

// Each random box has a random rotation, a center uniform in [-range, range] on each axis, and
// half sizes in [0.1, 2]. Boxes are therefore never flat, so near-zero extents never reach the
// random comparisons.
OrientedBoxClass Random_Box(std::mt19937& rng, float range) {
    return OrientedBoxClass(oracle::Random_Basis(rng), oracle::Random_Vector(rng, range),
                            Float3Class(oracle::Uniform(rng, 0.1f, 2),
                                        oracle::Uniform(rng, 0.1f, 2),
                                        oracle::Uniform(rng, 0.1f, 2)));
}

// ---- overlap ----

TEST(OrientedBoxIntersects, WorkedCases) {
    // With a quarter turn about z, the first box reaches 1.414 along x. A cube at 2.3 has its near
    // face at 1.3 and overlaps it. A cube at 2.5 has its near face at 1.5 and is apart. In the
    // crossed-edge cases the z edge sits at x = 1.414 against the y edge at 3 - 1.414 = 1.586, a
    // gap of 0.172. At 2.8 the y edge moves in to 1.386 and the edges meet.
    const float quarter = float(std::numbers::pi / 4);
    const struct {
        const char* name;
        OrientedBoxClass a, b;
        bool overlap;
    } cases[] = {
        {"touching faces", Box_At(ZERO), Box_At(Float3Class(2, 0, 0)), true},
        {"just apart", Box_At(ZERO), Box_At(Float3Class(2.001f, 0, 0)), false},
        {"turned, near", Box_At(ZERO, Turn_Z(quarter)), Box_At(Float3Class(2.3f, 0, 0)), true},
        {"turned, far", Box_At(ZERO, Turn_Z(quarter)), Box_At(Float3Class(2.5f, 0, 0)), false},
        {"flat square inside", Box_At(ZERO, Turn_Z(0.3f), Float3Class(0.5f, 0.5f, 0)),
         Box_At(Float3Class(0.2f, 0, 0)), true},
        {"flat square beside", Box_At(ZERO, Turn_Z(0.3f), Float3Class(0.5f, 0.5f, 0)),
         Box_At(Float3Class(0, 0, 1.5f)), false},
        // Edge against edge: only the axis z x y separates these.
        {"crossed edges apart", Box_At(ZERO, Turn_Z(quarter)),
         Box_At(Float3Class(3.0f, 0, 0), Turn_Y(quarter)), false},
        {"crossed edges meeting", Box_At(ZERO, Turn_Z(quarter)),
         Box_At(Float3Class(2.8f, 0, 0), Turn_Y(quarter)), true},
    };
    for (const auto& c : cases) {
        // The arguments are swapped on the next line because the answer must not depend on which
        // box comes first.
        EXPECT_EQ(ShapeTestClass::Intersects(c.a, c.b), c.overlap) << c.name;
        EXPECT_EQ(ShapeTestClass::Intersects(c.b, c.a), c.overlap) << c.name;
        const double sep = oracle::Separation(oracle::From(c.a), oracle::From(c.b));
        // The reference accepts up to 1e-6 as overlap. Touching faces give a separation of exactly
        // 0 in theory, but float centers converted to double may drift either side of it.
        EXPECT_EQ(sep <= 1e-6, c.overlap) << c.name << " (reference)";
    }
    // The center-box forms use the identity basis.
    const CenterBoxClass cbox(Float3Class(2.3f, 0, 0), ONE);
    // The center box at 2.3 or 2.5 sits exactly where the oriented box did in the near and far
    // cases, so it must give the same answers in both argument orders.
    EXPECT_TRUE(ShapeTestClass::Intersects(Box_At(ZERO, Turn_Z(quarter)), cbox));
    EXPECT_TRUE(ShapeTestClass::Intersects(cbox, Box_At(ZERO, Turn_Z(quarter))));
    const CenterBoxClass far_box(Float3Class(2.5f, 0, 0), ONE);
    EXPECT_FALSE(ShapeTestClass::Intersects(Box_At(ZERO, Turn_Z(quarter)), far_box));
    EXPECT_FALSE(ShapeTestClass::Intersects(far_box, Box_At(ZERO, Turn_Z(quarter))));
}

TEST(OrientedBoxIntersects, AgreesWithCornerProjections) {
    int overlapping = 0;
    for (unsigned seed : mathtest::SEEDS) {
        std::mt19937 rng(seed);
        for (int n = 0; n < 500; ++n) {
            const OrientedBoxClass a = Random_Box(rng, 3);
            const OrientedBoxClass b = Random_Box(rng, 3);
            // This copies b with its rotation dropped, so each draw also tests the oriented-box
            // against center-box overloads, in both orders.
            const CenterBoxClass cb(b.Center, b.Extent);
            const double sep = oracle::Separation(oracle::From(a), oracle::From(b));
            const double csep = oracle::Separation(oracle::From(a), oracle::From(cb));
            // Draws within 1e-4 of touching are skipped. There the float implementation and the
            // double reference may round to opposite answers.
            if (std::fabs(sep) > 1e-4) {
                EXPECT_EQ(ShapeTestClass::Intersects(a, b), sep < 0) << seed << " #" << n;
                overlapping += sep < 0;
            }
            if (std::fabs(csep) > 1e-4) {
                EXPECT_EQ(ShapeTestClass::Intersects(a, cb), csep < 0) << seed << " #" << n;
                EXPECT_EQ(ShapeTestClass::Intersects(cb, a), csep < 0) << seed << " #" << n;
                // Classifying a box against a box only yields SIDE_SPAN for overlap and SIDE_FRONT
                // otherwise, which is what these two checks require.
                EXPECT_EQ(ShapeTestClass::Classify(a, cb), csep < 0 ? SIDE_SPAN : SIDE_FRONT);
                EXPECT_EQ(ShapeTestClass::Classify(cb, a), csep < 0 ? SIDE_SPAN : SIDE_FRONT);
            }
        }
    }
    // At least 500 overlapping draws are required so the random set keeps the overlap branch well
    // exercised rather than being nearly all misses.
    EXPECT_GT(overlapping, 500);
}

// ---- box against box sweep ----

TEST(OrientedBoxSweep, HeadOnHitWithContactOnTheMetFace) {
    const Float3Class move(4, 0, 0);
    // Three forms are run: oriented against oriented, oriented against a center box, and a center
    // box against oriented. All must agree. The gap between faces is 4 - 2 = 2, so a move of 4
    // closes it at fraction 0.5.
    for (int form = 0; form < 3; ++form) {
        SweepHitStruct hit;
        hit.Compute_Contact = true;
        const CenterBoxClass ca(ZERO, ONE), cb(Float3Class(4, 0, 0), ONE);
        bool stored = false;
        if (form == 0) {
            stored = ShapeTestClass::Sweep(Box_At(ZERO), move, Box_At(cb.Center), ZERO, hit);
        } else if (form == 1) {
            stored = ShapeTestClass::Sweep(Box_At(ZERO), move, cb, ZERO, hit);
        } else {
            stored = ShapeTestClass::Sweep(ca, move, Box_At(cb.Center), ZERO, hit);
        }
        ASSERT_TRUE(stored) << form;
        EXPECT_FLOAT_EQ(hit.Fraction, 0.5f) << form;
        // The normal points from b back towards the moving box. The contact lies on b's near face
        // at x = 4 - 1 = 3.
        EXPECT_EQ(hit.Normal, Float3Class(-1, 0, 0)) << form;
        EXPECT_TRUE(mathtest::Near(hit.Contact_Point, Float3Class(3, 0, 0), 1e-6f)) << form;
        EXPECT_FALSE(hit.Start_Inside);
    }
}

TEST(OrientedBoxSweep, OverlapAtStartGivesFractionZeroWhateverWasStored) {
    // Whatever fraction was stored before, including 0, an overlap at the start forces it to 0.
    // The normal is left as the sentinel (7, 7, 7), so it is not written in this case.
    for (float preset : {1.0f, 0.3f, 0.0f}) {
        SweepHitStruct hit;
        hit.Fraction = preset;
        hit.Normal = Float3Class(7, 7, 7);
        EXPECT_TRUE(ShapeTestClass::Sweep(Box_At(ZERO, Turn_Z(0.4f)), Float3Class(0, 3, 0),
                                          Box_At(Float3Class(1.5f, 0, 0)), ZERO, hit));
        EXPECT_TRUE(hit.Start_Inside);
        EXPECT_EQ(hit.Fraction, 0.0f);
        // The sentinel normal survives, so an overlap at the start writes Start_Inside and
        // Fraction only.
        EXPECT_EQ(hit.Normal, Float3Class(7, 7, 7));
    }
}

TEST(OrientedBoxSweep, MissesAreNotStored) {
    const struct {
        const char* name;
        Float3Class center, move_a, move_b;
    } cases[] = {
        {"moving apart", Float3Class(-3, 0, 0), Float3Class(-4, 0, 0), Float3Class(1, 0, 0)},
        {"passing above", Float3Class(-4, 0, 3), Float3Class(8, 0, 0), ZERO},
        {"both moving the same way", Float3Class(-3, 0, 0), Float3Class(2, 0, 0),
         Float3Class(2, 0, 0)},
        // Enters the x slab only after leaving the y slab.
        {"diagonal past a corner", Float3Class(-4, -1, 0), Float3Class(4, 8, 0), ZERO},
    };
    // Diagonal case: a's x range [-5, -3] + 4t reaches b's [-1, 1] only from t = 0.5. Its y range
    // [-2, 0] + 8t leaves b's by t = 0.375, so the slabs never overlap at the same time.
    for (const auto& c : cases) {
        SweepHitStruct hit;
        EXPECT_FALSE(ShapeTestClass::Sweep(Box_At(c.center), c.move_a, Box_At(ZERO), c.move_b, hit))
            << c.name;
        // A miss returns false and leaves Fraction at the value a fresh SweepHitStruct holds,
        // which the test expects to be 1.
        EXPECT_EQ(hit.Fraction, 1.0f) << c.name;
    }
}

TEST(OrientedBoxSweep, BothBoxesMoving) {
    // Closing at 6 per unit over a gap of 3.
    SweepHitStruct hit;
    hit.Compute_Contact = true;
    ASSERT_TRUE(ShapeTestClass::Sweep(Box_At(Float3Class(-2.5f, 0, 0)), Float3Class(3, 0, 0),
                                      Box_At(Float3Class(2.5f, 0, 0)), Float3Class(-3, 0, 0), hit));
    EXPECT_FLOAT_EQ(hit.Fraction, 0.5f);
    EXPECT_TRUE(mathtest::Near(hit.Normal, Float3Class(-1, 0, 0), 1e-6f));
    EXPECT_TRUE(mathtest::Near(hit.Contact_Point, Float3Class(0, 0, 0), 1e-5f));
}

TEST(OrientedBoxSweep, TouchingAndSlidingHitsAtZeroOnTheTouchingFace) {
    SweepHitStruct hit;
    hit.Compute_Contact = true;
    // The boxes already touch at x = 1 and the move runs along y, parallel to the touching face.
    // It still counts as a hit at 0 rather than a start overlap, with the normal and contact on
    // the shared face.
    ASSERT_TRUE(ShapeTestClass::Sweep(Box_At(ZERO), Float3Class(0, 1, 0),
                                      Box_At(Float3Class(2, 0, 0)), ZERO, hit));
    EXPECT_FALSE(hit.Start_Inside);
    EXPECT_EQ(hit.Fraction, 0.0f);
    EXPECT_TRUE(mathtest::Near(hit.Normal, Float3Class(-1, 0, 0), 1e-6f));
    EXPECT_TRUE(mathtest::Near(hit.Contact_Point, Float3Class(1, 0, 0), 1e-6f));
}

// Box b stays near the origin. Box a is aimed at it with a move of 0.3 to 2 times the gap plus a
// random push of up to 3, so both hits and misses occur. On every third draw b moves too. The
// lambda moves both reference boxes linearly with t.
TEST(OrientedBoxSweep, AgreesWithSteppedSweep) {
    int hits = 0;
    int misses = 0;
    for (unsigned seed : mathtest::SEEDS) {
        std::mt19937 rng(seed);
        for (int n = 0; n < 150; ++n) {
            const OrientedBoxClass b = Random_Box(rng, 2);
            const OrientedBoxClass a = Random_Box(rng, 8);
            const Float3Class move_a = (b.Center - a.Center) * oracle::Uniform(rng, 0.3f, 2.0f) +
                                       oracle::Random_Vector(rng, 3);
            const Float3Class move_b = n % 3 == 0 ? oracle::Random_Vector(rng, 2) : ZERO;
            const oracle::Box ra = oracle::From(a), rb = oracle::From(b);
            auto sep = [&](double t) {
                return oracle::Separation(ra, rb, V3(move_a) * t, V3(move_b) * t);
            };
            const double start = sep(0.0);
            // Starts within 1e-3 of touching are skipped, because float and double may disagree on
            // whether the start overlaps.
            if (std::fabs(start) < 1e-3) {
                continue;
            }
            SweepHitStruct hit;
            hit.Compute_Contact = true;
            const bool stored = ShapeTestClass::Sweep(a, move_a, b, move_b, hit);
            const std::string where = "seed " + std::to_string(seed) + " #" + std::to_string(n);
            if (start < 0) {
                EXPECT_TRUE(stored && hit.Start_Inside && hit.Fraction == 0.0f) << where;
                continue;
            }
            const double first = oracle::First_Contact(sep);
            const double deepest = oracle::Min_Over_Steps(sep);
            // A sweep that only grazes, with its deepest sampled overlap shallower than 1e-3, is
            // left unchecked. A miss is asserted only when the boxes stay more than 1e-3 apart at
            // every step.
            if (first < 0 || deepest > -1e-3) {
                if (deepest > 1e-3) {
                    EXPECT_FALSE(stored) << where << " f " << hit.Fraction;
                    ++misses;
                }
                continue;
            }
            // Contacts within 1e-3 of the end of the move are skipped, since rounding may push
            // them past fraction 1.
            if (first > 1.0 - 1e-3) {
                continue;
            }
            ASSERT_TRUE(stored) << where;
            EXPECT_NEAR(hit.Fraction, first, 1e-3) << where;
            EXPECT_NEAR(hit.Normal.Length(), 1.0f, 1e-4f) << where;
            // The normal points from b back towards a, and the contact point lies on both boxes.
            const double t = hit.Fraction;
            const V3 off_a = V3(move_a) * t, off_b = V3(move_b) * t;
            oracle::Box moved_a = ra, moved_b = rb;
            moved_a.Center = ra.Center + off_a;
            moved_b.Center = rb.Center + off_b;
            // At the reported time, the normal must have a positive dot product with the vector
            // from b's center to a's center, so it faces back towards a.
            EXPECT_GT(oracle::Dot(V3(hit.Normal), moved_a.Center - moved_b.Center), 0.0) << where;
            const V3 p(hit.Contact_Point);
            // A small tolerance is allowed. The contact point is checked against both boxes moved
            // to the hit time, not against their starting places.
            EXPECT_LT(oracle::Point_Separation(moved_a, p), 2e-3) << where;
            EXPECT_LT(oracle::Point_Separation(moved_b, p), 2e-3) << where;
            ++hits;
        }
    }
    // These floors keep the random draws meaningful by requiring both branches to have run many
    // times.
    EXPECT_GT(hits, 150);
    EXPECT_GT(misses, 50);
}

// ---- box against plane ----

TEST(OrientedBoxPlaneSweep, WorkedCases) {
    // The oracle measures a plane as N·p - D. Worked cases: a cube at z = 3 has its bottom at 2,
    // so a drop of 4 gives 2/4 = 0.5. A drop of 1 falls short. A plane at z = 1 gives 1/4 = 0.25.
    // The turned box reaches 1.414 down, giving (3 - 1.414)/4 ≈ 0.396.
    const PlaneEqClass floor(Float3Class(0, 0, 1), 0);
    const struct {
        const char* name;
        OrientedBoxClass box;
        Float3Class move;
        PlaneEqClass plane;
        bool stored;
        float fraction;
    } cases[] = {
        {"falls half way", Box_At(Float3Class(0, 0, 3)), Float3Class(0, 0, -4), floor, true, 0.5f},
        {"stops short", Box_At(Float3Class(0, 0, 3)), Float3Class(0, 0, -1), floor, false, 1},
        {"raised plane z = 1", Box_At(Float3Class(0, 0, 3)), Float3Class(0, 0, -4),
         PlaneEqClass(Float3Class(0, 0, 1), 1), true, 0.25f},
        // Turned about x by 45 degrees the box reaches sqrt 2 below its center.
        {"turned box",
         Box_At(Float3Class(0, 0, 3),
                Mat33Class(Float3Class(1, 0, 0), Float3Class(0, 0.7071068f, -0.7071068f),
                           Float3Class(0, 0.7071068f, 0.7071068f))),
         Float3Class(0, 0, -4), floor, true, (3 - 1.4142136f) / 4},
    };
    for (const auto& c : cases) {
        SweepHitStruct hit;
        EXPECT_EQ(ShapeTestClass::Sweep(c.box, c.move, c.plane, hit), c.stored) << c.name;
        // On a miss the fraction must stay at 1, and on a hit it must equal the closing fraction.
        // Stored hits take the plane normal exactly.
        EXPECT_NEAR(hit.Fraction, c.fraction, 1e-6f) << c.name;
        if (c.stored) {
            EXPECT_EQ(hit.Normal, c.plane.N) << c.name;
        }
    }
    // This box spans z from -0.5 to 1.5 across the floor, so it starts inside even though it moves
    // away. Unlike the box against box sweep, the stored fraction 0.6 is kept while the normal is
    // still set to the plane's.
    SweepHitStruct hit;
    hit.Fraction = 0.6f;
    EXPECT_TRUE(ShapeTestClass::Sweep(Box_At(Float3Class(0, 0, 0.5f), Turn_Z(1.0f)),
                                      Float3Class(0, 0, 9), floor, hit));
    EXPECT_TRUE(hit.Start_Inside);
    EXPECT_EQ(hit.Fraction, 0.6f);
    EXPECT_EQ(hit.Normal, floor.N);
}

TEST(OrientedBoxPlaneSweep, ContactPointLiesOnTheLeadingFace) {
    SweepHitStruct hit;
    hit.Compute_Contact = true;
    // Turning about z leaves the bottom face level. Its center starts at (1, 2, 2), and the
    // expected contact is that point after dropping 2 to z = 0.
    ASSERT_TRUE(ShapeTestClass::Sweep(Box_At(Float3Class(1, 2, 3), Turn_Z(0.7f)),
                                      Float3Class(0, 0, -4), PlaneEqClass(), hit));
    EXPECT_TRUE(mathtest::Near(hit.Contact_Point, Float3Class(1, 2, 0), 1e-5f));
}

TEST(OrientedBoxPlaneSweep, AgreesWithSteppedSweep) {
    int hits = 0;
    for (unsigned seed : mathtest::SEEDS) {
        std::mt19937 rng(seed);
        for (int n = 0; n < 200; ++n) {
            const OrientedBoxClass box = Random_Box(rng, 5);
            Float3Class normal = oracle::Random_Vector(rng, 1);
            normal.Normalize();
            const PlaneEqClass plane(normal, oracle::Uniform(rng, -3, 3));
            const Float3Class move = oracle::Random_Vector(rng, 8);
            const oracle::Box ref = oracle::From(box);
            // The separation is the smallest corner distance when all corners lie in front, or
            // minus the largest when all lie behind. It is <= 0 while the box straddles the plane,
            // so a box reaching the plane from either side counts as contact.
            auto sep = [&](double t) {
                double lo = 1e300, hi = -1e300;
                for (const V3& p : ref.Corners(V3(move) * t)) {
                    const double s = oracle::Dot(V3(plane.N), p) - plane.D;
                    lo = std::min(lo, s);
                    hi = std::max(hi, s);
                }
                return std::max(lo, -hi);
            };
            const double start = sep(0.0);
            if (std::fabs(start) < 1e-3) {
                continue;
            }
            SweepHitStruct hit;
            hit.Compute_Contact = true;
            const bool stored = ShapeTestClass::Sweep(box, move, plane, hit);
            // A box that starts straddling the plane only has to be stored with Start_Inside. Its
            // fraction is not checked, matching the kept 0.6 above.
            if (start < 0) {
                EXPECT_TRUE(stored && hit.Start_Inside) << seed << " #" << n;
                continue;
            }
            const double first = oracle::First_Contact(sep);
            if (first < 0 || first > 1.0 - 1e-3) {
                // When the stepped sweep finds no contact or finds it at the very end, this fails
                // only for a stored hit that the reference never saw. A late contact may go either
                // way.
                EXPECT_FALSE(stored && first < 0) << seed << " #" << n;
                continue;
            }
            ASSERT_TRUE(stored) << seed << " #" << n;
            EXPECT_NEAR(hit.Fraction, first, 1e-3) << seed << " #" << n;
            // The contact point: the center at the contact time pushed along the move by the
            // box's reach in that direction.
            const V3 u = V3(move) * (1.0 / oracle::Length(V3(move)));
            // Reach is the box's support distance along the move: each half size times the
            // absolute cosine between its axis and the move. The leading point along the move is
            // therefore the center plus u times reach.
            double reach = 0;
            for (int k = 0; k < 3; ++k) {
                reach += std::fabs(oracle::Dot(u, ref.Axis[k])) * ref.Extent[k];
            }
            const V3 expected = ref.Center + V3(move) * double(hit.Fraction) + u * reach;
            EXPECT_TRUE(mathtest::Near(
                hit.Contact_Point,
                Float3Class(float(expected.x), float(expected.y), float(expected.z)), 1e-3f))
                << seed << " #" << n;
            // It never lies inside the box.
            oracle::Box moved = ref;
            moved.Center = ref.Center + V3(move) * double(hit.Fraction);
            // Seen from the box moved to the hit time, the contact point must be on its surface or
            // outside it, never inside by more than 1e-3.
            EXPECT_GT(oracle::Point_Separation(moved, V3(hit.Contact_Point)), -1e-3);
            ++hits;
        }
    }
    // At least 100 hits are required so that the fraction and contact checks above have actually
    // run.
    EXPECT_GT(hits, 100);
}

// ---- classifications ----

TEST(OrientedBoxClassify, Points) {
    // After the turn the box has half size 2 along y and 1 along x, spanning x from 0 to 2, y from
    // -2 to 2 and z from -1 to 1. Points on a face or an edge count as SIDE_BACK, the same as
    // interior points.
    const OrientedBoxClass box =
        Box_At(Float3Class(1, 0, 0), Turn_Z(float(std::numbers::pi / 2)), Float3Class(2, 1, 1));
    const struct {
        Float3Class p;
        int32_t side;
    } cases[] = {
        {Float3Class(1, 0, 0), SIDE_BACK},
        {Float3Class(1, 2, 0), SIDE_BACK}, // on the face along the turned long axis
        {Float3Class(2, 0, 1), SIDE_BACK}, // on an edge
        {Float3Class(2.1f, 0, 0), SIDE_FRONT},
        {Float3Class(1, 2.1f, 0), SIDE_FRONT},
        {Float3Class(1, 0, -1.1f), SIDE_FRONT},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShapeTestClass::Classify(box, c.p), c.side) << c.p.x << "," << c.p.y;
    }
    for (unsigned seed : mathtest::SEEDS) {
        std::mt19937 rng(seed);
        for (int n = 0; n < 300; ++n) {
            const OrientedBoxClass b = Random_Box(rng, 2);
            const Float3Class p = oracle::Random_Vector(rng, 4);
            const double sep = oracle::Point_Separation(oracle::From(b), V3(p));
            // Random points within 1e-4 of the surface are skipped. Otherwise a point outside must
            // be SIDE_FRONT and one inside SIDE_BACK.
            if (std::fabs(sep) > 1e-4) {
                EXPECT_EQ(ShapeTestClass::Classify(b, p), sep > 0 ? SIDE_FRONT : SIDE_BACK);
            }
        }
    }
}

TEST(OrientedBoxClassify, BoxesSpanOrLieInFront) {
    const struct {
        const char* name;
        OrientedBoxClass b;
        int32_t side;
    } cases[] = {
        {"overlapping", Box_At(Float3Class(1.5f, 0, 0), Turn_Z(0.3f)), SIDE_SPAN},
        {"touching", Box_At(Float3Class(2, 0, 0)), SIDE_SPAN},
        {"inside", Box_At(ZERO, Turn_Z(0.3f), Float3Class(0.2f, 0.2f, 0.2f)), SIDE_SPAN},
        {"apart", Box_At(Float3Class(3, 0, 0), Turn_Z(0.3f)), SIDE_FRONT},
    };
    const OrientedBoxClass a = Box_At(ZERO);
    const CenterBoxClass ca(ZERO, ONE);
    // Each case is checked as oriented against oriented, oriented against the center box and
    // center box against oriented. Touching and full containment both count as SIDE_SPAN.
    for (const auto& c : cases) {
        EXPECT_EQ(ShapeTestClass::Classify(a, c.b), c.side) << c.name;
        EXPECT_EQ(ShapeTestClass::Classify(c.b, ca), c.side) << c.name;
        EXPECT_EQ(ShapeTestClass::Classify(ca, c.b), c.side) << c.name;
    }
}

TEST(OrientedBoxClassify, Triangles) {
    // The triangle lies in z = 0 with normal +z. The box at z = 0.5 straddles the plane inside the
    // triangle, so it spans. The box at z = 3 is entirely above it.
    const Float3Class n(0, 0, 1);
    const Float3Class v[3] = {Float3Class(-3, -3, 0), Float3Class(3, -3, 0), Float3Class(0, 3, 0)};
    const TriRefClass tri(&n, &v[0], &v[1], &v[2]);
    EXPECT_EQ(ShapeTestClass::Classify(Box_At(Float3Class(0, 0, 0.5f), Turn_Z(0.3f)), tri),
              SIDE_SPAN);
    EXPECT_EQ(ShapeTestClass::Classify(Box_At(Float3Class(0, 0, 3), Turn_Z(0.3f)), tri),
              SIDE_FRONT);
    // At x = 9 the box still crosses z = 0, yet it lies beyond the triangle's edges. It is
    // expected in front, so the classification uses the triangle's extent as well as its plane.
    EXPECT_EQ(ShapeTestClass::Classify(Box_At(Float3Class(9, 0, 0), Turn_Z(0.3f)), tri),
              SIDE_FRONT);
}

} // namespace
