#include "meshes/point_group.h"

#include "device/resource_hook_log.h"
#include "meshes/lighting_material.h"

bool PointSpriteGroupClass::Tables_Ready = false;
LightingMaterialClass* PointSpriteGroupClass::Material = nullptr;

void PointSpriteGroupClass::Init() {
    ResourceHookLog::Note("PointSpriteGroupClass::Init");
    if (Material != nullptr) {
        Material->Release_Ref();
    }
    // The presets are built just before; the sprites keep preset 0 with a reference of their own.
    Material = LightingMaterialClass::Get_Preset(0);
    Tables_Ready = true;
}

void PointSpriteGroupClass::Shutdown() {
    ResourceHookLog::Note("PointSpriteGroupClass::Shutdown");
    if (Material != nullptr) {
        Material->Release_Ref();
        Material = nullptr;
    }
    Tables_Ready = false;
}
