#pragma once
// Vertex sizes of flexible vertex formats, shared by the device core and D3DX.

#include "win32/types.h"

// Bytes per vertex of the FVF: position (XYZ 12, XYZRHW 16, XYZB1..B5 16..32), normal 12, point
// size 4, diffuse 4, specular 4, and each texture set by its size code (1 to 4 floats). 0 for a
// format that names more than 8 texture sets.
UINT D3D8_Fvf_Vertex_Size(DWORD fvf);
