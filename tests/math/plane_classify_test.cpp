// Classification against planes and axis-aligned planes, and the side rules behind it.

#include "bytes/byte_order.h"
#include "math/classify/shape_classify.h"
#include "math/classify/side_rules.h"
#include "math_test_helpers.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

const float TOL = ByteOrder::Float_From_Bits(0x358637BD); // 1e-6

// Each constant is built from a float bit pattern and must equal the decimal value beside it; the
// last is checked only to within 1e-15.
TEST(SideRules, ToleranceConstants) {
    EXPECT_EQ(TOL, 1e-6f);
    EXPECT_EQ(ByteOrder::Float_From_Bits(0x38D1B717), 0.0001f);
    EXPECT_EQ(ByteOrder::Float_From_Bits(0x3C23D70A), 0.01f);
    EXPECT_NEAR(ByteOrder::Float_From_Bits(0x322BCC76), 1e-8f, 1e-15f);
}

TEST(SideRules, CombinationTable) {
    const struct {
        int32_t ored, side;
    } cases[] = {
        {SIDE_ON, SIDE_ON},
        {SIDE_FRONT, SIDE_FRONT},
        {SIDE_FRONT | SIDE_ON, SIDE_FRONT},
        {SIDE_BACK, SIDE_BACK},
        {SIDE_BACK | SIDE_ON, SIDE_BACK},
        {SIDE_FRONT | SIDE_BACK, SIDE_SPAN},
        {SIDE_FRONT | SIDE_BACK | SIDE_ON, SIDE_SPAN},
        {SIDE_SPAN, SIDE_SPAN},
        {SIDE_BACK | SIDE_SPAN, SIDE_SPAN},
    };
    // Combine reads an OR of side bits: ON alone stays ON, ON beside FRONT or BACK is absorbed,
    // and FRONT with BACK or any SPAN bit gives SPAN.
    for (const auto& c : cases) {
        EXPECT_EQ(SideRules::Combine(c.ored), c.side) << c.ored;
    }
}

TEST(SideRules, SweepReading) {
    SweepHitStruct hit;
    // A default hit reads as FRONT and Start_Inside as BACK; with Start_Inside still set, a
    // fraction of 0.5 reads as SPAN.
    EXPECT_EQ(SideRules::From_Sweep(hit), SIDE_FRONT);
    hit.Start_Inside = true;
    EXPECT_EQ(SideRules::From_Sweep(hit), SIDE_BACK);
    hit.Fraction = 0.5f;
    EXPECT_EQ(SideRules::From_Sweep(hit), SIDE_SPAN);
}

TEST(AxisPlaneClassify, PointsAroundTheTolerance) {
    const AxisPlaneClass plane(1, 2.0f); // y = 2
    const struct {
        float y;
        int32_t side;
    } cases[] = {{2.0f, SIDE_ON},   {2.0f + 5e-7f, SIDE_ON}, {3.0f, SIDE_FRONT},
                 {1.0f, SIDE_BACK}, {2.00001f, SIDE_FRONT},  {1.99999f, SIDE_BACK}};
    for (const auto& c : cases) {
        // The x and z of each point are ignored; 2 + 5e-7 is within the 1e-6 tolerance and so ON,
        // while 2.00001 and 1.99999 lie 1e-5 away and come out FRONT and BACK.
        EXPECT_EQ(ShapeTestClass::Classify(plane, Float3Class(100, c.y, -7)), c.side) << c.y;
    }
    // A distance of exactly the tolerance is on the plane.
    EXPECT_EQ(ShapeTestClass::Classify(AxisPlaneClass(0, 0.0f), Float3Class(TOL, 0, 0)), SIDE_ON);
    EXPECT_EQ(ShapeTestClass::Classify(AxisPlaneClass(0, 0.0f), Float3Class(-TOL, 0, 0)), SIDE_ON);
}

TEST(PlaneClassify, SegmentEndsCombine) {
    // Both planes describe z = 1 and must agree on every segment; one end on the plane and the
    // other in front combines to FRONT, as (3, 1) shows.
    const PlaneEqClass plane(Float3Class(0, 0, 1), 1.0f);
    const AxisPlaneClass axis_plane(2, 1.0f);
    const struct {
        float z0, z1;
        int32_t side;
    } cases[] = {{3, 1, SIDE_FRONT}, {3, -1, SIDE_SPAN}, {1, 1, SIDE_ON},
                 {0, 1, SIDE_BACK},  {0, -4, SIDE_BACK}, {5, 6, SIDE_FRONT}};
    for (const auto& c : cases) {
        const SegmentClass s(Float3Class(1, 2, c.z0), Float3Class(-3, 0, c.z1));
        EXPECT_EQ(ShapeTestClass::Classify(plane, s), c.side) << c.z0 << " " << c.z1;
        EXPECT_EQ(ShapeTestClass::Classify(axis_plane, s), c.side) << c.z0 << " " << c.z1;
    }
}

TEST(PlaneClassify, TrianglesCombine) {
    const Float3Class n(0, 0, 1);
    const Float3Class v[] = {Float3Class(0, 0, 1), Float3Class(1, 0, 2), Float3Class(0, 1, -1),
                             Float3Class(0, 0, 0)};
    const PlaneEqClass plane(Float3Class(0, 0, 1), 0.0f);
    const AxisPlaneClass axis_plane(2, 0.0f);
    // TriRefClass is built from addresses of n and of entries of v, which stay alive for the whole
    // test; vertex z values 1, 2 and 0 give FRONT, while 1, 2 and -1 span.
    const TriRefClass front(&n, &v[0], &v[1], &v[3]);
    const TriRefClass span(&n, &v[0], &v[1], &v[2]);
    EXPECT_EQ(ShapeTestClass::Classify(plane, front), SIDE_FRONT);
    EXPECT_EQ(ShapeTestClass::Classify(axis_plane, front), SIDE_FRONT);
    EXPECT_EQ(ShapeTestClass::Classify(plane, span), SIDE_SPAN);
    EXPECT_EQ(ShapeTestClass::Classify(axis_plane, span), SIDE_SPAN);
}

TEST(PlaneClassify, BallsSpanWhenTouching) {
    const AxisPlaneClass axis_plane(0, 0.0f);
    const PlaneEqClass plane(Float3Class(1, 0, 0), 0.0f);
    const struct {
        float x, r;
        int32_t side;
    } cases[] = {{0, 1, SIDE_SPAN}, {0.9f, 1, SIDE_SPAN},   {-0.9f, 1, SIDE_SPAN},
                 {1, 1, SIDE_SPAN}, {1.01f, 1, SIDE_FRONT}, {-1.01f, 1, SIDE_BACK},
                 {0, 0, SIDE_SPAN}, {1e-7f, 0, SIDE_FRONT}};
    // A ball exactly touching the plane, as at x = 1 with radius 1, counts as SPAN, and a
    // zero-radius ball 1e-7 away is FRONT although a point that close would be ON.
    for (const auto& c : cases) {
        const BallClass ball(Float3Class(c.x, 5, 5), c.r);
        EXPECT_EQ(ShapeTestClass::Classify(axis_plane, ball), c.side) << c.x;
        EXPECT_EQ(ShapeTestClass::Classify(plane, ball), c.side) << c.x;
    }
}

TEST(AxisPlaneClassify, CenterBoxFacesWithTheBoxTolerance) {
    const AxisPlaneClass plane(2, 1.0f);
    const struct {
        float cz, ez;
        int32_t side;
    } cases[] = {
        {3, 1, SIDE_FRONT},        {2, 1, SIDE_FRONT},   {2.00005f, 1, SIDE_FRONT},
        {1.99995f, 1, SIDE_FRONT}, {1.5f, 1, SIDE_SPAN}, {1, 0, SIDE_ON},
        {1, 0.00004f, SIDE_ON},    {-1, 1, SIDE_BACK},   {0, 1, SIDE_BACK},
        {0.5f, 0.2f, SIDE_BACK},   {1.9f, 1, SIDE_SPAN},
    };
    // Extents are half sizes: at cz = 2, ez = 1 the lower face lies on z = 1 and the box is FRONT,
    // while cz = 1.5 spans; faces 5e-5 beyond the plane still count as touching and a box within
    // 4e-5 of it is ON, far beyond the point tolerance.
    for (const auto& c : cases) {
        const CenterBoxClass box(Float3Class(0, 0, c.cz), Float3Class(4, 4, c.ez));
        EXPECT_EQ(ShapeTestClass::Classify(plane, box), c.side) << c.cz << " " << c.ez;
    }
}

TEST(PlaneClassify, OrientedBoxByCorners) {
    const float r = std::numbers::sqrt2_v<float> / 2;
    // Turned 45 degrees about Z: reaches sqrt(2) along x.
    const Mat33Class basis(Float3Class(r, -r, 0), Float3Class(r, r, 0), Float3Class(0, 0, 1));
    const PlaneEqClass plane(Float3Class(1, 0, 0), 0.0f);
    const struct {
        float cx;
        int32_t side;
    } cases[] = {{1.5f, SIDE_FRONT}, {1.4f, SIDE_SPAN}, {-1.4f, SIDE_SPAN}, {-1.5f, SIDE_BACK}};
    // A center at 1.5 keeps every corner more than 0.08 in front, while at 1.4 the nearest corner
    // crosses x = 0.
    for (const auto& c : cases) {
        const OrientedBoxClass box(basis, Float3Class(c.cx, 0, 0), Float3Class(1, 1, 1));
        EXPECT_EQ(ShapeTestClass::Classify(plane, box), c.side) << c.cx;
    }
    // A flat box lying in the plane spans it: the corner rule never answers SIDE_ON.
    const OrientedBoxClass flat(Mat33Class::IDENTITY, Float3Class(0, 0, 0), Float3Class(0, 1, 1));
    EXPECT_EQ(ShapeTestClass::Classify(plane, flat), SIDE_SPAN);
}

TEST(PlaneClassify, NegativeZeroNormalComponentPicksTheOtherCorner) {
    // With n'_k = -0 the sign bit picks -extent; the answer is the same either way.
    const PlaneEqClass plane(Float3Class(-0.0f, 0, 1), 0.0f);
    // The box covers z from 1 to 3, wholly in front of the plane.
    const OrientedBoxClass box(Mat33Class::IDENTITY, Float3Class(0, 0, 2), Float3Class(1, 1, 1));
    EXPECT_EQ(ShapeTestClass::Classify(plane, box), SIDE_FRONT);
}

TEST(PlaneEq, DefaultIsTheGroundPlaneFacingUp) {
    const PlaneEqClass plane;
    EXPECT_EQ(plane.N, Float3Class(0, 0, 1));
    EXPECT_EQ(plane.D, 0.0f);
    // A point at z = 1 lies on the side the normal faces, so its distance is positive.
    EXPECT_GT(plane.Distance(Float3Class(0, 0, 1)), 0.0f);
}

} // namespace
