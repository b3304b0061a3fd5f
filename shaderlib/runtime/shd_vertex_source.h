#pragma once
// The per-vertex arrays of one shader mesh part that a run-time shader reads when it writes the
// part's vertex streams. Any pointer may be null where the part has no such array.

#include "math/vector/float2.h"
#include "math/vector/float3.h"

#include <cstdint>

struct ShdVertexSourceStruct {
    static constexpr int UV_SET_COUNT = 8;

    const Float3Class* Positions = nullptr;
    // Recomputed first when stale.
    const Float3Class* Normals = nullptr;
    const Float2Class* UV_Sets[UV_SET_COUNT] = {};
    // 32-bit ARGB; no part fills it, so writers use their default colour.
    const uint32_t* Colors = nullptr;
    const void* Unused = nullptr;
    // The tangent basis: the normal map's x, y and z axes at each vertex.
    const Float3Class* Tangents = nullptr;
    const Float3Class* Binormals = nullptr;
    const Float3Class* Normal_Axes = nullptr;
};
