/*
 * Classifies box b against box a axis by axis: first a gap on any axis, then containment on all
 * three.
 */
#include "math/culling/culler.h"

#include "math/shapes/side_codes.h"

#include <cmath>

int32_t Classify_Box_In_Box(const CenterBoxClass& a, const CenterBoxClass& b) {
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(b.Center[k] - a.Center[k]) > a.Extent[k] + b.Extent[k]) {
            return SIDE_FRONT;
        }
    }
    for (int k = 0; k < 3; ++k) {
        const float d = b.Center[k] - a.Center[k];
        // The negated form also sends NaN values to SIDE_SPAN.
        if (!(d + b.Extent[k] <= a.Extent[k] && d - b.Extent[k] >= -a.Extent[k])) {
            return SIDE_SPAN;
        }
    }
    return SIDE_BACK;
}
