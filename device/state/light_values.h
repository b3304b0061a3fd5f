#pragma once
// What the device layer needs of the scene's lights, filled by the layers above: one light by
// role (Set_Light), and a light environment of up to four directional lights (Set_Lighting).

#include "math/vector/float3.h"

struct LightValuesStruct {
    enum KindType { POINT = 0, DIRECTIONAL = 1, SPOT = 2 };
    int Kind = POINT;
    Float3Class Diffuse{0.0f, 0.0f, 0.0f};
    Float3Class Specular{0.0f, 0.0f, 0.0f};
    Float3Class Ambient{0.0f, 0.0f, 0.0f};
    float Intensity = 1.0f;
    Float3Class Position{0.0f, 0.0f, 0.0f};
    Float3Class Direction{0.0f, 0.0f, 1.0f};
    float Attenuation_Start = 0.0f;
    float Attenuation_End = 0.0f;
    float Spot_Exponent = 0.0f;
    float Spot_Angle = 0.0f;
};

struct LightEnvironmentStruct {
    static constexpr int MAX_LIGHTS = 4;
    struct DirectionalLight {
        Float3Class Direction{0.0f, 0.0f, 1.0f};
        Float3Class Colour{0.0f, 0.0f, 0.0f};
    };
    int Count = 0;
    DirectionalLight Lights[MAX_LIGHTS];
    Float3Class Ambient{0.0f, 0.0f, 0.0f};
};
