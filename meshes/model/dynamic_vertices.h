#pragma once
// Vertices in the dynamic buffers' layout: position, normal, diffuse colour and two UV pairs.

#include "device/buffers/vertex_buffers.h"
#include "math/vector/float3.h"

#include <cstdint>

class MeshMaterialSetClass;

// The vertex's position and normal.
inline void Put_Position_And_Normal(DynamicVertexStruct& vertex, const Float3Class& position,
                                    const Float3Class& normal) {
    vertex.x = position.x;
    vertex.y = position.y;
    vertex.z = position.z;
    vertex.nx = normal.x;
    vertex.ny = normal.y;
    vertex.nz = normal.z;
}

// count vertices from the positions and normals ((0, 0, 1) without normals), with the set's
// colour array 0 (missing_color where it does not cover a vertex) and its UV arrays 0 and 1
// ((0, 0) where they do not).
void Write_Dynamic_Vertices(DynamicVertexStruct* out, int32_t count, const Float3Class* positions,
                            const Float3Class* normals, const MeshMaterialSetClass& set,
                            uint32_t missing_color);
