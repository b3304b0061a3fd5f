#pragma once
// The lens-flare and dazzle types read from "DAZZLE.INI": one record per section listed under
// "Lensflares_List" and "Dazzles_List", indexed by the entry's position in its list.

#include "foundation/strings/pooled_string.h"
#include "math/vector/float3.h"
#include "math/vector/float4.h"

#include <cstdint>

class TextureClass;
struct DynamicVertexStruct;

class LensFlareSettingsClass {
public:
    struct UVRect {
        float Ua, Va, Ub, Vb;
    };

    LensFlareSettingsClass() = default;
    LensFlareSettingsClass(const LensFlareSettingsClass&) = delete;
    LensFlareSettingsClass& operator=(const LensFlareSettingsClass&) = delete;
    virtual ~LensFlareSettingsClass();

    // Allocates the four per-flare arrays; false when they cannot be had (count stays 0).
    bool Set_Flare_Count(int count);
    // The texture, loaded on first use through the asset manager; null without a name.
    TextureClass* Get_Texture();
    // Four vertices per flare along the line from the screen centre through the projected
    // position, written from vertices[vertex_count] on; vertex_count grows by 4 per flare.
    void Generate_Quads(DynamicVertexStruct* vertices, int& vertex_count, float x_scale,
                        float y_scale, float brightness, const Float4Class& projected) const;

    TextureClass* Texture = nullptr; // loaded on first use
    int32_t Type_Index = 0;
    PooledStringClass Texture_Name;
    int32_t Flare_Count = 0;
    float* Locations = nullptr;
    float* Sizes = nullptr;
    Float3Class* Colors = nullptr;
    UVRect* UVs = nullptr;
    PooledStringClass Name;
};

class DazzleSettingsClass {
public:
    DazzleSettingsClass() = default;
    DazzleSettingsClass(const DazzleSettingsClass&) = delete;
    DazzleSettingsClass& operator=(const DazzleSettingsClass&) = delete;
    virtual ~DazzleSettingsClass();

    // Intensity and size of the dazzle quad and the halo intensity for a camera looking along
    // camera_forward; to_camera is the unit vector from the dazzle to the camera.
    virtual void Compute_Intensity(float& intensity, float& size, float& halo_intensity,
                                   const Float3Class& camera_forward,
                                   const Float3Class& dazzle_direction,
                                   const Float3Class& to_camera, float distance_squared) const;

    void Set_Dazzle_Shader(uint32_t word) { Dazzle_Shader = word; }
    void Set_Halo_Shader(uint32_t word) { Halo_Shader = word; }
    // The two textures, loaded on first use through the asset manager; null without a name.
    TextureClass* Get_Dazzle_Texture();
    TextureClass* Get_Halo_Texture();

    TextureClass* Dazzle_Texture = nullptr; // loaded on first use
    TextureClass* Halo_Texture = nullptr;   // loaded on first use
    int32_t Type_Index = 0;
    bool Use_Camera_Translation = true;
    PooledStringClass Dazzle_Texture_Name;
    PooledStringClass Halo_Texture_Name;
    PooledStringClass Lensflare_Name;
    float Halo_Intensity = 0.95f;
    float Halo_Intensity_Pow = 0.0f;
    float Halo_Scale_X = 2.0f;
    float Halo_Scale_Y = 2.0f;
    float Dazzle_Size_Pow = 0.9f;
    float Dazzle_Intensity_Pow = 0.9f;
    float Dazzle_Intensity = 0.9f;
    float Dazzle_Area = 0.05f;
    float Dazzle_Direction_Area = 0.5f;
    Float3Class Dazzle_Direction = Float3Class(0.0f, 0.0f, 0.0f);
    Float3Class Dazzle_Test_Color = Float3Class(1.0f, 1.0f, 1.0f);
    Float3Class Dazzle_Color = Float3Class(1.0f, 1.0f, 1.0f);
    Float3Class Halo_Color = Float3Class(1.0f, 1.0f, 1.0f);
    float Dazzle_Scale_X = 100.0f;
    float Dazzle_Scale_Y = 25.0f;
    float Fadeout_Start = 25.0f;
    float Fadeout_End = 50.0f;
    float Size_Optimization_Limit = 0.05f;
    float History_Weight = 0.5f;
    float Radius = 1.0f;
    float Blink_Period = 0.0f;
    float Blink_On_Time = 0.0f;
    float Fadeout_End_Sqr = 2500.0f;
    float Fadeout_Start_Sqr = 625.0f;
    PooledStringClass Name;
    int32_t Lensflare_Index = -1;
    uint32_t Dazzle_Shader = 0;
    uint32_t Halo_Shader = 0;
};
