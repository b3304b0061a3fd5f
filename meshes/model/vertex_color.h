#pragma once
// Vertex colours as the mesh model stores them: 32-bit ARGB, each channel a byte read as
// byte / 255 and written back as trunc(255 x value).

#include "bytes/byte_order.h"
#include "math/vector/float4.h"

#include <cstdint>
#include <cstring>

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

// A colour record of a file: red, green, blue, alpha bytes (red and blue swapped in one word, so
// that a loop over records vectorises).
inline uint32_t From_RGBA(const uint8_t* rgba) {
    const uint32_t abgr = ByteOrder::Get_U32(rgba);
    return (abgr & 0xFF00FF00u) | (abgr & 0xFFu) << 16 | ((abgr >> 16) & 0xFFu);
}

// Colours of n records, in blocks of a fixed size that the compiler vectorises (a block goes
// through a local array, which the records cannot overlap).
inline void From_RGBA_Records(uint32_t* colors, const uint8_t* records, int32_t n) {
    constexpr int32_t BLOCK = 8;
    int32_t v = 0;
    for (; v + BLOCK <= n; v += BLOCK) {
        uint32_t block[BLOCK];
        for (int32_t k = 0; k < BLOCK; ++k) {
            block[k] = From_RGBA(records + 4 * (v + k));
        }
        std::memcpy(colors + v, block, sizeof block);
    }
    for (; v < n; ++v) {
        colors[v] = From_RGBA(records + 4 * v);
    }
}

// The same with the alpha given.
inline uint32_t From_RGBA(const uint8_t* rgba, uint8_t alpha) {
    return (From_RGBA(rgba) & 0x00FFFFFFu) | uint32_t(alpha) << 24;
}

// Red, green, blue and alpha multiplied by the factor's x, y, z and w.
inline uint32_t Scale(uint32_t argb, const Float4Class& factor) {
    const Float4Class c = Unpack(argb);
    return Pack(Float4Class(c.x * factor.x, c.y * factor.y, c.z * factor.z, c.w * factor.w));
}

// Red, green and blue multiplied channel by channel; the alpha of a is kept.
inline uint32_t Modulate_RGB(uint32_t a, uint32_t b) {
    const Float4Class y = Unpack(b);
    return Scale(a, Float4Class(y.x, y.y, y.z, 1.0f));
}

// Scale by one factor for many colours: each channel's result for each byte value, looked up.
class ScaleTable {
public:
    // The results for factor (left unset until then).
    void Set(const Float4Class& factor) {
        // A channel's result depends on its own byte alone.
        for (uint32_t b = 0; b < 256; ++b) {
            Store(b, Scale(b * 0x01010101u, factor));
        }
    }

    // Colours left as they are.
    void Set_Identity() {
        for (uint32_t b = 0; b < 256; ++b) {
            Store(b, b * 0x01010101u);
        }
    }

    uint32_t operator()(uint32_t argb) const {
        return Results[0][argb >> 24] | Results[1][(argb >> 16) & 0xFF] |
               Results[2][(argb >> 8) & 0xFF] | Results[3][argb & 0xFF];
    }

private:
    // The results of byte b in each channel, the other channels' bits clear.
    void Store(uint32_t b, uint32_t results) {
        Results[0][b] = results & 0xFF000000u;
        Results[1][b] = results & 0x00FF0000u;
        Results[2][b] = results & 0x0000FF00u;
        Results[3][b] = results & 0x000000FFu;
    }

    // Alpha, red, green, blue.
    uint32_t Results[4][256];
};

} // namespace VertexColor
