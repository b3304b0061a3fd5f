/*
 * Tests each axis in turn; the first whose centre distance exceeds box extent plus ball radius
 * returns SIDE_FRONT, otherwise SIDE_BACK.
 */
#include "math/collision/ball_tests.h"

#include <cmath>

namespace ShapeTestClass {

int32_t Classify(const CenterBoxClass& box, const BallClass& ball) {
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(ball.Center[k] - box.Center[k]) > box.Extent[k] + ball.Radius) {
            return SIDE_FRONT;
        }
    }
    return SIDE_BACK;
}

} // namespace ShapeTestClass
