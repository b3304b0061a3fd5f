#pragma once
// The Video page's mode rules: which of a device's modes reach the resolution slider, in which
// order, and which of them is nearest to a stored size.

#include "foundation/containers/array.h"

#include <algorithm>
#include <cmath>

namespace vnconfig {

inline constexpr int MINIMUM_WIDTH = 800;
inline constexpr int MINIMUM_HEIGHT = 600;

// Keeps the modes of the depth that are at least 800 x 600 (in their order), then sorts them by
// depth, width and height.
template <typename Mode> void Keep_Slider_Modes(GrowArrayClass<Mode>& modes, int depth) {
    int kept = 0;
    for (int i = 0; i < modes.Get_Count(); ++i) {
        const Mode& mode = modes[i];
        if (mode.BitDepth == depth && mode.Width >= MINIMUM_WIDTH &&
            mode.Height >= MINIMUM_HEIGHT) {
            modes[kept++] = mode;
        }
    }
    modes.Set_Count(kept);
    if (kept < 2) {
        return;
    }
    Mode* first = &modes[0];
    std::stable_sort(first, first + kept, [](const Mode& a, const Mode& b) {
        if (a.BitDepth != b.BitDepth) {
            return a.BitDepth < b.BitDepth;
        }
        if (a.Width != b.Width) {
            return a.Width < b.Width;
        }
        return a.Height < b.Height;
    });
}

// The last mode whose width and height errors (relative, in single precision) are both not
// above the best pair found before it; 0 for an empty list.
template <typename Mode>
int Nearest_Mode_Index(const GrowArrayClass<Mode>& modes, int width, int height) {
    int best = 0;
    float best_width_error = 1000.0f;
    float best_height_error = 1000.0f;
    for (int i = 0; i < modes.Get_Count(); ++i) {
        const float width_error =
            std::fabs(static_cast<float>(width) / static_cast<float>(modes[i].Width) - 1.0f);
        const float height_error =
            std::fabs(static_cast<float>(height) / static_cast<float>(modes[i].Height) - 1.0f);
        if (width_error <= best_width_error && height_error <= best_height_error) {
            best = i;
            best_width_error = width_error;
            best_height_error = height_error;
        }
    }
    return best;
}

} // namespace vnconfig
