#pragma once
// The constants a vertex shader declaration carries (D3DVSD_CONST), which setting the shader
// loads into the constant registers.

#include "d3d8/d3d8.h"

#include <cstddef>
#include <vector>

namespace d3d8core {

// Copies each D3DVSD_CONST block of the declaration (a copy ending with its end token) into
// `constants`; registers at or past `count` are left alone.
void Load_Declaration_Constants(const std::vector<DWORD>& declaration, float (*constants)[4],
                                size_t count);

} // namespace d3d8core
