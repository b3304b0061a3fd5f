#pragma once
// The light render object of the engine's scenes: a kind (point, directional, spot), an
// intensity, colours, attenuation distances and a spot cone, placed by its transform. The list
// scene hands its first four lights to the device each render. It draws nothing.

#include "device/state/light_values.h"
#include "engine/objects/render_object_base.h"

class LightClass : public RenderObjectClass {
public:
    // Not one of the model-file kinds.
    static constexpr int CLASSID_LIGHT = 50;

    explicit LightClass(LightValuesStruct::KindType kind = LightValuesStruct::POINT) {
        Values.Kind = kind;
    }

    RenderObjectClass* Clone() const override;
    int Get_Class_Id() const override { return CLASSID_LIGHT; }

    void Set_Intensity(float intensity) { Values.Intensity = intensity; }
    void Set_Ambient(const Float3Class& color) { Values.Ambient = color; }
    void Set_Diffuse(const Float3Class& color) { Values.Diffuse = color; }
    void Set_Specular(const Float3Class& color) { Values.Specular = color; }
    void Set_Far_Attenuation_Range(float start, float end) {
        Values.Attenuation_Start = start;
        Values.Attenuation_End = end;
    }
    void Set_Spot_Angle(float angle) { Values.Spot_Angle = angle; }
    void Set_Spot_Exponent(float exponent) { Values.Spot_Exponent = exponent; }
    // In the light's own frame; the device gets it turned by the transform.
    void Set_Spot_Direction(const Float3Class& direction) { SpotDirection = direction; }

    // The values for DX8Wrapper::Set_Light: position and direction in world space.
    LightValuesStruct Get_Light_Values() const;

private:
    LightValuesStruct Values;
    Float3Class SpotDirection{0.0f, 0.0f, -1.0f};
};
