/*
 * Gathers the device settings the kinds' passes share. Each helper forwards to DX8Wrapper's render
 * state and texture stage state calls. It also fetches and releases asset-manager textures and
 * converts colours into words for constant registers.
 */
#include "shaderlib/kinds/shd_kind_states.h"

#include "bytes/byte_order.h"
#include "device/caps/device_caps.h"
#include "device/textures/texture.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/assets/asset_manager.h"

void ShdKindStates::Begin_Pass() {
    DX8Wrapper::Apply_Pending_State();
}

void ShdKindStates::Set_Color_Stage(int stage, DWORD argument1, DWORD operation, DWORD argument2) {
    DX8Wrapper::Set_DX8_Texture_Stage_State(stage, D3DTSS_COLORARG1, argument1);
    DX8Wrapper::Set_DX8_Texture_Stage_State(stage, D3DTSS_COLOROP, operation);
    DX8Wrapper::Set_DX8_Texture_Stage_State(stage, D3DTSS_COLORARG2, argument2);
}

void ShdKindStates::Set_Alpha_Stage(int stage, DWORD argument1, DWORD operation) {
    DX8Wrapper::Set_DX8_Texture_Stage_State(stage, D3DTSS_ALPHAARG1, argument1);
    DX8Wrapper::Set_DX8_Texture_Stage_State(stage, D3DTSS_ALPHAOP, operation);
}

void ShdKindStates::Disable_Stage(int stage) {
    DX8Wrapper::Set_DX8_Texture_Stage_State(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
    DX8Wrapper::Set_DX8_Texture_Stage_State(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

void ShdKindStates::Texture_Times_Diffuse() {
    Set_Color_Stage(0, D3DTA_TEXTURE, D3DTOP_MODULATE, D3DTA_DIFFUSE);
    // Only the alpha operation is set; the alpha arguments stay as they were.
    DX8Wrapper::Set_DX8_Texture_Stage_State(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    // Disabling stage 1 ends the stage cascade after stage 0.
    Disable_Stage(1);
}

bool ShdKindStates::Gloss_Stages() {
    Set_Color_Stage(0, D3DTA_TEXTURE, D3DTOP_MODULATE, D3DTA_DIFFUSE);
    // Without the capability, stage 0's alpha is left as it was and stage 1 is turned off.
    if (!DX8Wrapper::Get_Current_Caps().Support_ModAlphaAddClr()) {
        Disable_Stage(1);
        return false;
    }
    Set_Alpha_Stage(0, D3DTA_TEXTURE, D3DTOP_SELECTARG1);
    // Current holds texture times lit diffuse, with the texture's alpha selected in stage 0, so
    // this stage gives that colour plus the alpha times the lit specular.
    Set_Color_Stage(1, D3DTA_CURRENT, D3DTOP_MODULATEALPHA_ADDCOLOR, D3DTA_SPECULAR);
    Set_Alpha_Stage(1, D3DTA_CURRENT, D3DTOP_SELECTARG1);
    // Stops the cascade after stage 1.
    Disable_Stage(2);
    return true;
}

void ShdKindStates::Material_Lighting() {
    DX8Wrapper::Set_DX8_Render_State(D3DRS_LIGHTING, TRUE);
    DX8Wrapper::Set_DX8_Render_State(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL);
    DX8Wrapper::Set_DX8_Render_State(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    DX8Wrapper::Set_DX8_Render_State(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
    DX8Wrapper::Set_DX8_Render_State(D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL);
}

TextureClass* ShdKindStates::Get_Texture(const char* name) {
    OV3DAssetManager* manager = OV3DAssetManager::Get_Instance();
    return manager != nullptr ? manager->Get_Texture(name, 0, TF_UNKNOWN, true) : nullptr;
}

void ShdKindStates::Release_Texture(TextureClass*& texture) {
    if (texture != nullptr) {
        texture->Release_Ref();
        // The pointer is nulled, so a second release does nothing.
        texture = nullptr;
    }
}

Float4Class ShdKindStates::With_W(const Float3Class& colour, float w) {
    return Float4Class(colour.x, colour.y, colour.z, w);
}

void ShdKindStates::To_Words(const Float4Class& value, DWORD (&words)[4]) {
    for (int i = 0; i < 4; ++i) {
        // Each word is the float's bit pattern; for example, 1.0f gives 0x3F800000.
        words[i] = ByteOrder::Bits_From_Float(value[i]);
    }
}
