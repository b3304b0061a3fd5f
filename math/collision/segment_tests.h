#pragma once
// Ray casts: a segment moving from P0 to P1 against other shapes, and a segment classified
// against boxes. Fraction 0 is P0 and 1 is P1; the stored segment fields are used as they are.

#include "math/queries/sweep_hit.h"
#include "math/shapes/ball.h"
#include "math/shapes/boxes.h"
#include "math/shapes/oriented_box.h"
#include "math/shapes/planes.h"
#include "math/shapes/segment.h"
#include "math/shapes/side_codes.h"
#include "math/shapes/tri_ref.h"

#include <cstdint>

namespace ShapeTestClass {

// Normal +axis whichever way the segment crosses; no contact point is written.
bool Sweep(const SegmentClass& segment, const AxisPlaneClass& plane, SweepHitStruct& hit);
// Normal as stored in the plane.
bool Sweep(const SegmentClass& segment, const PlaneEqClass& plane, SweepHitStruct& hit);
// Two-sided; the normal is the triangle's stored one.
bool Sweep(const SegmentClass& segment, const TriRefClass& tri, SweepHitStruct& hit);
// The segment must have a non-zero length. A segment starting inside gets its exit fraction with
// the outward normal at the entry point behind its start.
bool Sweep(const SegmentClass& segment, const BallClass& ball, SweepHitStruct& hit);
// P0 inside the closed box sets only the start-inside flag and returns true.
bool Sweep(const SegmentClass& segment, const CenterBoxClass& box, SweepHitStruct& hit);
bool Sweep(const SegmentClass& segment, const OrientedBoxClass& box, SweepHitStruct& hit);

// SIDE_BACK: both ends inside; SIDE_SPAN: touches or crosses the box; SIDE_FRONT: apart.
int32_t Classify(const CenterBoxClass& box, const SegmentClass& segment);
// By the oriented-box sweep: SIDE_BACK when P0 is inside, SIDE_SPAN on an entry before P1.
int32_t Classify(const OrientedBoxClass& box, const SegmentClass& segment);

} // namespace ShapeTestClass
