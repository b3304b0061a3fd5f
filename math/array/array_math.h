#pragma once
// Static loops over caller-owned arrays of vectors and floats. A count of 0 or less does nothing.

#include "math/matrix/mat34.h"
#include "math/matrix/mat44.h"
#include "math/vector/float2.h"
#include "math/vector/float3.h"
#include "math/vector/float4.h"

#include <cstdint>

class ArrayMathClass {
public:
    // dst[i] = m src[i] as a point; dst may be src.
    static void Transform_Points(Float3Class* dst, const Float3Class* src, const Mat34Class& m,
                                 int32_t count);
    // dst[i] = m (src[i], 1), all four components.
    static void Transform_Points(Float4Class* dst, const Float3Class* src, const Mat44Class& m,
                                 int32_t count);

    static void Copy(Float2Class* dst, const Float2Class* src, int32_t count);
    static void Copy(float* dst, const float* src, int32_t count);
    static void Copy(Float3Class* dst, const Float3Class* src, int32_t count);
    static void Copy(Float4Class* dst, const Float4Class* src, int32_t count);

    static void Build_Float4(Float4Class* dst, const Float3Class* src, const float* w,
                             int32_t count);
    static void Build_Float4(Float4Class* dst, const Float3Class* src, float w, int32_t count);
    static void Build_Float4(Float4Class* dst, const Float3Class& v, const float* w, int32_t count);

    // dst[i] = src[index[i]].
    static void Gather_By_Index(uint32_t* dst, const uint32_t* src, const int32_t* index,
                                int32_t count);
    static void Gather_By_Index(float* dst, const float* src, const int32_t* index, int32_t count);
    static void Gather_By_Index(Float2Class* dst, const Float2Class* src, const int32_t* index,
                                int32_t count);
    static void Gather_By_Index(Float3Class* dst, const Float3Class* src, const int32_t* index,
                                int32_t count);
    static void Gather_By_Index(Float4Class* dst, const Float4Class* src, const int32_t* index,
                                int32_t count);
    static void Gather_By_Index(uint8_t* dst, const uint8_t* src, const int32_t* index,
                                int32_t count);

    // Each component: the larger of it and low, then the smaller of that and high.
    static void Clamp(Float4Class* dst, const Float4Class* src, float low, float high,
                      int32_t count);
    static void Zero_Fill(Float3Class* v, int32_t count);
    // Normalises each vector as Float3Class::Normalize does.
    static void Make_Unit(Float3Class* v, int32_t count);
    // Componentwise minimum and maximum; nothing written when count <= 0.
    static void Bounds_Of(const Float3Class* v, Float3Class& min, Float3Class& max, int32_t count);
    // v[i] = a v[i] + b.
    static void Scale_Offset(float* v, float a, float b, int32_t count);
    // out[i] = v . array[i].
    static void Dot_Products(float* out, const Float3Class& v, const Float3Class* array,
                             int32_t count);
    // dst[i] = the larger of src[i] and floor.
    static void Clamp_Min(float* dst, const float* src, float floor, int32_t count);
    // dst[i] = pow(src[i], exponent) in double precision, stored as float.
    static void Raise_To_Power(float* dst, const float* src, float exponent, int32_t count);
};
