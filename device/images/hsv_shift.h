#pragma once
// Hue, saturation and value shifts of colours. A shift is (hue in degrees, saturation, value);
// it is active when any component is not zero. Colours are floats 0..1; ARGB words go through
// channel x 0.003921569 on the way in and x 255 truncated on the way out.

#include "math/vector/float3.h"
#include "math/vector/float4.h"

#include <cstdint>

float Clamp_Float(float value, float low, float high);
// Each channel of an ARGB word times 1/255: red, green, blue, alpha.
void Color_To_Float4(Float4Class& colour, uint32_t argb);

inline bool Is_HSV_Shift_Active(const Float3Class& shift) {
    return shift.x != 0.0f || shift.y != 0.0f || shift.z != 0.0f;
}

// Shifts red, green and blue of the colour through RGB_To_HSV and HSV_To_RGB; alpha is kept. A
// grey stays grey: only its value moves.
void Shift_HSV(Float4Class& colour, const Float3Class& shift);

// The same shift on an ARGB word; the alpha byte is kept as it is.
uint32_t Shift_HSV_Argb(uint32_t argb, const Float3Class& shift);
