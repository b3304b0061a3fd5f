#pragma once
// Rotation blending for values that come from model files: quaternions or fractions that are
// not finite (or absurdly large) give the first rotation instead of reaching the slerp tables.

#include "math/quaternion/quat.h"

#include <cmath>

inline QuatClass Blend_Rotations(const QuatClass& a, const QuatClass& b, float t) {
    constexpr float LARGEST_FRACTION = 1e6f;
    if (!std::isfinite(QuatClass::Dot_Product(a, b)) || !(std::fabs(t) <= LARGEST_FRACTION)) {
        return a;
    }
    QuatClass out;
    QuatClass::Table_Slerp(out, a, b, t);
    return out;
}
