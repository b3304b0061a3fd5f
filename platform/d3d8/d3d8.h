#pragma once
// The one header users of Direct3D 8 include: types, constants, capabilities, interfaces and the
// entry point.

#include "d3d8/d3d8_caps.h"
#include "d3d8/d3d8_flags.h"
#include "d3d8/d3d8_formats.h"
#include "d3d8/d3d8_interfaces.h"
#include "d3d8/d3d8_states.h"
#include "d3d8/d3d8_types.h"

// Creates the Direct3D object. Only D3D_SDK_VERSION (120) is accepted; otherwise, or when a
// test made creation fail, the answer is null.
IDirect3D8* Direct3DCreate8(UINT sdk_version);
