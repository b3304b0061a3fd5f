// Fragments drawn on the stand-in's software card cover the pixels of the mesh they came from
// and no others. Clip space is world space (view and projection identity); the camera looks
// along +Z at the quad at depth 0.5.

#include "../mesh_pixel_fixture.h"
#include "shatter_planes.h"

#include "engine/assets/asset_manager.h"
#include "engine/objects/camera.h"
#include "engine/scene/render_context.h"
#include "foundation/files/memory_file.h"
#include "meshes/runtime/runtime_mesh.h"
#include "meshes/shatter/mesh_shatter.h"

#include <memory>

using namespace meshpixels;
using namespace shattertest;

namespace {

constexpr D3DCOLOR WHITE = 0xFFFFFFu;

class ShatterPixels : public MeshPixelTest {
protected:
    void SetUp() override {
        MeshPixelTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        Manager = std::make_unique<OV3DAssetManager>();
        Manager->Set_Load_On_Demand(false);
        MemoryFileClass file(Tree_Bytes("ShatterPlanes0", Random_Planes(5, 20)));
        ASSERT_TRUE(Manager->Load_3D_Assets(file));
        MeshShatterClass::Init();
        Camera = new CameraObjClass;
        Camera->Set_Transform(Mat34Class::ROTATE_Y180);
        Camera->Set_Clip_Planes(0.01f, 100.0f);
        // At the quad's depth the frustum is the whole screen (clip x and y from -1 to 1): the
        // camera culls only fragments the screen could not show.
        Camera->Set_View_Plane(Float2Class(-2.0f, -2.0f), Float2Class(2.0f, 2.0f));
    }

    void TearDown() override {
        MeshShatterClass::Shutdown();
        if (Camera != nullptr) {
            Camera->Release_Ref();
        }
        Manager.reset();
        MeshPixelTest::TearDown();
    }

    std::unique_ptr<OV3DAssetManager> Manager;
    CameraObjClass* Camera = nullptr;
};

TEST_F(ShatterPixels, FragmentsCoverThePixelsOfTheirMesh) {
    // A square of side 1 about the middle of the view, untextured and unlit: white.
    MeshDataClass* model =
        Make_Model({{{{-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}}},
                    {{{-0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}}}});
    ShaderBitsClass word(ShaderBitsClass::DEFAULT_BITS);
    word.Set_Texturing(0);
    word.Set_Primary_Gradient(ShaderBitsClass::GRADIENT_MODULATE);
    word.Set_Cull_Mode(0);
    word.Set_Src_Blend_Func(ShaderBitsClass::SRC_ONE);
    word.Set_Dst_Blend_Func(ShaderBitsClass::DST_ZERO);
    model->Peek_Current_Set().Set_Single_Shader(word, 0);
    MeshShatterClass::Shatter_Model(model, Mat34Class::IDENTITY, Float3Class(0.1f, 0, 0),
                                    Float3Class(0, 0, 1));
    const int fragments = MeshShatterClass::Get_Fragment_Count();
    ASSERT_GT(fragments, 1);

    DX8Wrapper::Begin_Scene();
    DX8Wrapper::Clear(true, true, Float3Class(0, 0, 0));
    DX8Wrapper::Set_View_Identity();
    DX8Wrapper::Begin_Statistics_Frame();
    RenderContextClass context(*Camera);
    for (int f = 0; f < fragments; ++f) {
        MeshShatterClass::Peek_Fragment(f)->Render(context);
    }
    DX8Wrapper::End_Statistics_Frame();
    DX8Wrapper::End_Scene(true);
    EXPECT_EQ(DX8Wrapper::Get_Last_Frame_Draw_Calls(), fragments);

    // x -0.5..0.5 is pixels 200..600, y 0.5..-0.5 is rows 150..450.
    const d3d8core::ScreenImage* screen = d3d8core::Screen(DX8Wrapper::Peek_D3D_Device());
    ASSERT_NE(screen, nullptr);
    int inside_misses = 0;
    int outside_hits = 0;
    for (int y = 5; y < 600; y += 10) {
        for (int x = 5; x < 800; x += 10) {
            const bool inside = x > 202 && x < 598 && y > 152 && y < 448;
            const bool outside = x < 198 || x > 602 || y < 148 || y > 452;
            const D3DCOLOR pixel = screen->At(UINT(x), UINT(y)) & 0xFFFFFFu;
            inside_misses += inside && pixel != WHITE ? 1 : 0;
            outside_hits += outside && pixel != 0u ? 1 : 0;
        }
    }
    EXPECT_EQ(inside_misses, 0);
    EXPECT_EQ(outside_hits, 0);
    MeshShatterClass::Release_Fragments();
    model->Release_Ref();
}

} // namespace
