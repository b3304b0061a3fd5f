#pragma once
// Triangle by reference into caller-owned normal and vertex arrays; the tests never write through
// the references.

#include "math/vector/float3.h"

class TriRefClass {
public:
    const Float3Class* N; // unit normal
    const Float3Class* V[3];

    TriRefClass() = default;
    TriRefClass(const Float3Class* n, const Float3Class* v0, const Float3Class* v1,
                const Float3Class* v2)
        : N(n), V{v0, v1, v2} {}
};
