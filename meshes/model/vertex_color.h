#pragma once
// Vertex colours as the mesh model stores them: 32-bit ARGB, each channel a byte read as
// byte / 255 and written back as trunc(255 x value).

#include "math/vector/float4.h"

#include <cstdint>

namespace VertexColor {

// (red, green, blue, alpha) in 0..1.
inline Float4Class Unpack(uint32_t argb) {
    constexpr float SCALE = 1.0f / 255.0f;
    return Float4Class(static_cast<float>((argb >> 16) & 0xFF) * SCALE,
                       static_cast<float>((argb >> 8) & 0xFF) * SCALE,
                       static_cast<float>(argb & 0xFF) * SCALE,
                       static_cast<float>(argb >> 24) * SCALE);
}

// A value that is not a number gives 0.
inline uint32_t Channel(float value) {
    const float scaled = value * 255.0f;
    // Clamped as selects rather than branches: colours come in no order a predictor can follow.
    const float low = scaled > 0.0f ? scaled : 0.0f;
    return static_cast<uint32_t>(low < 255.0f ? low : 255.0f);
}

inline uint32_t Pack(const Float4Class& c) {
    return Channel(c.w) << 24 | Channel(c.x) << 16 | Channel(c.y) << 8 | Channel(c.z);
}

// A colour record of a file: red, green, blue, alpha bytes.
inline uint32_t From_RGBA(const uint8_t* rgba, uint8_t alpha) {
    return uint32_t(alpha) << 24 | uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | rgba[2];
}

// Red, green and blue multiplied channel by channel; the alpha of a is kept.
inline uint32_t Modulate_RGB(uint32_t a, uint32_t b) {
    const Float4Class x = Unpack(a);
    const Float4Class y = Unpack(b);
    return Pack(Float4Class(x.x * y.x, x.y * y.y, x.z * y.z, x.w));
}

} // namespace VertexColor
