// A model file goes to pixels: meshes written with the chunk writer, loaded through the asset
// manager, placed in a list scene and drawn by OV3D through the stand-in's GL path, then read
// back from the presented screen.
#include "renderer_fixture.h"

#include "device/textures/texture.h"
#include "engine/assets/metal_texture_set.h"
#include "math/mathlib/math_lib.h"
#include "support/targa_writer.h"
#include "tests/engine/anim_fixtures.h"
#include "tests/engine/model_file_builder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace renderertest {
namespace {

constexpr uint32_t RED = 0xFFFF0000;
constexpr uint32_t GREEN = 0xFF00FF00;
constexpr uint32_t BLUE = 0xFF0000FF;
constexpr int TOLERANCE = 4;
// White at 8/15 opacity, which 4-bit alpha keeps exactly: over a channel c the veil gives
// 136 + c * 7 / 15.
constexpr uint32_t VEIL = 0x88FFFFFF;

void Expect_Near(uint32_t rgb, int r, int g, int b, const char* what) {
    EXPECT_NEAR(scenetest::Red(rgb), r, TOLERANCE) << what;
    EXPECT_NEAR(scenetest::Green(rgb), g, TOLERANCE) << what;
    EXPECT_NEAR(scenetest::Blue(rgb), b, TOLERANCE) << what;
}

// A square mesh named container.name with one texture and an unlit, glowing material.
ModelDesc Textured_Square(const std::string& container, const std::string& name,
                          const std::string& texture, const Float3Class& center, float half) {
    ModelDesc model_desc;
    model_desc.Container = container;
    model_desc.Name = name;
    model_desc.Textures = {texture};
    model_desc.Materials = {Glowing()};
    Square(model_desc, center, half);
    return model_desc;
}

class ModelFilePixelsTest : public RendererTest {
protected:
    void SetUp() override {
        Begin(true, true);
        // Every texture whole on its first use, not a preview first.
        TextureClass::Set_Thumbnail_First(false);
        // Textures are found by name in the working folder: the test's own temporary one.
        const char* folder = std::getenv("TMPDIR");
        ASSERT_NE(folder, nullptr);
        ASSERT_NE(getcwd(previous_, sizeof(previous_)), nullptr);
        ASSERT_EQ(chdir(folder), 0);
        test_support::Write_Targa("red_green.tga", 4, 2,
                                  {RED, RED, GREEN, GREEN, RED, RED, GREEN, GREEN});
        test_support::Write_Targa("blue.tga", 2, 2, {BLUE, BLUE, BLUE, BLUE});
        test_support::Write_Targa("veil.tga", 2, 2, std::vector<uint32_t>(4, VEIL));
    }
    void TearDown() override {
        RendererTest::TearDown();
        TextureClass::Set_Thumbnail_First(true);
        if (previous_[0] != '\0') {
            EXPECT_EQ(chdir(previous_), 0);
        }
    }

    uint32_t Pixel_At(const Float3Class& world) const {
        int x = 0;
        int y = 0;
        Pixel_Of(world, x, y);
        return Pixel(x, y);
    }

    char previous_[4096] = {};
};

// Two meshes of one file, each with its texture: both are drawn where they are placed, the
// red and green texture with its red half on the left.
TEST_F(ModelFilePixelsTest, BothMeshesOfAFileShowTheirTexturesWhereTheyArePlaced) {
    Load({Textured_Square("Pair", "Left", "red_green.tga", Float3Class(-2, 0, 0), 1.0f),
          Textured_Square("Pair", "Right", "blue.tga", Float3Class(2, 0, 0), 1.0f)});
    Add(Create("Pair.Left"), scenetest::At(0, 0, 0));
    Add(Create("Pair.Right"), scenetest::At(0, 1, 0));
    Frame();
    Expect_Near(Pixel_At(Float3Class(-2.5f, 0, 0)), 255, 0, 0, "left half of the left mesh");
    Expect_Near(Pixel_At(Float3Class(-1.5f, 0, 0)), 0, 255, 0, "right half of the left mesh");
    Expect_Near(Pixel_At(Float3Class(2, 1, 0)), 0, 0, 255, "right mesh, moved up by one");
    Expect_Near(Pixel_At(Float3Class(2, -0.5f, 0)), 0, 0, 0, "below the right mesh");
    Expect_Near(Pixel_At(Float3Class(0, 0, 0)), 0, 0, 0, "between the meshes");
}

// A vertex normal that is not a number (exporters write them for degenerate triangles) does not
// cost the mesh: it loads with its materials and draws.
TEST_F(ModelFilePixelsTest, AMeshWithNormalsThatAreNotNumbersDraws) {
    ModelDesc square = Textured_Square("Odd", "Normals", "blue.tga", Float3Class(0, 0, 0), 1.0f);
    const float not_a_number = std::numeric_limits<float>::quiet_NaN();
    square.Normals = {{0, 0, 1}, {not_a_number, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    Load({square});
    Add(Create("Odd.Normals"), scenetest::At(0, 0, 0));
    Frame();
    Expect_Near(Pixel_At(Float3Class(0.5f, -0.5f, 0)), 0, 0, 255, "the square");
    Expect_Near(Pixel_At(Float3Class(0, 1.5f, 0)), 0, 0, 0, "above the square");
}

// A blended mesh in front of the opaque one lets half of it through.
TEST_F(ModelFilePixelsTest, ATranslucentMeshBlendsOverWhatIsBehindIt) {
    ModelDesc veil = Textured_Square("Pair", "Veil", "veil.tga", Float3Class(-2, 0, 1), 1.5f);
    veil.Shaders = {Blended_Shader()};
    Load({Textured_Square("Pair", "Left", "red_green.tga", Float3Class(-2, 0, 0), 1.0f), veil});
    Add(Create("Pair.Left"), scenetest::At(0, 0, 0));
    Mesh* glass = Add(Create("Pair.Veil"), scenetest::At(0, 0, 0));
    ASSERT_NE(glass->Peek_Model()->Get_Flags() & MeshShapeClass::SORTED, 0u);
    Frame();
    Expect_Near(Pixel_At(Float3Class(-2.5f, 0, 0.5f)), 255, 136, 136, "veil over red");
    Expect_Near(Pixel_At(Float3Class(-1.5f, 0, 0.5f)), 136, 255, 136, "veil over green");
    Expect_Near(Pixel_At(Float3Class(-2, 1.3f, 1)), 136, 136, 136, "veil over the background");
}

// Six meshes drawn from one batch, and the same six each with a model and texture of its own:
// the same picture.
TEST_F(ModelFilePixelsTest, TheSamePictureHoweverManyMeshesShareABatch) {
    std::vector<ModelDesc> model_descs;
    for (int i = 0; i < 6; ++i) {
        const std::string texture = "tile" + std::to_string(i) + ".tga";
        test_support::Write_Targa(texture.c_str(), 4, 2,
                                  {RED, RED, GREEN, GREEN, RED, RED, GREEN, GREEN});
        model_descs.push_back(
            Textured_Square("Tiles", "T" + std::to_string(i), texture, Float3Class(0, 0, 0), 0.6f));
    }
    model_descs.push_back(
        Textured_Square("Tiles", "Shared", "red_green.tga", Float3Class(0, 0, 0), 0.6f));
    Load(model_descs);
    const auto place = [](int i) {
        return scenetest::At(-3.0f + 1.3f * float(i), (i % 2 == 0) ? 0.8f : -0.8f, 0);
    };
    Mesh* first = nullptr;
    for (int i = 0; i < 6; ++i) {
        Mesh* mesh = Add(Create("Tiles.Shared"), place(i));
        first = first != nullptr ? first : mesh;
    }
    Frame();
    // One link, drawn for six meshes.
    EXPECT_EQ(first->Peek_Model()->Peek_Render_Links().Count(), 1);
    EXPECT_EQ(DX8Wrapper::Get_Last_Frame_Draw_Calls(), 6);
    const d3d8core::ScreenImage* screen = d3d8core::Screen(DX8Wrapper::Peek_D3D_Device());
    ASSERT_NE(screen, nullptr);
    const std::vector<uint32_t> shared(screen->pixels.begin(), screen->pixels.end());
    Scene->Remove_All_Render_Objects();
    for (int i = 0; i < 6; ++i) {
        Add(Create(("Tiles.T" + std::to_string(i)).c_str()), place(i));
    }
    Frame();
    screen = d3d8core::Screen(DX8Wrapper::Peek_D3D_Device());
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->pixels.size(), shared.size());
    size_t differing = 0;
    for (size_t i = 0; i < shared.size(); ++i) {
        differing += shared[i] != screen->pixels[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u);
    Expect_Near(Pixel_At(Float3Class(-3.3f, 0.8f, 0)), 255, 0, 0, "first tile, red half");
}

// A model naming the first metal's texture draws with it, and with its new texels once the
// lighting changes. The metal: ambient (0, 0, 255), diffuse (255, 128, 0), no specular; ambient
// light 0.25 grey, a white light and the viewer straight ahead. The sphere's centre (texel row 8,
// column 8, N = (0, 0, 1)) is 255, 128, 63 (0.50196 x 255.99 = 128.5, 0.25 x 255.99 = 64.0);
// near the corners (texel 1, 1) the normals lie in the view plane: the ambient blue 63 only.
TEST_F(ModelFilePixelsTest, AModelNamingAMetalTextureDrawsWithIt) {
    FILE* file = std::fopen("metals.ini", "w");
    ASSERT_NE(file, nullptr);
    std::fputs("[Metal00]\nAmbientColor=0,0,255\nDiffuseColor=255,128,0\nSpecularColor=0,0,0\n",
               file);
    std::fclose(file);
    Manager->Load_Metal_Table();
    MetalTextureSetClass* metals = Manager->Get_Metal_Table();
    ASSERT_NE(metals, nullptr);
    ASSERT_EQ(metals->Get_Count(), 1);
    const Float3Class ahead(0, 0, 1);
    metals->Set_Lighting(Float3Class(0.25f, 0.25f, 0.25f), Float3Class(1, 1, 1), ahead, ahead);
    metals->Update_Textures();
    // Texel (row r, column c) of the square of half size 2 lies at x = 2 ((2 c + 1) / 16 - 1),
    // y = 2 (1 - (2 r + 1) / 16).
    Load({Textured_Square("Metal", "Plate", "!m00.tga", Float3Class(0, 0, 0), 2.0f)});
    Add(Create("Metal.Plate"), scenetest::At(0, 0, 0));
    Frame();
    const Float3Class centre(0.125f, -0.125f, 0);
    const Float3Class corner(-1.625f, 1.625f, 0);
    Expect_Near(Pixel_At(centre), 255, 128, 63, "the sphere's centre");
    Expect_Near(Pixel_At(corner), 0, 0, 63, "near the corner");

    // The light goes out: ambient only everywhere.
    metals->Set_Lighting(Float3Class(0.25f, 0.25f, 0.25f), Float3Class(0, 0, 0), ahead, ahead);
    metals->Update_Textures();
    Frame();
    Expect_Near(Pixel_At(centre), 0, 0, 63, "the sphere's centre without the light");
    std::remove("metals.ini");
}

// A skin bound to the arm's hand: posed by the looping animation that moves the hand 30 units a
// second, the square is drawn around the animated hand and not where the hand rests.
TEST_F(ModelFilePixelsTest, ASkinnedMeshFollowsItsTreesPose) {
    MathLibClass::Init();
    ModelDesc skin = Textured_Square("Robot", "Skin", "blue.tga", Float3Class(0, 0, 0), 0.5f);
    skin.Bones.assign(skin.Vertices.size(), 2);
    Load({skin});
    model_file::Builder file;
    anim_fixtures::Arm_With_Long_Animation(file).HModel(0x40000, "Robot", "Arm", {{"Skin", 0}});
    ASSERT_NE(Add_Looping_Robot(*Manager, file), nullptr);
    OV3D::Set_Sync_Time(1100);
    Frame();
    Expect_Near(Pixel_At(Float3Class(0, 1, 0)), 0, 0, 255, "skin on the hand at frame 3");
    Expect_Near(Pixel_At(Float3Class(0, -2, 0)), 0, 0, 0, "the hand's rest position");
}

} // namespace
} // namespace renderertest
