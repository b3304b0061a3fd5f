/*
 * Checks the filter tables that Init_Texture_Filters builds from a setting and the card's caps,
 * and how TextureClass filters reach the device. Each case starts a named simulated card and
 * builds the tables. It then reads Get_Texture_Filter for every stage, every kind and slots 0 to
 * 3. Slots 0 and 1 expect the same values on every card, while slots 2 and 3 follow the case's
 * row. The Apply test checks that stage states reach the device, and that repeating Apply with
 * nothing changed sends no Direct3D call.
 */
#include "texture_fixture.h"

#include "device/textures/texture_filter.h"

namespace {

using namespace texture_test;
using Kind = TextureFilterKind;

// One expected row: a card from the fixture's adapter list, the setting given to
// Init_Texture_Filters, and filters read through best[int(kind)], so each array's order must match
// the enum values of MIN, MAG and MIP.
struct FilterCase {
    const char* card;
    int setting;
    D3DTEXTUREFILTERTYPE stage0[3]; // min, mag, mip of slot 2
    D3DTEXTUREFILTERTYPE later[3];  // the same on stages 1-7
};

constexpr D3DTEXTUREFILTERTYPE P = D3DTEXF_POINT;
constexpr D3DTEXTUREFILTERTYPE L = D3DTEXF_LINEAR;
constexpr D3DTEXTUREFILTERTYPE A = D3DTEXF_ANISOTROPIC;

// Setting 0 gives point mips, 1 linear mips, and 2 anisotropic min and mag on stage 0 only. The
// Linear card gives linear at setting 2, and the Point card stays point at every setting, so the
// caps limit what a setting can ask for.
const FilterCase FILTER_CASES[] = {
    {"Texture Full Card", 0, {L, L, P}, {L, L, P}},
    {"Texture Full Card", 1, {L, L, L}, {L, L, L}},
    // Anisotropic filtering on stage 0 only.
    {"Texture Full Card", 2, {A, A, L}, {L, L, L}},
    {"Texture Linear Card", 2, {L, L, L}, {L, L, L}},
    {"Texture Point Card", 1, {P, P, P}, {P, P, P}},
    {"Texture Point Card", 2, {P, P, P}, {P, P, P}},
};

class TextureFilterTest : public TextureTest {};

TEST_F(TextureFilterTest, TablesFollowTheSettingAndTheCaps) {
    // Each case starts its own card and shuts it down at the end, so no card's caps or tables
    // carry over into the next case.
    for (const FilterCase& c : FILTER_CASES) {
        SCOPED_TRACE(std::string(c.card) + " setting " + std::to_string(c.setting));
        Start_Texture_Card(c.card);
        Init_Texture_Filters(c.setting);
        for (int stage = 0; stage < TEXTURE_FILTER_STAGES; ++stage) {
            const D3DTEXTUREFILTERTYPE* best = stage == 0 ? c.stage0 : c.later;
            for (Kind kind : {Kind::MIN, Kind::MAG, Kind::MIP}) {
                const int k = int(kind);
                // Slot 0 expects point min and mag with no mip filtering, and slot 1 linear min
                // and mag with point mips, whatever the card and setting.
                EXPECT_EQ(Get_Texture_Filter(kind, stage, 0), kind == Kind::MIP ? D3DTEXF_NONE : P);
                EXPECT_EQ(Get_Texture_Filter(kind, stage, 1), kind == Kind::MIP ? P : L);
                EXPECT_EQ(Get_Texture_Filter(kind, stage, 2), best[k]) << "stage " << stage;
                EXPECT_EQ(Get_Texture_Filter(kind, stage, 3), best[k]) << "stage " << stage;
            }
            // Max anisotropy is expected at 2 on every stage, even where no anisotropic filter is
            // used.
            EXPECT_EQ(DX8Wrapper::Get_DX8_Texture_Stage_State(stage, D3DTSS_MAXANISOTROPY), 2u);
        }
        DX8Wrapper::Shutdown();
    }
}

TEST_F(TextureFilterTest, DefaultSlotTakesAnotherSlotOnEveryStage) {
    Start_Texture_Card("Texture Full Card");
    Init_Texture_Filters(1);
    // After these setters, slot 3 reads as slot 0 for min and mip (point, none) on every stage,
    // while mag keeps setting 1's linear.
    TextureClass::Set_Default_Min_Filter(TextureClass::FILTER_POINT);
    TextureClass::Set_Default_Mip_Filter(TextureClass::FILTER_POINT);
    for (int stage = 0; stage < TEXTURE_FILTER_STAGES; ++stage) {
        EXPECT_EQ(Get_Texture_Filter(Kind::MIN, stage, 3), P);
        EXPECT_EQ(Get_Texture_Filter(Kind::MAG, stage, 3), L);
        EXPECT_EQ(Get_Texture_Filter(Kind::MIP, stage, 3), D3DTEXF_NONE);
    }
    // Outside the tables: point.
    EXPECT_EQ(Get_Texture_Filter(Kind::MIN, 8, 1), P);
    // A stage of 8 or a slot of 4 lies past the tables and is expected to read as point.
    EXPECT_EQ(Get_Texture_Filter(Kind::MIN, 0, 4), P);
}

TEST_F(TextureFilterTest, ApplySendsTheTextureSlotsAndAddressModesOnce) {
    Start_Texture_Card("Texture Full Card");
    Init_Texture_Filters(2);
    // A '+' in the name: linear and point mips whatever the setting.
    auto* made = new TextureClass(64, 64, TF_A8R8G8B8, 0);
    // Under setting 2 the plus-named texture still reports linear min and mip filters; with a mip
    // count of 1 its mip filter stays point.
    auto* named = new TextureClass("glow+.tga", "", 0);
    EXPECT_TRUE(named->Is_Plus_Named());
    EXPECT_EQ(named->Get_Min_Filter(), TextureClass::FILTER_LINEAR);
    EXPECT_EQ(named->Get_Mip_Filter(), TextureClass::FILTER_LINEAR);
    auto* single = new TextureClass("flat+.tga", "", 1);
    EXPECT_EQ(single->Get_Mip_Filter(), TextureClass::FILTER_POINT);

    // Only U is set to clamp, so V is expected to keep wrap.
    made->Set_U_Address_Mode(TextureClass::ADDRESS_CLAMP);
    made->Apply(0);
    // The made texture takes the table's choice, which under setting 2 on the full card is
    // anisotropic on stage 0.
    EXPECT_EQ(DX8Wrapper::Get_DX8_Texture_Stage_State(0, D3DTSS_MINFILTER), DWORD(A));
    EXPECT_EQ(DX8Wrapper::Get_DX8_Texture_Stage_State(0, D3DTSS_ADDRESSU),
              DWORD(D3DTADDRESS_CLAMP));
    EXPECT_EQ(DX8Wrapper::Get_DX8_Texture_Stage_State(0, D3DTSS_ADDRESSV), DWORD(D3DTADDRESS_WRAP));
    // The recorded calls are cleared, then Apply runs again on the same stage; neither a stage
    // state nor a texture may be sent.
    d3d8core::Clear_Calls();
    made->Apply(0);
    EXPECT_EQ(d3d8core::Count_Calls("SetTextureStageState"), 0u);
    EXPECT_EQ(d3d8core::Count_Calls("SetTexture"), 0u);

    named->Set_Texture_Format(TF_UNKNOWN);
    named->Apply(1);
    // Stage 1 is expected to get linear min and mag with point mips.
    EXPECT_EQ(DX8Wrapper::Get_DX8_Texture_Stage_State(1, D3DTSS_MINFILTER), DWORD(L));
    EXPECT_EQ(DX8Wrapper::Get_DX8_Texture_Stage_State(1, D3DTSS_MAGFILTER), DWORD(L));
    EXPECT_EQ(DX8Wrapper::Get_DX8_Texture_Stage_State(1, D3DTSS_MIPFILTER), DWORD(P));
    // Both stages are cleared before the textures' last references are released.
    TextureClass::Clear_Stage_Texture(0);
    TextureClass::Clear_Stage_Texture(1);
    made->Release_Ref();
    named->Release_Ref();
    single->Release_Ref();
}

} // namespace
