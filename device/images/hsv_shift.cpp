#include "device/images/hsv_shift.h"

#include "device/textures/texture_formats.h"

#include <cmath>

namespace {

constexpr float CHANNEL_TO_FLOAT = 0.003921569f;

// x 255, truncated toward zero, kept inside a byte (a NaN reads as 0).
uint32_t Float_To_Channel(float value) {
    const float scaled = value * 255.0f;
    if (!(scaled > 0.0f)) {
        return 0;
    }
    return scaled >= 255.0f ? 255u : static_cast<uint32_t>(scaled);
}

} // namespace

float Clamp_Float(float value, float low, float high) {
    if (value < low) {
        return low;
    }
    if (value > high) {
        return high;
    }
    return value;
}

void Color_To_Float4(Float4Class& colour, uint32_t argb) {
    colour.x = static_cast<float>((argb >> 16) & 0xFF) * CHANNEL_TO_FLOAT;
    colour.y = static_cast<float>((argb >> 8) & 0xFF) * CHANNEL_TO_FLOAT;
    colour.z = static_cast<float>(argb & 0xFF) * CHANNEL_TO_FLOAT;
    colour.w = static_cast<float>(argb >> 24) * CHANNEL_TO_FLOAT;
}

void Shift_HSV(Float4Class& colour, const Float3Class& shift) {
    Float3Class hsv;
    RGB_To_HSV(hsv, Float3Class(colour.x, colour.y, colour.z));
    if (hsv.x >= 0.0f) { // a grey has no hue
        // Back onto the circle; a shift of more than a turn wraps as often as it takes.
        hsv.x = std::fmod(hsv.x + shift.x, 360.0f);
        if (hsv.x < 0.0f) {
            hsv.x += 360.0f;
        }
        if (!(hsv.x >= 0.0f && hsv.x < 360.0f)) {
            hsv.x = 0.0f; // a shift that is not a number
        }
        hsv.y += shift.y;
    }
    hsv.z += shift.z;
    hsv.y = Clamp_Float(hsv.y, 0.0f, 1.0f);
    hsv.z = Clamp_Float(hsv.z, 0.0f, 1.0f);
    Float3Class rgb;
    HSV_To_RGB(rgb, hsv);
    colour.x = rgb.x;
    colour.y = rgb.y;
    colour.z = rgb.z;
}

uint32_t Shift_HSV_Argb(uint32_t argb, const Float3Class& shift) {
    Float4Class colour;
    Color_To_Float4(colour, argb);
    Shift_HSV(colour, shift);
    return (argb & 0xFF000000u) | (Float_To_Channel(colour.x) << 16) |
           (Float_To_Channel(colour.y) << 8) | Float_To_Channel(colour.z);
}
