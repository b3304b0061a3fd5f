#pragma once
// Box with its own axes: the columns of the basis are the box's unit axes in world space, and a
// point q in box coordinates lies at basis q + center.

#include "math/matrix/mat33.h"
#include "math/vector/float3.h"

class OrientedBoxClass {
public:
    Mat33Class Basis;
    Float3Class Center;
    Float3Class Extent;

    OrientedBoxClass() = default;
    constexpr OrientedBoxClass(const Mat33Class& basis, const Float3Class& center,
                               const Float3Class& extent)
        : Basis(basis), Center(center), Extent(extent) {}

    // Axis k in world space (column k of the basis).
    Float3Class Get_Axis(int k) const { return Basis.Get_Column(k); }
};
