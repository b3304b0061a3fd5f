/*
 * Holds skinned models, which share one vertex layout and keep no vertices of their own:
 * registration only builds batches and index ranges with vertex offset 0. Each frame,
 * Add_Skinned_Mesh pushes a referenced mesh onto Frame_Meshes. Render then writes the deformed
 * vertices of as many meshes as fit a 16-bit round into a dynamic buffer, draws the batches,
 * releases those meshes and repeats until the list is empty. Meshes left for a later round are
 * tagged with LATER_ROUND, so that their queued passes are kept rather than drawn or dropped.
 */
#include "device/buffers/dynamic_buffers.h"
#include "device/stats/frame_statistics.h"
#include "device/wrapper/dx8_wrapper.h"
#include "foundation/containers/pod_array.h"
#include "meshes/mesh/mesh.h"
#include "meshes/model/dynamic_vertices.h"
#include "meshes/model/mesh_data.h"
#include "meshes/renderer/vertex_format_bucket.h"

namespace {

// Scratch space for deformed positions and normals; grows only.
PodArrayClass<Float3Class>& Skin_Positions() {
    // Shared by every skinned bucket. Write_Round_Vertices deforms one mesh at a time into it, so
    // its size follows the largest mesh seen.
    static PodArrayClass<Float3Class> positions;
    return positions;
}

PodArrayClass<Float3Class>& Skin_Normals() {
    static PodArrayClass<Float3Class> normals;
    return normals;
}

} // namespace

SkinMeshBucketClass::SkinMeshBucketClass(bool sorted)
    : VertexFormatBucketClass(VERTEX_FORMAT, sorted) {}

SkinMeshBucketClass::~SkinMeshBucketClass() {
    Release_Frame_Meshes();
}

// Only index space is checked, because the vertices are rebuilt each frame in a dynamic buffer.
bool SkinMeshBucketClass::Has_Room(const MeshDataClass* model) const {
    if (Index_Buffer == nullptr) {
        return true;
    }
    return Index_Need(model) <= Index_Buffer->Get_Index_Count() - Indices_Used;
}

void SkinMeshBucketClass::Add_Mesh_Model(MeshDataClass* model) {
    const bool npatches = Use_NPatches(model);
    if (!Has_Polygons(model)) {
        return;
    }
    // Offset 0 keeps the indices local to the model; each mesh's place in the frame's buffer is
    // set per round with Set_Base_Vertex_Offset.
    Build_Batches_And_Links(model, 0, npatches);
}

void SkinMeshBucketClass::Queue_Late_Pass(MaterialPassClass* pass, Mesh* mesh) {
    Queue_Material_Pass(pass, mesh);
}

void SkinMeshBucketClass::Add_Skinned_Mesh(Mesh* mesh) {
    MeshDataClass* model = mesh->Peek_Model();
    // Once per frame: a mesh already listed is at the tail or has a successor.
    if (model == nullptr || Is_Listed(mesh)) {
        return;
    }
    // The reference is held until Release_Frame_Meshes. Meshes are pushed at the head, so the
    // first mesh added stays the tail.
    mesh->Add_Ref();
    mesh->Set_Next_Skinned(Frame_Meshes);
    Frame_Meshes = mesh;
    if (Frame_Tail == nullptr) {
        Frame_Tail = mesh;
    }
    Vertex_Total += model->Get_Vertex_Count();
    Dirty = true;
}

// Walks from the head while the vertex sum stays within 65535, and returns the first mesh left
// out, or null when all fit. The first mesh is always taken, even alone over the limit. For
// example, meshes of 40000, 20000 and 10000 vertices give a round of 60000 and return the third.
Mesh* SkinMeshBucketClass::Take_Round(int32_t& vertices) {
    vertices = 0;
    Mesh* mesh = Frame_Meshes;
    for (; mesh != nullptr; mesh = mesh->Peek_Next_Skinned()) {
        const int32_t count = mesh->Peek_Model()->Get_Vertex_Count();
        if (vertices > 0 && vertices + count > 0xFFFF) {
            break;
        }
        vertices += count;
    }
    // Tags every mesh left out, so that Node_Use keeps their passes queued for a later round.
    for (Mesh* later = mesh; later != nullptr; later = later->Peek_Next_Skinned()) {
        later->Set_Base_Vertex_Offset(LATER_ROUND);
    }
    return mesh;
}

void SkinMeshBucketClass::Write_Round_Vertices(DynamicVertexStruct* out, const Mesh* stop) {
    int32_t offset = 0;
    for (Mesh* mesh = Frame_Meshes; mesh != stop; mesh = mesh->Peek_Next_Skinned()) {
        MeshDataClass& model = *mesh->Peek_Model();
        const int32_t count = model.Get_Vertex_Count();
        FrameStatistics::Record_Renderer_Polygons(mesh->Get_Polygon_Count(), count);
        Float3Class* positions = nullptr;
        Float3Class* normals = nullptr;
        // If the scratch space cannot grow, this mesh's vertices are not written, but it still
        // takes its slot in the round.
        if (count > 0 && Skin_Positions().Ensure_Capacity(count) &&
            Skin_Normals().Ensure_Capacity(count)) {
            positions = Skin_Positions().Peek_Items();
            normals = Skin_Normals().Peek_Items();
            mesh->Get_Deformed_Vertices_And_Normals(positions, normals);
        }
        if (positions != nullptr) {
            Write_Dynamic_Vertices(out + offset, count, positions, normals,
                                   model.Peek_Current_Set(), 0u);
        }
        // Also overwrites LATER_ROUND for meshes taken in this round, so their passes are drawn.
        mesh->Set_Base_Vertex_Offset(static_cast<uint32_t>(offset));
        offset += count;
    }
}

// Releases meshes from the head up to stop, which becomes the head; with a null stop the whole
// list is emptied.
void SkinMeshBucketClass::Release_Frame_Meshes(const Mesh* stop) {
    while (Frame_Meshes != nullptr && Frame_Meshes != stop) {
        Mesh* mesh = Frame_Meshes;
        Frame_Meshes = mesh->Peek_Next_Skinned();
        // Clearing next is what lets Is_Listed treat the mesh as no longer in this frame's list.
        mesh->Set_Next_Skinned(nullptr);
        Vertex_Total -= mesh->Peek_Model()->Get_Vertex_Count();
        mesh->Release_Ref();
    }
    if (Frame_Meshes == nullptr) {
        // The tail is reset only once the list is empty, because meshes of later rounds still hold
        // it.
        Frame_Tail = nullptr;
        Vertex_Total = 0;
    }
}

void SkinMeshBucketClass::Render() {
    if (!Dirty) {
        return;
    }
    Dirty = false;
    DX8Wrapper::Set_Vertex_Buffer(nullptr);
    // One round when the frame's vertices fit 16 bits, else as many as they need.
    do {
        int32_t vertices = 0;
        Mesh* next_round = Take_Round(vertices);
        {
            // Sorted buckets write into system memory, others into device memory; the access lasts
            // for one round only.
            DynamicVertexAccessClass access(Sorted ? DYNAMIC_SYSTEM : DYNAMIC_DEVICE, DYNAMIC_FVF,
                                            static_cast<uint16_t>(vertices));
            // A round of zero vertices still binds the buffers and renders, so the batches and
            // pass queue are still walked.
            if (vertices > 0) {
                DynamicVertexWriteLockClass lock(access);
                if (DynamicVertexStruct* out = lock.Get_Formatted_Vertex_Array()) {
                    Write_Round_Vertices(out, next_round);
                }
            }
            DX8Wrapper::Set_Dynamic_Vertex_Buffer(access);
            DX8Wrapper::Set_Index_Buffer(Index_Buffer, 0);
            Render_Batches();
        }
        // Meshes of later rounds remain in the list, so the loop runs again with them at the head.
        Release_Frame_Meshes(next_round);
    } while (Frame_Meshes != nullptr);
}

bool SkinMeshBucketClass::Is_Listed(const Mesh* mesh) const {
    return mesh != nullptr && (mesh->Peek_Next_Skinned() != nullptr || mesh == Frame_Tail);
}

// Drop means the mesh is not in this frame's list, Keep means it is waiting for a later round, and
// Draw means its vertices are in the current round.
VertexFormatBucketClass::NodeUseType SkinMeshBucketClass::Node_Use(const Mesh* mesh) const {
    if (!Is_Listed(mesh)) {
        return NODE_DROP;
    }
    return mesh->Get_Base_Vertex_Offset() == LATER_ROUND ? NODE_KEEP : NODE_DRAW;
}
