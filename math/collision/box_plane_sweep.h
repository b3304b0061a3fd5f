#pragma once
// The sweep of a box against a plane, shared by the axis-aligned and the oriented box: the box is
// given by its center and its radius along the plane normal.

#include "math/queries/sweep_hit.h"
#include "math/shapes/planes.h"
#include "math/vector/float3.h"

namespace BoxPlaneSweep {

// reach(u) gives the box's half size along the unit direction u (for the contact point).
template <class Reach>
bool Sweep(const Float3Class& center, float radius, const Float3Class& move,
           const PlaneEqClass& plane, SweepHitStruct& hit, Reach reach) {
    const float r = radius;
    const float s = plane.Distance(center);
    const float v = Float3Class::Dot_Product(plane.N, move);
    float t;
    if (s > r) {
        t = (s + v <= r) ? (r - s) / v : 1.0f;
    } else if (s >= -r) {
        hit.Start_Inside = true;
        hit.Normal = plane.N;
        return true;
    } else {
        t = (s + v >= -r) ? (-r - s) / v : 1.0f;
    }
    if (!(t < hit.Fraction)) {
        return false;
    }
    hit.Fraction = t;
    hit.Normal = plane.N;
    if (hit.Compute_Contact) {
        Float3Class u = move;
        u.Normalize();
        hit.Contact_Point = center + move * t + u * reach(u);
    }
    return true;
}

} // namespace BoxPlaneSweep
