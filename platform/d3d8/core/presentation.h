#pragma once
// Presentation rules of the API, apart from where the pixels go.

#include "d3d8/d3d8.h"

namespace d3d8core {

// Vertical blanks a present waits for: windowed, only the swap effect that copies at the blank
// waits (one); full screen, the presentation interval (immediate: none).
int Swap_Interval(const D3DPRESENT_PARAMETERS& parameters);

// A rectangle given to Present, or all of a width x height area when none is given.
RECT Present_Rect(const RECT* given, LONG width, LONG height);

} // namespace d3d8core
