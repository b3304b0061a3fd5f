// The bump kinds drawn through the stand-in's pixel path on the simulated card of each level:
// the level chosen from the card, a normal map facing the light lit brighter than one that
// faces across it, and the gloss mask of Bump Specular showing the highlight only where the
// base texture's alpha says.

#include "kind_fixture.h"

#include "device/caps/device_caps.h"
#include "shaderlib/definitions/shd_class_ids.h"
#include "shaderlib/kinds/shd_bump_diffuse.h"
#include "shaderlib/kinds/shd_bump_specular.h"
#include "shaderlib/shd_library.h"

namespace {

using namespace kindtest;

// Normals packed as colours: facing the light (tangent-space +z) and across it (+x).
constexpr D3DCOLOR NORMAL_FACING = 0xFF8080FF;
constexpr D3DCOLOR NORMAL_ACROSS = 0xFFFF8080;
constexpr D3DCOLOR BASE = 0xFFC08040;

struct CardRow {
    const char* name;
    const char* card;
    int level;
    bool hardware_vertex_shaders;
};

const CardRow CARDS[] = {
    {"no_pixel_shaders", "Simulated Card Without Pixel Shaders", 1, true},
    {"dot3_ps_1_0", "Simulated Dot3 Card", 2, true},
    {"ps_1_1", "Simulated ps.1.1 Card", 3, true},
    {"ps_1_4", "Simulated ps.1.4 Card", 3, true},
    {"software_vertex_shaders", "Simulated Card With Software Vertex Shaders", 2, false},
};

class BumpKindCards : public KindTest, public ::testing::WithParamInterface<CardRow> {
protected:
    void SetUp() override {
        KindTest::SetUp();
        REQUIRE_PIXELS();
        Start(GetParam().card);
        Add_Texture("base.tga", 2, 1, {BASE, BASE});
        Add_Texture("normals.tga", 2, 1, {NORMAL_FACING, NORMAL_ACROSS});
    }
};

TEST_P(BumpKindCards, BumpDiffuseTakesTheCardsLevelAndLightsWhereTheNormalMapFacesTheLight) {
    const CardRow& row = GetParam();
    ASSERT_EQ(ShdBumpDiffuseDefinitionClass::Get_Level(), row.level);
    Released definition(Make_Definition<ShdBumpDiffuseDefinitionClass>(SHD_CLASS_BUMP_DIFFUSE));
    definition->Texture_Name = "base.tga";
    definition->Bump_Texture_Name = "normals.tga";
    Released shader(definition->Create_Shader());
    ASSERT_NE(shader.get(), nullptr);
    EXPECT_EQ(shader->Get_Pass_Count(), row.level == 1 ? 1 : 2);
    EXPECT_EQ(shader->Get_Vertex_Size(0), row.level == 1 ? 36 : 72);
    EXPECT_EQ(shader->Uses_Hardware_Vertex_Processing(), row.hardware_vertex_shaders);
    EXPECT_EQ(Was_Asked_For("normals.tga"), row.level > 1);

    Draw(*shader);
    if (row.level == 1) {
        // No bump at this level: the texture lit by the vertex.
        EXPECT_TRUE(Near(Pixel(200), BASE & 0xFFFFFF, 3)) << std::hex << Pixel(200);
        EXPECT_TRUE(Near(Pixel(600), BASE & 0xFFFFFF, 3)) << std::hex << Pixel(600);
        Draw(*shader, QuadSource(Float3Class(0, 0, 1))); // facing away from the light
        EXPECT_EQ(Pixel(200), 0u);
        return;
    }
    EXPECT_TRUE(Near(Pixel(200), BASE & 0xFFFFFF, 4)) << std::hex << Pixel(200);
    EXPECT_LE(Brightness(Pixel(600)), 6) << std::hex << Pixel(600);
}

TEST_P(BumpKindCards, BumpSpecularDrawsLevelOneAndMasksItsHighlightByTheTextureAlpha) {
    ASSERT_EQ(ShdBumpSpecularDefinitionClass::Get_Level(), 1);
    const bool gloss = DX8Wrapper::Get_Current_Caps().Support_ModAlphaAddClr();
    Add_Texture("masked.tga", 2, 1, {0xFF404040, 0x00404040});
    Released definition(Make_Definition<ShdBumpSpecularDefinitionClass>(SHD_CLASS_BUMP_SPECULAR));
    definition->Texture_Name = "masked.tga";
    definition->Bump_Texture_Name = "normals.tga";
    definition->Specular = Float3Class(0.5f, 0.5f, 0.5f);
    Released shader(definition->Create_Shader());
    ASSERT_NE(shader.get(), nullptr);
    EXPECT_EQ(shader->Get_Pass_Count(), 1);
    EXPECT_EQ(shader->Get_Vertex_Size(0), 36);
    EXPECT_EQ(shader->Get_Texture_Count(), 1);
    EXPECT_FALSE(Was_Asked_For("normals.tga"));

    // The camera well in front of the quad: every corner sees nearly the whole highlight.
    Mat34Class camera = Mat34Class::IDENTITY;
    camera.Row[2].w = -10.0f;
    camera_->Set_Transform(camera);
    Draw(*shader);
    const D3DCOLOR masked = Pixel(200);
    const D3DCOLOR unmasked = Pixel(600);
    EXPECT_TRUE(Near(unmasked, 0x404040, 3)) << std::hex << unmasked;
    if (gloss) {
        EXPECT_GT(Channel(masked, 16), 0x40 + 0x60) << std::hex << masked;
    } else {
        EXPECT_TRUE(Near(masked, 0x404040, 3)) << std::hex << masked;
    }
}

INSTANTIATE_TEST_SUITE_P(Cards, BumpKindCards, ::testing::ValuesIn(CARDS), Row_Name());

// Every level of both kinds on the card that can run them all, so that each of the shader texts
// draws: where the normal map faces the light the base texture shows at least fully lit, where
// it lies across the light nothing shows (levels 2 and 3; level 1 has no bump).
TEST_F(KindTest, EveryLevelOfBothBumpKindsDrawsOnTheCardThatRunsThemAll) {
    REQUIRE_PIXELS();
    Start("Simulated ps.1.4 Card");
    Add_Texture("base.tga", 2, 1, {BASE, BASE});
    Add_Texture("normals.tga", 2, 1, {NORMAL_FACING, NORMAL_ACROSS});
    struct Kind {
        const char* name;
        uint32_t class_id;
        void (*init_level)(int);
    };
    const Kind kinds[] = {
        {"diffuse", SHD_CLASS_BUMP_DIFFUSE, ShdBumpDiffuseDefinitionClass::Init_Level},
        {"specular", SHD_CLASS_BUMP_SPECULAR, ShdBumpSpecularDefinitionClass::Init_Level}};
    for (const Kind& kind : kinds) {
        Released definition(Make_Definition<ShdBumpDefinitionClass>(kind.class_id));
        definition->Texture_Name = "base.tga";
        definition->Bump_Texture_Name = "normals.tga";
        for (int level = 1; level <= 3; ++level) {
            SCOPED_TRACE(std::string(kind.name) + " level " + std::to_string(level));
            kind.init_level(level);
            Released shader(definition->Create_Shader());
            ASSERT_NE(shader.get(), nullptr);
            Draw(*shader);
            const D3DCOLOR facing = Pixel(200);
            const D3DCOLOR across = Pixel(600);
            EXPECT_GE(Channel(facing, 16), 0xC0 - 4) << std::hex << facing;
            EXPECT_GE(Channel(facing, 0), 0x40 - 4) << std::hex << facing;
            if (level == 1) {
                EXPECT_EQ(across, facing);
            } else {
                EXPECT_LE(Brightness(across), 6) << std::hex << across;
            }
            definition->Class_Shutdown();
        }
    }
    ShdBumpDiffuseDefinitionClass::Init_Level(3);
    ShdBumpSpecularDefinitionClass::Init_Level(1);
}

} // namespace
