#pragma once
// A ray query against a render object and what it found.

#include "math/matrix/mat34.h"
#include "math/vector/float3.h"

#include <cstdint>

class RenderObjectClass;

// A ray query against an object (filled by the caller).
struct RayTestClass {
    const Float3Class* Start = nullptr;
    // Unit direction.
    const Float3Class* Direction = nullptr;
    // Receives the hit normal when not null.
    Float3Class* Normal = nullptr;
    float Max_Length = 0.0f;
};

struct RayTestResultClass {
    // No reference is held.
    RenderObjectClass* Hit_Object = nullptr;
    Mat34Class Transform = Mat34Class::IDENTITY;
    Float3Class Hit_Point = Float3Class(0, 0, 0);
    float Distance = 0.0f;
    // The sphere centre's projection on the ray, and the discriminant of the sphere test.
    float Projection = 0.0f;
    float Discriminant = 0.0f;
    bool Hit = false;
    uint32_t Hit_Word = 0;
};
