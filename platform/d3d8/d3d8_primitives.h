#pragma once
// How many vertices, or indices, a count of primitives of each type uses.

#include "d3d8/d3d8_types.h"

#include <cstdint>

// Counted in 64 bits: three times a 32-bit count does not fit 32 bits. 0 for no primitives and
// for a type that is not one.
constexpr uint64_t D3D8_Primitive_Vertex_Count(D3DPRIMITIVETYPE type, UINT primitive_count) {
    if (primitive_count == 0) {
        return 0;
    }
    switch (type) {
    case D3DPT_POINTLIST:
        return primitive_count;
    case D3DPT_LINELIST:
        return uint64_t(primitive_count) * 2;
    case D3DPT_LINESTRIP:
        return uint64_t(primitive_count) + 1;
    case D3DPT_TRIANGLELIST:
        return uint64_t(primitive_count) * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return uint64_t(primitive_count) + 2;
    default:
        return 0;
    }
}
