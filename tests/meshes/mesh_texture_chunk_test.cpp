// A model file's texture chunks loaded through the asset manager: the mesh loader asks the
// manager by name, the chunk's attributes reach the texture, and the manager's texture table and
// the device layer's list of live textures hold the same textures before and after the idle
// release.
#include "mesh_model_writer.h"

#include "device/textures/live_textures.h"
#include "device/textures/texture.h"
#include "device/textures/texture_table.h"
#include "foundation/files/memory_file.h"
#include "support/targa_writer.h"
#include "support/temp_working_dir.h"
#include "tests/engine/scene_fixture.h"

#include <memory>
#include <set>

namespace {

using namespace meshmodel;

// The textured quad with two texture chunks: "Hull.tga" plain, "Deck.tga" with attributes.
Bytes Two_Texture_Quad(uint16_t deck_attributes) {
    MeshDesc desc = Quad("hull");
    desc.Container = "ship";
    return Mesh_File([&](ModelWriter& w) {
        w.Geometry(desc);
        w.Material_Info(1, 1, 1, 2);
        w.Shaders({Textured()});
        w.Materials({MaterialDesc{}});
        w.Chunk(0x30, [&] {
            w.Texture("Hull.tga");
            w.Texture("Deck.tga", deck_attributes);
        });
        Textured_Pass(w);
    });
}

class MeshTextureChunkTest : public scenetest::SceneTest {
protected:
    void SetUp() override {
        Start(false);
        // Every texture whole on its first use, found in the test's own temporary folder.
        TextureClass::Set_Thumbnail_First(false);
        working_dir_ = std::make_unique<vn::test::TempWorkingDir>();
        for (const char* name : {"hull.tga", "deck.tga"}) {
            test_support::Write_Targa(name, 2, 2, std::vector<uint32_t>(4, 0xFFFFFFFFu));
        }
        Manager = std::make_unique<OV3DAssetManager>();
    }
    void TearDown() override {
        Manager.reset();
        TextureClass::Set_Thumbnail_First(true);
        working_dir_.reset();
        SceneTest::TearDown();
    }

    std::set<TextureClass*> Table() const {
        std::set<TextureClass*> textures;
        using TableType = OV3DAssetManager::TextureTableType;
        for (IndexHashIteratorClass<TableType> walk(Manager->Peek_Texture_Table()); !walk.Is_Done();
             walk.Advance()) {
            textures.insert(walk.Peek_Value());
        }
        return textures;
    }
    static std::set<TextureClass*> Live() {
        std::set<TextureClass*> textures;
        for (int i = 0; i < LiveTextures::Count(); ++i) {
            textures.insert(LiveTextures::Get(i));
        }
        return textures;
    }

    std::unique_ptr<OV3DAssetManager> Manager;
    std::unique_ptr<vn::test::TempWorkingDir> working_dir_;
};

TEST_F(MeshTextureChunkTest, TableAndLiveTexturesAgreeBeforeAndAfterIdleRelease) {
    ASSERT_TRUE(Live().empty());
    OV3D::Set_Sync_Time(1000);
    // Two levels, clamped in U.
    MemoryFileClass file(Two_Texture_Quad(0x40 | 0x8));
    ASSERT_TRUE(Manager->Load_3D_Assets(file));
    ASSERT_EQ(Manager->Get_Texture_Count(), 2);
    EXPECT_EQ(Table(), Live());

    TextureClass* hull = Manager->Get_Texture("hull.tga");
    TextureClass* deck = Manager->Get_Texture("deck.tga");
    EXPECT_EQ(hull->Get_Mip_Count(), 0);
    EXPECT_EQ(hull->Get_U_Address_Mode(), TextureClass::ADDRESS_WRAP);
    EXPECT_EQ(deck->Get_Mip_Count(), 2);
    EXPECT_EQ(deck->Get_U_Address_Mode(), TextureClass::ADDRESS_CLAMP);
    EXPECT_EQ(deck->Get_V_Address_Mode(), TextureClass::ADDRESS_WRAP);
    for (TextureClass* texture : {hull, deck}) {
        EXPECT_TRUE(texture->Is_Compression_Allowed());
        // Loaded whole when the model named it.
        EXPECT_TRUE(texture->Is_Initialized());
        EXPECT_EQ(texture->Get_Last_Accessed(), 1000u);
    }
    EXPECT_EQ(Get_Texture_Count(), 2);
    EXPECT_EQ(Get_Initialized_Texture_Count(), 2);
    EXPECT_EQ(Get_Total_Texture_Size(),
              hull->Get_Texture_Memory_Usage() + deck->Get_Texture_Memory_Usage());

    // Within their 20 s nothing goes; past them both give their memory back and stay listed.
    OV3D::Set_Sync_Time(21000);
    Release_Idle_Textures(0);
    EXPECT_EQ(Get_Initialized_Texture_Count(), 2);
    OV3D::Set_Sync_Time(21001);
    Release_Idle_Textures(0);
    EXPECT_EQ(Get_Initialized_Texture_Count(), 0);
    EXPECT_EQ(Get_Total_Texture_Size(), 0);
    EXPECT_EQ(hull->Peek_D3D_Texture(), nullptr);
    EXPECT_EQ(deck->Get_Last_Idle_Unload_Time(), 21001u);
    EXPECT_EQ(Manager->Get_Texture_Count(), 2);
    EXPECT_EQ(Table(), Live());

    hull->Release_Ref();
    deck->Release_Ref();
    Manager->Free_Assets();
    EXPECT_TRUE(Table().empty());
    EXPECT_TRUE(Live().empty());
}

} // namespace
