// The fixed-function kinds drawn through the stand-in's pixel path: Simple lights its texture
// by the fixed-function lights, Gloss Mask adds the highlight only where the texture's alpha
// says (on a card that can), and Cube Map shows the face its reflection vector points at.

#include "../shd_mesh_fixture.h"
#include "kind_fixture.h"

#include "device/caps/device_caps.h"
#include "shaderlib/definitions/shd_class_ids.h"
#include "shaderlib/kinds/shd_cube_map.h"
#include "shaderlib/kinds/shd_gloss_mask.h"
#include "shaderlib/kinds/shd_simple.h"
#include "shaderlib/shd_library.h"
#include "support/temp_dir.h"
#include "support/test_bytes.h"

#include <cmath>

namespace {

using namespace kindtest;

constexpr const char* FULL_CARD = "Simulated ps.1.1 Card";
constexpr const char* PLAIN_CARD = "Simulated Card Without Pixel Shaders";

class FixedKindPixels : public KindTest {
protected:
    void Begin(const char* card) {
        REQUIRE_PIXELS();
        Start(card);
        // One white directional light into the view, enabled in the pending state.
        D3DLIGHT8 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Direction = D3DVECTOR{0, 0, 1};
        light.Diffuse = D3DCOLORVALUE{1, 1, 1, 1};
        DeviceStateBlock& pending = DX8Wrapper::Peek_Pending_State();
        pending.Lights[0] = light;
        pending.Light_Enabled[0] = 1;
        // The eye along the view axis everywhere, so that highlights and reflections are the
        // same at every vertex.
        extra_states_.push_back({D3DRS_LOCALVIEWER, FALSE});
    }

    // A shader mesh over the whole view facing the camera, drawn by the batch renderer (a
    // dropped material turns the lighting off when applied).
    void Draw_As_Shader_Mesh(ShdShaderClass& shader) {
        shdtest::PartDesc part = shdtest::Quad_Part(1.0f, 0.5f);
        part.Normals.assign(4, Float3Class(0, 0, -1));
        shdtest::MeshDesc desc;
        desc.Parts = {part};
        Released mesh(shdtest::Load_Mesh(shdtest::Write_Mesh(desc)));
        shdtest::Set_Shader(*mesh, &shader);
        DX8Wrapper::Set_View_Identity();
        DX8Wrapper::Set_Transform(D3DTS_PROJECTION, Mat44Class::IDENTITY);
        DX8Wrapper::Begin_Scene();
        DX8Wrapper::Clear(true, true, Float3Class(0, 0, 0));
        mesh->Render(*context_);
        ShdLibraryClass::Flush();
        DX8Wrapper::End_Scene(true);
    }
};

TEST_F(FixedKindPixels, SimpleLightsItsTextureByTheFixedLights) {
    Begin(FULL_CARD);
    Add_Texture("rock.tga", 2, 1, {0xFF8040C0, 0xFF8040C0});
    Released definition(Make_Definition<ShdSimpleDefinitionClass>(SHD_CLASS_SIMPLE));
    definition->Texture_Name = "rock.tga";
    Released shader(definition->Create_Shader());
    EXPECT_EQ(shader->Peek_Texture(5), shader->Peek_Texture(0));
    ASSERT_NE(shader->Peek_Texture(0), nullptr);

    Draw(*shader);
    EXPECT_TRUE(Near(Pixel(400), 0x8040C0, 3)) << std::hex << Pixel(400);
    Draw(*shader, QuadSource(Float3Class(0, 0, 1))); // turned away: no ambient either
    EXPECT_EQ(Pixel(400), 0u);
}

TEST_F(FixedKindPixels, SimpleKeepsItsLightingWhenTheBatchRendererDrawsIt) {
    Begin(FULL_CARD);
    Add_Texture("rock.tga", 2, 1, {0xFF8040C0, 0xFF8040C0});
    Released definition(Make_Definition<ShdSimpleDefinitionClass>(SHD_CLASS_SIMPLE));
    definition->Texture_Name = "rock.tga";
    // Half the light, so that the lit texture differs from the unlit one.
    definition->Diffuse = Float3Class(0.5f, 0.5f, 0.5f);
    Released shader(definition->Create_Shader());
    Draw_As_Shader_Mesh(*shader);
    EXPECT_TRUE(Near(Pixel(400), 0x402060, 3)) << std::hex << Pixel(400);
}

struct GlossRow {
    const char* name;
    const char* card;
    bool gloss;
};

class GlossMaskPixels : public FixedKindPixels, public ::testing::WithParamInterface<GlossRow> {};

TEST_P(GlossMaskPixels, AddsTheHighlightOnlyWhereTheTextureAlphaIsSet) {
    Begin(GetParam().card);
    const bool gloss = GetParam().gloss;
    ASSERT_EQ(DX8Wrapper::Get_Current_Caps().Support_ModAlphaAddClr(), gloss);
    Add_Texture("plate.tga", 2, 1, {0xFF404040, 0x00404040});
    Released definition(Make_Definition<ShdGlossMaskDefinitionClass>(SHD_CLASS_GLOSS_MASK));
    definition->Texture_Name = "plate.tga";
    definition->Diffuse = Float3Class(0.5f, 0.5f, 0.5f);
    definition->Specular = Float3Class(0.25f, 0.25f, 0.25f);
    Released shader(definition->Create_Shader());
    // The scene's specular switch lets the fixed-function lights make the highlight; the
    // device then adds it once more after the stages, masked or not.
    extra_states_.push_back({D3DRS_SPECULARENABLE, TRUE});
    Draw(*shader);
    const int masked = Channel(Pixel(200), 8);
    const int unmasked = Channel(Pixel(600), 8);
    EXPECT_NEAR(unmasked, 0x20 + 0x40, 3);
    EXPECT_NEAR(masked, gloss ? 0x20 + 0x40 + 0x40 : unmasked, 3);
}

const GlossRow GLOSS_ROWS[] = {{"with_the_gloss_operation", FULL_CARD, true},
                               {"without", PLAIN_CARD, false}};
INSTANTIATE_TEST_SUITE_P(Cards, GlossMaskPixels, ::testing::ValuesIn(GLOSS_ROWS), Row_Name());

// One texel a face, in the face order +x, -x, +y, -y, +z, -z.
constexpr D3DCOLOR FACES[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};

std::string Cube_File() {
    std::string file = "DDS ";
    const uint32_t header[31] = {
        124,        0x1007,     1,          1,          0,      0,      1, 0,  0,    0, 0,
        0,          0,          0,          0,          0,      0,      0, 32, 0x41, 0, 32,
        0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, 0x1008, 0xFE00, 0, 0,  0};
    for (uint32_t word : header) {
        test_bytes::Put32(file, word);
    }
    for (D3DCOLOR colour : FACES) {
        test_bytes::Put32(file, 0xFF000000u | colour);
    }
    return file;
}

TEST_F(FixedKindPixels, CubeMapShowsTheFaceItsReflectionPointsAt) {
    Begin(FULL_CARD);
    // The default colours light the cube by the ambient term alone.
    DX8Wrapper::Set_Scene_Ambient(Float3Class(1, 1, 1));
    vn::test::TempDir folder;
    Released definition(Make_Definition<ShdCubeMapDefinitionClass>(SHD_CLASS_CUBE_MAP));
    definition->Texture_Name = folder.Write("sky.dds", Cube_File()).c_str();
    Released shader(static_cast<ShdCubeMapShaderClass*>(definition->Create_Shader()));
    ASSERT_NE(shader->Peek_Cube_Texture(), nullptr);
    EXPECT_EQ(shader->Peek_Texture(0), nullptr);
    EXPECT_EQ(shader->Get_Vertex_Size(0), 28);

    struct Row {
        Float3Class normal;
        D3DCOLOR face;
    };
    const float s = std::sqrt(0.5f);
    const Row rows[] = {{{0, 0, -1}, FACES[5]},
                        {{-s, 0, -s}, FACES[1]},
                        {{s, 0, -s}, FACES[0]},
                        {{0, s, -s}, FACES[2]}};
    for (const Row& row : rows) {
        Draw(*shader, QuadSource(row.normal));
        EXPECT_TRUE(Near(Pixel(400), row.face, 3))
            << std::hex << Pixel(400) << " for the face " << row.face;
    }
    // Drawn by the batch renderer, the texture set by the pass survives the first draw.
    Draw_As_Shader_Mesh(*shader);
    EXPECT_TRUE(Near(Pixel(400), FACES[5], 3)) << std::hex << Pixel(400);

    // No file: no texture on stage 0, and the part still draws.
    Released lost(Make_Definition<ShdCubeMapDefinitionClass>(SHD_CLASS_CUBE_MAP));
    lost->Texture_Name = folder.File("missing.dds").c_str();
    Released bare(static_cast<ShdCubeMapShaderClass*>(lost->Create_Shader()));
    EXPECT_EQ(bare->Peek_Cube_Texture(), nullptr);
    Draw(*bare);
    EXPECT_EQ(DX8Wrapper::Peek_DX8_Texture(0), nullptr);
}

} // namespace
