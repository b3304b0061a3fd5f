#pragma once
// Float cell coordinates to cell numbers without undefined conversions: the value is clamped in
// float first, and a NaN gives the caller's choice.

#include <cmath>
#include <cstdint>

namespace GridCells {

inline int32_t To_Cell(float coordinate, int32_t if_nan) {
    const float f = std::floor(coordinate);
    if (f != f) {
        return if_nan;
    }
    if (f < -1.0f) {
        return -1;
    }
    if (f > 1073741824.0f) {
        return 1073741824;
    }
    return static_cast<int32_t>(f);
}

// nx x ny x nz, or -1 when a count is negative or the product passes limit.
inline int64_t Total(const int32_t counts[3], int64_t limit) {
    int64_t total = 1;
    for (int k = 0; k < 3; ++k) {
        if (counts[k] < 0) {
            return -1;
        }
        total *= counts[k];
        if (total > limit) {
            return -1;
        }
    }
    return total;
}

inline int32_t Clamp(int32_t value, int32_t count) {
    if (value < 0) {
        return 0;
    }
    return value >= count ? count - 1 : value;
}

} // namespace GridCells
