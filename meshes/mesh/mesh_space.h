#pragma once
// Carrying world-space query shapes into a mesh's object space.

#include "math/matrix/mat34.h"
#include "math/shapes/boxes.h"
#include "math/shapes/oriented_box.h"

#include <cmath>

namespace MeshSpace {

// box carried by the rigid inverse of transform: centre by the inverse, basis = inverse rotation
// x box basis, extent unchanged.
inline OrientedBoxClass To_Object_Space(const OrientedBoxClass& box, const Mat34Class& transform) {
    Mat34Class inverse;
    transform.Compute_Rigid_Inverse(inverse);
    OrientedBoxClass out;
    Mat33Class::Multiply(inverse, box.Basis, out.Basis);
    out.Center = inverse.Transform_Point(box.Center);
    out.Extent = box.Extent;
    return out;
}

// The axis-aligned bounds of an oriented box: e'_i = sum over j of |B_ij e_j|.
inline CenterBoxClass Bounds_Of(const OrientedBoxClass& box) {
    Float3Class extent;
    for (int i = 0; i < 3; ++i) {
        const Float3Class& row = box.Basis[i];
        extent[i] = std::fabs(row.x * box.Extent.x) + std::fabs(row.y * box.Extent.y) +
                    std::fabs(row.z * box.Extent.z);
    }
    return CenterBoxClass(box.Center, extent);
}

} // namespace MeshSpace
