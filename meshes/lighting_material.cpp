#include "meshes/lighting_material.h"

#include "device/resource_hook_log.h"

LightingMaterialClass* LightingMaterialClass::Presets[PRESET_COUNT] = {nullptr, nullptr};

LightingMaterialClass::LightingMaterialClass() : Material{} {
    Material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    Material.Ambient = {1.0f, 1.0f, 1.0f, 0.0f};
}

void LightingMaterialClass::Set_Ambient_Color(float red, float green, float blue) {
    Material.Ambient.r = red;
    Material.Ambient.g = green;
    Material.Ambient.b = blue;
    Key_Stale = true;
}

void LightingMaterialClass::Set_Diffuse_Color(float red, float green, float blue) {
    Material.Diffuse.r = red;
    Material.Diffuse.g = green;
    Material.Diffuse.b = blue;
    Key_Stale = true;
}

void LightingMaterialClass::Set_Specular_Color(float red, float green, float blue) {
    Material.Specular.r = red;
    Material.Specular.g = green;
    Material.Specular.b = blue;
    Key_Stale = true;
}

void LightingMaterialClass::Set_Emissive_Color(float red, float green, float blue) {
    Material.Emissive.r = red;
    Material.Emissive.g = green;
    Material.Emissive.b = blue;
    Key_Stale = true;
}

void LightingMaterialClass::Set_Diffuse_Alpha(float opacity) {
    Material.Diffuse.a = opacity;
    Key_Stale = true;
}

void LightingMaterialClass::Set_Power(float power) {
    Material.Power = power;
    Key_Stale = true;
}

void LightingMaterialClass::Set_Lighting(bool lighting) {
    Lighting = lighting;
    Key_Stale = true;
}

void LightingMaterialClass::Set_Diffuse_Color_Source(ColorSourceType source) {
    Diffuse_Source = source;
    Key_Stale = true;
}

void LightingMaterialClass::Init_Presets() {
    ResourceHookLog::Note("LightingMaterialClass::Init_Presets");
    for (LightingMaterialClass*& preset : Presets) {
        if (preset != nullptr) {
            preset->Release_Ref();
        }
        preset = new LightingMaterialClass();
        preset->Set_Lighting(false);
    }
    Presets[0]->Set_Diffuse_Color_Source(COLOR_SOURCE_COLOR1);
}

void LightingMaterialClass::Shutdown_Presets() {
    ResourceHookLog::Note("LightingMaterialClass::Shutdown_Presets");
    for (LightingMaterialClass*& preset : Presets) {
        if (preset != nullptr) {
            preset->Release_Ref();
            preset = nullptr;
        }
    }
}

LightingMaterialClass* LightingMaterialClass::Get_Preset(int index) {
    LightingMaterialClass* preset = Presets[index];
    if (preset != nullptr) {
        preset->Add_Ref();
    }
    return preset;
}

LightingMaterialClass* LightingMaterialClass::Peek_Preset(int index) {
    return Presets[index];
}
