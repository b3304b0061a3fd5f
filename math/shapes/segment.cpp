// SegmentClass operations: set-up, transform, random placement and closest points.

#include "math/shapes/segment.h"

#include "math/mathlib/math_lib.h"

#include <cmath>

void SegmentClass::Set(const Float3Class& p0, const Float3Class& p1) {
    P0 = p0;
    P1 = p1;
    D = P1 - P0;
    Dir = D;
    // A zero D stays zero, so P0 equal to P1 gives Dir (0, 0, 0) and Length 0.
    Dir.Normalize();
    Length = D.Length();
}

void SegmentClass::Transform(const SegmentClass& src, const Mat34Class& m) {
    // Everything is read into locals before any field is written, so src may be this segment.
    const Float3Class p0 = m.Transform_Point(src.P0);
    const Float3Class p1 = m.Transform_Point(src.P1);
    const Float3Class dir = m.Rotate_Direction(src.Dir);
    // Length is copied, so it matches the new D only when m does not scale; Dir likewise stays
    // unit only then.
    const float length = src.Length;
    P0 = p0;
    P1 = p1;
    D = P1 - P0;
    Dir = dir;
    Length = length;
}

void SegmentClass::Set_Random(const Float3Class& a, const Float3Class& b) {
    Float3Class p0, p1;
    for (int k = 0; k < 3; ++k) {
        p0[k] = a[k] + MathLibClass::Random_Unit() * (b[k] - a[k]);
    }
    for (int k = 0; k < 3; ++k) {
        p1[k] = a[k] + MathLibClass::Random_Unit() * (b[k] - a[k]);
    }
    Set(p0, p1);
}

Float3Class& SegmentClass::Find_Closest_Point(Float3Class& out, const Float3Class& p) const {
    // t is the distance of p's projection along Dir from P0, clamped to the ends; P0 (0, 0, 0), P1
    // (4, 0, 0) and p (6, 1, 0) give t 6, beyond Length 4, so P1.
    const float t = Float3Class::Dot_Product(p - P0, Dir);
    if (t <= 0.0f) {
        out = P0;
    } else if (t >= Length) {
        out = P1;
    } else {
        out = P0 + Dir * t;
    }
    return out;
}

bool SegmentClass::Find_Closest_Points(const SegmentClass& other, Float3Class& p1, float* f1,
                                       Float3Class& p2, float* f2) const {
    const Float3Class& u = Dir;
    const Float3Class& v = other.Dir;
    const Float3Class& a = P0;
    const Float3Class& b = other.P0;

    const Float3Class k = Float3Class::Cross_Product(u, v);
    const float kk = Float3Class::Dot_Product(k, k);
    // A zero cross product means parallel directions, for which the lines have no single nearest
    // pair.
    if (kk == 0.0f) {
        return false;
    }
    // s is a distance along the unit direction u from a, so dividing by Length below turns it into
    // a fraction of this segment.
    const float s = Float3Class::Dot_Product(Float3Class::Cross_Product(b - a, v), k) / kk;
    const Float3Class j = Float3Class::Cross_Product(v, u);
    const float q = Float3Class::Dot_Product(Float3Class::Cross_Product(a - b, u), j) /
                    Float3Class::Dot_Product(j, j);

    p1 = a + u * s;
    p2 = b + v * q;
    if (f1 != nullptr) {
        *f1 = s / Length;
    }
    if (f2 != nullptr) {
        *f2 = q / other.Length;
    }
    return true;
}
