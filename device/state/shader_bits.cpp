/*
 * Turns a packed shader word into Direct3D 8 render and texture-stage states, sending only the
 * field groups whose bits differ from the word applied last. Apply_To_Device XORs the word against
 * the shared LastApplied and then hands blend, fog, the two texture stages and the remaining
 * depth, cull, specular and N-patch states each to its own helper. Stage0_Values and Stage1_Values
 * pick texture operations from the word and the card's texture-op caps, falling back to simpler
 * operations, and Apply_Stages reworks them on the voodoo3 path. Static scene settings (cull
 * direction, fog, N-patch level) sit beside LastApplied and are read by every word.
 */
#include "device/state/shader_bits.h"

#include "bytes/byte_order.h"
#include "device/caps/device_caps.h"
#include "device/caps/device_caps_tables.h"
#include "device/wrapper/dx8_wrapper.h"

namespace {

// The chip index of the Voodoo 3 in the 3Dfx chip table.
constexpr int CHIP_3DFX_VOODOO3 = 2;

// Blend factors by source and destination index; ZERO for indices outside the tables.
constexpr D3DBLEND SRC_BLENDS[4] = {D3DBLEND_ZERO, D3DBLEND_ONE, D3DBLEND_SRCALPHA,
                                    D3DBLEND_INVSRCALPHA};
constexpr D3DBLEND DST_BLENDS[6] = {D3DBLEND_ZERO,        D3DBLEND_ONE,      D3DBLEND_SRCCOLOR,
                                    D3DBLEND_INVSRCCOLOR, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA};

// The source field is two bits wide, so every value 0 to 3 finds an entry and the guard never
// triggers for a word's own field.
D3DBLEND Src_Blend(int index) {
    return index >= 0 && index < 4 ? SRC_BLENDS[index] : D3DBLEND_ZERO;
}

// The destination field is three bits wide: values 6 and 7 fall outside the table and map to ZERO,
// so Apply_Blend and Classify_Blend treat them as a ZERO destination.
D3DBLEND Dst_Blend(int index) {
    return index >= 0 && index < 6 ? DST_BLENDS[index] : D3DBLEND_ZERO;
}

// n must be 0 to 31, because shifting 1u by 32 or more is undefined.
constexpr uint32_t Bit(int n) {
    return 1u << n;
}

// The blend group covers COLOR_WRITE (bit 4), DST_BLEND (bits 5-7), SRC_BLEND (bits 14-15) and
// ALPHA_TEST (bit 18), which are all the fields Apply_Blend reads.
constexpr uint32_t BLEND_BITS = 0xF0 | Bit(14) | Bit(15) | Bit(18);
// FOG occupies bits 8-9.
constexpr uint32_t FOG_BITS = Bit(8) | Bit(9);
// Stage 0 depends on PRI_GRADIENT (bits 10-12) and TEXTURING (bit 16).
constexpr uint32_t STAGE0_BITS = Bit(10) | Bit(11) | Bit(12) | Bit(16);
// Stage 1 depends on DETAIL_COLOR and DETAIL_ALPHA (bits 20-26). Bit 16 is in both groups, because
// turning texturing off changes stage 0 and also disables stage 1.
constexpr uint32_t STAGE1_BITS = Bit(16) | 0x07F00000;

bool Has(DWORD caps, DWORD flag) {
    return (caps & flag) != 0;
}

// Sends colour before alpha through the wrapper's cached setter, not the Direct one used for stage
// 2.
void Send_Stage(int stage, const ShaderBitsClass::StageValues& values) {
    DX8Wrapper::Set_DX8_Texture_Stage_State(stage, D3DTSS_COLOROP, values.ColorOp);
    DX8Wrapper::Set_DX8_Texture_Stage_State(stage, D3DTSS_COLORARG1, values.ColorArg1);
    DX8Wrapper::Set_DX8_Texture_Stage_State(stage, D3DTSS_COLORARG2, values.ColorArg2);
    DX8Wrapper::Set_DX8_Texture_Stage_State(stage, D3DTSS_ALPHAOP, values.AlphaOp);
    DX8Wrapper::Set_DX8_Texture_Stage_State(stage, D3DTSS_ALPHAARG1, values.AlphaArg1);
    DX8Wrapper::Set_DX8_Texture_Stage_State(stage, D3DTSS_ALPHAARG2, values.AlphaArg2);
}

// Stage 2 of the Voodoo 3 path, set on the device directly (past the cache).
void Send_Voodoo_Stage2(DWORD color_op, DWORD alpha_op, DWORD arg1, DWORD arg2) {
    // Colour and alpha share the same op and the same two arguments. Coordinate set 0 and a
    // cleared texture leave stage 2 working only on its CURRENT and DIFFUSE arguments.
    DX8Wrapper::Set_DX8_Texture_Stage_State_Direct(2, D3DTSS_COLOROP, color_op);
    DX8Wrapper::Set_DX8_Texture_Stage_State_Direct(2, D3DTSS_COLORARG1, arg1);
    DX8Wrapper::Set_DX8_Texture_Stage_State_Direct(2, D3DTSS_COLORARG2, arg2);
    DX8Wrapper::Set_DX8_Texture_Stage_State_Direct(2, D3DTSS_ALPHAOP, alpha_op);
    DX8Wrapper::Set_DX8_Texture_Stage_State_Direct(2, D3DTSS_ALPHAARG1, arg1);
    DX8Wrapper::Set_DX8_Texture_Stage_State_Direct(2, D3DTSS_ALPHAARG2, arg2);
    DX8Wrapper::Set_DX8_Texture_Stage_State_Direct(2, D3DTSS_TEXCOORDINDEX, 0);
    DX8Wrapper::Clear_Stage_Texture_Direct(2);
}

} // namespace

// Shared by every word. LastApplied starts at 0, so the first Apply_To_Device sends only the
// groups whose bits are nonzero, unless a re-apply was requested.
uint32_t ShaderBitsClass::LastApplied = 0;
D3DCULL ShaderBitsClass::CullMode = D3DCULL_CW;
bool ShaderBitsClass::SceneFogEnabled = false;
DWORD ShaderBitsClass::SceneFogColor = 0;
int ShaderBitsClass::NPatchLevel = 1;

// Each preset is a word read through FIELDS. For example, 0x9441B is DEFAULT_BITS (depth LEQUAL
// with write, colour write, src ONE, dst ZERO, modulate, culling) plus bit 16 for texturing.
const ShaderBitsClass ShaderBitsClass::Preset_Opaque(0x9441B);
const ShaderBitsClass ShaderBitsClass::Preset_Opaque_Solid(DEFAULT_BITS);
const ShaderBitsClass ShaderBitsClass::Preset_Opaque_Sprite(0x94013);
const ShaderBitsClass ShaderBitsClass::Preset_Opaque_Sprite_No_Depth_Test(0x94017);
const ShaderBitsClass ShaderBitsClass::Preset_Alpha_Test(0xD401B);
const ShaderBitsClass ShaderBitsClass::Preset_Alpha_Test_No_Depth_Test(0xD4017);
const ShaderBitsClass ShaderBitsClass::Preset_Additive(0x94433);
const ShaderBitsClass ShaderBitsClass::Preset_Additive_Solid(0x84433);
const ShaderBitsClass ShaderBitsClass::Preset_Additive_Sprite(0x94033);
const ShaderBitsClass ShaderBitsClass::Preset_Additive_Sprite_No_Depth_Test(0x94037);
const ShaderBitsClass ShaderBitsClass::Preset_Bump_Additive(0x494C33);
const ShaderBitsClass ShaderBitsClass::Preset_Alpha(0x984B3);
const ShaderBitsClass ShaderBitsClass::Preset_Alpha_Solid(0x884B3);
const ShaderBitsClass ShaderBitsClass::Preset_Alpha_Sprite(0x980B3);
const ShaderBitsClass ShaderBitsClass::Preset_Alpha_Sprite_No_Depth_Test(0x980B7);
const ShaderBitsClass ShaderBitsClass::Preset_Alpha_Test_Blend(0xD80BB);
const ShaderBitsClass ShaderBitsClass::Preset_Alpha_Test_Blend_No_Depth_Test(0xD80B7);
const ShaderBitsClass ShaderBitsClass::Preset_Soft_Additive_Sprite(0x94073);
const ShaderBitsClass ShaderBitsClass::Preset_Soft_Additive_Sprite_No_Depth_Test(0x94077);
const ShaderBitsClass ShaderBitsClass::Preset_Multiply(0x90453);
const ShaderBitsClass ShaderBitsClass::Preset_Multiply_Sprite(0x90053);
const ShaderBitsClass ShaderBitsClass::Preset_Multiply_Sprite_No_Depth_Test(0x90057);

// Only the global direction changes here. The re-apply request makes the next Apply_To_Device send
// every state, D3DRS_CULLMODE included, even when that word's bits equal LastApplied.
void ShaderBitsClass::Set_Cull_Reversed(bool reversed) {
    CullMode = reversed ? D3DCULL_CCW : D3DCULL_CW;
    DX8Wrapper::Request_Shader_Reapply();
}

// The alpha byte is masked off. No re-apply is requested, so the new colour and switch reach the
// device only when a later word's fog bits change or a re-apply happens.
void ShaderBitsClass::Set_Scene_Fog(bool enabled, DWORD colour) {
    SceneFogEnabled = enabled;
    SceneFogColor = colour & 0xFFFFFF;
}

// Restores the initial statics without requesting a re-apply, so the next word is compared against
// 0 and sends only the groups with nonzero bits.
void ShaderBitsClass::Reset_Applier() {
    LastApplied = 0;
    CullMode = D3DCULL_CW;
    SceneFogEnabled = false;
    SceneFogColor = 0;
    NPatchLevel = 1;
}

void ShaderBitsClass::Apply_Material_Alpha_Flag(uint32_t attributes) {
    // Clearing 0x4048 and setting 0x80A0 gives depth write 0, DST_BLEND 5 (bit 6 cleared, bits 5
    // and 7 set: 101, INV_SRC_ALPHA) and SRC_BLEND 2 (bit 14 cleared, bit 15 set: SRC_ALPHA),
    // whatever they were before. All other fields stay.
    if ((attributes & 1) != 0) {
        Bits = (Bits & ~0x4048u) | 0x80A0u;
    }
}

// Opaque and ordinary alpha blends take the scene fog colour. ONE/ONE and ONE/INVSRCCOLOR fog
// toward black, so a fully fogged pixel adds nothing to the destination. ZERO/SRCCOLOR fogs toward
// white, so a fully fogged pixel multiplies the destination by one. Any other pair leaves the fog
// field unchanged.
void ShaderBitsClass::Match_Fog_To_Blend(const char* /*label*/) {
    const D3DBLEND src = Src_Blend(Get_Src_Blend_Func());
    const D3DBLEND dst = Dst_Blend(Get_Dst_Blend_Func());
    if ((src == D3DBLEND_ONE && dst == D3DBLEND_ZERO) ||
        (src == D3DBLEND_SRCALPHA && dst == D3DBLEND_INVSRCALPHA) ||
        (src == D3DBLEND_INVSRCALPHA && dst == D3DBLEND_SRCALPHA)) {
        Set_Fog_Func(FOG_SCENE);
    } else if (src == D3DBLEND_ONE && (dst == D3DBLEND_ONE || dst == D3DBLEND_INVSRCCOLOR)) {
        Set_Fog_Func(FOG_BLACK);
    } else if (src == D3DBLEND_ZERO && dst == D3DBLEND_SRCCOLOR) {
        Set_Fog_Func(FOG_WHITE);
    }
}

ShaderBitsClass::BlendClassType ShaderBitsClass::Classify_Blend() const {
    const D3DBLEND src = Src_Blend(Get_Src_Blend_Func());
    const D3DBLEND dst = Dst_Blend(Get_Dst_Blend_Func());
    const bool alpha_test = Get_Alpha_Test() != 0;
    // Any ZERO destination counts as opaque, or as alpha test when bit 18 is set, whatever the
    // source factor.
    if (dst == D3DBLEND_ZERO) {
        return alpha_test ? BLEND_ALPHA_TEST : BLEND_OPAQUE;
    }
    // Preset_Alpha_Test_Blend (0xD80BB) has alpha test, src 2 and dst 5, so it classifies as
    // BLEND_ALPHA_TEST. Preset_Alpha (0x984B3) has the same pair without bit 18, so it falls
    // through to BLEND_OTHER.
    if (alpha_test && src == D3DBLEND_SRCALPHA && dst == D3DBLEND_INVSRCALPHA) {
        return BLEND_ALPHA_TEST;
    }
    if (src == D3DBLEND_ONE && dst == D3DBLEND_ONE) {
        return BLEND_ADDITIVE;
    }
    if (src == D3DBLEND_ONE && dst == D3DBLEND_INVSRCCOLOR) {
        return BLEND_SOFT_ADDITIVE;
    }
    return BLEND_OTHER;
}

// Opaque and alpha-test words return 0, additive 10, soft additive 15 and every other blend 20. So
// Preset_Alpha gives 20 and Preset_Alpha_Test_Blend gives 0.
int ShaderBitsClass::Get_Sort_Priority() const {
    switch (Classify_Blend()) {
    case BLEND_ADDITIVE:
        return 10;
    case BLEND_SOFT_ADDITIVE:
        return 15;
    case BLEND_OTHER:
        return 20;
    default:
        return 0;
    }
}

ShaderBitsClass::StageValues ShaderBitsClass::Stage0_Values(ShaderBitsClass word,
                                                            DWORD texop_caps) {
    const int gradient = word.Get_Primary_Gradient();
    // With texturing off, stage 0 is either disabled (gradient DISABLE) or passes the vertex
    // colour through as ARG2. texop_caps of 0 makes ADD and MODULATE2X fall back to MODULATE and
    // makes bump mapping fall back to vertex colour only.
    if (word.Get_Texturing() == 0) {
        if (gradient == GRADIENT_DISABLE) {
            return {D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT,
                    D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT};
        }
        return {D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE,
                D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE};
    }
    const StageValues modulate = {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE,
                                  D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE};
    const StageValues diffuse = {D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_DIFFUSE,
                                 D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_DIFFUSE};
    // values starts as modulate, so the ADD and MODULATE2X cases only replace the colour op while
    // alpha keeps modulating.
    StageValues values = modulate;
    switch (gradient) {
    case GRADIENT_DISABLE:
        return {D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT,
                D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT};
    case GRADIENT_ADD:
        values.ColorOp = Has(texop_caps, D3DTEXOPCAPS_ADD) ? D3DTOP_ADD : D3DTOP_MODULATE;
        return values;
    case GRADIENT_BUMPENVMAP:
        // Without the bump cap the texture is dropped and only the vertex colour remains. With the
        // cap, this stage's alpha op is disabled.
        if (!Has(texop_caps, D3DTEXOPCAPS_BUMPENVMAP)) {
            return diffuse;
        }
        return {D3DTOP_BUMPENVMAP, D3DTA_TEXTURE, D3DTA_DIFFUSE,
                D3DTOP_DISABLE,    D3DTA_TEXTURE, D3DTA_CURRENT};
    case GRADIENT_BUMPENVMAP_LUMINANCE:
        if (!Has(texop_caps, D3DTEXOPCAPS_BUMPENVMAPLUMINANCE)) {
            return diffuse;
        }
        return {D3DTOP_BUMPENVMAPLUMINANCE,
                D3DTA_TEXTURE,
                D3DTA_DIFFUSE,
                D3DTOP_DISABLE,
                D3DTA_TEXTURE,
                D3DTA_CURRENT};
    case GRADIENT_MODULATE2X:
        values.ColorOp =
            Has(texop_caps, D3DTEXOPCAPS_MODULATE2X) ? D3DTOP_MODULATE2X : D3DTOP_MODULATE;
        return values;
    default: // modulate, and the unused values 6 and 7
        return modulate;
    }
}

ShaderBitsClass::StageValues ShaderBitsClass::Stage1_Values(ShaderBitsClass word, DWORD texop_caps,
                                                            bool mod_alpha_add_color) {
    // Stage 1 combines its texture with CURRENT (stage 0's result) and is fully disabled with
    // texturing off. pick yields op when the cap bit is set and otherwise its fallback, which is
    // DISABLE by default. So with texop_caps 0 every detail function ends up disabled, except
    // MOD_ALPHA_ADD_COLOR when its flag is set.
    StageValues values = {D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT,
                          D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT};
    if (word.Get_Texturing() == 0) {
        return values;
    }
    auto pick = [&](DWORD cap, D3DTEXTUREOP op, D3DTEXTUREOP otherwise = D3DTOP_DISABLE) {
        return Has(texop_caps, cap) ? op : otherwise;
    };
    const D3DTEXTUREOP add = pick(D3DTEXOPCAPS_ADD, D3DTOP_ADD);
    switch (word.Get_Post_Detail_Color_Func()) {
    case DETAIL_COLOR_DETAIL:
        values.ColorOp = pick(D3DTEXOPCAPS_SELECTARG1, D3DTOP_SELECTARG1);
        break;
    case DETAIL_COLOR_SCALE:
        values.ColorOp = pick(D3DTEXOPCAPS_MODULATE, D3DTOP_MODULATE);
        break;
    case DETAIL_COLOR_INV_SCALE:
        // Fallback chain: ADDSMOOTH, else ADD, else DISABLE.
        values.ColorOp = pick(D3DTEXOPCAPS_ADDSMOOTH, D3DTOP_ADDSMOOTH, add);
        break;
    case DETAIL_COLOR_ADD:
        values.ColorOp = add;
        break;
    case DETAIL_COLOR_SUB:
        values.ColorOp = pick(D3DTEXOPCAPS_SUBTRACT, D3DTOP_SUBTRACT);
        break;
    case DETAIL_COLOR_SUBR:
        values.ColorOp = pick(D3DTEXOPCAPS_SUBTRACT, D3DTOP_SUBTRACT);
        // The arguments are swapped so that the result is CURRENT minus the texture.
        values.ColorArg1 = D3DTA_CURRENT;
        values.ColorArg2 = D3DTA_TEXTURE;
        break;
    case DETAIL_COLOR_BLEND:
        values.ColorOp = pick(D3DTEXOPCAPS_BLENDTEXTUREALPHA, D3DTOP_BLENDTEXTUREALPHA);
        break;
    case DETAIL_COLOR_DETAIL_BLEND:
        values.ColorOp = pick(D3DTEXOPCAPS_BLENDCURRENTALPHA, D3DTOP_BLENDCURRENTALPHA);
        break;
    case DETAIL_COLOR_ADD_SIGNED:
        values.ColorOp = pick(D3DTEXOPCAPS_ADDSIGNED, D3DTOP_ADDSIGNED, add);
        break;
    case DETAIL_COLOR_ADD_SIGNED_2X:
        // Fallback chain: ADDSIGNED2X, then ADDSIGNED, then ADD, then DISABLE.
        values.ColorOp = pick(D3DTEXOPCAPS_ADDSIGNED2X, D3DTOP_ADDSIGNED2X,
                              pick(D3DTEXOPCAPS_ADDSIGNED, D3DTOP_ADDSIGNED, add));
        break;
    case DETAIL_COLOR_SCALE_2X:
        values.ColorOp = pick(D3DTEXOPCAPS_MODULATE2X, D3DTOP_MODULATE2X,
                              pick(D3DTEXOPCAPS_MODULATE, D3DTOP_MODULATE));
        break;
    case DETAIL_COLOR_MOD_ALPHA_ADD_COLOR:
        // This op is chosen by the separate caps flag rather than by texop_caps.
        if (mod_alpha_add_color) {
            values.ColorOp = D3DTOP_MODULATEALPHA_ADDCOLOR;
            values.ColorArg1 = D3DTA_CURRENT;
            values.ColorArg2 = D3DTA_TEXTURE;
        } else {
            values.ColorOp = add;
        }
        break;
    // DISABLE and the unused values 13 to 15 of the 4-bit field leave colour disabled.
    default:
        break;
    }
    switch (word.Get_Post_Detail_Alpha_Func()) {
    case DETAIL_ALPHA_DETAIL:
        values.AlphaOp = pick(D3DTEXOPCAPS_SELECTARG1, D3DTOP_SELECTARG1);
        break;
    case DETAIL_ALPHA_SCALE:
        values.AlphaOp = pick(D3DTEXOPCAPS_MODULATE, D3DTOP_MODULATE);
        break;
    case DETAIL_ALPHA_INV_SCALE:
        values.AlphaOp = pick(D3DTEXOPCAPS_ADDSMOOTH, D3DTOP_ADDSMOOTH);
        break;
    // DISABLE and the unused values 4 to 7 of the 3-bit field leave alpha disabled.
    default:
        break;
    }
    // A disabled colour operation must not be followed by an enabled alpha operation.
    if (values.ColorOp == D3DTOP_DISABLE && values.AlphaOp != D3DTOP_DISABLE) {
        values.ColorOp = D3DTOP_SELECTARG2;
        values.ColorArg2 = D3DTA_CURRENT;
    } else if (values.ColorOp != D3DTOP_DISABLE && values.AlphaOp == D3DTOP_DISABLE) {
        // An enabled colour op with disabled alpha passes the incoming alpha through, so the two
        // ops end up both enabled or both disabled. For example, DETAIL_COLOR_SCALE with
        // DETAIL_ALPHA_DISABLE gives colour MODULATE and alpha SELECTARG2 of CURRENT.
        values.AlphaOp = D3DTOP_SELECTARG2;
        values.AlphaArg2 = D3DTA_CURRENT;
    }
    return values;
}

void ShaderBitsClass::Apply_To_Device() const {
    // The XOR marks fields that differ from the word sent last. Going from DEFAULT_BITS 0x8441B to
    // Preset_Opaque 0x9441B flips only bit 16, so only the two stages are re-sent. The re-apply
    // flag marks all 32 bits.
    uint32_t changed = Bits ^ LastApplied;
    if (DX8Wrapper::Get_Shader_Reapply_Flag()) {
        changed = 0xFFFFFFFF;
    }
    if (changed == 0) {
        return;
    }
    // The flag is cleared and LastApplied is set before any state goes out. A re-apply requested
    // inside Apply_Stages therefore survives and forces the next call to send everything.
    DX8Wrapper::Clear_Shader_Reapply_Flag();
    LastApplied = Bits;
    // caps may be null; fog is then switched off and both stages get texop_caps 0.
    const DeviceCapsClass* caps = DX8Wrapper::Peek_Current_Caps();

    // Each group clears its bits from changed, so Apply_Rest runs only when depth, depth write,
    // specular, N-patch or culling bits, or the unused high bits, remain.
    if ((changed & BLEND_BITS) != 0) {
        Apply_Blend();
        changed &= ~BLEND_BITS;
    }
    if ((changed & FOG_BITS) != 0) {
        // The device's fog stays off unless the card supports fog and scene fog is on, whatever
        // the word's fog field says.
        if (caps != nullptr && caps->Support_Fog() && SceneFogEnabled) {
            Apply_Fog();
        } else {
            DX8Wrapper::Set_DX8_Render_State(D3DRS_FOGENABLE, FALSE);
        }
        changed &= ~FOG_BITS;
    }
    if ((changed & (STAGE0_BITS | STAGE1_BITS)) != 0) {
        Apply_Stages(changed, caps);
        changed &= ~(STAGE0_BITS | STAGE1_BITS);
    }
    if (changed != 0) {
        Apply_Rest(changed);
    }
}

void ShaderBitsClass::Apply_Blend() const {
    D3DBLEND src = Src_Blend(Get_Src_Blend_Func());
    D3DBLEND dst = Dst_Blend(Get_Dst_Blend_Func());
    // With colour write off the pair becomes ZERO/ONE, which keeps the destination colour.
    // ONE/ZERO is plain replacement, so in that case blending is switched off instead of sending
    // factors.
    if (Get_Color_Mask() == 0) {
        src = D3DBLEND_ZERO;
        dst = D3DBLEND_ONE;
    }
    if (src == D3DBLEND_ONE && dst == D3DBLEND_ZERO) {
        DX8Wrapper::Set_DX8_Render_State(D3DRS_ALPHABLENDENABLE, FALSE);
    } else {
        DX8Wrapper::Set_DX8_Render_State(D3DRS_SRCBLEND, src);
        DX8Wrapper::Set_DX8_Render_State(D3DRS_DESTBLEND, dst);
        DX8Wrapper::Set_DX8_Render_State(D3DRS_ALPHABLENDENABLE, TRUE);
    }
    if (Get_Alpha_Test() != 0) {
        // With INVSRCALPHA as the source the visible pixels are the low-alpha ones, so the test is
        // mirrored: it passes alpha at most 0x9F (255 - 0x60) instead of at least 0x60.
        if (src == D3DBLEND_INVSRCALPHA) {
            DX8Wrapper::Set_DX8_Render_State(D3DRS_ALPHAREF, 0x9F);
            DX8Wrapper::Set_DX8_Render_State(D3DRS_ALPHAFUNC, D3DCMP_LESSEQUAL);
        } else {
            DX8Wrapper::Set_DX8_Render_State(D3DRS_ALPHAREF, 0x60);
            DX8Wrapper::Set_DX8_Render_State(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        }
        DX8Wrapper::Set_DX8_Render_State(D3DRS_ALPHATESTENABLE, TRUE);
    } else {
        DX8Wrapper::Set_DX8_Render_State(D3DRS_ALPHATESTENABLE, FALSE);
    }
}

void ShaderBitsClass::Apply_Fog() const {
    DWORD colour = 0;
    // Called only while scene fog is on and supported. FOG_WHITE, the last value of the 2-bit
    // field, takes the default branch and fogs toward 0xFFFFFF.
    switch (Get_Fog_Func()) {
    case FOG_OFF:
        DX8Wrapper::Set_DX8_Render_State(D3DRS_FOGENABLE, FALSE);
        return;
    case FOG_SCENE:
        colour = SceneFogColor;
        break;
    case FOG_BLACK:
        colour = 0;
        break;
    default:
        colour = 0xFFFFFF;
        break;
    }
    DX8Wrapper::Set_DX8_Render_State(D3DRS_FOGENABLE, TRUE);
    DX8Wrapper::Set_DX8_Render_State(D3DRS_FOGCOLOR, colour);
}

void ShaderBitsClass::Apply_Stages(uint32_t changed, const DeviceCapsClass* caps) const {
    const DWORD texop_caps = caps != nullptr ? caps->Get_DX8_Caps().TextureOpCaps : 0;
    const bool voodoo3 = caps != nullptr && caps->Get_Vendor_Index() == VENDOR_3DFX &&
                         caps->Get_Chip() == CHIP_3DFX_VOODOO3;
    StageValues stage0 = Stage0_Values(*this, texop_caps);
    StageValues stage1 =
        Stage1_Values(*this, texop_caps, caps != nullptr && caps->Support_ModAlphaAddClr());
    // On the voodoo3 path a change to either stage's bits re-sends both stages, because stage 2 is
    // built from both. Elsewhere each stage is sent only when its own bits changed.
    const bool stage0_changed =
        (changed & (voodoo3 ? (STAGE0_BITS | STAGE1_BITS) : STAGE0_BITS)) != 0;
    const bool stage1_changed =
        (changed & (voodoo3 ? (STAGE0_BITS | STAGE1_BITS) : STAGE1_BITS)) != 0;

    bool moved_behind_detail = false;
    if (stage0_changed) {
        // A used stage 1 implies texturing is on, because Stage1_Values disables both ops
        // otherwise.
        const bool stage1_used =
            stage1.ColorOp != D3DTOP_DISABLE || stage1.AlphaOp != D3DTOP_DISABLE;
        if (voodoo3 && stage0.ColorArg2 == D3DTA_DIFFUSE && stage1_used) {
            // The card has no third stage after the detail stage: the vertex colour combination
            // moves to stage 2.
            const DWORD a = Get_Texturing() != 0 ? D3DTA_TEXTURE : D3DTA_CURRENT;
            // A stage 0 that only selects the vertex colour (the bump fallback) is dropped, and
            // stage 1 reads DIFFUSE instead of CURRENT as its second argument.
            if (stage0.ColorOp == D3DTOP_SELECTARG1 && stage0.ColorArg1 == D3DTA_DIFFUSE) {
                stage0.ColorOp = D3DTOP_DISABLE;
                stage0.AlphaOp = D3DTOP_DISABLE;
                stage1.ColorArg2 = D3DTA_DIFFUSE;
                stage1.AlphaArg2 = D3DTA_DIFFUSE;
            } else {
                // Stage 2 applies stage 0's own ops to CURRENT and DIFFUSE, stage 0 only selects
                // the texture, and stage 1's detail result sits between them. The re-apply request
                // makes the next word re-send every stage, including the stage 2 reset below.
                Send_Voodoo_Stage2(stage0.ColorOp, stage0.AlphaOp, D3DTA_CURRENT, D3DTA_DIFFUSE);
                stage0 = {D3DTOP_SELECTARG1, a, D3DTA_CURRENT, D3DTOP_SELECTARG1, a, D3DTA_CURRENT};
                moved_behind_detail = true;
                DX8Wrapper::Request_Shader_Reapply();
            }
        }
        Send_Stage(0, stage0);
    }
    if (stage1_changed) {
        Send_Stage(1, stage1);
        // After Stage1_Values colour and alpha are both enabled or both disabled, so stage 2
        // passes CURRENT through when stage 1 is used and is disabled otherwise.
        if (voodoo3 && !moved_behind_detail) {
            const bool both = stage1.ColorOp != D3DTOP_DISABLE && stage1.AlphaOp != D3DTOP_DISABLE;
            const DWORD op = both ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
            Send_Voodoo_Stage2(op, op, D3DTA_CURRENT, D3DTA_CURRENT);
        }
    }
}

void ShaderBitsClass::Apply_Rest(uint32_t changed) const {
    // Depth, write, specular, cull and alpha-test states are sent together whenever any remaining
    // bit changed. The patch segment count is sent only when the N-patch bit did.
    DX8Wrapper::Set_DX8_Render_State(D3DRS_SPECULARENABLE, Get_Secondary_Gradient() ? TRUE : FALSE);
    // D3DCMPFUNC starts at D3DCMP_NEVER = 1, so field value 3 (LEQUAL) becomes 4,
    // D3DCMP_LESSEQUAL.
    DX8Wrapper::Set_DX8_Render_State(D3DRS_ZFUNC, DWORD(Get_Depth_Compare() + 1));
    DX8Wrapper::Set_DX8_Render_State(D3DRS_ZWRITEENABLE, Get_Depth_Mask() ? TRUE : FALSE);
    // The culling bit only turns culling on; the direction comes from the global CullMode.
    DX8Wrapper::Set_DX8_Render_State(D3DRS_CULLMODE,
                                     Get_Cull_Mode() != 0 ? DWORD(CullMode) : DWORD(D3DCULL_NONE));
    if ((changed & Field_Mask(NPATCHES)) != 0) {
        // The render state carries a float's bits in a DWORD. Level 4 sends 4.0f, and N-patches
        // off sends 1.0f.
        const float segments = Get_NPatch_Enable() != 0 ? float(NPatchLevel) : 1.0f;
        DX8Wrapper::Set_DX8_Render_State(D3DRS_PATCHSEGMENTS, ByteOrder::Bits_From_Float(segments));
    }
    DX8Wrapper::Set_DX8_Render_State(D3DRS_ALPHATESTENABLE, Get_Alpha_Test() ? TRUE : FALSE);
}
