#pragma once
// Chunk ids of a shader mesh (0xB00) and of its parts; sizes of the fixed records and of one
// element of each array chunk.

#include <cstdint>

namespace ShdMeshChunks {

inline constexpr uint32_t MESH = 0xB00;
inline constexpr uint32_t NAME = 0xB01;
inline constexpr uint32_t TEXT = 0xB03;
inline constexpr uint32_t DEFINITION = 0xB40;
inline constexpr uint32_t POSITIONS = 0xB43;
inline constexpr uint32_t NORMALS = 0xB44;
inline constexpr uint32_t TRIANGLES = 0xB45;
inline constexpr uint32_t SHADE_INDICES = 0xB46;
inline constexpr uint32_t UV_SET_0 = 0xB47;
inline constexpr uint32_t UV_SET_1 = 0xB48;
inline constexpr uint32_t TANGENTS = 0xB49;
inline constexpr uint32_t BINORMALS = 0xB4A;
inline constexpr uint32_t NORMAL_AXES = 0xB4B;

inline constexpr uint32_t MESH_HEADER_SIZE = 80;
inline constexpr uint32_t PART_HEADER_SIZE = 56;
inline constexpr uint32_t FLOAT3_SIZE = 12;
inline constexpr uint32_t FLOAT2_SIZE = 8;
inline constexpr uint32_t TRIANGLE_SIZE = 6;
inline constexpr uint32_t SHADE_INDEX_SIZE = 4;

} // namespace ShdMeshChunks
