// The raster seen through a camera: the camera reference, the clipped and unclipped paths,
// triangles reaching outside the view or behind the camera, test mode stopping at the first
// visible triangle, and the box objects drawing into a visibility pass.
#include "engine/objects/box_objects.h"
#include "engine/objects/box_render_obj.h"
#include "engine/objects/camera.h"
#include "engine/occlusion/occlusion_raster.h"
#include "engine/scene/render_context.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The id and depth grids are WIDTH x HEIGHT cells, read row-major. A wall covering the whole view
// fills (WIDTH - 1) x (HEIGHT - 1) = 79 x 59 = 4661 of them, the count the coverage cases expect.
constexpr int WIDTH = 80;
constexpr int HEIGHT = 60;
// The same clip planes go to the camera in SetUp and into Stored_Depth, so changing either one
// moves every expected depth.
constexpr float ZNEAR = 1.0f;
constexpr float ZFAR = 100.0f;

// The reciprocal depth the raster stores for a camera-space depth (the camera looks down -Z).
float Stored_Depth(float camera_z) {
    const float n = ZNEAR;
    const float f = ZFAR;
    // Maps camera-space depth to the projection's -1..1 range: z = -1 gives -1 and z = -100 gives
    // 1. For z = -10, (101/99 x -10 + 200/99) / -10 is about 0.818.
    const float z = ((f + n) / (f - n) * camera_z + 2.0f * f * n / (f - n)) / camera_z;
    // This is the same reciprocal as the oracle's To_Screen; for the 0.818 above, 1 / (1.819 x
    // 500) is about 0.0010994.
    return 1.0f / ((z + 1.001f) * 500.0f);
}

// A bounds box reaching far past the view, passed wherever a test wants the clipped path. The path
// test sets it against a tight box to compare the two paths.
const CenterBoxClass HUGE_BOX(Float3Class(0, 0, 0), Float3Class(1e4f, 1e4f, 1e4f));

struct RasterFixture : ::testing::Test {
    // The camera gets its clip planes before the raster takes it. Cleared cells read id 0, which
    // the tests count as empty. Front faces write 1 and back faces 2, so Count(1) counts
    // front-facing cells.
    void SetUp() override {
        Camera.Set_Clip_Planes(ZNEAR, ZFAR);
        Raster.Set_Camera(&Camera);
        Raster.Set_Resolution(WIDTH, HEIGHT);
        Raster.Get_Buffer().Clear();
        Raster.Get_Buffer().FrontFaceId = 1;
        Raster.Get_Buffer().BackFaceId = 2;
    }
    // Returns a copy, so a grid saved before a Clear can still be compared afterwards.
    std::vector<uint32_t> Ids() const {
        const uint32_t* grid = Raster.Get_Buffer().Peek_Id_Grid();
        return std::vector<uint32_t>(grid, grid + WIDTH * HEIGHT);
    }
    int Count(uint32_t id) const {
        int n = 0;
        for (uint32_t value : Ids()) {
            n += value == id ? 1 : 0;
        }
        return n;
    }
    float Depth(int x, int y) const { return Raster.Get_Buffer().Peek_Depth_Grid()[y * WIDTH + x]; }

    CameraObjClass Camera;
    OcclusionRasterClass Raster;
};

// Indices of the first three vertices, always passed with a triangle count of 1.
const uint16_t ONE_TRIANGLE[3] = {0, 1, 2};

TEST_F(RasterFixture, CameraReferencesAndTransforms) {
    EXPECT_EQ(Raster.Peek_Camera(), &Camera);
    CameraObjClass* camera = Raster.Get_Camera();
    ASSERT_EQ(camera, &Camera);
    // Get_Camera hands back a counted reference, unlike Peek_Camera, so the test gives it back.
    camera->Release_Ref();
    Mat34Class model = Mat34Class::IDENTITY;
    model.Set_Translation(Float3Class(1.0f, 2.0f, 3.0f));
    Raster.Set_Model_Transform(model);
    Mat34Class move = Mat34Class::IDENTITY;
    move.Set_Translation(Float3Class(0.0f, 0.0f, 5.0f));
    Camera.Set_Transform(move);
    // The combined transform follows the camera when it is recomputed.
    const Float3Class p = Raster.Get_Combined_Transform().Get_Translation();
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.y, 2.0f);
    EXPECT_FLOAT_EQ(p.z, -2.0f);
    // Without a camera the raster draws nothing, and Render_Triangles answers false.
    Raster.Set_Camera(nullptr);
    EXPECT_EQ(Raster.Peek_Camera(), nullptr);
    const Float3Class tri[3] = {{-1, -1, -5}, {1, -1, -5}, {0, 1, -5}};
    EXPECT_FALSE(Raster.Render_Triangles(tri, 3, ONE_TRIANGLE, 1, HUGE_BOX));
}

TEST_F(RasterFixture, ClippedAndUnclippedPathsAgreeInsideTheView) {
    const Float3Class tri[3] = {{-1.5f, -1.0f, -5.0f}, {1.5f, -1.2f, -6.0f}, {0.2f, 1.1f, -4.0f}};
    const CenterBoxClass tight(Float3Class(0.0f, 0.0f, -5.0f), Float3Class(1.6f, 1.3f, 1.1f));
    // This first pass uses the tight box, so its grids are kept as the unclipped reference.
    EXPECT_TRUE(Raster.Render_Triangles(tri, 3, ONE_TRIANGLE, 1, tight));
    const std::vector<uint32_t> unclipped = Ids();
    const std::vector<float> unclipped_depth(Raster.Get_Buffer().Peek_Depth_Grid(),
                                             Raster.Get_Buffer().Peek_Depth_Grid() +
                                                 WIDTH * HEIGHT);
    Raster.Get_Buffer().Clear();
    EXPECT_TRUE(Raster.Render_Triangles(tri, 3, ONE_TRIANGLE, 1, HUGE_BOX));
    EXPECT_EQ(Ids(), unclipped);
    for (int i = 0; i < WIDTH * HEIGHT; ++i) {
        // The two paths need not give identical depth bits, only values within 1e-6 of each other.
        EXPECT_NEAR(Raster.Get_Buffer().Peek_Depth_Grid()[i], unclipped_depth[i], 1e-6f);
    }
    // Guards against the two passes agreeing only because neither drew anything.
    EXPECT_GT(Count(1), 100);
}

TEST_F(RasterFixture, TrianglesReachingOutsideAreDrawnInTheirVisibleParts) {
    struct Case {
        const char* What;
        Float3Class P[3];
        // A value of -1 leaves the exact count open. Only a range between a third and two thirds
        // of the interior cells is then checked.
        int Expected_Cells;
    };
    const Case cases[] = {
        {"a wall wider than the view covers it",
         {{-1e3f, -1e3f, -10}, {1e3f, -1e3f, -10}, {0, 1e3f, -10}},
         (WIDTH - 1) * (HEIGHT - 1)},
        {"a floor through the camera covers the lower half",
         {{-1e3f, -1, 50}, {1e3f, -1, 50}, {0, -1, -1e3f}},
         -1},
        {"behind the camera draws nothing", {{-1, -1, 5}, {1, -1, 5}, {0, 1, 5}}, 0},
        {"beyond the far plane draws nothing", {{-1, -1, -200}, {1, -1, -200}, {0, 1, -200}}, 0},
    };
    for (const Case& c : cases) {
        Raster.Get_Buffer().Clear();
        // PixelCount is zeroed here apart from Clear, so each case counts only its own cells.
        Raster.Get_Buffer().PixelCount = 0;
        Raster.Render_Triangles(c.P, 3, ONE_TRIANGLE, 1, HUGE_BOX);
        if (c.Expected_Cells >= 0) {
            // The raster's own cell count and the ids found in the grid must agree.
            EXPECT_EQ(Raster.Get_Buffer().PixelCount, c.Expected_Cells) << c.What;
            EXPECT_EQ(Count(1), c.Expected_Cells) << c.What;
        } else {
            // For 4661 interior cells, the floor must cover between 1553 and 3107 of them.
            EXPECT_GT(Count(1), (WIDTH - 1) * (HEIGHT - 1) / 3) << c.What;
            EXPECT_LT(Count(1), (WIDTH - 1) * (HEIGHT - 1) * 2 / 3) << c.What;
        }
    }
    // The wall's depth is the camera-space depth 10 everywhere.
    Raster.Get_Buffer().Clear();
    Raster.Render_Triangles(cases[0].P, 3, ONE_TRIANGLE, 1, HUGE_BOX);
    // A flat wall at z = -10 has a single depth, so the corner cell and the centre cell both hold
    // about 0.0010994.
    EXPECT_NEAR(Depth(1, 1), Stored_Depth(-10.0f), 1e-6f);
    EXPECT_NEAR(Depth(WIDTH / 2, HEIGHT / 2), Stored_Depth(-10.0f), 1e-6f);
}

TEST_F(RasterFixture, TestModeStopsAtTheFirstVisibleTriangle) {
    // Two triangles over different rows, both in front of an empty grid.
    const Float3Class points[6] = {{-2, 0.2f, -5},  {2, 0.2f, -5},  {0, 1.5f, -5},
                                   {-2, -1.5f, -5}, {2, -1.5f, -5}, {0, -0.2f, -5}};
    const uint16_t both[6] = {0, 1, 2, 3, 4, 5};
    const uint16_t second[3] = {3, 4, 5};
    IdDepthBufferClass& buffer = Raster.Get_Buffer();
    buffer.Mode = IdDepthBufferClass::TEST_MODE;
    // With ONE_TRIANGLE only the upper triangle is tested, and its cell count becomes the
    // reference.
    EXPECT_TRUE(Raster.Render_Triangles(points, 6, ONE_TRIANGLE, 1, HUGE_BOX));
    const int first_rows = buffer.PixelCount;
    buffer.PixelCount = 0;
    EXPECT_TRUE(Raster.Render_Triangles(points, 6, second, 1, HUGE_BOX));
    EXPECT_GT(buffer.PixelCount, 0);
    buffer.PixelCount = 0;
    // Both triangles are visible, yet the count equals the upper triangle's alone. Test mode
    // returns on the first visible triangle without reaching the second.
    EXPECT_TRUE(Raster.Render_Triangles(points, 6, both, 2, HUGE_BOX));
    EXPECT_EQ(buffer.PixelCount, first_rows);
    // Test mode only counts cells; it writes no ids.
    EXPECT_EQ(Count(0), WIDTH * HEIGHT);
    // Behind a nearer wall nothing is found.
    buffer.Mode = IdDepthBufferClass::WRITE_MODE;
    // This wall at z = -2 lies nearer than the triangles at z = -5. It is written in write mode so
    // its depths fill the grid.
    const Float3Class wall[3] = {{-1e3f, -1e3f, -2}, {1e3f, -1e3f, -2}, {0, 1e3f, -2}};
    Raster.Render_Triangles(wall, 3, ONE_TRIANGLE, 1, HUGE_BOX);
    buffer.Mode = IdDepthBufferClass::TEST_MODE;
    buffer.PixelCount = 0;
    // Every cell of the triangles now lies behind the wall, so nothing is found and nothing is
    // counted.
    EXPECT_FALSE(Raster.Render_Triangles(points, 6, both, 2, HUGE_BOX));
    EXPECT_EQ(buffer.PixelCount, 0);
}

TEST_F(RasterFixture, IndicesPastTheVerticesAreSkipped) {
    const Float3Class tri[3] = {{-1, -1, -5}, {1, -1, -5}, {0, 1, -5}};
    // Index 7 is past the three vertices. The triangle is dropped on both the clipped path (huge
    // box) and the unclipped path (tight box).
    const uint16_t bad[3] = {0, 1, 7};
    EXPECT_FALSE(Raster.Render_Triangles(tri, 3, bad, 1, HUGE_BOX));
    const CenterBoxClass tight(Float3Class(0.0f, 0.0f, -5.0f), Float3Class(1.1f, 1.1f, 0.1f));
    EXPECT_FALSE(Raster.Render_Triangles(tri, 3, bad, 1, tight));
}

TEST_F(RasterFixture, BoxObjectsDrawIntoAVisibilityPass) {
    // The box material is set up before any box draws and is shut down at the end of the test.
    Init_Box_Material();
    AxisBoxObjClass axis(CenterBoxClass(Float3Class(-1.5f, 0.0f, -8.0f), Float3Class(1, 1, 1)));
    OrientedBoxObjClass oriented(OrientedBoxClass(
        Mat33Class::IDENTITY, Float3Class(1.5f, 0.0f, -8.0f), Float3Class(1, 1, 1)));
    RenderContextClass context(Camera, RenderContextClass::VISIBILITY_OCCLUSION_RASTER);
    context.Occlusion_Raster = &Raster;
    // Each object writes its own front-face id, so its cells can be counted apart.
    Raster.Get_Buffer().FrontFaceId = 3;
    axis.Render_Visibility(context);
    const int axis_cells = Count(3);
    EXPECT_GT(axis_cells, 50);
    Raster.Get_Buffer().FrontFaceId = 4;
    oriented.Render_Visibility(context);
    // The same box mirrored across the view's centre; the gap between them stays empty.
    EXPECT_NEAR(Count(4), axis_cells, 2 * HEIGHT);
    // This is the cell at row 30, column 40, between the two boxes.
    EXPECT_EQ(Ids()[(HEIGHT / 2) * WIDTH + WIDTH / 2], 0u);

    // The mask-rasterizer mode draws nothing into the raster.
    Raster.Get_Buffer().Clear();
    // Only the occlusion-raster mode writes into Raster. After the switch, the same object leaves
    // the cleared grid all zeros.
    context.Visibility_Mode = RenderContextClass::VISIBILITY_MASK_RASTERIZER;
    axis.Render_Visibility(context);
    EXPECT_EQ(Count(0), WIDTH * HEIGHT);
    Shutdown_Box_Material();
}

} // namespace
