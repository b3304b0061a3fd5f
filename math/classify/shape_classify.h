#pragma once
// Classification of shapes against planes, axis-aligned planes and view volumes. ShapeTestClass
// is a namespace of static tests, so the other shape pairs can add their overloads beside these.

#include "math/shapes/ball.h"
#include "math/shapes/boxes.h"
#include "math/shapes/oriented_box.h"
#include "math/shapes/planes.h"
#include "math/shapes/segment.h"
#include "math/shapes/side_codes.h"
#include "math/shapes/tri_ref.h"
#include "math/shapes/view_volume.h"
#include "math/vector/float3.h"

#include <cstdint>

namespace ShapeTestClass {

int32_t Classify(const AxisPlaneClass& plane, const Float3Class& point);
int32_t Classify(const AxisPlaneClass& plane, const SegmentClass& segment);
int32_t Classify(const AxisPlaneClass& plane, const TriRefClass& tri);
int32_t Classify(const AxisPlaneClass& plane, const BallClass& ball);
// The two faces across the axis with the tolerance 0.0001.
int32_t Classify(const AxisPlaneClass& plane, const CenterBoxClass& box);

int32_t Classify(const PlaneEqClass& plane, const SegmentClass& segment);
int32_t Classify(const PlaneEqClass& plane, const TriRefClass& tri);
int32_t Classify(const PlaneEqClass& plane, const BallClass& ball);
int32_t Classify(const PlaneEqClass& plane, const OrientedBoxClass& box);

// SIDE_FRONT (outside, as soon as one plane says so), SIDE_BACK (inside all six) or SIDE_SPAN.
int32_t Classify(const ViewVolumeClass& volume, const Float3Class& point);
int32_t Classify(const ViewVolumeClass& volume, const TriRefClass& tri);
int32_t Classify(const ViewVolumeClass& volume, const BallClass& ball);
int32_t Classify(const ViewVolumeClass& volume, const CenterBoxClass& box);
int32_t Classify(const ViewVolumeClass& volume, const OrientedBoxClass& box);
// Planes whose bit (1 << i) is set in plane_mask are skipped as holding the box; planes that hold
// it get their bit set.
int32_t Classify(const ViewVolumeClass& volume, const OrientedBoxClass& box, int32_t& plane_mask);

} // namespace ShapeTestClass
