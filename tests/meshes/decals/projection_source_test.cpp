// Texture projectors: projection matrices and projected volumes worked by hand, the world box
// through a placement, and a decal maker's texture coordinates for points of a placed object.

#include "engine/objects/render_object_base.h"
#include "engine/ov3d.h"
#include "meshes/decals/decal_maker.h"
#include "meshes/mappers/projection_mapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr float PI = std::numbers::pi_v<float>;

// Compares each component against an absolute tolerance, 1e-5 unless a wider one is passed, as the
// perspective box check does with 1e-4.
void Expect_Near(const Float3Class& a, const Float3Class& b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// All sixteen entries are checked with an absolute tolerance of 1e-5, and a failure message names
// the row digit followed by the column digit.
void Expect_Matrix(const Mat44Class& m, const float (&expected)[4][4]) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(m[r][c], expected[r][c], 1e-5f) << "entry " << r << c;
        }
    }
}

// A default source projects orthographically over a box of half-size 1 centred on the origin, and
// with no placement its world box keeps that extent.
TEST(ProjectionSource, StartsAsIdentityWithUnitBox) {
    ProjectionSourceClass source;
    Expect_Near(source.Get_Local_Box_Center(), Float3Class(0, 0, 0));
    Expect_Near(source.Get_Local_Box_Extent(), Float3Class(1, 1, 1));
    Expect_Near(source.Get_World_Box().Extent, Float3Class(1, 1, 1));
    EXPECT_EQ(source.Peek_Mapper()->Get_Mode(), ProjectionMapperClass::MODE_ORTHOGRAPHIC);
}

TEST(ProjectionSource, OrthoBoxAndMatrix) {
    struct CaseStruct {
        float L, R, B, T, N, F;
        Float3Class Center, Extent;
    };
    // The box runs down -Z from the near to the far distance; in the second case x 0..4 gives
    // centre 2 and extent 2, y -2..0 gives -1 and 1, and depths 1..5 give centre -3 and extent 2.
    const CaseStruct cases[] = {
        {-1, 1, -1, 1, 0, 10, {0, 0, -5}, {1, 1, 5}},
        {0, 4, -2, 0, 1, 5, {2, -1, -3}, {2, 1, 2}},
    };
    for (const CaseStruct& c : cases) {
        ProjectionSourceClass source;
        source.Set_Perspective(1, 1, 1, 2); // the ortho call replaces it all
        source.Set_Ortho(c.L, c.R, c.B, c.T, c.N, c.F);
        Expect_Near(source.Get_Local_Box_Center(), c.Center);
        Expect_Near(source.Get_Local_Box_Extent(), c.Extent);
        // The depth row takes 0.1 for the near distance, whatever was asked.
        const float expected[4][4] = {
            {2 / (c.R - c.L), 0, 0, -(c.R + c.L) / (c.R - c.L)},
            {0, 2 / (c.T - c.B), 0, -(c.T + c.B) / (c.T - c.B)},
            {0, 0, -2 / (c.F - 0.1f), -(c.F + 0.1f) / (c.F - 0.1f)},
            {0, 0, 0, 1},
        };
        // For the first case x and y scale by 1 with no offset, while the depth row holds -2 / 9.9
        // and -10.1 / 9.9 because the far distance 10 is paired with 0.1, not 0.
        Expect_Matrix(source.Get_Projection(), expected);
        EXPECT_EQ(source.Peek_Mapper()->Get_Mode(), ProjectionMapperClass::MODE_ORTHOGRAPHIC);
    }
}

TEST(ProjectionSource, PerspectiveMatrixAndTheWholeAngleBox) {
    ProjectionSourceClass source;
    const float h = PI / 3; // 60 degrees
    const float v = PI / 4; // 45 degrees
    source.Set_Perspective(h, v, 1, 11);
    // x and y scale by the cotangent of half of each angle (30 and 22.5 degrees); the depth row
    // again uses 0.1 for the near distance, giving -(11 + 0.1) / (11 - 0.1) and -2 * 11 * 0.1 /
    // (11 - 0.1).
    const float expected[4][4] = {
        {1 / std::tan(PI / 6), 0, 0, 0},
        {0, 1 / std::tan(PI / 8), 0, 0},
        {0, 0, -11.1f / 10.9f, -2.2f / 10.9f},
        {0, 0, -1, 0},
    };
    Expect_Matrix(source.Get_Projection(), expected);
    // Centre and depth extent come from the asked near and far distances, (1 + 11) / 2 = 6 down -Z
    // and (11 - 1) / 2 = 5.
    Expect_Near(source.Get_Local_Box_Center(), Float3Class(0, 0, -6));
    // The side extents use the tangent of the whole angle, halved.
    Expect_Near(source.Get_Local_Box_Extent(),
                Float3Class(11 * std::tan(PI / 3) / 2, 11 * std::tan(PI / 4) / 2, 5), 1e-4f);
    EXPECT_EQ(source.Peek_Mapper()->Get_Mode(), ProjectionMapperClass::MODE_PERSPECTIVE);
}

TEST(ProjectionSource, WorldBoxFollowsTheTransform) {
    ProjectionSourceClass source;
    source.Set_Ortho(-1, 1, -2, 2, 0, 10);
    // The local box centre (0, 0, -5) is unchanged by the quarter turn about z; the translation
    // lifts it to (1, 2, -2), and the extent stays in the box's own axes.
    Mat34Class placement = Mat34Class::ROTATE_Z90;
    placement.Set_Translation(Float3Class(1, 2, 3));
    source.Set_Transform(placement);
    const OrientedBoxClass& box = source.Get_World_Box();
    Expect_Near(box.Center, Float3Class(1, 2, -2));
    Expect_Near(box.Extent, Float3Class(1, 2, 5));
    Expect_Near(box.Get_Axis(0), Float3Class(0, 1, 0));
    Expect_Near(box.Get_Axis(1), Float3Class(-1, 0, 0));
    Expect_Near(box.Get_Axis(2), Float3Class(0, 0, 1));
    // Projected volume changes keep the placement.
    source.Set_Ortho(-1, 1, -1, 1, 2, 4);
    // Depths 2..4 give a local centre (0, 0, -3), which the kept translation moves to z = 0.
    Expect_Near(source.Get_World_Box().Center, Float3Class(1, 2, 0));
}

class DecalMakerTest : public ::testing::Test {
protected:
    // Texturing is a global switch that one test turns off, so it is turned back on after every
    // test.
    void TearDown() override { OV3D::Set_Texturing_Enabled(true); }
};

// With no texture the size is 64: u = b (x' + 1), v = b (1 - y') with b = 62 / 128, where
// (x', y') is the point in the projector's normalised box.
TEST_F(DecalMakerTest, TextureCoordinatesOfPlacedObjects) {
    const float b = 62.0f / 128.0f;
    DecalMakerClass maker(7, nullptr);
    maker.Set_Ortho(-1, 1, -1, 1, 0, 10);
    Mat34Class projector = Mat34Class::IDENTITY;
    projector.Set_Translation(Float3Class(0, 0, 5));
    maker.Set_Transform(projector);

    Mat34Class object = Mat34Class::IDENTITY;
    object.Set_Translation(Float3Class(0.5f, 0, 0));
    // The object point (0, -0.5, 0) lands at world (0.5, -0.5, 0), which is (0.5, -0.5) in the
    // normalised box, so u = v = b * 1.5.
    maker.Set_Object_Transform(object);
    Float3Class uv;
    maker.Compute_UV(Float3Class(0, -0.5f, 0), uv);
    EXPECT_NEAR(uv.x, b * 1.5f, 1e-6f);
    EXPECT_NEAR(uv.y, b * 1.5f, 1e-6f);
    EXPECT_NEAR(uv.z, 1.0f, 1e-6f);

    // The texturing switch off: the mapper keeps the last projection.
    OV3D::Set_Texturing_Enabled(false);
    // An identity object placement would move u to b, yet with texturing off the result stays at b
    // * 1.5.
    maker.Set_Object_Transform(Mat34Class::IDENTITY);
    maker.Compute_UV(Float3Class(0, -0.5f, 0), uv);
    EXPECT_NEAR(uv.x, b * 1.5f, 1e-6f);
}

TEST_F(DecalMakerTest, StartsWithDefaultsAndRecordsObjectsOnce) {
    DecalMakerClass maker(3, nullptr);
    EXPECT_EQ(maker.Get_Decal_ID(), 3u);
    EXPECT_EQ(maker.Get_Facing_Threshold(), 0.0f);
    EXPECT_FALSE(maker.Is_Applied_To_Translucent());
    ASSERT_NE(maker.Peek_Material_Pass(), nullptr);
    RenderObjectClass a;
    RenderObjectClass b;
    // Recording the same object twice counts it once, and the repeat does not move it back to the
    // head: the head is still b, the last new object.
    maker.Record_Object(&a);
    maker.Record_Object(&b);
    maker.Record_Object(&a);
    EXPECT_EQ(maker.Peek_Decorated_Objects().Count(), 2);
    EXPECT_EQ(maker.Peek_Decorated_Objects().Peek_Head(), &b);
}

} // namespace
