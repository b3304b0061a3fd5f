/*
 * Holds per-stage textures, a lighting material and a shader word for one pass. The object slots
 * keep references that the setters swap and the destructor releases. Apply hands the material, the
 * shader, and as many textures as the current device caps allow to the device wrapper.
 */
#include "meshes/model/material_pass.h"

#include "device/caps/device_caps.h"
#include "device/wrapper/dx8_wrapper.h"
#include "meshes/lighting_material.h"
#include "meshes/model/texture_refs.h"

MaterialPassClass::~MaterialPassClass() {
    for (TextureClass*& texture : Textures) {
        Release_Ref_Slot(texture);
    }
    Release_Ref_Slot(Material);
}

void MaterialPassClass::Set_Texture(TextureClass* texture, int stage) {
    // Stages outside 0 to 7 are ignored, which keeps writes inside the fixed array.
    if (stage >= 0 && stage < MAX_TEXTURES) {
        Share_Ref(Textures[stage], texture);
    }
}

TextureClass* MaterialPassClass::Get_Texture(int stage) const {
    return Add_Ref_To(Peek_Texture(stage));
}

TextureClass* MaterialPassClass::Peek_Texture(int stage) const {
    return stage >= 0 && stage < MAX_TEXTURES ? Textures[stage] : nullptr;
}

void MaterialPassClass::Set_Shader(ShaderBitsClass word) {
    Shader = word;
    Shader.Match_Fog_To_Blend("MaterialPassClass");
}

void MaterialPassClass::Set_Material(LightingMaterialClass* material) {
    Share_Ref(Material, material);
}

LightingMaterialClass* MaterialPassClass::Get_Material() const {
    return Add_Ref_To(Material);
}

void MaterialPassClass::Apply() {
    DX8Wrapper::Set_Material(Material);
    DX8Wrapper::Set_Shader(Shader);
    const DeviceCapsClass* caps = DX8Wrapper::Peek_Current_Caps();
    // Without caps, no textures are set, only the material and shader. With caps reporting 4,
    // stages 0 to 3 are set and 4 to 7 are skipped.
    const int stages = caps != nullptr ? caps->Get_Max_Textures_Per_Pass() : 0;
    for (int stage = 0; stage < stages && stage < MAX_TEXTURES; ++stage) {
        DX8Wrapper::Set_Texture(stage, Textures[stage]);
    }
}
