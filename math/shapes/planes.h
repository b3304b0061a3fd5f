#pragma once
// Planes: n.p = d with its front where n.p - d > 0, and the axis-aligned p[axis] = d.

#include "math/vector/float3.h"

#include <cstdint>

class PlaneEqClass {
public:
    Float3Class N; // unit normal
    float D;

    // The plane z = 0, front towards +Z.
    constexpr PlaneEqClass() : N(0, 0, 1), D(0) {}
    constexpr PlaneEqClass(const Float3Class& n, float d) : N(n), D(d) {}

    float Distance(const Float3Class& p) const { return Float3Class::Dot_Product(N, p) - D; }
};

class AxisPlaneClass {
public:
    int32_t Axis; // 0 x, 1 y, 2 z
    float D;

    AxisPlaneClass() = default;
    constexpr AxisPlaneClass(int32_t axis, float d) : Axis(axis), D(d) {}

    float Distance(const Float3Class& p) const { return p[Axis] - D; }
};
