#pragma once
// Scaling an image to a new size, and the colour key.

#include "d3dx8/images/float_image.h"

#include "d3d8/d3d8_types.h"

namespace d3dximg {

enum class ResampleFilter {
    NONE,     // no scaling: pixels outside the source are transparent black
    POINT,    // the source pixel under the centre of each new pixel
    LINEAR,   // bilinear between the four source pixels around the centre, edges clamped
    TRIANGLE, // each new pixel averages the source area it covers, weighted by overlap
              // (bilinear when enlarging)
    BOX,      // 2x2 (2x1, 1x2) mean where a side halves exactly, else as TRIANGLE
};

// An image of width x height from the source. Equal sizes copy for every filter.
FloatImage Resample(const FloatImage& source, UINT width, UINT height, ResampleFilter filter);

// Pixels whose A8R8G8B8 value (each channel rounded to 8 bits) equals the key become
// transparent black. A key of 0 changes nothing.
void Apply_Colour_Key(FloatImage& image, D3DCOLOR key);

} // namespace d3dximg
