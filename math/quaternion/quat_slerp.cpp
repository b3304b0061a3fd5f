// Spherical interpolation of quaternions: table-driven, exact, and with a precomputed set-up.

#include "math/quaternion/quat.h"

#include <cmath>

namespace {

// True floor (towards minus infinity) of a value in int range, without a library call.
inline int Floor_To_Int(float v) {
    int i = static_cast<int>(v);
    if (static_cast<float>(i) > v) {
        --i;
    }
    return i;
}

// Sine from the 1024-entry table with linear interpolation; any angle, negative ones included.
inline float Table_Sin(float angle) {
    const float v = angle * FloatConst::SIN_TABLE_SCALE;
    const int i = Floor_To_Int(v);
    const float f = v - static_cast<float>(i);
    const float* table = MathLibClass::Sin_Table;
    return (1.0f - f) * table[i & 1023] + f * table[(i + 1) & 1023];
}

// Arc cosine of cs in 0..1 from the table (entries 512 + floor(512 cs) and the next one).
inline float Table_Acos(float cs) {
    const float v = 512.0f * cs;
    const int i = Floor_To_Int(v);
    const float f = v - static_cast<float>(i);
    const float* table = MathLibClass::Acos_Table;
    return (1.0f - f) * table[512 + i] + f * table[513 + i];
}

inline QuatClass Blend(const QuatClass& q1, float w1, const QuatClass& q2, float w2) {
    return QuatClass(w1 * q1.x + w2 * q2.x, w1 * q1.y + w2 * q2.y, w1 * q1.z + w2 * q2.z,
                     w1 * q1.w + w2 * q2.w);
}

} // namespace

QuatClass& QuatClass::Table_Slerp(QuatClass& out, const QuatClass& q1, const QuatClass& q2,
                                  float t) {
    float cs = Dot_Product(q1, q2);
    bool flip = false;
    if (cs < 0.0f) {
        cs = -cs;
        flip = true;
    }
    float w1, w2;
    if (1.0f - cs < FloatConst::SLERP_EPSILON) {
        w1 = 1.0f - t;
        w2 = t;
    } else {
        // Near the identity the table is too coarse: use the exact arc cosine there.
        const float a = (cs > 0.975f) ? std::acos(cs) : Table_Acos(cs);
        const float k = 1.0f / Table_Sin(a);
        w1 = Table_Sin(a - t * a) * k;
        w2 = Table_Sin(t * a) * k;
    }
    if (flip) {
        w2 = -w2;
    }
    out = Blend(q1, w1, q2, w2);
    return out;
}

QuatClass& QuatClass::Slerp(QuatClass& out, const QuatClass& q1, const QuatClass& q2, float t) {
    float cs = Dot_Product(q1, q2);
    bool flip = false;
    if (cs < 0.0f) {
        cs = -cs;
        flip = true;
    }
    float w1, w2;
    if (1.0f - cs < FloatConst::SLERP_EPSILON) {
        w1 = 1.0f - t;
        w2 = t;
    } else {
        const float a = std::acos(cs);
        const float s = std::sin(a);
        w1 = std::sin(a - t * a) / s;
        w2 = std::sin(t * a) / s;
    }
    if (flip) {
        w2 = -w2;
    }
    out = Blend(q1, w1, q2, w2);
    return out;
}

void QuatClass::Slerp_Setup(const QuatClass& q1, const QuatClass& q2, SlerpInfoStruct* info) {
    float cs = Dot_Product(q1, q2);
    info->Flip = cs < 0.0f;
    if (info->Flip) {
        cs = -cs;
    }
    if (1.0f - cs >= 0.001f) {
        info->Linear = false;
        info->Theta = std::acos(cs);
        info->Sin_Theta = std::sin(info->Theta);
    } else {
        info->Linear = true;
        info->Theta = 0.0f;
        info->Sin_Theta = 0.0f;
    }
}

QuatClass& QuatClass::Cached_Slerp(QuatClass& out, const QuatClass& q1, const QuatClass& q2,
                                   float t, const SlerpInfoStruct* info) {
    float w1, w2;
    if (info->Linear) {
        w1 = 1.0f - t;
        w2 = t;
    } else {
        w1 = std::sin(info->Theta - t * info->Theta) / info->Sin_Theta;
        w2 = std::sin(t * info->Theta) / info->Sin_Theta;
    }
    if (info->Flip) {
        w2 = -w2;
    }
    out = Blend(q1, w1, q2, w2);
    return out;
}

void QuatClass::Cached_Slerp(const QuatClass& q1, const QuatClass& q2, float t,
                             const SlerpInfoStruct* info, QuatClass& out) {
    Cached_Slerp(out, q1, q2, t, info);
}
