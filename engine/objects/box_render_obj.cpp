/*
 * Keeps one shared box material, its render-state word and a ready flag in file-local state.
 * Init_Box_Material creates them, Shutdown_Box_Material releases them, and the getters read them.
 */
#include "engine/objects/box_render_obj.h"

#include "device/resource_hook_log.h"
#include "engine/objects/box_material.h"

namespace {

constexpr uint32_t BOX_SHADER_BITS = 0x884B3;

VertexMaterialClass* Box_Material = nullptr;
uint32_t Box_Shader_Bits = 0;
bool Box_Material_Ready = false;

} // namespace

void Init_Box_Material() {
    ResourceHookLog::Note("Init_Box_Material");
    // Releasing any earlier material first means repeated Init calls never hold two.
    if (Box_Material != nullptr) {
        Box_Material->Release_Ref();
    }
    Box_Material = new BoxMaterialClass();
    Box_Shader_Bits = BOX_SHADER_BITS;
    Box_Material_Ready = true;
}

void Shutdown_Box_Material() {
    ResourceHookLog::Note("Shutdown_Box_Material");
    if (Box_Material != nullptr) {
        Box_Material->Release_Ref();
        Box_Material = nullptr;
    }
    Box_Material_Ready = false;
}

VertexMaterialClass* Peek_Box_Material() {
    return Box_Material;
}

uint32_t Get_Box_Shader_Bits() {
    return Box_Shader_Bits;
}

bool Is_Box_Material_Ready() {
    return Box_Material_Ready;
}
