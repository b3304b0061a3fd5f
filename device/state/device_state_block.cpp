/*
 * Resets, releases and copies the pending device state. Clear writes nulls over references without
 * releasing them, so a block that holds references needs Release_References first; the destructor
 * calls it. Assignment moves references through Swap_Reference and Swap_Bound_Buffer, then copies
 * the plain fields.
 */
#include "device/state/device_state_block.h"

#include "device/bound_references.h"
#include "device/buffers/index_buffers.h"
#include "device/buffers/vertex_buffers.h"
#include "device/state/vertex_material.h"
#include "device/textures/texture.h"

void DeviceStateBlock::Clear() {
    Shader = ShaderBitsClass();
    Material = nullptr;
    for (BaseTextureClass*& texture : Textures) {
        texture = nullptr;
    }
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        Lights[i] = D3DLIGHT8{};
        Light_Enabled[i] = 0;
    }
    World = D3DMATRIX{};
    View = D3DMATRIX{};
    // BUFFER_NONE, not 0, marks an empty stream, since 0 is BUFFER_DEVICE.
    Vertex_Kind[0] = Vertex_Kind[1] = BUFFER_NONE;
    Index_Kind = BUFFER_NONE;
    Dynamic_Vertex_Start = 0;
    Dynamic_Vertex_Count = 0;
    Dynamic_Index_Start = 0;
    Vertex_Buffers[0] = Vertex_Buffers[1] = nullptr;
    Index_Buffer = nullptr;
    Base_Vertex_Index = 0;
    // Zero also clears the WORLD_IDENTITY and VIEW_IDENTITY marks, not just the dirty bits.
    Dirty = 0;
}

void DeviceStateBlock::Release_References() {
    // Buffers go through Swap_Bound_Buffer, while the material and textures go through
    // Swap_Reference. Swapping in null drops each held object and leaves the field null.
    Swap_Bound_Buffer(Vertex_Buffers[0], static_cast<VertexBufferBaseClass*>(nullptr));
    Swap_Bound_Buffer(Vertex_Buffers[1], static_cast<VertexBufferBaseClass*>(nullptr));
    Swap_Bound_Buffer(Index_Buffer, static_cast<IndexBufferBaseClass*>(nullptr));
    Swap_Reference(Material, static_cast<VertexMaterialClass*>(nullptr));
    for (BaseTextureClass*& texture : Textures) {
        Swap_Reference(texture, static_cast<BaseTextureClass*>(nullptr));
    }
}

DeviceStateBlock& DeviceStateBlock::operator=(const DeviceStateBlock& other) {
    // Self-assignment returns at once, leaving references, fields and dirty bits untouched.
    if (this == &other) {
        return *this;
    }
    // References are taken from other before the plain fields are copied. Dirty is never assigned,
    // so this block keeps its own dirty bits.
    Swap_Reference(Material, other.Material);
    for (int stage = 0; stage < STAGE_COUNT; ++stage) {
        Swap_Reference(Textures[stage], other.Textures[stage]);
    }
    Swap_Bound_Buffer(Vertex_Buffers[0], other.Vertex_Buffers[0]);
    Swap_Bound_Buffer(Vertex_Buffers[1], other.Vertex_Buffers[1]);
    Swap_Bound_Buffer(Index_Buffer, other.Index_Buffer);
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        Light_Enabled[i] = other.Light_Enabled[i];
    }
    // The flags are all copied above, but this loop stops at other's first disabled light. With
    // flags 1,0,1,1 only Lights[0] is copied, and lights 2 and 3 keep this block's earlier data.
    for (int i = 0; i < LIGHT_COUNT && other.Light_Enabled[i] != 0; ++i) {
        Lights[i] = other.Lights[i];
    }
    Shader = other.Shader;
    World = other.World;
    View = other.View;
    Vertex_Kind[0] = other.Vertex_Kind[0];
    Vertex_Kind[1] = other.Vertex_Kind[1];
    Index_Kind = other.Index_Kind;
    Dynamic_Vertex_Start = other.Dynamic_Vertex_Start;
    Dynamic_Vertex_Count = other.Dynamic_Vertex_Count;
    Dynamic_Index_Start = other.Dynamic_Index_Start;
    Base_Vertex_Index = other.Base_Vertex_Index;
    return *this;
}
