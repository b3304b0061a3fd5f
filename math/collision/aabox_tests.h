#pragma once
// Axis-aligned boxes: overlap of two boxes, a triangle against a box, and the sweeps of a moving
// box against a plane and against a still box.

#include "math/queries/sweep_hit.h"
#include "math/shapes/boxes.h"
#include "math/shapes/planes.h"
#include "math/shapes/side_codes.h"
#include "math/shapes/tri_ref.h"
#include "math/vector/float3.h"

#include <cstdint>

namespace ShapeTestClass {

// True when the boxes overlap or touch.
bool Intersects(const CenterBoxClass& a, const CenterBoxClass& b);

// The zero-move sweep of the box against the triangle, read as a side code.
int32_t Classify(const CenterBoxClass& box, const TriRefClass& tri);

// The box moving by move against the plane. A box that straddles the plane at the start sets
// only the start-inside flag and the plane normal. The normal of a hit is the plane's own.
bool Sweep(const CenterBoxClass& box, const Float3Class& move, const PlaneEqClass& plane,
           SweepHitStruct& hit);

// The box moving by move against the still box other. Boxes that overlap by at least 0.0001 on
// every axis at the start give start inside at fraction 0. A hit's normal is the face normal of
// other that the moving box meets.
bool Sweep(const CenterBoxClass& box, const Float3Class& move, const CenterBoxClass& other,
           SweepHitStruct& hit);

} // namespace ShapeTestClass
