#include "meshes/lighting_material.h"

#include "device/resource_hook_log.h"

LightingMaterialClass* LightingMaterialClass::Presets[PRESET_COUNT] = {nullptr, nullptr};

LightingMaterialClass::LightingMaterialClass() : Material{} {
    Material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    Material.Ambient = {1.0f, 1.0f, 1.0f, 0.0f};
}

LightingMaterialClass::LightingMaterialClass(const D3DMATERIAL8& colors) : Material(colors) {}

namespace {

void Set_Rgb(D3DCOLORVALUE& color, float red, float green, float blue) {
    color.r = red;
    color.g = green;
    color.b = blue;
}

} // namespace

void LightingMaterialClass::Set_Ambient_Color(float red, float green, float blue) {
    Set_Rgb(Material.Ambient, red, green, blue);
    Key_Stale = true;
}

void LightingMaterialClass::Set_Diffuse_Color(float red, float green, float blue) {
    Set_Rgb(Material.Diffuse, red, green, blue);
    Key_Stale = true;
}

void LightingMaterialClass::Set_Specular_Color(float red, float green, float blue) {
    Set_Rgb(Material.Specular, red, green, blue);
    Key_Stale = true;
}

void LightingMaterialClass::Set_Emissive_Color(float red, float green, float blue) {
    Set_Rgb(Material.Emissive, red, green, blue);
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
    LightingMaterialClass* preset = Peek_Preset(index);
    if (preset != nullptr) {
        preset->Add_Ref();
    }
    return preset;
}

LightingMaterialClass* LightingMaterialClass::Peek_Preset(int index) {
    return index >= 0 && index < PRESET_COUNT ? Presets[index] : nullptr;
}
