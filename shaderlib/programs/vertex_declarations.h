#pragma once
// The vertex declarations of the shader programs: one stream each. Inputs v0 position, v1
// normal, v2 colour, v3 texture coordinates; the bump vertex adds v4-v6, the tangent basis.

#include "d3d8/d3d8.h"

// 36 bytes a vertex.
inline constexpr DWORD ShdBasicVertexDecl[] = {
    0x20000000, // stream 0
    0x40020000, // v0 float3
    0x40020001, // v1 float3
    0x40040002, // v2 colour
    0x40010003, // v3 float2
    0xFFFFFFFF, // end
};

// 72 bytes a vertex.
inline constexpr DWORD ShdBumpVertexDecl[] = {
    0x20000000, 0x40020000, 0x40020001, 0x40040002, 0x40010003,
    0x40020004, // v4 float3: T
    0x40020005, // v5 float3: B
    0x40020006, // v6 float3: M
    0xFFFFFFFF,
};
