#pragma once
// The pending device state: what the next draw needs bound, each part with a dirty bit, sent by
// the device layer just before the draw.

#include "d3d8/d3d8.h"

#include <cstdint>

class RefCountedClass;

class DeviceStateBlock {
public:
    static constexpr int LIGHT_COUNT = 4;
    static constexpr int STAGE_COUNT = 8;

    // Dirty bits (and the two identity marks, which are not dirty bits).
    static constexpr DWORD WORLD_CHANGED = 0x1;
    static constexpr DWORD VIEW_CHANGED = 0x2;
    static constexpr DWORD LIGHT0_CHANGED = 0x4;    // << light index
    static constexpr DWORD TEXTURE0_CHANGED = 0x40; // << stage
    static constexpr DWORD MATERIAL_CHANGED = 0x4000;
    static constexpr DWORD SHADER_CHANGED = 0x8000;
    static constexpr DWORD VERTEX_BUFFERS_CHANGED = 0x10000;
    static constexpr DWORD INDEX_BUFFER_CHANGED = 0x20000;
    static constexpr DWORD WORLD_IDENTITY = 0x40000;
    static constexpr DWORD VIEW_IDENTITY = 0x80000;

    // Buffer kinds of the two vertex streams and the index buffer.
    enum BufferKind : int {
        BUFFER_DEVICE = 0,
        BUFFER_SYSTEM = 1,
        BUFFER_DYNAMIC_DEVICE = 2,
        BUFFER_DYNAMIC_SYSTEM = 3,
        BUFFER_NONE = 4
    };

    DeviceStateBlock() { Clear(); }

    // Every field zero or null (the default render-state word comes with the word's class).
    void Clear() {
        Material = nullptr;
        for (int i = 0; i < LIGHT_COUNT; ++i) {
            Lights[i] = D3DLIGHT8{};
            Light_Enabled[i] = 0;
        }
        World = D3DMATRIX{};
        View = D3DMATRIX{};
        Vertex_Kind[0] = Vertex_Kind[1] = BUFFER_NONE;
        Index_Kind = BUFFER_NONE;
        Dynamic_Vertex_Start = 0;
        Dynamic_Vertex_Count = 0;
        Dynamic_Index_Start = 0;
        Base_Vertex_Index = 0;
        Dirty = 0;
    }

    // The vertex material, holding a reference (kept and released here, made above).
    RefCountedClass* Material;
    D3DLIGHT8 Lights[LIGHT_COUNT];
    uint8_t Light_Enabled[LIGHT_COUNT];
    D3DMATRIX World;
    D3DMATRIX View;
    int Vertex_Kind[2];
    int Index_Kind;
    uint16_t Dynamic_Vertex_Start;
    uint16_t Dynamic_Vertex_Count;
    uint16_t Dynamic_Index_Start;
    uint16_t Base_Vertex_Index;
    DWORD Dirty;
};
