/*
 * Holds the models of one rigid vertex format, whose vertices are copied once, at registration,
 * into a vertex buffer the bucket shares. Their triangles go through the base class into the
 * shared index buffer and its batches. Add_Mesh_Model appends a model at Vertices_Used and builds
 * its links with that offset, so the indices it writes are positions in the shared buffer. Each
 * frame Render draws the batches if something has marked the bucket dirty. Render_Late_Passes
 * separately drains the late-pass queue, and both bind the same two buffers first.
 */
#include "device/buffers/vertex_buffers.h"
#include "device/caps/device_caps.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/ov3d.h"
#include "meshes/model/mesh_data.h"
#include "meshes/renderer/vertex_format_bucket.h"

#include <cstring>

namespace {

// Floor on the vertex buffer's size: a first model of 1200 vertices still gets room for 4000, so
// later models of the format can share the buffer.
constexpr int32_t MINIMUM_VERTICES = 4000;
// Colour written for any vertex that a colour array does not cover.
constexpr uint32_t OPAQUE_WHITE = 0xFFFFFFFF;

// Copies through memcpy, so a field may sit at whatever byte offset the vertex layout gives it.
template <typename T> void Put(uint8_t* vertex, unsigned offset, const T& value) {
    std::memcpy(vertex + offset, &value, sizeof(T));
}

// Entry i of a colour array that covers the vertices, else the fallback.
uint32_t Color_At(const SharedColorArrayClass* colors, int32_t i, uint32_t fallback) {
    // A null array, or one shorter than the vertex count, gives the fallback: with 6 colours and
    // 10 vertices, vertices 6 to 9 get it.
    return colors != nullptr && i < colors->Get_Count() ? colors->Get_Array()[i] : fallback;
}

} // namespace

RigidMeshBucketClass::RigidMeshBucketClass(uint32_t vertex_format, bool sorted)
    : VertexFormatBucketClass(vertex_format, sorted) {}

RigidMeshBucketClass::~RigidMeshBucketClass() {
    // Drops every late node without drawing it, which gives back the references held on each pass
    // and mesh.
    Late_Queue.Render(nullptr, nullptr);
    if (Vertex_Buffer != nullptr) {
        Vertex_Buffer->Release_Ref();
        Vertex_Buffer = nullptr;
    }
}

// Before the first model there are no buffers, so any model fits; the buffers are then sized from
// that model.
bool RigidMeshBucketClass::Has_Room(const MeshDataClass* model) const {
    if (Vertex_Buffer == nullptr) {
        return true;
    }
    if (Vertex_Buffer->Get_Vertex_Count() - Vertices_Used < model->Get_Vertex_Count()) {
        return false;
    }
    const int32_t index_room =
        Index_Buffer != nullptr ? Index_Buffer->Get_Index_Count() - Indices_Used : 0;
    return index_room >= Index_Need(model);
}

void RigidMeshBucketClass::Write_Vertices(const MeshDataClass* model) {
    const int32_t count = model->Get_Vertex_Count();
    auto* editable = const_cast<MeshDataClass*>(model);
    const Float3Class* positions = editable->Get_Vertices();
    const bool wants_normals = (Vertex_Format & D3DFVF_NORMAL) != 0;
    const Float3Class* normals = wants_normals ? editable->Get_Vertex_Normals() : nullptr;
    const MeshMaterialSetClass& set = model->Peek_Current_Set();
    const SharedColorArrayClass* diffuse = set.Peek_Color_Array(0);
    const SharedColorArrayClass* specular = set.Peek_Color_Array(1);
    const VertexFormatInfoClass& info = Vertex_Buffer->FVF_Info();
    // Stride and field offsets come from the buffer's own layout, so each vertex gets only the
    // fields the format has.
    const unsigned stride = info.Get_FVF_Size();

    VertexBufferAppendLockClass lock(Vertex_Buffer, Vertices_Used, count);
    uint8_t* out = lock.Get_Vertex_Array();
    // A failed lock, or a model without positions, leaves these vertex slots unwritten.
    if (out == nullptr || positions == nullptr) {
        return;
    }
    for (int32_t i = 0; i < count; ++i, out += stride) {
        Put(out, info.Get_Location_Offset(), positions[i]);
        if (normals != nullptr) {
            Put(out, info.Get_Normal_Offset(), normals[i]);
        }
        if ((Vertex_Format & D3DFVF_DIFFUSE) != 0) {
            Put(out, info.Get_Diffuse_Offset(), Color_At(diffuse, i, OPAQUE_WHITE));
        }
        if ((Vertex_Format & D3DFVF_SPECULAR) != 0) {
            Put(out, info.Get_Specular_Offset(), Color_At(specular, i, OPAQUE_WHITE));
        }
        // A UV set that is missing, or shorter than the vertex count, leaves that coordinate
        // untouched in the buffer.
        for (int t = 0; t < Texture_Coordinate_Count; ++t) {
            const SharedUVArrayClass* uvs = set.Peek_UV_Array(t);
            if (uvs != nullptr && i < uvs->Get_Count()) {
                Put(out, info.Get_Tex_Offset(t), uvs->Get_Array()[i]);
            }
        }
    }
}

void RigidMeshBucketClass::Add_Mesh_Model(MeshDataClass* model) {
    const bool npatches = Use_NPatches(model);
    // A model with nothing to draw takes no room.
    if (!Has_Polygons(model)) {
        return;
    }
    if (Vertex_Buffer == nullptr) {
        int32_t count = model->Get_Vertex_Count();
        // Clamped to the 16-bit index range: 70000 vertices give 65535, and 1200 give 4000.
        count = count < MINIMUM_VERTICES ? MINIMUM_VERTICES : (count > 0xFFFF ? 0xFFFF : count);
        // Sorted buckets get a system-memory buffer. Others get a device buffer, flagged for
        // N-patches when the device supports them and the engine's level is above 1.
        if (Sorted) {
            Vertex_Buffer = new SystemVertexBufferClass(static_cast<uint16_t>(count));
        } else {
            const DeviceCapsClass* caps = DX8Wrapper::Peek_Current_Caps();
            const bool patches =
                caps != nullptr && caps->Support_NPatches() && OV3D::Get_NPatches_Level() > 1;
            Vertex_Buffer = new DeviceVertexBufferClass(Vertex_Format, static_cast<uint16_t>(count),
                                                        patches ? BUFFER_USAGE_NPATCHES : 0);
        }
    }
    Write_Vertices(model);
    // Links are built with the old Vertices_Used as their offset, so this call must come before
    // the counter advances.
    Build_Batches_And_Links(model, Vertices_Used, npatches);
    Vertices_Used += model->Get_Vertex_Count();
}

void RigidMeshBucketClass::Bind_Buffers() {
    DX8Wrapper::Set_Vertex_Buffer(Vertex_Buffer);
    DX8Wrapper::Set_Index_Buffer(Index_Buffer, 0);
}

void RigidMeshBucketClass::Render() {
    // Dirty is set when a batch joins a render list or a pass is queued, so an idle bucket binds
    // nothing.
    if (!Dirty) {
        return;
    }
    Dirty = false;
    Bind_Buffers();
    Render_Batches();
}

void RigidMeshBucketClass::Queue_Late_Pass(MaterialPassClass* pass, Mesh* mesh) {
    Late_Queue.Append(pass, mesh);
    Late_Dirty = true;
}

void RigidMeshBucketClass::Render_Late_Passes() {
    if (!Late_Dirty) {
        return;
    }
    Late_Dirty = false;
    Bind_Buffers();
    // Late passes have their own flag and queue, so they can be drawn at a different point from
    // Render, against the same index buffer.
    Late_Queue.Render(Index_Buffer, this);
}
