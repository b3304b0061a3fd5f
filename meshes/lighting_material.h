#pragma once
// The per-vertex lighting description of a mesh pass: the Direct3D material colours, where the
// ambient, diffuse and emissive colours come from, and the lighting switch. Here the record, its
// setters and the two presets that live with the render device.

#include "d3d8/d3d8_types.h"
#include "foundation/refcount/ref_counted.h"

enum ColorSourceType : int32_t {
    COLOR_SOURCE_MATERIAL = 0,
    COLOR_SOURCE_COLOR1 = 1,
    COLOR_SOURCE_COLOR2 = 2
};

class LightingMaterialClass : public RefCountedClass {
public:
    static constexpr int PRESET_COUNT = 2;

    LightingMaterialClass();
    // The given colours, lighting off, every colour from the material.
    explicit LightingMaterialClass(const D3DMATERIAL8& colors);

    void Set_Ambient_Color(float red, float green, float blue);
    void Set_Diffuse_Color(float red, float green, float blue);
    void Set_Specular_Color(float red, float green, float blue);
    void Set_Emissive_Color(float red, float green, float blue);
    void Set_Diffuse_Alpha(float opacity);
    void Set_Power(float power);
    void Set_Lighting(bool lighting);
    void Set_Diffuse_Color_Source(ColorSourceType source);

    const D3DMATERIAL8& Peek_Material() const { return Material; }
    bool Get_Lighting() const { return Lighting; }
    ColorSourceType Get_Diffuse_Color_Source() const { return Diffuse_Source; }
    ColorSourceType Get_Ambient_Color_Source() const { return Ambient_Source; }
    ColorSourceType Get_Emissive_Color_Source() const { return Emissive_Source; }
    bool Is_Key_Stale() const { return Key_Stale; }

    // The presets exist while a render device exists: built at device creation, released with
    // the device's resources.
    static void Init_Presets();
    static void Shutdown_Presets();
    // Adds a reference for the caller; null for an index other than 0 or 1.
    static LightingMaterialClass* Get_Preset(int index);
    static LightingMaterialClass* Peek_Preset(int index);

private:
    D3DMATERIAL8 Material;
    ColorSourceType Ambient_Source = COLOR_SOURCE_MATERIAL;
    ColorSourceType Emissive_Source = COLOR_SOURCE_MATERIAL;
    ColorSourceType Diffuse_Source = COLOR_SOURCE_MATERIAL;
    bool Lighting = false;
    bool Key_Stale = true;

    static LightingMaterialClass* Presets[PRESET_COUNT];
};
