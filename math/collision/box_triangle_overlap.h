#pragma once
// Box against triangle at rest: separating-axis tests over the triangle's normal, the three box
// axes and the nine box-axis-by-edge cross axes, stopping at the first axis that separates.

#include "math/shapes/boxes.h"
#include "math/shapes/oriented_box.h"
#include "math/shapes/tri_ref.h"

namespace ShapeTestClass {

// True when no axis separates them. Shapes that only touch, or overlap by less than 0.001 of
// true distance along some axis, do not intersect.
bool Intersects(const OrientedBoxClass& box, const TriRefClass& tri);
// The same for an axis-aligned box, with an absolute gap bound of 0.0001 in the units of each
// unnormalised axis (so a triangle of zero area never intersects).
bool Intersects(const CenterBoxClass& box, const TriRefClass& tri);

} // namespace ShapeTestClass
