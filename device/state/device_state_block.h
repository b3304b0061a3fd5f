#pragma once
// The pending device state: what the next draw needs bound, each part with a dirty bit, sent by
// the device layer just before the draw. A copy (the sorting renderer's snapshot) holds its own
// references to the material, textures and buffers.

#include "d3d8/d3d8.h"
#include "device/state/shader_bits.h"

#include <cstdint>

class BaseTextureClass;
class VertexMaterialClass;
class VertexBufferBaseClass;
class IndexBufferBaseClass;

class DeviceStateBlock {
public:
    static constexpr int LIGHT_COUNT = 4;
    static constexpr int STAGE_COUNT = D3D8_MAX_TEXTURE_STAGES;

    // Dirty bits (and the two identity marks, which are not dirty bits).
    static constexpr DWORD WORLD_CHANGED = 0x1;
    static constexpr DWORD VIEW_CHANGED = 0x2;
    static constexpr DWORD LIGHT0_CHANGED = 0x4; // << light index
    static constexpr DWORD LIGHTS_CHANGED = 0x3C;
    static constexpr DWORD TEXTURE0_CHANGED = 0x40; // << stage
    static constexpr DWORD MATERIAL_CHANGED = 0x4000;
    static constexpr DWORD SHADER_CHANGED = 0x8000;
    static constexpr DWORD VERTEX_BUFFERS_CHANGED = 0x10000;
    static constexpr DWORD INDEX_BUFFER_CHANGED = 0x20000;
    static constexpr DWORD WORLD_IDENTITY = 0x40000;
    static constexpr DWORD VIEW_IDENTITY = 0x80000;
    static constexpr DWORD IDENTITY_MARKS = WORLD_IDENTITY | VIEW_IDENTITY;

    // Buffer kinds of the two vertex streams and the index buffer.
    enum BufferKind : int {
        BUFFER_DEVICE = 0,
        BUFFER_SYSTEM = 1,
        BUFFER_DYNAMIC_DEVICE = 2,
        BUFFER_DYNAMIC_SYSTEM = 3,
        BUFFER_NONE = 4
    };

    DeviceStateBlock() { Clear(); }
    DeviceStateBlock(const DeviceStateBlock& other) : DeviceStateBlock() { *this = other; }
    ~DeviceStateBlock() { Release_References(); }
    // Takes references to the other block's objects and drops its own; lights are copied only
    // while every light before them is enabled. The dirty bits are not copied.
    DeviceStateBlock& operator=(const DeviceStateBlock& other);

    // Every field zero or null and the default render-state word; references are not released.
    void Clear();
    // Drops the material, textures and buffers (engine use counts first) and nulls them.
    void Release_References();

    ShaderBitsClass Shader;
    // The vertex material, holding a reference.
    VertexMaterialClass* Material;
    // Stage textures, holding references.
    BaseTextureClass* Textures[STAGE_COUNT];
    D3DLIGHT8 Lights[LIGHT_COUNT];
    uint8_t Light_Enabled[LIGHT_COUNT];
    // Direct3D layout (the transpose of the engine's matrices).
    D3DMATRIX World;
    D3DMATRIX View;
    int Vertex_Kind[2];
    int Index_Kind;
    uint16_t Dynamic_Vertex_Start;
    uint16_t Dynamic_Vertex_Count;
    uint16_t Dynamic_Index_Start;
    VertexBufferBaseClass* Vertex_Buffers[2];
    IndexBufferBaseClass* Index_Buffer;
    uint16_t Base_Vertex_Index;
    DWORD Dirty;
};
