// Axis-aligned box operations.

#include "math/shapes/boxes.h"

#include "math/mathlib/math_lib.h"

void CenterBoxClass::Init_Random(float min_center, float max_center, float min_extent,
                                 float max_extent) {
    for (int k = 0; k < 3; ++k) {
        // Each component is Random_Unit scaled across [min, max].
        Center[k] = min_center + MathLibClass::Random_Unit() * (max_center - min_center);
    }
    for (int k = 0; k < 3; ++k) {
        Extent[k] = min_extent + MathLibClass::Random_Unit() * (max_extent - min_extent);
    }
}

void CenterBoxClass::Transform(const Mat34Class& m, const CenterBoxClass& in, CenterBoxClass& out) {
    m.Transform_Center_Box(in.Center, in.Extent, out.Center, out.Extent);
}

void CornerBoxClass::Init_Empty() {
    // Inverted bounds: the first Add_Point sets both Min and Max to that point.
    Min.Set(FloatConst::MAX, FloatConst::MAX, FloatConst::MAX);
    Max.Set(FloatConst::NEG_MAX, FloatConst::NEG_MAX, FloatConst::NEG_MAX);
}

void CornerBoxClass::Add_Point(const Float3Class& p) {
    for (int k = 0; k < 3; ++k) {
        // Two separate tests rather than else, so one point on an empty box sets both Min and Max.
        if (p[k] < Min[k]) {
            Min[k] = p[k];
        }
        if (p[k] > Max[k]) {
            Max[k] = p[k];
        }
    }
}
