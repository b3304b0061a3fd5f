#pragma once
// The buckets of the mesh renderer. A bucket holds the vertex and index buffers shared by many
// models of one vertex format (rigid) or the index buffer of skinned models whose vertices are
// written each frame; its batches are kept per material pass. Material passes laid over meshes
// by render contexts are queued on the bucket and drawn after its batches.

#include "foundation/containers/multi_list.h"
#include "meshes/renderer/mesh_batch.h"

#include <cstdint>
#include <vector>

class IndexBufferBaseClass;
class LightingMaterialClass;
class MaterialPassClass;
class Mesh;
class MeshDataClass;
class TextureClass;
class VertexBufferBaseClass;

// A material pass queued for one mesh (one reference to each).
struct PassNodeStruct {
    PassNodeStruct* Next;
    MaterialPassClass* Pass;
    Mesh* Owner;
};

// A first-in first-out list of pass nodes.
struct PassQueueStruct {
    PassNodeStruct* Head = nullptr;
    PassNodeStruct* Tail = nullptr;

    void Append(MaterialPassClass* pass, Mesh* mesh);
    // Calls each mesh's Render_Material_Pass in order and releases the nodes, but keeps those
    // the bucket holds back for later in the frame; without indices every node is dropped.
    void Render(IndexBufferBaseClass* indices, const VertexFormatBucketClass* bucket);
    bool Is_Empty() const { return Head == nullptr; }
    void Link_At_Tail(PassNodeStruct* node);
};

class VertexFormatBucketClass : public ListMemberClass {
public:
    static constexpr int PASS_COUNT = 4;

    VertexFormatBucketClass(uint32_t vertex_format, bool sorted);
    VertexFormatBucketClass(const VertexFormatBucketClass&) = delete;
    VertexFormatBucketClass& operator=(const VertexFormatBucketClass&) = delete;
    // Releases the index buffer, deletes the batches left in the batch lists and leaves every
    // list.
    ~VertexFormatBucketClass() override;

    virtual void Render() {}
    virtual void Add_Mesh_Model(MeshDataClass* /*model*/) {}
    virtual void Frame_Update() {}
    virtual bool Has_Room(const MeshDataClass* /*model*/) const { return false; }
    virtual void Queue_Late_Pass(MaterialPassClass* /*pass*/, Mesh* /*mesh*/) {}
    virtual void Render_Late_Passes() {}
    // Skinned buckets only: the mesh joins this frame's list.
    virtual void Add_Skinned_Mesh(Mesh* /*mesh*/) {}
    virtual bool Is_Skinned() const { return false; }
    // What a batch or pass queue does with a mesh's node when the bucket is drawn.
    enum NodeUseType { NODE_DRAW, NODE_KEEP, NODE_DROP };
    virtual NodeUseType Node_Use(const Mesh* /*mesh*/) const { return NODE_DRAW; }

    void Queue_Material_Pass(MaterialPassClass* pass, Mesh* mesh);
    // Move the model's links (links: the model's render-link list) from every batch of the pass
    // that holds old to a batch with the replacement in its place.
    void Replace_Texture(MeshRenderLinkListClass& links, TextureClass* old,
                         TextureClass* replacement, int pass, int stage);
    void Replace_Material(MeshRenderLinkListClass& links, LightingMaterialClass* old,
                          LightingMaterialClass* replacement, int pass);

    uint32_t Get_Vertex_Format() const { return Vertex_Format; }
    bool Is_Sorted() const { return Sorted; }
    int Get_Texture_Coordinate_Count() const { return Texture_Coordinate_Count; }
    IndexBufferBaseClass* Peek_Index_Buffer() const { return Index_Buffer; }
    int32_t Get_Indices_Used() const { return Indices_Used; }
    MeshBatchListClass& Peek_Batches(int pass) { return Batch_Lists[pass]; }
    bool Has_Batches() const;
    int Get_Batch_Count() const;

    // The batch enters the render list of its pass (once per frame) and the bucket is marked.
    void Add_To_Render_List(MeshBatchClass* batch);
    // The batch leaves every batch list; returns whether all four are empty now.
    bool Remove_Batch(MeshBatchClass* batch);

    static int Get_Total_Count() { return Total_Count; }

    // The index need of a model: polygons (with gap-fill triangles) x passes x 3.
    static int32_t Index_Need(const MeshDataClass* model);
    // Whether any polygon of the model is drawn by any pass.
    static bool Has_Polygons(const MeshDataClass* model);

protected:
    static bool Use_NPatches(const MeshDataClass* model);
    void Create_Index_Buffer(const MeshDataClass* model);
    // Sorts the model's polygons into batches and writes their indices; vertex_offset is where
    // its vertices start in the vertex buffer.
    void Build_Batches_And_Links(MeshDataClass* model, int32_t vertex_offset, bool npatches);
    // Draws the render lists of the four passes and then the pass queue. Unless the bucket is
    // sorted, each run of neighbours in a render list that may change places is drawn by state:
    // render-state word, then the batch list's order, materials of one key together.
    void Render_Batches();

    MeshBatchListClass Batch_Lists[PASS_COUNT];
    MeshBatchListClass Render_Lists[PASS_COUNT];
    PassQueueStruct Pass_Queue;
    IndexBufferBaseClass* Index_Buffer = nullptr;
    int32_t Indices_Used = 0;
    uint32_t Vertex_Format;
    int Texture_Coordinate_Count;
    bool Sorted;
    bool Dirty = false;

private:
    MeshBatchClass* Find_Or_Create_Batch(const MeshBatchStateStruct& state, int pass);
    void Insert_Batch(MeshBatchClass* batch, int pass);
    // The batches' places, texture runs and material groups in the batch lists.
    void Number_Batches();
    void Order_Render_List(MeshBatchListClass& list);
    // In batches ordered by state, each run of one word and stage-0 texture begins with the
    // material group the batch before it ends with, where it has one.
    static void Chain_Materials(std::vector<MeshBatchClass*>::iterator first,
                                std::vector<MeshBatchClass*>::iterator last);
    template <typename Substitute>
    void Replace_In_Pass(MeshRenderLinkListClass& links, int pass, Substitute substitute);

    bool Numbers_Stale = true;
    std::vector<MeshBatchClass*> Render_Order;

    static int Total_Count;
};

class RigidMeshBucketClass : public VertexFormatBucketClass {
public:
    RigidMeshBucketClass(uint32_t vertex_format, bool sorted);
    ~RigidMeshBucketClass() override;

    void Render() override;
    void Add_Mesh_Model(MeshDataClass* model) override;
    bool Has_Room(const MeshDataClass* model) const override;
    void Queue_Late_Pass(MaterialPassClass* pass, Mesh* mesh) override;
    void Render_Late_Passes() override;

    VertexBufferBaseClass* Peek_Vertex_Buffer() const { return Vertex_Buffer; }
    int32_t Get_Vertices_Used() const { return Vertices_Used; }

private:
    void Bind_Buffers();
    void Write_Vertices(const MeshDataClass* model);

    VertexBufferBaseClass* Vertex_Buffer = nullptr;
    int32_t Vertices_Used = 0;
    PassQueueStruct Late_Queue;
    bool Late_Dirty = false;
};

class SkinMeshBucketClass : public VertexFormatBucketClass {
public:
    static constexpr uint32_t VERTEX_FORMAT = 0x112;

    explicit SkinMeshBucketClass(bool sorted);
    // Lets go of this frame's meshes.
    ~SkinMeshBucketClass() override;

    void Render() override;
    void Add_Mesh_Model(MeshDataClass* model) override;
    bool Has_Room(const MeshDataClass* model) const override;
    // Skinned buckets draw late passes with their other passes.
    void Queue_Late_Pass(MaterialPassClass* pass, Mesh* mesh) override;
    void Add_Skinned_Mesh(Mesh* mesh) override;
    bool Is_Skinned() const override { return true; }

    int32_t Get_Vertex_Total() const { return Vertex_Total; }
    // Whether the mesh is in this frame's list: it is at the tail or has a successor.
    bool Is_Listed(const Mesh* mesh) const;
    // Listed meshes are drawn in rounds of at most 65535 vertices; the others wait for theirs,
    // and an unlisted mesh is not drawn.
    NodeUseType Node_Use(const Mesh* mesh) const override;

private:
    // The base vertex of a listed mesh whose round has not come yet.
    static constexpr uint16_t LATER_ROUND = 0xFFFF;

    // From the head, the meshes whose vertices fit one round (at least one); the first mesh
    // past them, or null. Marks the meshes past them for a later round.
    Mesh* Take_Round(int32_t& vertices);
    void Write_Round_Vertices(struct DynamicVertexStruct* out, const Mesh* stop);
    // The listed meshes from the head up to stop leave the list.
    void Release_Frame_Meshes(const Mesh* stop = nullptr);

    int32_t Vertex_Total = 0;
    Mesh* Frame_Meshes = nullptr;
    Mesh* Frame_Tail = nullptr;
};

using BucketListClass = TypedObjectListClass<VertexFormatBucketClass>;
