#pragma once
// A ball against an axis-aligned box.

#include "math/shapes/ball.h"
#include "math/shapes/boxes.h"
#include "math/shapes/side_codes.h"

#include <cstdint>

namespace ShapeTestClass {

// Coarse: SIDE_FRONT when the ball's bounding cube lies apart from the box, SIDE_BACK (a possible
// contact) otherwise. Never SIDE_SPAN or SIDE_ON.
int32_t Classify(const CenterBoxClass& box, const BallClass& ball);

} // namespace ShapeTestClass
