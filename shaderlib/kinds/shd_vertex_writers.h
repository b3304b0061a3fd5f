#pragma once
// The vertex layouts the shader kinds draw with and their writers: each vertex from the part's
// arrays, zeros where an array is missing and opaque white without vertex colours.

#include "math/vector/float2.h"
#include "math/vector/float3.h"

#include <cstdint>

struct ShdVertexSourceStruct;

// Position, normal, colour (vertex format 0x52).
struct ShdReflectVertexStruct {
    static constexpr uint32_t FVF = 0x52;
    Float3Class Position;
    Float3Class Normal;
    uint32_t Diffuse;
};
static_assert(sizeof(ShdReflectVertexStruct) == 28);

// Position, normal, colour and one set of texture coordinates (vertex format 0x152).
struct ShdTexturedVertexStruct {
    static constexpr uint32_t FVF = 0x152;
    Float3Class Position;
    Float3Class Normal;
    uint32_t Diffuse;
    Float2Class UV;
};
static_assert(sizeof(ShdTexturedVertexStruct) == 36);

// The textured vertex with the tangent basis T, B, M.
struct ShdBumpVertexStruct {
    Float3Class Position;
    Float3Class Normal;
    uint32_t Diffuse;
    Float2Class UV;
    Float3Class T;
    Float3Class B;
    Float3Class M;
};
static_assert(sizeof(ShdBumpVertexStruct) == 72);

namespace ShdVertexWriters {

void Write_Reflect(void* destination, const ShdVertexSourceStruct& source, int vertex_count);
void Write_Textured(void* destination, const ShdVertexSourceStruct& source, int vertex_count);
void Write_Bump(void* destination, const ShdVertexSourceStruct& source, int vertex_count);

} // namespace ShdVertexWriters
