// ViewVolumeClass::Init and classification against a view volume.

#include "math/classify/shape_classify.h"
#include "math_test_helpers.h"

#include <gtest/gtest.h>

#include <random>

using mathtest::Near;

namespace {

// Identity camera, viewport (-1, -1) to (1, 1), near -1, far -10: the inside is the pyramid
// between z = -1 and z = -10 with |x|, |y| <= -z.
class ViewVolumeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The near corners sit at (±1, ±1, -1) and the far corners at (±10, ±10, -10), which gives
        // the bounds checked below.
        volume.Init(Mat34Class::IDENTITY, Float2Class(-1, -1), Float2Class(1, 1), -1, -10);
    }
    ViewVolumeClass volume;
};

TEST_F(ViewVolumeTest, CornersPlanesAndBounds) {
    for (int k = 0; k < 4; ++k) {
        // Corners 0 to 3 lie on the near plane and corners 4 to 7 on the far plane.
        EXPECT_EQ(volume.Corners[k].z, -1.0f);
        EXPECT_EQ(volume.Corners[k + 4].z, -10.0f);
    }
    EXPECT_EQ(volume.Bounds_Min, Float3Class(-10, -10, -10));
    EXPECT_EQ(volume.Bounds_Max, Float3Class(10, 10, -1));
    for (const PlaneEqClass& plane : volume.Planes) {
        EXPECT_NEAR(plane.N.Length(), 1.0f, 1e-6f);
        // Each unit normal points out of the volume, so the centre has a negative distance to
        // every plane and the inside classifies as SIDE_BACK.
        EXPECT_LT(plane.Distance(Float3Class(0, 0, -5)), -1e-6f);
    }
    // Plane 0 is the near plane and plane 5 the far one. Points on a plane satisfy N·p = D, as (0,
    // 0, 1)·(0, 0, -1) = -1 and (0, 0, -1)·(0, 0, -10) = 10 show.
    EXPECT_TRUE(Near(volume.Planes[0].N, Float3Class(0, 0, 1), 1e-6f));
    EXPECT_NEAR(volume.Planes[0].D, -1.0f, 1e-6f);
    EXPECT_TRUE(Near(volume.Planes[5].N, Float3Class(0, 0, -1), 1e-6f));
    EXPECT_NEAR(volume.Planes[5].D, 10.0f, 1e-5f);
    EXPECT_EQ(ShapeTestClass::Classify(volume, Float3Class(0, 0, -5)), SIDE_BACK);
}

TEST_F(ViewVolumeTest, PositiveClipDistancesAreNegated) {
    ViewVolumeClass positive;
    // Near 1 and far 10 are both negated to -1 and -10, which gives the fixture's corners.
    positive.Init(Mat34Class::IDENTITY, Float2Class(-1, -1), Float2Class(1, 1), 1, 10);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(positive.Corners[k], volume.Corners[k]);
    }
    // Only one positive: both stay as given.
    ViewVolumeClass mixed;
    mixed.Init(Mat34Class::IDENTITY, Float2Class(-1, -1), Float2Class(1, 1), 1, -10);
    EXPECT_EQ(mixed.Corners[0].z, 1.0f);
}

TEST_F(ViewVolumeTest, DegeneratePlaneFallsBackToGround) {
    ViewVolumeClass flat;
    // A zero-size viewport makes the four near corners coincide at (0, 0, -1), so no normal can be
    // formed from them. Plane 0 then becomes N = (0, 0, 1), D = 0, which is the plane z = 0 rather
    // than z = -1.
    flat.Init(Mat34Class::IDENTITY, Float2Class(0, 0), Float2Class(0, 0), -1, -10);
    EXPECT_EQ(flat.Planes[0].N, Float3Class(0, 0, 1));
    EXPECT_EQ(flat.Planes[0].D, 0.0f);
}

TEST_F(ViewVolumeTest, FollowsTheCameraTransform) {
    std::mt19937 rng(21);
    for (int i = 0; i < 20; ++i) {
        const Mat34Class camera = mathtest::Random_Rigid(rng);
        ViewVolumeClass moved;
        moved.Init(camera, Float2Class(-1, -1), Float2Class(1, 1), -1, -10);
        for (int k = 0; k < 8; ++k) {
            // Each corner must be the identity volume's corner carried by the camera. A point 5
            // units ahead along the camera's -z is inside, and one 5 units behind is in front of
            // the near plane.
            EXPECT_TRUE(Near(moved.Corners[k], camera.Transform_Point(volume.Corners[k]), 1e-4f));
        }
        EXPECT_EQ(ShapeTestClass::Classify(moved, camera.Transform_Point(Float3Class(0, 0, -5))),
                  SIDE_BACK);
        EXPECT_EQ(ShapeTestClass::Classify(moved, camera.Transform_Point(Float3Class(0, 0, 5))),
                  SIDE_FRONT);
    }
}

TEST_F(ViewVolumeTest, Points) {
    // The point (0, 0, -1) has distance 0 to the near plane, which counts as spanning rather than
    // inside.
    EXPECT_EQ(ShapeTestClass::Classify(volume, Float3Class(0, 0, -1)), SIDE_SPAN); // on near
    EXPECT_EQ(ShapeTestClass::Classify(volume, Float3Class(0, 0, -0.5f)), SIDE_FRONT);
    // Here |x| = 6 exceeds -z = 5, so the point is outside a side plane; (4.9, 4.9, -5) is inside
    // by 0.1 on both axes.
    EXPECT_EQ(ShapeTestClass::Classify(volume, Float3Class(6, 0, -5)), SIDE_FRONT);
    EXPECT_EQ(ShapeTestClass::Classify(volume, Float3Class(4.9f, 4.9f, -5)), SIDE_BACK);
}

TEST_F(ViewVolumeTest, Balls) {
    EXPECT_EQ(ShapeTestClass::Classify(volume, BallClass(Float3Class(0, 0, -5), 1)), SIDE_BACK);
    // This ball reaches z = -0.5, across the near plane. The next lies wholly behind the camera,
    // and the last reaches only z = -10.5, past the far plane.
    EXPECT_EQ(ShapeTestClass::Classify(volume, BallClass(Float3Class(0, 0, -1.5f), 1)), SIDE_SPAN);
    EXPECT_EQ(ShapeTestClass::Classify(volume, BallClass(Float3Class(0, 0, 2), 1)), SIDE_FRONT);
    EXPECT_EQ(ShapeTestClass::Classify(volume, BallClass(Float3Class(0, 0, -11), 0.5f)),
              SIDE_FRONT);
}

TEST_F(ViewVolumeTest, CenterAndOrientedBoxesAgree) {
    const struct {
        CenterBoxClass box;
        int32_t side;
    } cases[] = {
        {CenterBoxClass(Float3Class(0, 0, -5), Float3Class(1, 1, 1)), SIDE_BACK},
        {CenterBoxClass(Float3Class(0, 0, -1), Float3Class(1, 1, 0.5f)), SIDE_SPAN},
        {CenterBoxClass(Float3Class(0, 0, 5), Float3Class(1, 1, 1)), SIDE_FRONT},
        // In front of the near plane, though the four side planes would call it inside.
        {CenterBoxClass(Float3Class(0, 0, -0.5f), Float3Class(0.1f, 0.1f, 0.1f)), SIDE_FRONT},
        {CenterBoxClass(Float3Class(0, 0, -5), Float3Class(20, 20, 20)), SIDE_SPAN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShapeTestClass::Classify(volume, c.box), c.side);
        // An oriented box with identity axes and the same centre and extents must classify as the
        // axis-aligned box does, with or without a starting mask of 0.
        const OrientedBoxClass obox(Mat33Class::IDENTITY, c.box.Center, c.box.Extent);
        EXPECT_EQ(ShapeTestClass::Classify(volume, obox), c.side);
        int32_t mask = 0;
        EXPECT_EQ(ShapeTestClass::Classify(volume, obox, mask), c.side);
    }
}

TEST_F(ViewVolumeTest, TrianglesPerPlane) {
    const Float3Class n(0, 0, 1);
    const Float3Class v[] = {Float3Class(0, 0, -5),    Float3Class(1, 0, -5),
                             Float3Class(0, 1, -5),    Float3Class(0, 0, 5),
                             Float3Class(0, 0, -1),    Float3Class(0.5f, 0, -1),
                             Float3Class(0, 0.5f, -1), Float3Class(0, 0, -0.5f)};
    // v[0..2] lie at z = -5, well inside |x|, |y| <= 5. Swapping v[2] for v[3] at z = 5 makes the
    // triangle cross the near plane.
    EXPECT_EQ(ShapeTestClass::Classify(volume, TriRefClass(&n, &v[0], &v[1], &v[2])), SIDE_BACK);
    EXPECT_EQ(ShapeTestClass::Classify(volume, TriRefClass(&n, &v[0], &v[1], &v[3])), SIDE_SPAN);
    // One vertex touching the near plane, the others behind it: still inside.
    EXPECT_EQ(ShapeTestClass::Classify(volume, TriRefClass(&n, &v[0], &v[1], &v[4])), SIDE_BACK);
    // Lying in the near plane: on it, which the volume reports as spanning.
    EXPECT_EQ(ShapeTestClass::Classify(volume, TriRefClass(&n, &v[4], &v[5], &v[6])), SIDE_SPAN);
    // In front of the near plane, touching it: outside.
    EXPECT_EQ(ShapeTestClass::Classify(volume, TriRefClass(&n, &v[4], &v[5], &v[7])), SIDE_FRONT);
}

TEST_F(ViewVolumeTest, PlaneMaskRemembersHoldingPlanes) {
    const OrientedBoxClass inside(Mat33Class::IDENTITY, Float3Class(0, 0, -5),
                                  Float3Class(1, 1, 1));
    int32_t mask = 0;
    EXPECT_EQ(ShapeTestClass::Classify(volume, inside, mask), SIDE_BACK);
    // Bit i is set when plane i holds the box wholly inside, so 0x3F is all six. A call with every
    // bit already set still reports SIDE_BACK.
    EXPECT_EQ(mask, 0x3F);
    EXPECT_EQ(ShapeTestClass::Classify(volume, inside, mask), SIDE_BACK);

    // Crossing the near plane: every plane but the near one holds it.
    const OrientedBoxClass crossing(Mat33Class::IDENTITY, Float3Class(0, 0, -1.2f),
                                    Float3Class(0.5f, 0.5f, 0.5f));
    mask = 0;
    EXPECT_EQ(ShapeTestClass::Classify(volume, crossing, mask), SIDE_SPAN);
    // Only bit 0, the near plane, is missing, since the box's z runs from -1.7 to -0.7.
    EXPECT_EQ(mask, 0x3E);
    // A second call only tests the near plane: a box outside every side plane still spans.
    const OrientedBoxClass wide(Mat33Class::IDENTITY, Float3Class(0, 0, -1.2f),
                                Float3Class(50, 50, 0.5f));
    EXPECT_EQ(ShapeTestClass::Classify(volume, wide, mask), SIDE_SPAN);
    EXPECT_EQ(mask, 0x3E);

    // SIDE_FRONT keeps the bits set so far.
    const OrientedBoxClass outside(Mat33Class::IDENTITY, Float3Class(30, 0, -5),
                                   Float3Class(1, 1, 1));
    mask = 0;
    EXPECT_EQ(ShapeTestClass::Classify(volume, outside, mask), SIDE_FRONT);
    int front_plane = -1;
    for (int i = 0; i < 6 && front_plane < 0; ++i) {
        if (ShapeTestClass::Classify(volume.Planes[i], outside) == SIDE_FRONT) {
            front_plane = i;
        }
    }
    // The box's z runs from -6 to -4, so the near plane holds it and the first plane to reject it
    // is a later one. The mask keeps exactly the bits of the planes tested before that one.
    ASSERT_GT(front_plane, 0);
    EXPECT_EQ(mask, (1 << front_plane) - 1);
}

} // namespace
