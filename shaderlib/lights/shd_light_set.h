#pragma once
// The lights that reach one object, strongest first, as a render context may carry them for the
// shader library; every queued shader mesh part keeps a copy. A plain record, copied by value.

#include "math/vector/float3.h"

#include <cstdint>

struct ShdLightStruct {
    // Toward the light; unit length where the light has a position.
    Float3Class Direction{0.0f, 0.0f, 0.0f};
    Float3Class Ambient{0.0f, 0.0f, 0.0f};
    Float3Class Diffuse{0.0f, 0.0f, 0.0f};
    // Set when the light was folded into the ambient colour.
    uint8_t Ambient_Only = 0;
};

// A light's direction in object space.
struct ShdLocalLightStruct {
    Float3Class Direction{0.0f, 0.0f, 0.0f};
    Float3Class Diffuse{0.0f, 0.0f, 0.0f};
};

class ShdLightSetClass {
public:
    static constexpr int MAX_LIGHTS = 4;

    // Lights in use, 0 to 4.
    int32_t Count = 0;
    // The point being lit.
    Float3Class Position{0.0f, 0.0f, 0.0f};
    ShdLightStruct Lights[MAX_LIGHTS];
    // The summed ambient colour.
    Float3Class Ambient{0.0f, 0.0f, 0.0f};
    ShdLocalLightStruct Local_Lights[MAX_LIGHTS];
    ShdLightStruct Fill_Light;
    // 0 switches the fill light off.
    float Fill_Intensity = 0.0f;
};
