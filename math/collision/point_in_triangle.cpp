// The triangle's dominant plane and the point-in-triangle test.

#include "math/shapes/tri_ref.h"

#include <cmath>

// Drops the coordinate where the normal is largest and keeps the other two in order; e.g. N = (0,
// 0.2, 0.9) gives first 0, second 1. Ties keep the lower axis.
void TriRefClass::Find_Dominant_Plane(int32_t& first, int32_t& second) const {
    const float ax = std::fabs(N->x);
    const float ay = std::fabs(N->y);
    const float az = std::fabs(N->z);
    int dominant = 0;
    if (ay > ax) {
        dominant = 1;
    }
    if (az > (ax > ay ? ax : ay)) {
        dominant = 2;
    }
    first = (dominant == 0) ? 1 : 0;
    second = (dominant == 2) ? 1 : 2;
}

bool TriRefClass::Encloses_Point(const Float3Class& point) const {
    int32_t a = 0;
    int32_t b = 0;
    Find_Dominant_Plane(a, b);
    bool flags[3];
    for (int k = 0; k < 3; ++k) {
        const Float3Class& u = *V[k];
        const Float3Class& w = *V[(k + 1) % 3];
        const float c = (w[a] - u[a]) * (point[b] - u[b]) - (w[b] - u[b]) * (point[a] - u[a]);
        flags[k] = c >= 0.0f;
    }
    // Only the agreement of the three edge signs is checked, so either winding works; a zero value
    // counts with the positive ones.
    return flags[0] == flags[1] && flags[1] == flags[2];
}
