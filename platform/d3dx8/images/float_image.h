#pragma once
// Pixels as four floats, the form every conversion and filter of the D3DX stand-in works in:
// colour 0..1 (-1..1 for signed formats), alpha 0..1.

#include "win32/types.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace d3dximg {

struct Rgba {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;
};

// A channel of 0..1 as 0..255, rounded to the nearest step.
inline BYTE Unit_To_Byte(float value) {
    return static_cast<BYTE>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

struct FloatImage {
    UINT width = 0;
    UINT height = 0;
    std::vector<Rgba> pixels; // row by row

    FloatImage() = default;
    FloatImage(UINT w, UINT h) : width(w), height(h), pixels(size_t{w} * h) {}

    Rgba& At(UINT x, UINT y) { return pixels[size_t{y} * width + x]; }
    const Rgba& At(UINT x, UINT y) const { return pixels[size_t{y} * width + x]; }
};

} // namespace d3dximg
