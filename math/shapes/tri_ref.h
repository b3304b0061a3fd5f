#pragma once
// Triangle by reference into caller-owned normal and vertex arrays; the tests never write through
// the references.

#include "math/vector/float3.h"

#include <cstdint>

class TriRefClass {
public:
    const Float3Class* N; // unit normal
    const Float3Class* V[3];

    TriRefClass() = default;
    TriRefClass(const Float3Class* n, const Float3Class* v0, const Float3Class* v1,
                const Float3Class* v2)
        : N(n), V{v0, v1, v2} {}

    // The two coordinate axes (0 x, 1 y, 2 z) other than the dominant axis of the stored normal,
    // in increasing order; ties keep the lower axis dominant.
    void Find_Dominant_Plane(int32_t& first, int32_t& second) const;
    // True when a point of the triangle's plane lies inside it, worked in the dominant plane; a
    // point on an edge counts only when the other edges' products are not negative.
    bool Encloses_Point(const Float3Class& point) const;
};
