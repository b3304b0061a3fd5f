#pragma once
// Oriented boxes: separating-axis overlap, the sweep of two moving boxes, the sweep against a
// plane and the classifications built on them. An axis-aligned box takes part as an oriented box
// with the identity basis.

#include "math/queries/sweep_hit.h"
#include "math/shapes/boxes.h"
#include "math/shapes/oriented_box.h"
#include "math/shapes/planes.h"
#include "math/shapes/side_codes.h"
#include "math/shapes/tri_ref.h"
#include "math/vector/float3.h"

#include <cstdint>

namespace ShapeTestClass {

// True when the boxes overlap or touch.
bool Intersects(const OrientedBoxClass& a, const OrientedBoxClass& b);
bool Intersects(const OrientedBoxClass& a, const CenterBoxClass& b);
bool Intersects(const CenterBoxClass& a, const OrientedBoxClass& b);

// Box a moving by move_a against box b moving by move_b. Boxes that overlap at the start give
// start inside at fraction 0; a hit's normal points from b back towards a; the contact point is
// taken at the contact time.
bool Sweep(const OrientedBoxClass& a, const Float3Class& move_a, const OrientedBoxClass& b,
           const Float3Class& move_b, SweepHitStruct& hit);
bool Sweep(const OrientedBoxClass& a, const Float3Class& move_a, const CenterBoxClass& b,
           const Float3Class& move_b, SweepHitStruct& hit);
bool Sweep(const CenterBoxClass& a, const Float3Class& move_a, const OrientedBoxClass& b,
           const Float3Class& move_b, SweepHitStruct& hit);

// As the axis-aligned box against a plane.
bool Sweep(const OrientedBoxClass& box, const Float3Class& move, const PlaneEqClass& plane,
           SweepHitStruct& hit);

// SIDE_BACK for a point inside or on the box, else SIDE_FRONT.
int32_t Classify(const OrientedBoxClass& box, const Float3Class& point);
// The zero-move sweep of the box against the triangle, read as a side code.
int32_t Classify(const OrientedBoxClass& box, const TriRefClass& tri);
// SIDE_SPAN when the boxes overlap, else SIDE_FRONT; never SIDE_BACK.
int32_t Classify(const OrientedBoxClass& a, const CenterBoxClass& b);
int32_t Classify(const CenterBoxClass& a, const OrientedBoxClass& b);
int32_t Classify(const OrientedBoxClass& a, const OrientedBoxClass& b);

} // namespace ShapeTestClass
