/*
 * Keeps one lighting material and one shader bit set shared by box objects, built by
 * Init_Box_Material and dropped by Shutdown_Box_Material; before the first init and after shutdown
 * the material is null and the ready flag is false.
 */
#include "engine/box_render_obj.h"

#include "device/resource_hook_log.h"
#include "meshes/lighting_material.h"

namespace {

constexpr uint32_t BOX_SHADER_BITS = 0x884B3;

LightingMaterialClass* Box_Material = nullptr;
uint32_t Box_Shader_Bits = 0;
bool Box_Material_Ready = false;

} // namespace

void Init_Box_Material() {
    ResourceHookLog::Note("Init_Box_Material");
    // Releasing the earlier material lets init run again without leaking a reference.
    if (Box_Material != nullptr) {
        Box_Material->Release_Ref();
    }
    Box_Material = new LightingMaterialClass();
    // Only the emissive colour is non-zero, so the lights add nothing to the colour.
    Box_Material->Set_Ambient_Color(0.0f, 0.0f, 0.0f);
    Box_Material->Set_Diffuse_Color(0.0f, 0.0f, 0.0f);
    Box_Material->Set_Specular_Color(0.0f, 0.0f, 0.0f);
    Box_Material->Set_Emissive_Color(1.0f, 1.0f, 1.0f);
    Box_Material->Set_Diffuse_Alpha(1.0f);
    Box_Material->Set_Power(0.0f);
    Box_Shader_Bits = BOX_SHADER_BITS;
    Box_Material_Ready = true;
}

void Shutdown_Box_Material() {
    ResourceHookLog::Note("Shutdown_Box_Material");
    if (Box_Material != nullptr) {
        Box_Material->Release_Ref();
        // Clearing the pointer makes a second shutdown do nothing.
        Box_Material = nullptr;
    }
    Box_Material_Ready = false;
}

LightingMaterialClass* Peek_Box_Material() {
    return Box_Material;
}

uint32_t Get_Box_Shader_Bits() {
    return Box_Shader_Bits;
}

bool Is_Box_Material_Ready() {
    return Box_Material_Ready;
}
