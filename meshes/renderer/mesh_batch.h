#pragma once
// One batch of a vertex-format bucket: the polygons of every model that one pass draws with the
// same two stage textures, lighting material and render-state word. During a frame the meshes to
// draw mark their links here; at the flush the batch sets its state once and draws the marked
// links one after another, each with its mesh's world transform.

#include "device/state/shader_bits.h"
#include "foundation/containers/multi_list.h"
#include "meshes/model/mesh_render_link.h"

#include <cstdint>

class LightingMaterialClass;
class Mesh;
class TextureClass;
class VertexFormatBucketClass;

// What a batch draws with. Equal when the texture pointers, the materials' keys (null counts as
// key 0) and the words are equal.
struct MeshBatchStateStruct {
    TextureClass* Textures[2] = {};
    LightingMaterialClass* Material = nullptr;
    uint32_t Shader = 0;

    bool Equals(const MeshBatchStateStruct& other) const;
};

// A link marked for this frame and the mesh it is drawn for (one reference to the mesh).
struct VisibleNodeStruct {
    VisibleNodeStruct* Next;
    MeshRenderLinkClass* Link;
    Mesh* Owner;
};

class MeshBatchClass : public ListMemberClass {
public:
    // Adds references to the state's textures and material.
    MeshBatchClass(VertexFormatBucketClass* bucket, const MeshBatchStateStruct& state, int pass);
    MeshBatchClass(const MeshBatchClass&) = delete;
    MeshBatchClass& operator=(const MeshBatchClass&) = delete;
    // Models whose links are still here are unregistered (all of their links go); then the
    // textures and material are released.
    ~MeshBatchClass() override;

    // Marks the link for drawing in this frame and puts the batch in its bucket's render list.
    // Returns whether it was marked: the mark then holds one reference to the mesh, which the
    // caller adds (one Add_Refs for all the marks of a mesh).
    bool Add_Visible_Link(MeshRenderLinkClass* link, Mesh* mesh);
    // The link's destructor calls this; a batch that loses its last link leaves its bucket and
    // waits for DX8MeshRenderer::Free_Empty_Batches.
    void Remove_Link(MeshRenderLinkClass* link);
    // Puts the link at the head of the link list and makes this its batch.
    void Insert_Link(MeshRenderLinkClass* link);
    // Sets the batch's state and draws the marked links; empties the marked list. held is the
    // material an earlier batch of this flush left pending (null at first): one with the key of
    // this batch's material stays, as equal keys send equal states; held becomes the one left.
    void Render(LightingMaterialClass*& held);

    bool Matches(const MeshBatchStateStruct& state) const { return State.Equals(state); }
    // The material's key (0 without one).
    uint32_t Material_Key() const;
    const MeshBatchStateStruct& Get_State() const { return State; }
    TextureClass* Peek_Texture(int stage) const { return State.Textures[stage]; }
    LightingMaterialClass* Peek_Material() const { return State.Material; }
    uint32_t Get_Shader() const { return State.Shader; }
    int Get_Pass() const { return Pass; }
    VertexFormatBucketClass* Peek_Bucket() const { return Bucket; }
    MeshRenderLinkListClass& Peek_Links() { return Links; }
    bool Has_Visible_Links() const { return Visible != nullptr; }
    int Get_Visible_Count() const;

    // How the batch's draws may move among the other batches of its render list: fixed, or free
    // among neighbours of the same kind: they write depth, keep the nearest fragment and do not
    // blend, and either every marked mesh brings its own lights or none does.
    enum OrderType { ORDER_FIXED, ORDER_FREE_LIT, ORDER_FREE_UNLIT };
    OrderType Get_Order() const;

    // Live batches in the program (for tests and statistics).
    static int Get_Total_Count() { return Total_Count; }

private:
    friend class VertexFormatBucketClass;

    void Apply_State(LightingMaterialClass*& held);
    // debug_list: whether the mesh debug list is on (meshes it disables are not drawn).
    void Draw_Node(const VisibleNodeStruct& node, bool debug_list);

    int Pass;
    MeshBatchStateStruct State;
    MeshRenderLinkListClass Links;
    VertexFormatBucketClass* Bucket;
    VisibleNodeStruct* Visible = nullptr;
    bool In_Render_List = false;
    // Whether marked meshes with and without lights of their own are in the visible list.
    bool Lit_Marks = false;
    bool Unlit_Marks = false;
    // Where the batch sits in its batch list, the run of batches with its stage-0 texture there
    // and the first batch there with its material key; the bucket sets them.
    int List_Position = 0;
    int Texture_Group = 0;
    int Material_Group = 0;

    static int Total_Count;
};

using MeshBatchListClass = TypedObjectListClass<MeshBatchClass>;
