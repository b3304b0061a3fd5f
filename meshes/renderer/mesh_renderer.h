#pragma once
// The mesh renderer: batches every mesh drawn in a frame. The first time a model is rendered it is
// registered: its vertices go into a vertex buffer shared by models of its vertex format (skinned
// models only reserve index space) and its triangles into a shared index buffer, sorted into
// batches by stage textures, lighting material and render-state word. During the frame meshes
// only mark their links; Flush draws them, then the decal sets with a depth bias and the late
// material passes.

#include "meshes/renderer/mesh_batch.h"
#include "meshes/renderer/vertex_format_bucket.h"

#include <cstdint>

class CameraObjClass;
class MeshDataClass;
class MeshDecalSetClass;

class DX8MeshRenderer {
public:
    // Creates the skinned-bucket list when it is absent; run at device creation.
    static void Init();
    // Drops every bucket, batch and render link; models register again when next rendered.
    static void Invalidate();
    // Invalidates and frees the batches waiting in the emptied-batch lists; run at device release.
    static void Shutdown();

    // The frame's camera (not owned); while null, Flush draws nothing.
    static void Set_Camera(CameraObjClass* camera) { Camera = camera; }
    static CameraObjClass* Peek_Camera() { return Camera; }
    // Draws everything queued in this frame.
    static void Flush();
    // Deletes the batches, then the buckets, that lost their last link.
    static void Free_Empty_Batches();

    // Places the model in a bucket and builds its render links. A model with nothing to draw is
    // remembered as registered, so that it is not offered again until Invalidate.
    static void Register_Mesh_Model(MeshDataClass* model);
    // Deletes the model's render links, forgets it and frees its gap filler.
    static void Unregister_Mesh_Model(MeshDataClass* model);
    static bool Is_Registered(const MeshDataClass* model);
    // At the head of this frame's decal list (not owned; linked through the set's own field).
    static void Queue_Decal_Set(MeshDecalSetClass* decals);

    // Called by batches and buckets when they lose their last link or batch.
    static void Queue_Emptied_Batch(MeshBatchClass* batch);
    static void Queue_Emptied_Bucket(VertexFormatBucketClass* bucket);

    // The two node pools.
    static VisibleNodeStruct* Allocate_Visible_Node();
    static void Release_Visible_Node(VisibleNodeStruct* node);
    // The nodes from chain on, linked by their next fields.
    static void Release_Visible_Nodes(VisibleNodeStruct* chain);
    static PassNodeStruct* Allocate_Pass_Node();
    static void Release_Pass_Node(PassNodeStruct* node);

    // ---- Inspection ----
    static bool Has_Skinned_List();
    static int Get_Invalidation_Count();
    static int Get_Format_List_Count();
    // Rigid buckets of every format list, and skinned buckets.
    static int Get_Rigid_Bucket_Count();
    static int Get_Skinned_Bucket_Count();
    static int Get_Registered_Count();
    static int Get_Emptied_Batch_Count();
    static int Get_Emptied_Bucket_Count();
    static BucketListClass* Peek_Format_List(int index);
    static BucketListClass* Peek_Skinned_List();

    // The vertex format of a rigid model (0x252 for a sorted one).
    static uint32_t Compute_Vertex_Format(const MeshDataClass* model);
    // SORTED, the depth-sorting switch on and sort level 0.
    static bool Is_Model_Sorted(const MeshDataClass* model);

private:
    static BucketListClass* Find_Format_List(uint32_t vertex_format);
    static void Render_Decal_Sets();

    static CameraObjClass* Camera;
    static MeshDecalSetClass* Decal_List;
    static MeshDecalSetClass* Decal_Tail;
    static int Invalidation_Count;
};
