#pragma once
// The engine's fixed-function render state packed into one 32-bit word: depth test and write,
// colour write, blending, fog, how stage 0 combines the texture with the vertex colour, specular,
// texturing, N-patches, alpha test, culling and a second "detail" stage. Apply_To_Device sends
// only the fields that changed since the last word it applied, through the state caches.

#include "d3d8/d3d8.h"

#include <cstdint>

class DeviceCapsClass;

class ShaderBitsClass {
public:
    static constexpr uint32_t DEFAULT_BITS = 0x8441B;

    // Field positions and widths.
    enum FieldType : int {
        DEPTH_COMPARE,
        DEPTH_WRITE,
        COLOR_WRITE,
        DST_BLEND,
        FOG,
        PRI_GRADIENT,
        SEC_GRADIENT,
        SRC_BLEND,
        TEXTURING,
        NPATCHES,
        ALPHA_TEST,
        CULLING,
        DETAIL_COLOR,
        DETAIL_ALPHA,
        FIELD_COUNT
    };

    // The depth tests, each one below its D3DCMPFUNC.
    enum DepthCompareType {
        DEPTH_COMPARE_NEVER,
        DEPTH_COMPARE_LESS,
        DEPTH_COMPARE_EQUAL,
        DEPTH_COMPARE_LEQUAL,
        DEPTH_COMPARE_GREATER,
        DEPTH_COMPARE_NOTEQUAL,
        DEPTH_COMPARE_GEQUAL,
        DEPTH_COMPARE_ALWAYS
    };
    enum DstBlendType {
        DST_ZERO,
        DST_ONE,
        DST_SRC_COLOR,
        DST_INV_SRC_COLOR,
        DST_SRC_ALPHA,
        DST_INV_SRC_ALPHA
    };
    enum SrcBlendType { SRC_ZERO, SRC_ONE, SRC_SRC_ALPHA, SRC_INV_SRC_ALPHA };
    enum FogType { FOG_OFF, FOG_SCENE, FOG_BLACK, FOG_WHITE };
    enum GradientType {
        GRADIENT_DISABLE,
        GRADIENT_MODULATE,
        GRADIENT_ADD,
        GRADIENT_BUMPENVMAP,
        GRADIENT_BUMPENVMAP_LUMINANCE,
        GRADIENT_MODULATE2X
    };
    enum DetailColorType {
        DETAIL_COLOR_DISABLE,
        DETAIL_COLOR_DETAIL,
        DETAIL_COLOR_SCALE,
        DETAIL_COLOR_INV_SCALE,
        DETAIL_COLOR_ADD,
        DETAIL_COLOR_SUB,
        DETAIL_COLOR_SUBR,
        DETAIL_COLOR_BLEND,
        DETAIL_COLOR_DETAIL_BLEND,
        DETAIL_COLOR_ADD_SIGNED,
        DETAIL_COLOR_ADD_SIGNED_2X,
        DETAIL_COLOR_SCALE_2X,
        DETAIL_COLOR_MOD_ALPHA_ADD_COLOR
    };
    enum DetailAlphaType {
        DETAIL_ALPHA_DISABLE,
        DETAIL_ALPHA_DETAIL,
        DETAIL_ALPHA_SCALE,
        DETAIL_ALPHA_INV_SCALE
    };
    enum BlendClassType {
        BLEND_OPAQUE,
        BLEND_ALPHA_TEST,
        BLEND_ADDITIVE,
        BLEND_SOFT_ADDITIVE,
        BLEND_OTHER
    };

    constexpr ShaderBitsClass() : Bits(DEFAULT_BITS) {}
    constexpr explicit ShaderBitsClass(uint32_t bits) : Bits(bits) {}
    constexpr uint32_t Get_Bits() const { return Bits; }
    constexpr bool operator==(const ShaderBitsClass& other) const { return Bits == other.Bits; }

    // The bits a field occupies within the word.
    static constexpr uint32_t Field_Mask(FieldType field) {
        return ((1u << FIELDS[field].Width) - 1u) << FIELDS[field].Shift;
    }
    constexpr uint32_t Get_Field(FieldType field) const {
        return (Bits & Field_Mask(field)) >> FIELDS[field].Shift;
    }
    constexpr void Set_Field(FieldType field, uint32_t value) {
        Bits = (Bits & ~Field_Mask(field)) | ((value << FIELDS[field].Shift) & Field_Mask(field));
    }

    int Get_Depth_Compare() const { return int(Get_Field(DEPTH_COMPARE)); }
    int Get_Depth_Mask() const { return int(Get_Field(DEPTH_WRITE)); }
    int Get_Color_Mask() const { return int(Get_Field(COLOR_WRITE)); }
    int Get_Dst_Blend_Func() const { return int(Get_Field(DST_BLEND)); }
    int Get_Fog_Func() const { return int(Get_Field(FOG)); }
    int Get_Primary_Gradient() const { return int(Get_Field(PRI_GRADIENT)); }
    int Get_Secondary_Gradient() const { return int(Get_Field(SEC_GRADIENT)); }
    int Get_Src_Blend_Func() const { return int(Get_Field(SRC_BLEND)); }
    int Get_Texturing() const { return int(Get_Field(TEXTURING)); }
    int Get_NPatch_Enable() const { return int(Get_Field(NPATCHES)); }
    int Get_Alpha_Test() const { return int(Get_Field(ALPHA_TEST)); }
    int Get_Cull_Mode() const { return int(Get_Field(CULLING)); }
    int Get_Post_Detail_Color_Func() const { return int(Get_Field(DETAIL_COLOR)); }
    int Get_Post_Detail_Alpha_Func() const { return int(Get_Field(DETAIL_ALPHA)); }
    void Set_Depth_Compare(int value) { Set_Field(DEPTH_COMPARE, uint32_t(value)); }
    void Set_Depth_Mask(int value) { Set_Field(DEPTH_WRITE, uint32_t(value)); }
    void Set_Color_Mask(int value) { Set_Field(COLOR_WRITE, uint32_t(value)); }
    void Set_Dst_Blend_Func(int value) { Set_Field(DST_BLEND, uint32_t(value)); }
    void Set_Fog_Func(int value) { Set_Field(FOG, uint32_t(value)); }
    void Set_Primary_Gradient(int value) { Set_Field(PRI_GRADIENT, uint32_t(value)); }
    void Set_Secondary_Gradient(int value) { Set_Field(SEC_GRADIENT, uint32_t(value)); }
    void Set_Src_Blend_Func(int value) { Set_Field(SRC_BLEND, uint32_t(value)); }
    void Set_Texturing(int value) { Set_Field(TEXTURING, uint32_t(value)); }
    void Set_NPatch_Enable(int value) { Set_Field(NPATCHES, uint32_t(value)); }
    void Set_Alpha_Test(int value) { Set_Field(ALPHA_TEST, uint32_t(value)); }
    void Set_Cull_Mode(int value) { Set_Field(CULLING, uint32_t(value)); }
    void Set_Post_Detail_Color_Func(int value) { Set_Field(DETAIL_COLOR, uint32_t(value)); }
    void Set_Post_Detail_Alpha_Func(int value) { Set_Field(DETAIL_ALPHA, uint32_t(value)); }

    // Sends the fields that changed since the last applied word (all of them after a re-apply
    // request) as render and texture-stage states.
    void Apply_To_Device() const;

    // Attribute bit 0 turns the word into alpha blending without depth write.
    void Apply_Material_Alpha_Flag(uint32_t attributes);
    // Picks the fog field that suits the blend pair (the label is not used).
    void Match_Fog_To_Blend(const char* label = nullptr);
    BlendClassType Classify_Blend() const;
    int Get_Sort_Priority() const;

    // The global cull mode that culling words use; a change re-applies the next word in full.
    static void Set_Cull_Reversed(bool reversed);
    static bool Is_Cull_Reversed() { return CullMode == D3DCULL_CCW; }
    // The scene's fog switch and colour (0x00RRGGBB).
    static void Set_Scene_Fog(bool enabled, DWORD colour);
    // The engine's N-patch level (1 to 8) sent while a word has N-patches on.
    static void Set_NPatch_Level(int level) { NPatchLevel = level; }
    static int Get_NPatch_Level() { return NPatchLevel; }
    // The word applied last (0 at start).
    static uint32_t Get_Last_Applied() { return LastApplied; }
    static void Reset_Applier();

    // The 22 preset words.
    static const ShaderBitsClass Preset_Opaque;
    static const ShaderBitsClass Preset_Opaque_Solid;
    static const ShaderBitsClass Preset_Opaque_Sprite;
    static const ShaderBitsClass Preset_Opaque_Sprite_No_Depth_Test;
    static const ShaderBitsClass Preset_Alpha_Test;
    static const ShaderBitsClass Preset_Alpha_Test_No_Depth_Test;
    static const ShaderBitsClass Preset_Additive;
    static const ShaderBitsClass Preset_Additive_Solid;
    static const ShaderBitsClass Preset_Additive_Sprite;
    static const ShaderBitsClass Preset_Additive_Sprite_No_Depth_Test;
    static const ShaderBitsClass Preset_Bump_Additive;
    static const ShaderBitsClass Preset_Alpha;
    static const ShaderBitsClass Preset_Alpha_Solid;
    static const ShaderBitsClass Preset_Alpha_Sprite;
    static const ShaderBitsClass Preset_Alpha_Sprite_No_Depth_Test;
    static const ShaderBitsClass Preset_Alpha_Test_Blend;
    static const ShaderBitsClass Preset_Alpha_Test_Blend_No_Depth_Test;
    static const ShaderBitsClass Preset_Soft_Additive_Sprite;
    static const ShaderBitsClass Preset_Soft_Additive_Sprite_No_Depth_Test;
    static const ShaderBitsClass Preset_Multiply;
    static const ShaderBitsClass Preset_Multiply_Sprite;
    static const ShaderBitsClass Preset_Multiply_Sprite_No_Depth_Test;

    // The six values of one texture stage.
    struct StageValues {
        DWORD ColorOp, ColorArg1, ColorArg2, AlphaOp, AlphaArg1, AlphaArg2;
        bool operator==(const StageValues&) const = default;
    };
    // Stage 0 and stage 1 of a word on a card with the given texture-operation caps
    // (D3DTEXOPCAPS_) and modulate-alpha-add-colour flag.
    static StageValues Stage0_Values(ShaderBitsClass word, DWORD texop_caps);
    static StageValues Stage1_Values(ShaderBitsClass word, DWORD texop_caps,
                                     bool mod_alpha_add_color);

private:
    struct FieldPlace {
        int Shift;
        int Width;
    };
    static constexpr FieldPlace FIELDS[FIELD_COUNT] = {{0, 3},  {3, 1},  {4, 1},  {5, 3},  {8, 2},
                                                       {10, 3}, {13, 1}, {14, 2}, {16, 1}, {17, 1},
                                                       {18, 1}, {19, 1}, {20, 4}, {24, 3}};

    void Apply_Blend() const;
    void Apply_Fog() const;
    void Apply_Stages(uint32_t changed, const DeviceCapsClass* caps) const;
    void Apply_Rest(uint32_t changed) const;

    uint32_t Bits;

    static uint32_t LastApplied;
    static D3DCULL CullMode;
    static bool SceneFogEnabled;
    static DWORD SceneFogColor;
    static int NPatchLevel;
};
