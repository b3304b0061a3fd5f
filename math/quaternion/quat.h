#pragma once
// Unit quaternion (x, y, z, w): a turn by angle a about the unit axis u is (u sin(a/2), cos(a/2)).

#include "math/matrix/mat33.h"
#include "math/matrix/mat34.h"
#include "math/matrix/mat44.h"
#include "math/vector/float3.h"

// Precomputed part of an interpolation between two fixed quaternions.
struct SlerpInfoStruct {
    float Sin_Theta;
    float Theta;
    bool Flip;   // the second quaternion is negated
    bool Linear; // the two are so close that linear weights are used
};

class QuatClass {
public:
    float x, y, z, w;

    QuatClass() = default; // components stay unset
    constexpr QuatClass(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    float& operator[](int i) { return reinterpret_cast<float*>(this)[i]; }
    const float& operator[](int i) const { return reinterpret_cast<const float*>(this)[i]; }

    static float Dot_Product(const QuatClass& a, const QuatClass& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }

    // Scales to unit length with the fast inverse square root; a zero quaternion stays unchanged.
    void Normalize();
    // Negates this when it points away from other (negative dot product).
    void Make_Closest(const QuatClass& other);
    // this = this x r, r the turn about the local X, Y or Z axis.
    void Rotate_X(float angle);
    void Rotate_Y(float angle);
    void Rotate_Z(float angle);
    // A random rotation drawn from the process-wide 15-bit generator (first octant only).
    void Randomize();

    static QuatClass Set_Axis_Angle(const Float3Class& axis, float angle);
    // Rotation of a virtual trackball dragged from (x1, y1) to (x2, y2).
    static QuatClass Trackball(float x1, float y1, float x2, float y2, float radius);

    // Interpolations: the result is w1 q1 + w2 q2, not renormalised; out may alias q1 or q2.
    static QuatClass& Table_Slerp(QuatClass& out, const QuatClass& q1, const QuatClass& q2,
                                  float t);
    static QuatClass& Slerp(QuatClass& out, const QuatClass& q1, const QuatClass& q2, float t);
    static void Slerp_Setup(const QuatClass& q1, const QuatClass& q2, SlerpInfoStruct* info);
    static QuatClass& Cached_Slerp(QuatClass& out, const QuatClass& q1, const QuatClass& q2,
                                   float t, const SlerpInfoStruct* info);
    static void Cached_Slerp(const QuatClass& q1, const QuatClass& q2, float t,
                             const SlerpInfoStruct* info, QuatClass& out);

    static QuatClass From_Mat33(const Mat33Class& m);
    static QuatClass From_Mat34(const Mat34Class& m);
    static QuatClass From_Mat44(const Mat44Class& m);
    static Mat33Class To_Mat33(const QuatClass& q);
    static Mat34Class To_Mat34(const QuatClass& q);
    static Mat44Class To_Mat44(const QuatClass& q);
};

static_assert(sizeof(QuatClass) == 16);

// Hamilton product: a x b turns by b first, then by a.
inline QuatClass operator*(const QuatClass& a, const QuatClass& b) {
    return QuatClass(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                     a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                     a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                     a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}
