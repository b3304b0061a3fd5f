/*
 * Sorts mesh models into buckets by vertex format, with skinned models in a list of their own, and
 * draws them bucket by bucket at each flush. Register_Mesh_Model puts a model in the first bucket
 * with room and the same sorted flag, or in a new one. Unregister_Mesh_Model deletes the model's
 * links, which can leave batches and buckets empty; those are queued and deleted only by
 * Free_Empty_Batches. Visible nodes and pass nodes come from two program-wide pools, visible ones
 * through a spare cache. Flush draws rigid buckets, skinned buckets, queued decal sets, then the
 * rigid late passes.
 */
#include "meshes/renderer/mesh_renderer.h"

#include "device/buffers/vertex_buffers.h"
#include "device/resource_hook_log.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/ov3d.h"
#include "foundation/containers/node_pool.h"
#include "foundation/containers/pod_array.h"
#include "foundation/profiler/profiler.h"
#include "meshes/decals/mesh_decal_set.h"
#include "meshes/model/mesh_data.h"
#include "win32/debug/debug.h"

#include <cstdio>

namespace {

using ModelListClass = TypedObjectListClass<MeshShapeClass>;

// The renderer's program-wide lists. They are never destroyed, so that models released after
// the exit clean-up can still leave them; the clean-up empties them.
struct RendererListsStruct {
    // One bucket list per vertex format; every bucket in a list shares its format, which
    // Find_Format_List reads from the head.
    PodGrowArrayClass<BucketListClass*> Format_Lists;
    BucketListClass* Skinned_List = nullptr;
    // Models Register_Mesh_Model has handled: rigid ones, ones it rejects, and skinned ones that
    // got no link. Is_Registered reads only this list.
    ModelListClass Registered;
    // Batches and buckets left empty by Remove_Link, kept until Free_Empty_Batches deletes them.
    MeshBatchListClass Emptied_Batches;
    BucketListClass Emptied_Buckets;
};

// At process exit: every bucket and batch goes, the skinned list and the format array too.
struct ExitCleanupStruct {
    // Runs Drop_All and Free_Empty_Batches, then deletes the skinned list and frees the format
    // array.
    ~ExitCleanupStruct();
};

RendererListsStruct& Lists() {
    // The lists are allocated on the first call and never deleted. The cleanup object is built
    // right after them, so its destructor runs at exit only if Lists was ever called.
    static RendererListsStruct* lists = new RendererListsStruct();
    static ExitCleanupStruct cleanup;
    return *lists;
}

// constinit makes the pools usable before any dynamic initialisation runs.
constinit NodePoolClass<VisibleNodeStruct> Visible_Pool;
constinit NodePoolClass<PassNodeStruct> Pass_Pool;

// Visible nodes taken from the pool in bulk for the frame's marks, so that a mark takes no lock.
// Only the thread that renders and flushes uses it, as it does the batches' visible lists.
struct SpareNodesStruct {
    // Allocate_Visible_Node refills up to this many nodes per pool call.
    static constexpr int CAPACITY = 64;
    VisibleNodeStruct* Nodes[CAPACITY] = {};
    int Count = 0;
};
constinit SpareNodesStruct Spare_Visible_Nodes;

// Deletes the list object as well as its buckets, so callers must not use the pointer after this.
void Delete_Buckets(BucketListClass* list) {
    while (VertexFormatBucketClass* bucket = list->Remove_First()) {
        delete bucket;
    }
    delete list;
}

// Every bucket, batch and link; a new empty skinned list.
void Drop_All() {
    RendererListsStruct& lists = Lists();
    // The registered list is emptied before the buckets go, so models unregistered by batch
    // destructors during the deletion find nothing left to remove.
    while (lists.Registered.Remove_First() != nullptr) {
    }
    for (int i = 0; i < lists.Format_Lists.Get_Count(); ++i) {
        Delete_Buckets(lists.Format_Lists[i]);
    }
    lists.Format_Lists.Remove_All();
    if (lists.Skinned_List != nullptr) {
        Delete_Buckets(lists.Skinned_List);
    }
    // Leaves an empty skinned list, so Has_Skinned_List stays true after Invalidate or Shutdown.
    lists.Skinned_List = new BucketListClass();
}

// The first bucket of the list with the sorted flag and room for the model, or a new one.
VertexFormatBucketClass* Pick_Bucket(BucketListClass& list, const MeshDataClass* model, bool sorted,
                                     uint32_t vertex_format, bool skinned) {
    // First fit: new buckets are appended, so older buckets are tried first on later
    // registrations.
    for (TypedObjectListIteratorClass<VertexFormatBucketClass> it(list); !it.Is_Done(); it.Next()) {
        VertexFormatBucketClass* bucket = it.Peek_Obj();
        if (bucket->Is_Sorted() == sorted && bucket->Has_Room(model)) {
            return bucket;
        }
    }
    VertexFormatBucketClass* bucket =
        skinned ? static_cast<VertexFormatBucketClass*>(new SkinMeshBucketClass(sorted))
                : new RigidMeshBucketClass(vertex_format, sorted);
    list.Append(bucket, false);
    return bucket;
}

int Count_Buckets(const BucketListClass* list) {
    return list != nullptr ? list->Count() : 0;
}

} // namespace

ExitCleanupStruct::~ExitCleanupStruct() {
    RendererListsStruct& lists = Lists();
    Drop_All();
    // Drop_All can queue emptied batches and buckets, so they are freed before the skinned list
    // Drop_All rebuilt is deleted.
    DX8MeshRenderer::Free_Empty_Batches();
    delete lists.Skinned_List;
    lists.Skinned_List = nullptr;
    lists.Format_Lists.Resize(0);
}

CameraObjClass* DX8MeshRenderer::Camera = nullptr;
MeshDecalSetClass* DX8MeshRenderer::Decal_List = nullptr;
MeshDecalSetClass* DX8MeshRenderer::Decal_Tail = nullptr;
int DX8MeshRenderer::Invalidation_Count = 0;

void DX8MeshRenderer::Init() {
    ResourceHookLog::Note("DX8MeshRenderer::Init");
    // Keeps an existing skinned list, so calling Init again does not lose its buckets.
    if (Lists().Skinned_List == nullptr) {
        Lists().Skinned_List = new BucketListClass();
    }
}

void DX8MeshRenderer::Invalidate() {
    ResourceHookLog::Note("DX8MeshRenderer::Invalidate");
    // The count rises on every Invalidate and Shutdown, which lets callers tell whether their
    // registrations were dropped.
    ++Invalidation_Count;
    Drop_All();
}

void DX8MeshRenderer::Shutdown() {
    ResourceHookLog::Note("DX8MeshRenderer::Shutdown");
    ++Invalidation_Count;
    Drop_All();
    Free_Empty_Batches();
}

void DX8MeshRenderer::Free_Empty_Batches() {
    RendererListsStruct& lists = Lists();
    // Batches go before buckets, so a bucket whose last batch is deleted here can be judged empty
    // in the next loop.
    while (MeshBatchClass* batch = lists.Emptied_Batches.Remove_First()) {
        delete batch;
    }
    while (VertexFormatBucketClass* bucket = lists.Emptied_Buckets.Remove_First()) {
        // A model registered since the bucket emptied keeps it alive.
        if (!bucket->Has_Batches()) {
            delete bucket;
        }
    }
}

void DX8MeshRenderer::Queue_Emptied_Batch(MeshBatchClass* batch) {
    Lists().Emptied_Batches.Append(batch, true);
}

void DX8MeshRenderer::Queue_Emptied_Bucket(VertexFormatBucketClass* bucket) {
    Lists().Emptied_Buckets.Append(bucket, true);
}

VisibleNodeStruct* DX8MeshRenderer::Allocate_Visible_Node() {
    SpareNodesStruct& spare = Spare_Visible_Nodes;
    // The spare cache is refilled only when empty; null comes back only when the pool yields no
    // node at all.
    if (spare.Count == 0) {
        spare.Count = Visible_Pool.Allocate_Many(spare.Nodes, SpareNodesStruct::CAPACITY);
        if (spare.Count == 0) {
            return nullptr;
        }
    }
    // Nodes are handed out from the end of the cache.
    return spare.Nodes[--spare.Count];
}

void DX8MeshRenderer::Release_Visible_Node(VisibleNodeStruct* node) {
    Visible_Pool.Release(node);
}

void DX8MeshRenderer::Release_Visible_Nodes(VisibleNodeStruct* chain) {
    // The chain is followed through each node's Next field.
    Visible_Pool.Release_Chain(chain, [](VisibleNodeStruct* node) { return node->Next; });
}

PassNodeStruct* DX8MeshRenderer::Allocate_Pass_Node() {
    return Pass_Pool.Allocate();
}

void DX8MeshRenderer::Release_Pass_Node(PassNodeStruct* node) {
    Pass_Pool.Release(node);
}

bool DX8MeshRenderer::Is_Model_Sorted(const MeshDataClass* model) {
    // Sort level 0 is also required, while Compute_Vertex_Format checks only the flag and the
    // sorting switch.
    return (model->Get_Flags() & MeshShapeClass::SORTED) != 0 && OV3D::Is_Sorting_Enabled() &&
           model->Get_Sort_Level() == 0;
}

uint32_t DX8MeshRenderer::Compute_Vertex_Format(const MeshDataClass* model) {
    if ((model->Get_Flags() & MeshShapeClass::SORTED) != 0 && OV3D::Is_Sorting_Enabled()) {
        // Sorted models use the dynamic format whatever arrays they carry.
        return DYNAMIC_FVF;
    }
    const MeshMaterialSetClass& set = model->Peek_Current_Set();
    uint32_t format = D3DFVF_XYZ;
    if (set.Peek_Color_Array(0) != nullptr) {
        format |= D3DFVF_DIFFUSE;
    }
    if (set.Peek_Color_Array(1) != nullptr) {
        format |= D3DFVF_SPECULAR;
    }
    uint32_t sets = 0;
    // Only UV arrays contiguous from index 0 count: arrays 0 and 2 without 1 give one set.
    while (sets < MeshMaterialSetClass::MAX_UV_ARRAYS &&
           set.Peek_UV_Array(static_cast<int32_t>(sets)) != nullptr) {
        ++sets;
    }
    // The set count goes in bits 8 and up, the texture-count field of a D3D FVF; for example,
    // colour array 0, two UV arrays and no normals give XYZ | DIFFUSE | TEX2.
    format |= sets << 8;
    if (model->Needs_Vertex_Normals()) {
        format |= D3DFVF_NORMAL;
    }
    return format;
}

BucketListClass* DX8MeshRenderer::Find_Format_List(uint32_t vertex_format) {
    PodGrowArrayClass<BucketListClass*>& formats = Lists().Format_Lists;
    for (int i = 0; i < formats.Get_Count(); ++i) {
        BucketListClass* list = formats[i];
        const VertexFormatBucketClass* first = list->Peek_Head();
        // An empty list matches any format, so the first emptied list is reused by the next format
        // that asks.
        if (first == nullptr || first->Get_Vertex_Format() == vertex_format) {
            return list;
        }
    }
    auto* list = new BucketListClass();
    formats.Add(list);
    return list;
}

bool DX8MeshRenderer::Is_Registered(const MeshDataClass* model) {
    return Lists().Registered.Has_Member(model);
}

void DX8MeshRenderer::Register_Mesh_Model(MeshDataClass* model) {
    if (model == nullptr || Is_Registered(model)) {
        return;
    }
    RendererListsStruct& lists = Lists();
    // A skinned flag without bone indices makes the model rigid.
    const bool skinned =
        (model->Get_Flags() & MeshShapeClass::SKINNED) != 0 && model->Get_Bone_Indices() != nullptr;
    const bool sorted = Is_Model_Sorted(model);
    // Nothing to draw, or more than 16-bit buffers can address: remembered, so that the model
    // is not offered again each frame.
    const int32_t index_need = VertexFormatBucketClass::Index_Need(model);
    // 0xFFFF is the limit for both counts; a model without polygons is listed with no message.
    if (!VertexFormatBucketClass::Has_Polygons(model) || index_need > 0xFFFF ||
        model->Get_Vertex_Count() > 0xFFFF) {
        if (VertexFormatBucketClass::Has_Polygons(model)) {
            char text[320];
            std::snprintf(text, sizeof text,
                          "Mesh %s: %d vertices and %d indices are more than 16-bit buffers hold "
                          "(65535 each); it is not drawn\n",
                          model->Get_Name() != nullptr ? model->Get_Name() : "",
                          int(model->Get_Vertex_Count()), int(index_need));
            OutputDebugStringA(text);
        }
        lists.Registered.Append(model, false);
        return;
    }
    if (skinned) {
        if (lists.Skinned_List == nullptr) {
            lists.Skinned_List = new BucketListClass();
        }
        // The skinned list holds buckets of every sorted flag, all with the fixed skinned vertex
        // format.
        Pick_Bucket(*lists.Skinned_List, model, sorted, SkinMeshBucketClass::VERTEX_FORMAT, true)
            ->Add_Mesh_Model(model);
    } else {
        const uint32_t format = Compute_Vertex_Format(model);
        BucketListClass* list = Find_Format_List(format);
        Pick_Bucket(*list, model, sorted, format, false)->Add_Mesh_Model(model);
    }
    // Rigid models are listed; so is any model that got no link (no triangle it can draw).
    if (!skinned || model->Peek_Render_Links().Is_Empty()) {
        lists.Registered.Append(model, false);
    }
}

void DX8MeshRenderer::Unregister_Mesh_Model(MeshDataClass* model) {
    if (model == nullptr) {
        return;
    }
    MeshRenderLinkListClass& links = model->Peek_Render_Links();
    // Each link leaves its batch first, which may queue the batch and bucket, then the model's
    // list, and is deleted.
    while (MeshRenderLinkClass* link = links.Peek_Head()) {
        if (link->Batch != nullptr) {
            link->Batch->Remove_Link(link);
        }
        links.Remove(link);
        delete link;
    }
    // Removing the model from Registered lets a later Register_Mesh_Model place it again.
    Lists().Registered.Remove(model);
    model->Delete_Gap_Filler();
}

void DX8MeshRenderer::Queue_Decal_Set(MeshDecalSetClass* decals) {
    // A set is listed once per frame: it is the tail or has a successor when already there.
    if (decals == nullptr || decals->Next != nullptr || decals == Decal_Tail) {
        return;
    }
    // Render_Decal_Sets releases this reference after drawing the set.
    decals->Add_Ref();
    // Sets are pushed at the head, so they draw in reverse queue order; the tail stays the first
    // set queued.
    decals->Next = Decal_List;
    Decal_List = decals;
    if (Decal_Tail == nullptr) {
        Decal_Tail = decals;
    }
}

void DX8MeshRenderer::Render_Decal_Sets() {
    MeshDecalSetClass* decals = Decal_List;
    // The list is detached and each Next cleared before Render, so a set queued while drawing
    // waits for the next call.
    Decal_List = Decal_Tail = nullptr;
    while (decals != nullptr) {
        MeshDecalSetClass* next = decals->Next;
        decals->Next = nullptr;
        decals->Render();
        decals->Release_Ref();
        decals = next;
    }
}

void DX8MeshRenderer::Flush() {
    // Without a camera nothing is drawn and every mark stays for the next flush.
    if (Camera == nullptr) {
        return;
    }
    ProfileScopeClass scope("DX8MeshRenderer::Flush");
    RendererListsStruct& lists = Lists();
    for (int i = 0; i < lists.Format_Lists.Get_Count(); ++i) {
        for (TypedObjectListIteratorClass<VertexFormatBucketClass> it(*lists.Format_Lists[i]);
             !it.Is_Done(); it.Next()) {
            // Rigid buckets draw first, by format list and then by bucket order.
            it.Peek_Obj()->Render();
        }
    }
    if (lists.Skinned_List != nullptr) {
        for (TypedObjectListIteratorClass<VertexFormatBucketClass> it(*lists.Skinned_List);
             !it.Is_Done(); it.Next()) {
            it.Peek_Obj()->Render();
        }
    }
    // The decal bias only where a decal set draws; the bias is left 0 either way.
    if (Decal_List != nullptr) {
        DX8Wrapper::Set_DX8_Render_State(D3DRS_ZBIAS, MeshDecalSetClass::DECAL_Z_BIAS);
        Render_Decal_Sets();
    }
    DX8Wrapper::Set_DX8_Render_State(D3DRS_ZBIAS, 0);
    // Late passes run after the decals and only for rigid buckets.
    for (int i = 0; i < lists.Format_Lists.Get_Count(); ++i) {
        for (TypedObjectListIteratorClass<VertexFormatBucketClass> it(*lists.Format_Lists[i]);
             !it.Is_Done(); it.Next()) {
            it.Peek_Obj()->Render_Late_Passes();
        }
    }
    // Unbinding both buffers means the next user binds its own and no stale binding is reused.
    DX8Wrapper::Set_Vertex_Buffer(nullptr);
    DX8Wrapper::Set_Index_Buffer(nullptr, 0);
}

// ---- Inspection
// ----------------------------------------------------------------------------------

bool DX8MeshRenderer::Has_Skinned_List() {
    return Lists().Skinned_List != nullptr;
}

int DX8MeshRenderer::Get_Invalidation_Count() {
    return Invalidation_Count;
}

int DX8MeshRenderer::Get_Format_List_Count() {
    return Lists().Format_Lists.Get_Count();
}

// Counts buckets over every format list, skipping none; empty lists add 0.
int DX8MeshRenderer::Get_Rigid_Bucket_Count() {
    int count = 0;
    for (int i = 0; i < Lists().Format_Lists.Get_Count(); ++i) {
        count += Count_Buckets(Lists().Format_Lists[i]);
    }
    return count;
}

int DX8MeshRenderer::Get_Skinned_Bucket_Count() {
    return Count_Buckets(Lists().Skinned_List);
}

int DX8MeshRenderer::Get_Registered_Count() {
    return Lists().Registered.Count();
}

int DX8MeshRenderer::Get_Emptied_Batch_Count() {
    return Lists().Emptied_Batches.Count();
}

int DX8MeshRenderer::Get_Emptied_Bucket_Count() {
    return Lists().Emptied_Buckets.Count();
}

BucketListClass* DX8MeshRenderer::Peek_Format_List(int index) {
    // Out-of-range indices give null instead of reading past the array.
    return index >= 0 && index < Lists().Format_Lists.Get_Count() ? Lists().Format_Lists[index]
                                                                  : nullptr;
}

BucketListClass* DX8MeshRenderer::Peek_Skinned_List() {
    return Lists().Skinned_List;
}
