#pragma once
// The rules from which every classification is built: a signed distance against a tolerance, the
// combination of several points, a ball against a plane, the near and far corners of a box, and
// the reading of a zero-move sweep.

#include "bytes/byte_order.h"
#include "math/mathlib/float_bits.h"
#include "math/matrix/mat33.h"
#include "math/queries/sweep_hit.h"
#include "math/shapes/planes.h"
#include "math/shapes/side_codes.h"
#include "math/vector/float3.h"

#include <cstdint>

namespace SideRules {

// s > tolerance: front; s < -tolerance: back; otherwise on (bounds included).
inline int32_t Point(float s, float tolerance = FloatConst::PLANE_TOLERANCE) {
    if (s > tolerance) {
        return SIDE_FRONT;
    }
    if (s < -tolerance) {
        return SIDE_BACK;
    }
    return SIDE_ON;
}

// The side of several points from the OR of their codes.
inline int32_t Combine(int32_t m) {
    if (m == SIDE_ON) {
        return SIDE_ON;
    }
    if ((m & ~(SIDE_FRONT | SIDE_ON)) == 0) {
        return SIDE_FRONT;
    }
    if ((m & ~(SIDE_BACK | SIDE_ON)) != 0) {
        return SIDE_SPAN;
    }
    return SIDE_BACK;
}

// A ball at signed distance s with radius r; touching the plane spans it.
inline int32_t Ball(float s, float r) {
    if (s > r) {
        return SIDE_FRONT;
    }
    if (s < -r) {
        return SIDE_BACK;
    }
    return SIDE_SPAN;
}

// A box (basis columns as axes) against a plane by its near and far corners; never SIDE_ON.
inline int32_t Corners(const PlaneEqClass& plane, const Mat33Class& basis,
                       const Float3Class& center, const Float3Class& extent) {
    Float3Class w(0, 0, 0);
    for (int k = 0; k < 3; ++k) {
        const Float3Class axis = basis.Get_Column(k);
        const float nk = Float3Class::Dot_Product(axis, plane.N);
        const float reach = (ByteOrder::Bits_From_Float(nk) & 0x80000000u) ? -extent[k] : extent[k];
        w += axis * reach;
    }
    const float tolerance = FloatConst::PLANE_TOLERANCE;
    if (plane.Distance(center - w) > tolerance) {
        return SIDE_FRONT;
    }
    if (plane.Distance(center + w) < -tolerance) {
        return SIDE_BACK;
    }
    return SIDE_SPAN;
}

// Corners with the identity basis: an axis-aligned box by centre and half sizes.
inline int32_t Corners(const PlaneEqClass& plane, const Float3Class& center,
                       const Float3Class& extent) {
    Float3Class w;
    for (int k = 0; k < 3; ++k) {
        w[k] = (ByteOrder::Bits_From_Float(plane.N[k]) & 0x80000000u) ? -extent[k] : extent[k];
    }
    const float tolerance = FloatConst::PLANE_TOLERANCE;
    if (plane.Distance(center - w) > tolerance) {
        return SIDE_FRONT;
    }
    if (plane.Distance(center + w) < -tolerance) {
        return SIDE_BACK;
    }
    return SIDE_SPAN;
}

// The side after a sweep with zero moves on a fresh record: a hit spans, a start inside is back.
inline int32_t From_Sweep(const SweepHitStruct& hit) {
    if (hit.Fraction < 1.0f) {
        return SIDE_SPAN;
    }
    return hit.Start_Inside ? SIDE_BACK : SIDE_FRONT;
}

} // namespace SideRules
