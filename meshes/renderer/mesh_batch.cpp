/*
 * Keeps, for one batch, the render links it owns and a per-frame singly linked list of visible
 * nodes taken from the renderer's pool. Add_Visible_Link pushes a node and enrolls the batch in
 * its bucket's render list. Render sets the textures, material and shader once, then walks the
 * nodes, drawing each with its mesh's world matrix, and returns them to the pool. Each node holds
 * one mesh reference, released whenever the node leaves the list: by drawing, by Remove_Link or in
 * the destructor. A batch that loses its last link is queued for deletion by the renderer, not
 * deleted in place.
 */
#include "meshes/renderer/mesh_batch.h"

#include "device/state/device_state_block.h"
#include "device/textures/texture.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/objects/camera.h"
#include "engine/ov3d.h"
#include "engine/scene/sorting_renderer.h"
#include "math/matrix/mat44.h"
#include "meshes/lighting_material.h"
#include "meshes/mesh/mesh.h"
#include "meshes/mesh/mesh_debug_list.h"
#include "meshes/model/mesh_data.h"
#include "meshes/model/texture_refs.h"
#include "meshes/renderer/mesh_renderer.h"

namespace {

// A null material gets key 0, so it compares equal to another null material and to any material
// whose CRC is 0.
uint32_t Material_Key(LightingMaterialClass* material) {
    return material != nullptr ? material->Get_CRC() : 0;
}

// Drops one reference and clears the pointer, so a second call does nothing.
template <typename T> void Release_Object(T*& object) {
    if (object != nullptr) {
        object->Release_Ref();
        object = nullptr;
    }
}

// The world matrix a mesh is drawn with; identity is true when it is the identity.
Mat34Class World_Matrix(const Mesh& mesh, const MeshDataClass& model, bool& identity) {
    // Only the translation of the mesh transform is kept for view-facing models; the rotation
    // comes from the look-at.
    const uint32_t flags = model.Get_Flags();
    identity = false;
    if ((flags & (MeshShapeClass::ALIGN_TO_VIEW | MeshShapeClass::POINT_AT_VIEWER)) != 0) {
        const Float3Class position = mesh.Get_Transform().Get_Translation();
        const CameraObjClass* camera = DX8MeshRenderer::Peek_Camera();
        Float3Class target = position;
        if (camera != nullptr) {
            const Mat34Class& view = camera->Get_Transform();
            if ((flags & MeshShapeClass::ALIGN_TO_VIEW) != 0) {
                // view[0..2].z is the camera's third axis in world space, so the target lies one
                // unit along it and every aligned mesh faces the same way.
                target = position + Float3Class(view[0].z, view[1].z, view[2].z);
            } else {
                // Pointing at the viewer aims at the camera position instead, so each mesh turns
                // toward it separately.
                target = view.Get_Translation();
            }
        }
        Mat34Class world;
        world.Set_Object_Look_At(position, target, 0.0f);
        return world;
    }
    // Identity is reported for skinned models and for identity transforms, which lets Draw_Node
    // call Set_World_Identity instead of uploading a matrix.
    if ((flags & MeshShapeClass::SKINNED) != 0 || mesh.Is_Transform_Identity()) {
        identity = true;
        return Mat34Class::IDENTITY;
    }
    return mesh.Get_Transform();
}

} // namespace

// The constructor increments this and the destructor decrements it.
int MeshBatchClass::Total_Count = 0;

// Textures are compared by pointer, not content; materials are compared by key.
bool MeshBatchStateStruct::Equals(const MeshBatchStateStruct& other) const {
    return Textures[0] == other.Textures[0] && Textures[1] == other.Textures[1] &&
           Shader == other.Shader && Material_Key(Material) == Material_Key(other.Material);
}

MeshBatchClass::MeshBatchClass(VertexFormatBucketClass* bucket, const MeshBatchStateStruct& state,
                               int pass)
    : Pass(pass), State(state), Bucket(bucket) {
    // The destructor's Release_Object calls balance these three references.
    Add_Ref_To(State.Textures[0]);
    Add_Ref_To(State.Textures[1]);
    Add_Ref_To(State.Material);
    ++Total_Count;
}

MeshBatchClass::~MeshBatchClass() {
    // Nodes still marked are unlinked one by one, and each releases the mesh reference it held.
    while (VisibleNodeStruct* node = Visible) {
        Visible = node->Next;
        node->Owner->Release_Ref();
        DX8MeshRenderer::Release_Visible_Node(node);
    }
    // Only a bucket being deleted deletes a batch that still has links: their models register
    // again when next rendered.
    while (MeshRenderLinkClass* link = Links.Peek_Head()) {
        // Unregistering removes every link of the model, this one included, through Remove_Link.
        if (link->Model != nullptr) {
            DX8MeshRenderer::Unregister_Mesh_Model(link->Model);
        }
        // If the link is still at the head (null model), it is removed here; without this the loop
        // would never advance.
        if (Links.Peek_Head() == link) {
            Links.Remove(link);
            link->Batch = nullptr;
            delete link;
        }
    }
    Release_Object(State.Textures[0]);
    Release_Object(State.Textures[1]);
    Release_Object(State.Material);
    --Total_Count;
}

uint32_t MeshBatchClass::Material_Key() const {
    return ::Material_Key(State.Material);
}

// A null node means the pool is empty: the link is not marked and the caller must add no reference
// for it.
bool MeshBatchClass::Add_Visible_Link(MeshRenderLinkClass* link, Mesh* mesh) {
    VisibleNodeStruct* node = DX8MeshRenderer::Allocate_Visible_Node();
    if (node == nullptr) {
        return false;
    }
    node->Link = link;
    node->Owner = mesh;
    // Nodes are pushed at the head, so the list runs in reverse marking order.
    node->Next = Visible;
    Visible = node;
    (mesh->Peek_Light_Environment() != nullptr ? Lit_Marks : Unlit_Marks) = true;
    Bucket->Add_To_Render_List(this);
    return true;
}

int MeshBatchClass::Get_Visible_Count() const {
    int count = 0;
    // Linear walk of the visible list.
    for (const VisibleNodeStruct* node = Visible; node != nullptr; node = node->Next) {
        ++count;
    }
    return count;
}

void MeshBatchClass::Remove_Link(MeshRenderLinkClass* link) {
    Links.Remove(link);
    link->Batch = nullptr;
    // A link marked in this frame is not drawn once it is gone. The marks are taken out first
    // and their meshes released after: a release may destroy a mesh whose model removes its own
    // links from this batch meanwhile.
    VisibleNodeStruct* removed = nullptr;
    // Walking through a pointer to each Next field unlinks matches in place and keeps the order of
    // the other nodes.
    for (VisibleNodeStruct** slot = &Visible; *slot != nullptr;) {
        VisibleNodeStruct* node = *slot;
        if (node->Link == link) {
            *slot = node->Next;
            node->Next = removed;
            removed = node;
        } else {
            slot = &node->Next;
        }
    }
    while (VisibleNodeStruct* node = removed) {
        removed = node->Next;
        node->Owner->Release_Ref();
        DX8MeshRenderer::Release_Visible_Node(node);
    }
    // A batch with no bucket, or with links left, stays where it is.
    if (!Links.Is_Empty() || Bucket == nullptr) {
        return;
    }
    // When Remove_Batch reports true the bucket is queued for deletion too.
    if (Bucket->Remove_Batch(this)) {
        DX8MeshRenderer::Queue_Emptied_Bucket(Bucket);
    }
    // Deletion waits for Free_Empty_Batches, so the batch stays valid for the rest of this call
    // and its callers.
    DX8MeshRenderer::Queue_Emptied_Batch(this);
}

void MeshBatchClass::Insert_Link(MeshRenderLinkClass* link) {
    Links.Prepend(link, false);
    link->Batch = this;
}

void MeshBatchClass::Apply_State(LightingMaterialClass*& held) {
    DX8Wrapper::Set_Texture(0, State.Textures[0]);
    DX8Wrapper::Set_Texture(1, State.Textures[1]);
    LightingMaterialClass* material = State.Material;
    // A held material with the same CRC that is still pending is reused; for example, if M1 and M2
    // both have CRC 7 and M1 is pending, M1 is set again and held stays M1.
    if (material != nullptr && held != nullptr && held != material &&
        DX8Wrapper::Peek_Pending_State().Material == held &&
        held->Get_CRC() == material->Get_CRC()) {
        material = held;
    }
    DX8Wrapper::Set_Material(material);
    held = material;
    DX8Wrapper::Set_Shader(ShaderBitsClass(State.Shader));
}

// The world transform is set before the debug check, so a mesh the debugger disables still changes
// the pending transform.
void MeshBatchClass::Draw_Node(const VisibleNodeStruct& node, bool debug_list) {
    Mesh& mesh = *node.Owner;
    const MeshRenderLinkClass& link = *node.Link;
    const MeshDataClass& model = *link.Model;
    // Without a light environment the lighting left by the previous node stays in place.
    if (const LightEnvironmentStruct* environment = mesh.Peek_Light_Environment()) {
        DX8Wrapper::Set_Lighting(environment, true);
    }
    mesh.Validate_Transform();
    bool identity = false;
    const Mat34Class world = World_Matrix(mesh, model, identity);
    if (identity) {
        DX8Wrapper::Set_World_Identity();
    } else {
        DX8Wrapper::Set_Transform(D3DTS_WORLD, Mat44Class(world));
    }
    if (debug_list && mesh.Is_Disabled_By_Debugger()) {
        return;
    }
    DeviceStateBlock& pending = DX8Wrapper::Peek_Pending_State();
    // A changed base vertex offset marks the index buffer dirty so it is bound again with the new
    // base.
    if (pending.Base_Vertex_Index != mesh.Get_Base_Vertex_Offset()) {
        pending.Base_Vertex_Index = mesh.Get_Base_Vertex_Offset();
        pending.Dirty |= DeviceStateBlock::INDEX_BUFFER_CHANGED;
    }
    // Sorted models hand their triangles to the sorting renderer with the mesh's bounding sphere
    // instead of drawing them now.
    if ((model.Get_Flags() & MeshShapeClass::SORTED) != 0 && OV3D::Is_Sorting_Enabled()) {
        SortingRenderer::Insert_Triangles(mesh.Get_World_Bounding_Sphere(), link.First_Index,
                                          link.Index_Count / 3, link.Min_Vertex_Index,
                                          link.Vertex_Count);
    } else if (link.Strip != 0) {
        // A strip of n indices has n - 2 triangles: 6 indices give 4.
        DX8Wrapper::Draw_Strip(link.First_Index, link.Index_Count - 2, link.Min_Vertex_Index,
                               link.Vertex_Count);
    } else {
        DX8Wrapper::Draw_Triangles(link.First_Index, link.Index_Count / 3, link.Min_Vertex_Index,
                                   link.Vertex_Count);
    }
}

void MeshBatchClass::Render(LightingMaterialClass*& held) {
    // Cleared first, so a later mark can put the batch back in its bucket's render list.
    In_Render_List = false;
    Apply_State(held);
    // Nodes the bucket holds back stay, in their order, for a later round of this frame; the
    // others go back to the pool together.
    VisibleNodeStruct* kept = nullptr;
    // kept_end points at the last Next field, so kept nodes are appended and keep their order.
    VisibleNodeStruct** kept_end = &kept;
    VisibleNodeStruct* done = nullptr;
    // Only skinned buckets hold nodes back or drop them.
    const bool skinned = Bucket->Is_Skinned();
    const bool debug_list = Is_Mesh_Debug_List_Enabled();
    while (VisibleNodeStruct* node = Visible) {
        Visible = node->Next;
        const VertexFormatBucketClass::NodeUseType use =
            skinned ? Bucket->Node_Use(node->Owner) : VertexFormatBucketClass::NODE_DRAW;
        if (use == VertexFormatBucketClass::NODE_KEEP) {
            node->Next = nullptr;
            *kept_end = node;
            kept_end = &node->Next;
            continue;
        }
        // A use other than KEEP or DRAW drops the node: its mesh reference is released without
        // drawing.
        if (use == VertexFormatBucketClass::NODE_DRAW) {
            Draw_Node(*node, debug_list);
        }
        node->Owner->Release_Ref();
        node->Next = done;
        done = node;
    }
    // Returned nodes go back to the pool as one chain.
    DX8MeshRenderer::Release_Visible_Nodes(done);
    Visible = kept;
    // The lit and unlit marks are cleared only when no node is held back, since held nodes still
    // count for Get_Order.
    if (Visible == nullptr) {
        Lit_Marks = Unlit_Marks = false;
    }
}

MeshBatchClass::OrderType MeshBatchClass::Get_Order() const {
    const ShaderBitsClass shader(State.Shader);
    const int compare = shader.Get_Depth_Compare();
    const bool nearest_wins = compare == ShaderBitsClass::DEPTH_COMPARE_LESS ||
                              compare == ShaderBitsClass::DEPTH_COMPARE_LEQUAL;
    // For example, LEQUAL compare with depth writes, ONE/ZERO blending and only lit marks gives
    // ORDER_FREE_LIT; lit and unlit together, or no marks at all, give ORDER_FIXED.
    if (!nearest_wins || shader.Get_Depth_Mask() == 0 ||
        shader.Get_Src_Blend_Func() != ShaderBitsClass::SRC_ONE ||
        shader.Get_Dst_Blend_Func() != ShaderBitsClass::DST_ZERO || Lit_Marks == Unlit_Marks) {
        return ORDER_FIXED;
    }
    return Lit_Marks ? ORDER_FREE_LIT : ORDER_FREE_UNLIT;
}
