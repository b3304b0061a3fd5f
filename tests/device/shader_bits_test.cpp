/*
 * Checks ShaderBitsClass, a 32-bit word whose fields hold depth, blend, gradient, texturing, alpha
 * test, fog, cull and detail settings. The word is tested first as a value and then as it is
 * applied to a simulated device. The value tests decode the named presets, set each field alone,
 * classify blends, match fog to blend pairs and pick texture stage operations from a card's
 * capability bits. The apply tests start a card from an adapter list, clear the recorded device
 * calls, apply a word and compare the calls made. This shows the state cache sending only changed
 * states, and each card's fallbacks.
 */
#include "device_card_fixture.h"

#include "bytes/byte_order.h"
#include "device/state/shader_bits.h"

#include <set>
#include <tuple>

namespace {

using namespace device_test;
using Word = ShaderBitsClass;

// ---- The word itself ----

struct PresetRow {
    const char* name;
    const ShaderBitsClass& preset;
    uint32_t word;
    int depth_compare, depth_write, src, dst, gradient, texturing, alpha_test, detail_color;
};

// Each row pairs a preset with its word and its decoded fields. Pairs of rows show where fields
// sit. Opaque 0x9441B and Opaque_Solid 0x8441B differ only by 0x10000, and only in texturing.
// Opaque_Sprite 0x94013 and its NDT form 0x94017 differ only by 0x4, as depth compare goes from 3
// to 7. Alpha_Test 0xD401B against 0xD4017 adds 0x8 for depth write 1.
const PresetRow PRESETS[] = {
    {"Opaque", Word::Preset_Opaque, 0x9441B, 3, 1, 1, 0, 1, 1, 0, 0},
    {"Opaque_Solid", Word::Preset_Opaque_Solid, 0x8441B, 3, 1, 1, 0, 1, 0, 0, 0},
    {"Opaque_Sprite", Word::Preset_Opaque_Sprite, 0x94013, 3, 0, 1, 0, 0, 1, 0, 0},
    {"Opaque_Sprite_NDT", Word::Preset_Opaque_Sprite_No_Depth_Test, 0x94017, 7, 0, 1, 0, 0, 1, 0,
     0},
    {"Alpha_Test", Word::Preset_Alpha_Test, 0xD401B, 3, 1, 1, 0, 0, 1, 1, 0},
    {"Alpha_Test_NDT", Word::Preset_Alpha_Test_No_Depth_Test, 0xD4017, 7, 0, 1, 0, 0, 1, 1, 0},
    {"Additive", Word::Preset_Additive, 0x94433, 3, 0, 1, 1, 1, 1, 0, 0},
    {"Additive_Solid", Word::Preset_Additive_Solid, 0x84433, 3, 0, 1, 1, 1, 0, 0, 0},
    {"Additive_Sprite", Word::Preset_Additive_Sprite, 0x94033, 3, 0, 1, 1, 0, 1, 0, 0},
    {"Additive_Sprite_NDT", Word::Preset_Additive_Sprite_No_Depth_Test, 0x94037, 7, 0, 1, 1, 0, 1,
     0, 0},
    {"Bump_Additive", Word::Preset_Bump_Additive, 0x494C33, 3, 0, 1, 1, 3, 1, 0, 4},
    {"Alpha", Word::Preset_Alpha, 0x984B3, 3, 0, 2, 5, 1, 1, 0, 0},
    {"Alpha_Solid", Word::Preset_Alpha_Solid, 0x884B3, 3, 0, 2, 5, 1, 0, 0, 0},
    {"Alpha_Sprite", Word::Preset_Alpha_Sprite, 0x980B3, 3, 0, 2, 5, 0, 1, 0, 0},
    {"Alpha_Sprite_NDT", Word::Preset_Alpha_Sprite_No_Depth_Test, 0x980B7, 7, 0, 2, 5, 0, 1, 0, 0},
    {"Alpha_Test_Blend", Word::Preset_Alpha_Test_Blend, 0xD80BB, 3, 1, 2, 5, 0, 1, 1, 0},
    {"Alpha_Test_Blend_NDT", Word::Preset_Alpha_Test_Blend_No_Depth_Test, 0xD80B7, 7, 0, 2, 5, 0, 1,
     1, 0},
    {"Soft_Additive_Sprite", Word::Preset_Soft_Additive_Sprite, 0x94073, 3, 0, 1, 3, 0, 1, 0, 0},
    {"Soft_Additive_Sprite_NDT", Word::Preset_Soft_Additive_Sprite_No_Depth_Test, 0x94077, 7, 0, 1,
     3, 0, 1, 0, 0},
    {"Multiply", Word::Preset_Multiply, 0x90453, 3, 0, 0, 2, 1, 1, 0, 0},
    {"Multiply_Sprite", Word::Preset_Multiply_Sprite, 0x90053, 3, 0, 0, 2, 0, 1, 0, 0},
    {"Multiply_Sprite_NDT", Word::Preset_Multiply_Sprite_No_Depth_Test, 0x90057, 7, 0, 0, 2, 0, 1,
     0, 0},
};

TEST(ShaderBitsWordTest, PresetsDecodeToTheirRows) {
    // A default word equals 0x8441B, the Opaque_Solid preset.
    EXPECT_EQ(ShaderBitsClass().Get_Bits(), 0x8441Bu);
    for (const PresetRow& row : PRESETS) {
        SCOPED_TRACE(row.name);
        const ShaderBitsClass& w = row.preset;
        EXPECT_EQ(w.Get_Bits(), row.word);
        EXPECT_EQ(w.Get_Depth_Compare(), row.depth_compare);
        EXPECT_EQ(w.Get_Depth_Mask(), row.depth_write);
        EXPECT_EQ(w.Get_Src_Blend_Func(), row.src);
        EXPECT_EQ(w.Get_Dst_Blend_Func(), row.dst);
        EXPECT_EQ(w.Get_Primary_Gradient(), row.gradient);
        EXPECT_EQ(w.Get_Texturing(), row.texturing);
        EXPECT_EQ(w.Get_Alpha_Test(), row.alpha_test);
        EXPECT_EQ(w.Get_Post_Detail_Color_Func(), row.detail_color);
        // Common to all presets.
        EXPECT_EQ(w.Get_Color_Mask(), 1);
        EXPECT_EQ(w.Get_Fog_Func(), 0);
        EXPECT_EQ(w.Get_Secondary_Gradient(), 0);
        EXPECT_EQ(w.Get_NPatch_Enable(), 0);
        EXPECT_EQ(w.Get_Cull_Mode(), 1);
        EXPECT_EQ(w.Get_Post_Detail_Alpha_Func(), 0);
    }
}

// Clearing a field in an all-ones word must remove exactly its mask, and writing all ones into a
// zero word must produce exactly its mask. Together these show that a setter neither touches
// nearby bits nor lets a wide value spill past its field.
TEST(ShaderBitsWordTest, SettersReplaceOnlyTheirField) {
    for (int field = 0; field < Word::FIELD_COUNT; ++field) {
        const auto f = static_cast<Word::FieldType>(field);
        Word word(0xFFFFFFFF);
        word.Set_Field(f, 0);
        EXPECT_EQ(word.Get_Bits(), 0xFFFFFFFF & ~Word::Field_Mask(f)) << field;
        Word zero(0);
        zero.Set_Field(f, 0xFFFFFFFF);
        EXPECT_EQ(zero.Get_Bits(), Word::Field_Mask(f)) << field;
    }
}

// Sort priorities rise from opaque 0 through additive 10 and soft additive 15 to alpha 20, and an
// alpha-test word that also blends still classifies as alpha test.
TEST(ShaderBitsWordTest, BlendClassesPrioritiesAndFog) {
    EXPECT_EQ(Word::Preset_Additive.Classify_Blend(), Word::BLEND_ADDITIVE);
    EXPECT_EQ(Word::Preset_Additive.Get_Sort_Priority(), 10);
    EXPECT_EQ(Word::Preset_Opaque.Classify_Blend(), Word::BLEND_OPAQUE);
    EXPECT_EQ(Word::Preset_Opaque.Get_Sort_Priority(), 0);
    EXPECT_EQ(Word::Preset_Alpha_Test.Classify_Blend(), Word::BLEND_ALPHA_TEST);
    EXPECT_EQ(Word::Preset_Alpha_Test_Blend.Classify_Blend(), Word::BLEND_ALPHA_TEST);
    EXPECT_EQ(Word::Preset_Soft_Additive_Sprite.Get_Sort_Priority(), 15);
    EXPECT_EQ(Word::Preset_Alpha.Get_Sort_Priority(), 20);

    struct FogRow {
        int src, dst, fog_before, fog_after;
    } rows[] = {{1, 0, 0, 1}, {2, 5, 0, 1}, {3, 4, 2, 1}, {1, 1, 0, 2},
                {1, 3, 1, 2}, {0, 2, 0, 3}, {2, 1, 2, 2}, {0, 0, 3, 3}};
    // Match_Fog_To_Blend rewrites the fog field from the source/destination pair: 1/0, 2/5 and 3/4
    // give 1; 1/1 and 1/3 give 2; 0/2 gives 3. The pairs 2/1 and 0/0 end at 2 and 3, the same
    // values they held before.
    for (const FogRow& row : rows) {
        Word word;
        word.Set_Src_Blend_Func(row.src);
        word.Set_Dst_Blend_Func(row.dst);
        word.Set_Fog_Func(row.fog_before);
        word.Match_Fog_To_Blend("label");
        EXPECT_EQ(word.Get_Fog_Func(), row.fog_after) << row.src << "/" << row.dst;
    }

    // The material alpha flag 0x1 turns the Opaque word 0x9441B into the Alpha preset 0x984B3,
    // while flag 0x2 leaves the word as it was.
    Word alpha(0x9441B);
    alpha.Apply_Material_Alpha_Flag(0x1);
    EXPECT_EQ(alpha.Get_Bits(), 0x984B3u);
    Word unchanged(0x9441B);
    unchanged.Apply_Material_Alpha_Flag(0x2);
    EXPECT_EQ(unchanged.Get_Bits(), 0x9441Bu);
}

// Stage1_Values picks stage 1 operations from the detail functions and the card's texture op
// capability bits; ADD_ONLY models a card offering just select, modulate and add.
TEST(ShaderBitsWordTest, DetailStageFallsBackToWhatTheCardOffers) {
    const DWORD ALL = 0xFFFFFFFF;
    const DWORD ADD_ONLY = D3DTEXOPCAPS_SELECTARG1 | D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_ADD;
    auto stage1 = [](int colour, int alpha, DWORD caps, bool mod_alpha = false) {
        Word word(0x9441B);
        word.Set_Post_Detail_Color_Func(colour);
        word.Set_Post_Detail_Alpha_Func(alpha);
        return Word::Stage1_Values(word, caps, mod_alpha);
    };
    using SV = Word::StageValues;
    // Inverse scale without ADDSMOOTH uses ADD (alpha follows as SELECTARG2 of CURRENT).
    EXPECT_EQ(stage1(3, 0, ADD_ONLY), (SV{D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_CURRENT,
                                          D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_CURRENT}));
    EXPECT_EQ(stage1(3, 0, ALL).ColorOp, DWORD(D3DTOP_ADDSMOOTH));
    // Subtract without SUBTRACT leaves the stage disabled.
    EXPECT_EQ(stage1(5, 0, ADD_ONLY), (SV{D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT,
                                          D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT}));
    // Colour function 6 takes the current colour as its first argument rather than the texture.
    EXPECT_EQ(stage1(6, 0, ALL).ColorArg1, D3DTA_CURRENT);
    // Detail alpha alone: colour SELECTARG2 of CURRENT.
    EXPECT_EQ(stage1(0, 2, ALL), (SV{D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_CURRENT,
                                     D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT}));
    // With only the ADD_ONLY operations, colour function 10 uses ADD and 11 uses MODULATE;
    // function 12 uses ADD unless the alpha modulation flag asks for MODULATEALPHA_ADDCOLOR.
    EXPECT_EQ(stage1(10, 0, ADD_ONLY).ColorOp, DWORD(D3DTOP_ADD));
    EXPECT_EQ(stage1(11, 0, ADD_ONLY).ColorOp, DWORD(D3DTOP_MODULATE));
    EXPECT_EQ(stage1(12, 0, ALL, false).ColorOp, DWORD(D3DTOP_ADD));
    EXPECT_EQ(stage1(12, 0, ALL, true).ColorOp, DWORD(D3DTOP_MODULATEALPHA_ADDCOLOR));
    // Texturing off: no detail stage.
    Word untextured(0x8441B);
    untextured.Set_Post_Detail_Color_Func(4);
    EXPECT_EQ(Word::Stage1_Values(untextured, ALL, false).ColorOp, DWORD(D3DTOP_DISABLE));

    // In Stage0_Values, a bump gradient falls back to the diffuse colour as first argument when
    // the card lacks BUMPENVMAP, and an add gradient on a card offering only modulate uses
    // MODULATE.
    Word bump(0x9441B);
    bump.Set_Primary_Gradient(Word::GRADIENT_BUMPENVMAP);
    EXPECT_EQ(Word::Stage0_Values(bump, ADD_ONLY).ColorArg1, D3DTA_DIFFUSE);
    EXPECT_EQ(Word::Stage0_Values(bump, D3DTEXOPCAPS_BUMPENVMAP).ColorOp, DWORD(D3DTOP_BUMPENVMAP));
    Word add(0x9441B);
    add.Set_Primary_Gradient(Word::GRADIENT_ADD);
    EXPECT_EQ(Word::Stage0_Values(add, D3DTEXOPCAPS_MODULATE).ColorOp, DWORD(D3DTOP_MODULATE));
}

// ---- Applying words on simulated cards ----

using Call = std::tuple<std::string, uint64_t, uint64_t, uint64_t>;

// Reset_Applier runs before and after each apply test because scene fog, n-patch level and cull
// reversal are set through static calls that later tests should not inherit.
class ShaderBitsApplyTest : public DeviceCardTest {
protected:
    void SetUp() override {
        DeviceCardTest::SetUp();
        ShaderBitsClass::Reset_Applier();
    }
    void TearDown() override {
        ShaderBitsClass::Reset_Applier();
        DeviceCardTest::TearDown();
    }

    // The state calls that applying the word made.
    static std::multiset<Call> Apply(ShaderBitsClass word) {
        // Recorded calls are cleared first so the set holds only what this one apply sent; a
        // multiset ignores order but keeps repeats, and missing arguments read as 0.
        d3d8core::Clear_Calls();
        word.Apply_To_Device();
        std::multiset<Call> calls;
        for (const d3d8core::CallRecord& call : d3d8core::Calls()) {
            const auto arg = [&](size_t i) { return i < call.args.size() ? call.args[i] : 0; };
            calls.insert({call.method, arg(0), arg(1), arg(2)});
        }
        return calls;
    }
    // RS and TSS build keys in the same shape as Apply's entries, padding unused arguments with 0.
    static Call RS(D3DRENDERSTATETYPE state, uint64_t value) {
        return {"SetRenderState", state, value, 0};
    }
    static Call TSS(int stage, D3DTEXTURESTAGESTATETYPE state, uint64_t value) {
        return {"SetTextureStageState", uint64_t(stage), state, value};
    }
};

// After the caches are invalidated, the default word sends each listed state once. Applying it
// again sends nothing because every state matches the cache, and a second invalidation reproduces
// the first set exactly. Depth compare 3 goes out as LESSEQUAL and cull mode 1 as CW.
TEST_F(ShaderBitsApplyTest, DefaultWordSendsItsStatesOnceUntilInvalidated) {
    Start_Card("shader_cards.adapters", "Simulated Full Card");
    DX8Wrapper::Invalidate_State_Caches();
    const std::multiset<Call> first = Apply(ShaderBitsClass());
    for (const Call& call :
         {RS(D3DRS_ALPHABLENDENABLE, FALSE), RS(D3DRS_ALPHATESTENABLE, FALSE),
          TSS(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2), TSS(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE),
          TSS(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2), TSS(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE),
          RS(D3DRS_ZFUNC, D3DCMP_LESSEQUAL), RS(D3DRS_ZWRITEENABLE, TRUE),
          RS(D3DRS_CULLMODE, D3DCULL_CW)}) {
        EXPECT_EQ(first.count(call), 1u) << std::get<0>(call) << " " << std::get<1>(call);
    }
    // The alpha test state goes out once although two sections name it.
    EXPECT_EQ(first.count(RS(D3DRS_ALPHATESTENABLE, FALSE)), 1u);
    EXPECT_TRUE(Apply(ShaderBitsClass()).empty());
    DX8Wrapper::Invalidate_State_Caches();
    EXPECT_EQ(Apply(ShaderBitsClass()), first);
    EXPECT_EQ(Device_State().render_states[D3DRS_ZFUNC], DWORD(D3DCMP_LESSEQUAL));
}

// Scene fog and an n-patch level are set first so the fog and n-patch rows have values to send.
// Each row invalidates the cache, applies the default word to fill it, then applies a word with
// one field changed, so only that field's states may go out. The blend row resends SRCBLEND as ONE
// because source and destination are sent together, and n-patch level 4 goes out as the bits of
// 4.0f.
TEST_F(ShaderBitsApplyTest, EachFieldChangeSendsExactlyItsStates) {
    Start_Card("shader_cards.adapters", "Simulated Full Card");
    ShaderBitsClass::Set_Scene_Fog(true, 0x102030);
    ShaderBitsClass::Set_NPatch_Level(4);
    struct Row {
        const char* name;
        void (*change)(Word&);
        std::multiset<Call> expected;
    };
    const Row rows[] = {
        {"depth compare",
         [](Word& w) { w.Set_Depth_Compare(7); },
         {RS(D3DRS_ZFUNC, D3DCMP_ALWAYS)}},
        {"depth write", [](Word& w) { w.Set_Depth_Mask(0); }, {RS(D3DRS_ZWRITEENABLE, FALSE)}},
        {"specular",
         [](Word& w) { w.Set_Secondary_Gradient(1); },
         {RS(D3DRS_SPECULARENABLE, TRUE)}},
        {"culling", [](Word& w) { w.Set_Cull_Mode(0); }, {RS(D3DRS_CULLMODE, D3DCULL_NONE)}},
        {"n-patches",
         [](Word& w) { w.Set_NPatch_Enable(1); },
         {RS(D3DRS_PATCHSEGMENTS, ByteOrder::Bits_From_Float(4.0f))}},
        {"fog",
         [](Word& w) { w.Set_Fog_Func(1); },
         {RS(D3DRS_FOGENABLE, TRUE), RS(D3DRS_FOGCOLOR, 0x102030)}},
        {"blend",
         [](Word& w) { w.Set_Dst_Blend_Func(1); },
         {RS(D3DRS_SRCBLEND, D3DBLEND_ONE), RS(D3DRS_DESTBLEND, D3DBLEND_ONE),
          RS(D3DRS_ALPHABLENDENABLE, TRUE)}},
        {"alpha test",
         [](Word& w) { w.Set_Alpha_Test(1); },
         {RS(D3DRS_ALPHAREF, 0x60), RS(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL),
          RS(D3DRS_ALPHATESTENABLE, TRUE)}},
        {"texturing",
         [](Word& w) { w.Set_Texturing(1); },
         {TSS(0, D3DTSS_COLOROP, D3DTOP_MODULATE), TSS(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE)}},
        {"gradient",
         [](Word& w) { w.Set_Primary_Gradient(0); },
         {TSS(0, D3DTSS_COLOROP, D3DTOP_DISABLE), TSS(0, D3DTSS_COLORARG2, D3DTA_CURRENT),
          TSS(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE), TSS(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DX8Wrapper::Invalidate_State_Caches();
        Apply(ShaderBitsClass());
        Word changed;
        row.change(changed);
        EXPECT_EQ(Apply(changed), row.expected);
    }
}

// With the colour mask off, an ONE/ONE word is sent as ZERO/ONE with blending on, which keeps the
// target colour as it was. The loop shows the alpha reference mirrored for an inverse source: 0x9F
// with LESSEQUAL instead of 0x60 with GREATEREQUAL, where 0x9F is 0xFF minus 0x60.
TEST_F(ShaderBitsApplyTest, BlendPairsAndAlphaReference) {
    Start_Card("shader_cards.adapters", "Simulated Full Card");
    Word no_colour(0x84433); // ONE, ONE
    no_colour.Set_Color_Mask(0);
    Apply(no_colour);
    EXPECT_EQ(Device_State().render_states[D3DRS_SRCBLEND], DWORD(D3DBLEND_ZERO));
    EXPECT_EQ(Device_State().render_states[D3DRS_DESTBLEND], DWORD(D3DBLEND_ONE));
    EXPECT_EQ(Device_State().render_states[D3DRS_ALPHABLENDENABLE], DWORD(TRUE));

    for (int src = 0; src < 4; ++src) {
        Word word(0xD401B);
        word.Set_Src_Blend_Func(src);
        Apply(word);
        const bool inverse = src == Word::SRC_INV_SRC_ALPHA;
        EXPECT_EQ(Device_State().render_states[D3DRS_ALPHAREF], inverse ? 0x9Fu : 0x60u) << src;
        EXPECT_EQ(Device_State().render_states[D3DRS_ALPHAFUNC],
                  DWORD(inverse ? D3DCMP_LESSEQUAL : D3DCMP_GREATEREQUAL));
    }
}

// FOG_WHITE sends white, 0xFFFFFF, as the fog colour whatever the scene colour is, but only while
// scene fog is on; with scene fog off, fog goes out disabled.
TEST_F(ShaderBitsApplyTest, WhiteFogOnlyWhereTheCardAllowsFog) {
    Word white;
    white.Set_Fog_Func(Word::FOG_WHITE);
    Start_Card("shader_cards.adapters", "Simulated Full Card");
    ShaderBitsClass::Set_Scene_Fog(true, 0);
    Apply(white);
    EXPECT_EQ(Device_State().render_states[D3DRS_FOGENABLE], DWORD(TRUE));
    EXPECT_EQ(Device_State().render_states[D3DRS_FOGCOLOR], 0xFFFFFFu);
    ShaderBitsClass::Set_Scene_Fog(false, 0);
    DX8Wrapper::Invalidate_State_Caches();
    Apply(white);
    EXPECT_EQ(Device_State().render_states[D3DRS_FOGENABLE], DWORD(FALSE));
}

// On this simulated card fog is sent disabled even when scene fog is on and the word asks for
// white fog.
TEST_F(ShaderBitsApplyTest, PowerVRCardSendsFogOff) {
    Start_Card("shader_cards.adapters", "Simulated Kyro");
    ShaderBitsClass::Set_Scene_Fog(true, 0);
    Word white;
    white.Set_Fog_Func(Word::FOG_WHITE);
    const std::multiset<Call> calls = Apply(white);
    EXPECT_EQ(calls.count(RS(D3DRS_FOGENABLE, FALSE)), 1u);
    EXPECT_EQ(calls.count(RS(D3DRS_FOGENABLE, TRUE)), 0u);
}

// The plain card lacks the optional operations, so inverse scale falls back to ADD and subtract
// leaves stage 1 disabled.
TEST_F(ShaderBitsApplyTest, CardWithoutOptionalOperationsUsesFallbacks) {
    Start_Card("shader_cards.adapters", "Simulated Plain Card");
    Word word(0x9441B);
    word.Set_Post_Detail_Color_Func(Word::DETAIL_COLOR_INV_SCALE);
    Apply(word);
    EXPECT_EQ(Device_State().stage_states[1][D3DTSS_COLOROP], DWORD(D3DTOP_ADD));
    word.Set_Post_Detail_Color_Func(Word::DETAIL_COLOR_SUB);
    Apply(word);
    EXPECT_EQ(Device_State().stage_states[1][D3DTSS_COLOROP], DWORD(D3DTOP_DISABLE));
}

// On this card a detail add moves the vertex colour modulate to stage 2, with stage 0 selecting
// the texture alone and no texture bound at stage 2. Those stage 2 calls go straight to the
// device, so the cache holds STATE_UNKNOWN there and the reapply flag is set.
TEST_F(ShaderBitsApplyTest, Voodoo3MovesTheVertexColourToStage2PastTheCache) {
    Start_Card("shader_cards.adapters", "Simulated Voodoo 3");
    Word word(0x9441B);
    word.Set_Post_Detail_Color_Func(Word::DETAIL_COLOR_ADD);
    const std::multiset<Call> calls = Apply(word);
    EXPECT_EQ(calls.count(TSS(2, D3DTSS_COLOROP, D3DTOP_MODULATE)), 1u);
    EXPECT_EQ(calls.count(TSS(2, D3DTSS_COLORARG1, D3DTA_CURRENT)), 1u);
    EXPECT_EQ(calls.count(TSS(2, D3DTSS_COLORARG2, D3DTA_DIFFUSE)), 1u);
    EXPECT_EQ(calls.count(TSS(2, D3DTSS_TEXCOORDINDEX, 0)), 1u);
    EXPECT_EQ(calls.count({"SetTexture", 2, 0, 0}), 1u);
    EXPECT_EQ(Device_State().stage_states[0][D3DTSS_COLOROP], DWORD(D3DTOP_SELECTARG1));
    EXPECT_EQ(Device_State().stage_states[0][D3DTSS_COLORARG1], D3DTA_TEXTURE);
    // Stage 2 went past the cache, and the next word is applied in full.
    EXPECT_EQ(DX8Wrapper::Get_DX8_Texture_Stage_State(2, D3DTSS_COLOROP),
              DX8Wrapper::STATE_UNKNOWN);
    EXPECT_TRUE(DX8Wrapper::Get_Shader_Reapply_Flag());
    // Again: sent again, directly.
    EXPECT_EQ(Apply(word).count(TSS(2, D3DTSS_COLOROP, D3DTOP_MODULATE)), 1u);
}

// Reversing culling makes the same default word send CCW instead of CW, and clearing the reversal
// sends CW again, even though the word itself never changed.
TEST_F(ShaderBitsApplyTest, CullReversalReappliesWithCounterClockwise) {
    Start_Card("shader_cards.adapters", "Simulated Full Card");
    Apply(ShaderBitsClass());
    ShaderBitsClass::Set_Cull_Reversed(true);
    EXPECT_TRUE(ShaderBitsClass::Is_Cull_Reversed());
    EXPECT_EQ(Apply(ShaderBitsClass()).count(RS(D3DRS_CULLMODE, D3DCULL_CCW)), 1u);
    ShaderBitsClass::Set_Cull_Reversed(false);
    EXPECT_EQ(Apply(ShaderBitsClass()).count(RS(D3DRS_CULLMODE, D3DCULL_CW)), 1u);
}

} // namespace
