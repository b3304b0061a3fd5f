// ArrayMathClass loops.

#include "math/array/array_math.h"

#include <cmath>

// Each point goes through Mat34Class::Transform_Point before dst[i] is assigned, so only index i
// is touched and dst may be src.
void ArrayMathClass::Transform_Points(Float3Class* dst, const Float3Class* src, const Mat34Class& m,
                                      int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        dst[i] = m.Transform_Point(src[i]);
    }
}

void ArrayMathClass::Transform_Points(Float4Class* dst, const Float3Class* src, const Mat44Class& m,
                                      int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const Float3Class p = src[i];
        Float4Class out;
        for (int r = 0; r < 4; ++r) {
            // Row r of m dotted with (p, 1), so m[r].w is always added; with m the identity, p =
            // (1, 2, 3) gives out = (1, 2, 3, 1), the last row contributing only its w of 1.
            out[r] = m[r].x * p.x + m[r].y * p.y + m[r].z * p.z + m[r].w;
        }
        dst[i] = out;
    }
}

namespace {

// Assigns element by element in increasing index order.
template <typename T> void Copy_Items(T* dst, const T* src, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        dst[i] = src[i];
    }
}

// index[i] is not checked, so every entry must lie inside src; repeats are allowed, and index =
// {2, 0, 2} gives dst = {src[2], src[0], src[2]}.
template <typename T> void Gather_Items(T* dst, const T* src, const int32_t* index, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        dst[i] = src[index[i]];
    }
}

} // namespace

// Every Copy overload forwards to Copy_Items with its own element type.
void ArrayMathClass::Copy(Float2Class* dst, const Float2Class* src, int32_t count) {
    Copy_Items(dst, src, count);
}
void ArrayMathClass::Copy(float* dst, const float* src, int32_t count) {
    Copy_Items(dst, src, count);
}
void ArrayMathClass::Copy(Float3Class* dst, const Float3Class* src, int32_t count) {
    Copy_Items(dst, src, count);
}
void ArrayMathClass::Copy(Float4Class* dst, const Float4Class* src, int32_t count) {
    Copy_Items(dst, src, count);
}

// Each output takes x, y, z from src[i] and w from the parallel array w[i], so both inputs need
// count elements.
void ArrayMathClass::Build_Float4(Float4Class* dst, const Float3Class* src, const float* w,
                                  int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        dst[i] = Float4Class(src[i].x, src[i].y, src[i].z, w[i]);
    }
}

// One w for every element: w = 1 turns (4, 5, 6) into (4, 5, 6, 1).
void ArrayMathClass::Build_Float4(Float4Class* dst, const Float3Class* src, float w,
                                  int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        dst[i] = Float4Class(src[i].x, src[i].y, src[i].z, w);
    }
}

void ArrayMathClass::Build_Float4(Float4Class* dst, const Float3Class& v, const float* w,
                                  int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        dst[i] = Float4Class(v.x, v.y, v.z, w[i]);
    }
}

void ArrayMathClass::Gather_By_Index(uint32_t* dst, const uint32_t* src, const int32_t* index,
                                     int32_t count) {
    Gather_Items(dst, src, index, count);
}
void ArrayMathClass::Gather_By_Index(float* dst, const float* src, const int32_t* index,
                                     int32_t count) {
    Gather_Items(dst, src, index, count);
}
void ArrayMathClass::Gather_By_Index(Float2Class* dst, const Float2Class* src, const int32_t* index,
                                     int32_t count) {
    Gather_Items(dst, src, index, count);
}
void ArrayMathClass::Gather_By_Index(Float3Class* dst, const Float3Class* src, const int32_t* index,
                                     int32_t count) {
    Gather_Items(dst, src, index, count);
}
void ArrayMathClass::Gather_By_Index(Float4Class* dst, const Float4Class* src, const int32_t* index,
                                     int32_t count) {
    Gather_Items(dst, src, index, count);
}
void ArrayMathClass::Gather_By_Index(uint8_t* dst, const uint8_t* src, const int32_t* index,
                                     int32_t count) {
    Gather_Items(dst, src, index, count);
}

void ArrayMathClass::Clamp(Float4Class* dst, const Float4Class* src, float low, float high,
                           int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        Float4Class v = src[i];
        for (int k = 0; k < 4; ++k) {
            // low is applied before high, so when low > high every component ends as high: with
            // low = 2 and high = 1, 0 becomes 2 then 1; a NaN fails v[k] > low and also becomes
            // low first.
            float c = v[k] > low ? v[k] : low;
            v[k] = c < high ? c : high;
        }
        dst[i] = v;
    }
}

void ArrayMathClass::Zero_Fill(Float3Class* v, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        v[i].Set(0, 0, 0);
    }
}

void ArrayMathClass::Make_Unit(Float3Class* v, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        v[i].Normalize();
    }
}

void ArrayMathClass::Bounds_Of(const Float3Class* v, Float3Class& min, Float3Class& max,
                               int32_t count) {
    // With no elements, min and max keep whatever the caller had in them.
    if (count <= 0) {
        return;
    }
    // Seeding with the first vector makes the bounds real component values, and the loop starts at
    // 1; v = {(1, 5, 0), (3, 2, 0)} gives min (1, 2, 0) and max (3, 5, 0).
    Float3Class lo = v[0];
    Float3Class hi = v[0];
    for (int32_t i = 1; i < count; ++i) {
        for (int k = 0; k < 3; ++k) {
            if (v[i][k] < lo[k]) {
                lo[k] = v[i][k];
            }
            if (v[i][k] > hi[k]) {
                hi[k] = v[i][k];
            }
        }
    }
    min = lo;
    max = hi;
}

void ArrayMathClass::Scale_Offset(float* v, float a, float b, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        // In place: a = 2, b = 1 maps 3 to 7.
        v[i] = a * v[i] + b;
    }
}

void ArrayMathClass::Dot_Products(float* out, const Float3Class& v, const Float3Class* array,
                                  int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        out[i] = Float3Class::Dot_Product(v, array[i]);
    }
}

void ArrayMathClass::Clamp_Min(float* dst, const float* src, float floor, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        // A NaN source fails the comparison and yields floor.
        dst[i] = src[i] > floor ? src[i] : floor;
    }
}

void ArrayMathClass::Raise_To_Power(float* dst, const float* src, float exponent, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        // Computed in double and narrowed; as std::pow gives, a negative base with a non-integer
        // exponent yields NaN.
        dst[i] = static_cast<float>(std::pow(static_cast<double>(src[i]), double(exponent)));
    }
}
