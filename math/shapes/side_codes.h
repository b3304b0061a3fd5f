#pragma once
// Results of every classification; powers of two so that the codes of several points can be ORed.

#include <cstdint>

enum : int32_t {
    SIDE_FRONT = 1, // wholly in front; for a view volume: outside
    SIDE_BACK = 2,  // wholly behind; for a view volume or a box: inside
    SIDE_ON = 4,    // on the plane within the tolerance
    SIDE_SPAN = 8,  // on both sides
};
