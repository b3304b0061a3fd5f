// A decal on a loaded mesh drawn by the engine's frame: the projector's box lands where it points,
// with its texture the right way round, over the mesh's own colour.

#include "../renderer/renderer_fixture.h"
#include "math/mathlib/math_lib.h"
#include "meshes/decals/decal_system.h"
#include "meshes/model/material_pass.h"
#include "tests/engine/anim_fixtures.h"
#include "tests/engine/model_file_builder.h"

#include <vector>

namespace renderertest {
namespace {

constexpr uint32_t RED = 0xFF0000;
constexpr uint32_t BLUE = 0x0000FF;
constexpr uint32_t YELLOW = 0xFFFF00;
constexpr uint32_t MAGENTA = 0xFF00FF;
constexpr uint32_t GREEN = 0x00FF00;
constexpr int SIDE = 64;

class DecalPixelsTest : public RendererTest {
protected:
    void SetUp() override { Begin(true); }
    void TearDown() override {
        if (Texture != nullptr) {
            Texture->Release_Ref();
        }
        RendererTest::TearDown();
    }

    // A point-sampled square texture in four quarters: red top left, blue top right, yellow
    // bottom left, magenta bottom right.
    void Make_Quarters() {
        IDirect3DTexture8* d3d = nullptr;
        ASSERT_EQ(DX8Wrapper::Peek_D3D_Device()->CreateTexture(SIDE, SIDE, 1, 0, D3DFMT_A8R8G8B8,
                                                               D3DPOOL_MANAGED, &d3d),
                  D3D_OK);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(d3d->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (int y = 0; y < SIDE; ++y) {
            auto* row = reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) +
                                                    size_t(y) * size_t(locked.Pitch));
            for (int x = 0; x < SIDE; ++x) {
                const bool left = x < SIDE / 2;
                const uint32_t rgb = y < SIDE / 2 ? (left ? RED : BLUE) : (left ? YELLOW : MAGENTA);
                row[x] = 0xFF000000u | rgb;
            }
        }
        d3d->UnlockRect(0);
        Texture = new TextureClass(d3d);
        d3d->Release();
        Texture->Set_Min_Filter(TextureClass::FILTER_POINT);
        Texture->Set_Mag_Filter(TextureClass::FILTER_POINT);
        Texture->Set_Mip_Filter(TextureClass::FILTER_POINT);
    }

    // A maker that lays the quarters texture, unlit, over the square of side 2 x half around
    // (x, y) of the plane z = 0, from in front of it.
    DecalMakerClass* Quarters_Maker(DecalFactoryClass& factory, float x, float y, float half) {
        DecalMakerClass* maker = factory.Create_Maker();
        ShaderBitsClass shader;
        shader.Set_Texturing(1);
        shader.Set_Primary_Gradient(ShaderBitsClass::GRADIENT_DISABLE);
        maker->Peek_Material_Pass()->Set_Shader(shader);
        maker->Peek_Material_Pass()->Set_Texture(Texture);
        maker->Set_Ortho(-half, half, -half, half, 0, 20);
        maker->Set_Transform(scenetest::At(x, y, 5.0f));
        return maker;
    }

    // The pixel where the camera sees the world point.
    uint32_t Seen_At(float x, float y) {
        int px = 0;
        int py = 0;
        Pixel_Of(Float3Class(x, y, 0), px, py);
        return Pixel(px, py);
    }

    TextureClass* Texture = nullptr;
};

// An untextured green square of side 4 x half at the origin, facing the camera.
ModelDesc Green_Square(const std::string& name = "wall", float half = 2.0f) {
    ModelDesc model_desc;
    model_desc.Name = name;
    Square(model_desc, Float3Class(0, 0, 0), half);
    MaterialDesc green = Glowing("green");
    green.Emissive[0] = green.Emissive[2] = 0;
    model_desc.Materials = {green};
    ShaderDesc plain;
    plain.Texturing = 0;
    model_desc.Shaders = {plain};
    return model_desc;
}

TEST_F(DecalPixelsTest, DecalAppearsWhereTheProjectorPoints) {
    ASSERT_NO_FATAL_FAILURE(Make_Quarters());
    Mesh* wall = Place(Green_Square());
    ASSERT_NE(wall, nullptr);

    // A 1 x 1 box around (1, 0.5), looked at from in front of the wall.
    DecalFactoryClass factory;
    DecalMakerClass* maker = Quarters_Maker(factory, 1.0f, 0.5f, 0.5f);
    ASSERT_TRUE(wall->Add_Decal(maker));

    Frame();
    EXPECT_EQ(Seen_At(0.75f, 0.75f), RED);
    EXPECT_EQ(Seen_At(1.25f, 0.75f), BLUE);
    EXPECT_EQ(Seen_At(0.75f, 0.25f), YELLOW);
    EXPECT_EQ(Seen_At(1.25f, 0.25f), MAGENTA);
    // Outside the box the wall shows; beyond the wall the clear colour.
    EXPECT_EQ(Seen_At(-1.0f, 0.5f), GREEN);
    EXPECT_EQ(Seen_At(1.0f, -0.5f), GREEN);
    EXPECT_EQ(Seen_At(1.75f, 0.5f), GREEN);
    EXPECT_EQ(Seen_At(3.0f, 0.5f), 0u);

    // Deleted by id: the wall alone again.
    wall->Delete_Decal(maker->Get_Decal_ID());
    Frame();
    EXPECT_EQ(Seen_At(0.75f, 0.75f), GREEN);
    factory.Destroy_Maker(maker);
}

// A skin on the arm's hand, posed by the animation that moves the hand 30 units a second along
// world Y: its decal keeps whole triangles on the skin's own vertices and moves with the pose.
TEST_F(DecalPixelsTest, SkinnedDecalFollowsThePose) {
    ASSERT_NO_FATAL_FAILURE(Make_Quarters());
    MathLibClass::Init();
    ModelDesc skin = Green_Square("Skin", 0.5f);
    skin.Container = "Robot";
    skin.Bones.assign(skin.Vertices.size(), 2);
    Load({skin});
    model_file::Builder file;
    anim_fixtures::Arm_With_Long_Animation(file).HModel(0x40000, "Robot", "Arm", {{"Skin", 0}});
    RenderObjectClass* robot = Add_Looping_Robot(*Manager, file);
    ASSERT_NE(robot, nullptr);
    Frame();
    EXPECT_EQ(Seen_At(0.0f, -2.0f), GREEN);

    // A box inside the skin's top-left quarter: the whole triangles under it take the decal.
    DecalFactoryClass factory;
    DecalMakerClass* maker = Quarters_Maker(factory, -0.2f, -1.8f, 0.25f);
    robot->Create_Decal(maker);
    Frame();
    // Inside the box the texture's quarters, the right way round.
    EXPECT_EQ(Seen_At(-0.3f, -1.7f), RED);
    EXPECT_EQ(Seen_At(-0.1f, -1.7f), BLUE);
    EXPECT_EQ(Seen_At(-0.3f, -1.9f), YELLOW);
    EXPECT_NE(Seen_At(-0.2f, -1.8f), GREEN);

    // Three frames on, the hand and the decal are 3 units up.
    OV3D::Set_Sync_Time(1100);
    Frame();
    EXPECT_EQ(Seen_At(-0.3f, 1.3f), RED);
    EXPECT_EQ(Seen_At(-0.1f, 1.3f), BLUE);
    EXPECT_EQ(Seen_At(-0.3f, -1.7f), 0u);
    factory.Destroy_Maker(maker);
}

} // namespace
} // namespace renderertest
