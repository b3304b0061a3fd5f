#pragma once
// View frustum: six outward-facing planes, so the inside is the back side of all six.

#include "math/matrix/mat34.h"
#include "math/shapes/planes.h"
#include "math/vector/float2.h"
#include "math/vector/float3.h"

class ViewVolumeClass {
public:
    Mat34Class Camera;
    PlaneEqClass Planes[6]; // near, max.y side, min.x side, min.y side, max.x side, far
    Float3Class Corners[8]; // near 0..3, far 4..7
    Float3Class Bounds_Min;
    Float3Class Bounds_Max;

    // Builds every field from a camera transform, its viewport rectangle and its clip distances
    // (negative: the camera looks along -Z).
    void Init(const Mat34Class& camera, const Float2Class& viewport_min,
              const Float2Class& viewport_max, float znear, float zfar);
};
