/*
 * Sphere as centre and radius, buildable at compile time; the default constructor leaves both
 * unset.
 */
#pragma once
// Sphere.

#include "math/vector/float3.h"

class BallClass {
public:
    Float3Class Center;
    float Radius;

    BallClass() = default;
    constexpr BallClass(const Float3Class& center, float radius) : Center(center), Radius(radius) {}
};
