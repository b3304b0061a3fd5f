#pragma once
// The six axis normals -X, +X, -Y, +Y, -Z, +Z: entry 2 axis is the minimum face, 2 axis + 1 the
// maximum face.

#include "math/vector/float3.h"

extern const Float3Class AXIS_NORMALS[6];
