#pragma once
// The program's icons (128, 132, 133, 134), drawn by code into 32 x 32 pixels.

#include "mfc/program_resources.h"

#include <cstdint>

namespace resources {

constexpr int ICON_SIZE = mfc::ICON_SIZE;

// Fills ICON_SIZE * ICON_SIZE pixels, rows from the top, as 0xAARRGGBB (not premultiplied).
// False (pixels untouched) when no icon has that id.
bool Draw_Icon(unsigned id, uint32_t* pixels);

} // namespace resources
