// Decal sets drawn on the recording device: one draw per run of equal texture, word and
// material, the mesh's world transform, the skinned set's identity world, and no depth offset
// where the device has z-bias.

#include "../renderer/renderer_fixture.h"
#include "meshes/decals/decal_system.h"
#include "meshes/model/material_pass.h"

#include <memory>
#include <vector>

namespace renderertest {
namespace {

class DecalSetRenderTest : public RendererTest {
protected:
    void SetUp() override { Begin(false); }
    void TearDown() override {
        for (DecalMakerClass* maker : Makers) {
            Factory.Destroy_Maker(maker);
        }
        for (TextureClass* texture : Textures) {
            texture->Release_Ref();
        }
        RendererTest::TearDown();
    }

    // A maker over the box [x - 0.5, x + 0.5] x [y - 0.5, y + 0.5], looking down -Z, with a
    // texture of its own unless it shares the one given.
    DecalMakerClass* Maker_At(float x, TextureClass* shared = nullptr, float y = 0.0f) {
        DecalMakerClass* maker = Factory.Create_Maker();
        Makers.push_back(maker);
        TextureClass* texture = shared;
        if (texture == nullptr) {
            texture = new TextureClass(8, 8, TF_A8R8G8B8);
            Textures.push_back(texture);
        }
        maker->Peek_Material_Pass()->Set_Texture(texture);
        maker->Set_Ortho(-0.5f, 0.5f, -0.5f, 0.5f, 0, 20);
        maker->Set_Transform(scenetest::At(x, y, 5));
        return maker;
    }

    // The draws of the set alone in a scene; the world transform it left is read back into world.
    int Draws_Of(MeshDecalSetClass& set, Mat44Class& world) {
        DX8Wrapper::Begin_Scene();
        DX8Wrapper::Begin_Statistics_Frame();
        set.Render();
        DX8Wrapper::Get_Transform(D3DTS_WORLD, world);
        DX8Wrapper::End_Statistics_Frame();
        DX8Wrapper::End_Scene(false);
        return DX8Wrapper::Get_Last_Frame_Draw_Calls();
    }

    DecalFactoryClass Factory;
    std::vector<DecalMakerClass*> Makers;
    std::vector<TextureClass*> Textures;
};

ModelDesc Strip_Of_Squares(const std::string& name) {
    ModelDesc model_desc;
    model_desc.Name = name;
    for (int i = 0; i < 4; ++i) {
        Square(model_desc, Float3Class(float(i), 0, 0), 0.5f);
    }
    return model_desc;
}

TEST_F(DecalSetRenderTest, OneDrawPerRunOfEqualTextureWordAndMaterial) {
    Mesh* mesh = Place(Strip_Of_Squares("strip"), scenetest::At(2, 3, 0));
    TextureClass* shared = nullptr;
    for (float x : {2.0f, 3.0f}) {
        DecalMakerClass* maker = Maker_At(x, shared, 3.0f);
        shared = maker->Peek_Material_Pass()->Peek_Texture(0);
        ASSERT_TRUE(mesh->Add_Decal(maker));
    }
    MeshDecalSetClass* set = mesh->Peek_Decal_Set();
    ASSERT_NE(set, nullptr);
    // The world transform is the mesh's.
    Mat44Class world;
    EXPECT_EQ(Draws_Of(*set, world), 1);
    EXPECT_EQ(world[0][3], 2.0f);
    EXPECT_EQ(world[1][3], 3.0f);

    ASSERT_TRUE(mesh->Add_Decal(Maker_At(4.0f, nullptr, 3.0f))); // a texture of its own
    ASSERT_TRUE(mesh->Add_Decal(Maker_At(5.0f, shared, 3.0f)));  // back to the first one
    EXPECT_EQ(Draws_Of(*set, world), 3);
    ASSERT_TRUE(set->Delete_Decal(Makers[2]->Get_Decal_ID()));
    EXPECT_EQ(Draws_Of(*set, world), 1);
}

TEST_F(DecalSetRenderTest, DeviceWithZBiasLeavesDecalsOnTheSurface) {
    Mesh* mesh = Place(Strip_Of_Squares("flat"));
    ASSERT_TRUE(mesh->Add_Decal(Maker_At(0.0f)));
    auto* set = dynamic_cast<RigidMeshDecalSetClass*>(mesh->Peek_Decal_Set());
    ASSERT_NE(set, nullptr);
    ASSERT_GT(set->Get_Vertex_Count(), 0);
    for (int i = 0; i < set->Get_Vertex_Count(); ++i) {
        EXPECT_EQ(set->Peek_Position(i).z, 0.0f);
    }
}

TEST_F(DecalSetRenderTest, SkinnedDecalFollowsTheDeformedVerticesInWorldSpace) {
    ModelDesc model_desc = Strip_Of_Squares("skin");
    model_desc.Bones.assign(model_desc.Vertices.size(), 0);
    Mesh* mesh = Place(model_desc, scenetest::At(0, 0, 0));
    ASSERT_NE(mesh->Peek_Model()->Get_Flags() & MeshShapeClass::SKINNED, 0u);
    ASSERT_TRUE(mesh->Add_Decal(Maker_At(1.0f)));
    auto* set = dynamic_cast<SkinMeshDecalSetClass*>(mesh->Peek_Decal_Set());
    ASSERT_NE(set, nullptr);
    // Whole triangles of the square under the box (and its neighbours touching the box's edges).
    EXPECT_EQ(set->Get_Vertex_Count(), 3 * set->Get_Triangle_Count());
    EXPECT_GE(set->Get_Triangle_Count(), 2);
    Mat44Class world;
    EXPECT_EQ(Draws_Of(*set, world), 1);
    EXPECT_EQ(world[0][3], 0.0f);
    EXPECT_EQ(world[0][0], 1.0f);
}

} // namespace
} // namespace renderertest
