#pragma once
// Axis-aligned boxes by centre and half sizes, and by their corners.

#include "math/matrix/mat34.h"
#include "math/vector/float3.h"

class CenterBoxClass {
public:
    Float3Class Center;
    Float3Class Extent; // half sizes, each 0 or more

    CenterBoxClass() = default;
    constexpr CenterBoxClass(const Float3Class& center, const Float3Class& extent)
        : Center(center), Extent(extent) {}

    // Six draws of MathLibClass::Random_Unit: centre x, y, z, then extent x, y, z.
    void Init_Random(float min_center, float max_center, float min_extent, float max_extent);
    // out = in carried by m (axis-aligned bounds of the carried box).
    static void Transform(const Mat34Class& m, const CenterBoxClass& in, CenterBoxClass& out);
};

class CornerBoxClass {
public:
    Float3Class Min;
    Float3Class Max;

    CornerBoxClass() = default;
    constexpr CornerBoxClass(const Float3Class& min, const Float3Class& max) : Min(min), Max(max) {}

    // The empty box: min +FLT_MAX and max -FLT_MAX on every axis, so that any point extends it.
    void Init_Empty();
    // Grows the box to hold p.
    void Add_Point(const Float3Class& p);
};
