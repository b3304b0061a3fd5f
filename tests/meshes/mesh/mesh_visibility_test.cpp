// A mesh in the two visibility passes: the occlusion raster (hidden meshes and two-sided models)
// and the mask rasterizer (projected without the divide by w).

#include "mesh_object_fixture.h"

#include "engine/objects/camera.h"
#include "engine/occlusion/occlusion_raster.h"
#include "engine/scene/render_context.h"
#include "meshes/decals/mask_rasterizer.h"

#include <algorithm>
#include <vector>

using namespace meshobject;
using namespace meshmodel;

namespace {

// Raster_Count walks exactly WIDTH * HEIGHT cells, so the raster must be set to this size for the
// count to cover the whole grid.
constexpr int WIDTH = 64;
constexpr int HEIGHT = 48;
// The raster writes these two ids into its cells; they differ, so each case can tell whether the
// plate was drawn as a front face or a back face.
constexpr uint32_t FRONT = 1;
constexpr uint32_t BACK = 2;

// A square of side 2 in the XY plane, facing +Z.
MeshDesc Plate() {
    MeshDesc desc;
    desc.Name = "plate";
    desc.Vertices = {Float3Class(-1, -1, 0), Float3Class(1, -1, 0), Float3Class(1, 1, 0),
                     Float3Class(-1, 1, 0)};
    desc.Triangles = {Tri{{0, 1, 2}, 0}, Tri{{0, 2, 3}, 0}};
    return desc;
}

// Sets the 180° turn about Y first and the translation after it, so the turn never moves the
// object off (0, 0, z). A turned plate faces -Z, away from a camera placed on +Z.
Mat34Class At(float z, bool turned) {
    Mat34Class m = turned ? Mat34Class::ROTATE_Y180 : Mat34Class::IDENTITY;
    m.Set_Translation(Float3Class(0, 0, z));
    return m;
}

class MeshVisibilityTest : public MeshModelTest {
protected:
    void SetUp() override {
        MeshModelTest::SetUp();
        // At z = 10 looking down -Z.
        Camera.Set_Transform(At(10, false));
        Camera.Set_Clip_Planes(1.0f, 100.0f);
        // The camera is fully set up before the raster is given it, so the raster sees the final
        // transform and clip planes.
        Raster.Set_Camera(&Camera);
        Raster.Set_Resolution(WIDTH, HEIGHT);
        Raster.Get_Buffer().FrontFaceId = FRONT;
        Raster.Get_Buffer().BackFaceId = BACK;
        Mesh_Object = Load_Mesh_Object(Mesh_File([](ModelWriter& w) { w.Geometry(Plate()); }));
    }
    void TearDown() override {
        Mesh_Object->Release_Ref();
        MeshModelTest::TearDown();
    }

    int Raster_Count(uint32_t id) {
        const uint32_t* grid = Raster.Get_Buffer().Peek_Id_Grid();
        int n = 0;
        for (int i = 0; i < WIDTH * HEIGHT; ++i) {
            n += grid[i] == id ? 1 : 0;
        }
        return n;
    }

    CameraObjClass Camera;
    OcclusionRasterClass Raster;
    Mesh* Mesh_Object = nullptr;
};

// Only "turned away" fills BACK cells. With the model's two-sided flag set, the same turned plate
// fills FRONT cells instead.
TEST_F(MeshVisibilityTest, TheOcclusionRasterSeesShownMeshesAndTwoSidedBacks) {
    struct Case {
        const char* Name;
        bool Hidden;
        bool Turned;
        bool Two_Sided;
        bool Front;
        bool Back;
    };
    const Case cases[] = {
        {"facing the camera", false, false, false, true, false},
        {"hidden", true, false, false, false, false},
        {"turned away", false, true, false, false, true},
        {"turned away, two-sided", false, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Cleared in every case; otherwise cells from an earlier case would still count in the
        // next.
        Raster.Get_Buffer().Clear();
        Mesh_Object->Set_Hidden(c.Hidden);
        Mesh_Object->Set_Transform(At(0, c.Turned));
        // The flag is written in every case, including false, so a two-sided setting cannot carry
        // over from one case to the next.
        Mesh::Set_Model_Flags(Mesh_Object, MeshShapeClass::TWO_SIDED, c.Two_Sided);
        RenderContextClass context(Camera, RenderContextClass::VISIBILITY_OCCLUSION_RASTER);
        context.Occlusion_Raster = &Raster;
        Mesh_Object->Render_Visibility(context);
        EXPECT_EQ(Raster_Count(FRONT) > 0, c.Front);
        EXPECT_EQ(Raster_Count(BACK) > 0, c.Back);
        // The raster's own switch is left off.
        EXPECT_FALSE(Raster.Get_Buffer().TwoSided);
    }
}

// The mask starts at 0xFF and the plate clears cells to 0. Unlike the occlusion raster, the hidden
// flag does not stop this, while a turned plate clears nothing.
TEST_F(MeshVisibilityTest, TheMaskIsClearedUnderFacingTrianglesEvenForAHiddenMesh) {
    constexpr int SIZE = 32;
    struct Case {
        const char* Name;
        bool Hidden;
        bool Turned;
        bool Cleared;
    };
    const Case cases[] = {
        {"facing", false, false, true},
        {"hidden", true, false, true},
        {"turned away", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh mask per case, since cleared cells would otherwise carry over and make "turned
        // away" look cleared.
        std::vector<uint8_t> mask(SIZE * SIZE, 0xFF);
        MaskRasterizerClass rasterizer(mask.data(), SIZE);
        Mesh_Object->Set_Hidden(c.Hidden);
        Mesh_Object->Set_Transform(At(0, c.Turned));
        RenderContextClass context(Camera, RenderContextClass::VISIBILITY_MASK_RASTERIZER);
        context.Mask_Rasterizer = &rasterizer;
        Mesh_Object->Render_Visibility(context);
        const int cleared = int(std::count(mask.begin(), mask.end(), uint8_t(0)));
        EXPECT_EQ(cleared > 0, c.Cleared);
        // The guard band stays.
        for (int i = 0; i < SIZE; ++i) {
            EXPECT_EQ(mask[i], 0xFF);
            EXPECT_EQ(mask[i * SIZE], 0xFF);
        }
    }
    // Without a rasterizer nothing happens.
    RenderContextClass bare(Camera, RenderContextClass::VISIBILITY_MASK_RASTERIZER);
    Mesh_Object->Render_Visibility(bare);
}

// Without the divide by w a point keeps its clip-space x: a plate twice as far away covers no
// less of the mask, although it looks half as large.
TEST_F(MeshVisibilityTest, MaskProjectionDoesNotDivideByW) {
    constexpr int SIZE = 64;
    int cleared[2] = {};
    // With the camera at z = 10, these put the plate 10 and 20 units in front of it.
    const float depths[2] = {0.0f, -10.0f};
    for (int i = 0; i < 2; ++i) {
        std::vector<uint8_t> mask(SIZE * SIZE, 0xFF);
        MaskRasterizerClass rasterizer(mask.data(), SIZE);
        Mesh_Object->Set_Transform(At(depths[i], false));
        RenderContextClass context(Camera, RenderContextClass::VISIBILITY_MASK_RASTERIZER);
        context.Mask_Rasterizer = &rasterizer;
        Mesh_Object->Render_Visibility(context);
        cleared[i] = int(std::count(mask.begin(), mask.end(), uint8_t(0)));
    }
    EXPECT_GT(cleared[0], 0);
    EXPECT_EQ(cleared[1], cleared[0]);
}

} // namespace
