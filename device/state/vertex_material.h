#pragma once
// What a draw needs of a vertex material: the device holds the pending one by reference and,
// when it changed, calls Apply before the draw, or Apply_Null when there is none. The meshes'
// lighting material and the engine's box material implement it.

#include "d3d8/d3d8_states.h"
#include "d3d8/d3d8_types.h"
#include "foundation/refcount/ref_counted.h"

class VertexMaterialClass : public RefCountedClass {
public:
    // Texture stages whose coordinate source a material sets.
    static constexpr int STAGE_COUNT = D3D8_MAX_TEXTURE_STAGES;

    // Sends the material record and the states its settings ask for.
    virtual void Apply() = 0;
    // The state of no material: lighting off, a white material record, every colour from the
    // material, stage i reading coordinate set i, texture transforms off.
    static void Apply_Null();

protected:
    // Sends a material record to the device (every time: the record has no cache) and counts it.
    static void Send_Record(const D3DMATERIAL8& record);
    // The state of no material with this record in place of the white one.
    static void Apply_Unlit(const D3DMATERIAL8& record);
};
