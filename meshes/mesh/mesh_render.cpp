// Per-frame drawing of a mesh: culling, the static sort list, queueing with the mesh renderer and
// the material passes the renderer calls back for.

#include "device/buffers/dynamic_buffers.h"
#include "device/state/device_state_block.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/objects/camera.h"
#include "engine/ov3d.h"
#include "engine/scene/render_context.h"
#include "foundation/profiler/profiler.h"
#include "math/matrix/mat44.h"
#include "meshes/decals/mesh_decal_set.h"
#include "meshes/mesh/mesh.h"
#include "meshes/mesh/mesh_space.h"
#include "meshes/model/material_pass.h"
#include "meshes/model/mesh_data.h"
#include "meshes/renderer/mesh_renderer.h"
#include "meshes/renderer/vertex_format_bucket.h"

#include <algorithm>

namespace {

constexpr uint32_t ALPHA_TEST_BIT = 0x40000;
constexpr int SOURCE_BLEND_SHIFT = 14;
constexpr uint32_t SOURCE_BLEND_MASK = 0x3;
constexpr uint32_t SOURCE_BLEND_ALPHA = 2;
// Dynamic index buffers: the device's, or system memory for the depth-sorting renderer.
constexpr int INDICES_IN_DEVICE = DeviceStateBlock::BUFFER_DYNAMIC_DEVICE;
constexpr int INDICES_IN_SYSTEM = DeviceStateBlock::BUFFER_DYNAMIC_SYSTEM;
// Three 16-bit indices per polygon in one reservation.
constexpr int32_t MAX_LIMITED_POLYGONS = 0xFFFF / 3;

// With late passes only, the base passes still draw a mesh whose first pass tests alpha or
// blends by source alpha.
bool Draws_Base_Passes(uint32_t override_flags, const MeshDataClass& model) {
    // Without late passes, every mesh draws its base passes.
    if ((override_flags & Mesh::OVERRIDE_LATE_PASSES) == 0) {
        return true;
    }
    if ((override_flags & Mesh::OVERRIDE_KEEP_ALPHA_BASE) == 0) {
        return false;
    }
    // Only the first shader of the current set is read: its alpha-test bit, or its two-bit
    // source-blend field equal to SOURCE_BLEND_ALPHA.
    const uint32_t word = model.Peek_Current_Set().Get_Single_Shader(0).Get_Bits();
    return (word & ALPHA_TEST_BIT) != 0 ||
           ((word >> SOURCE_BLEND_SHIFT) & SOURCE_BLEND_MASK) == SOURCE_BLEND_ALPHA;
}

void Draw_Link(const MeshRenderLinkClass& link) {
    // A strip of n indices makes n - 2 triangles and a list makes n / 3, so six indices give four
    // strip triangles or two listed ones.
    if (link.Strip != 0) {
        DX8Wrapper::Draw_Strip(link.First_Index, link.Index_Count - 2, link.Min_Vertex_Index,
                               link.Vertex_Count);
    } else {
        DX8Wrapper::Draw_Triangles(link.First_Index, link.Index_Count / 3, link.Min_Vertex_Index,
                                   link.Vertex_Count);
    }
}

void Set_World(const Mat34Class& transform) {
    DX8Wrapper::Set_Transform(D3DTS_WORLD, Mat44Class(transform));
}

} // namespace

void Mesh::Render(RenderContextClass& context) {
    ProfileScopeClass scope("Mesh::Render");
    if (!Is_Shown() || Model == nullptr) {
        return;
    }
    if (OV3D::Are_Static_Sort_Lists_Enabled()) {
        // The light environment is kept so the mesh can be drawn later from the static sort list;
        // a nonzero sort level defers the whole draw there.
        Light_Environment = context.Light_Environment;
        const int level = Model->Get_Sort_Level();
        if (level != 0) {
            OV3D::Add_To_Static_Sort_List(this, level);
            return;
        }
    }
    const bool skinned = (Model->Get_Flags() & MeshShapeClass::SKINNED) != 0;
    CameraObjClass& camera = context.Camera;
    camera.Update_Frustum();
    // Only rigid meshes are culled by their world box; skinned ones always go on.
    if (!skinned && camera.Cull_Box(Get_World_Bounding_Box())) {
        return;
    }
    if (Model->Peek_Render_Links().Is_Empty()) {
        // Models register their render links on first draw, and the bucket is read only after
        // that.
        Model->Register_For_Rendering();
    }
    // A model with nothing to draw has no link and so no bucket.
    VertexFormatBucketClass* bucket = Model->Peek_Link_Bucket();
    if (bucket == nullptr) {
        return;
    }
    const uint32_t override_flags = *context.Peek_Override_Flags();
    bool queued = false;
    if (Draws_Base_Passes(override_flags, *Model)) {
        int32_t marks = 0;
        for (TypedObjectListIteratorClass<MeshRenderLinkClass> it(Model->Peek_Render_Links());
             !it.Is_Done(); it.Next()) {
            MeshRenderLinkClass* link = it.Peek_Obj();
            if (link->Batch != nullptr) {
                // Each link the batch accepts counts one mark. A link with a batch counts as
                // queued even if the batch refused it.
                marks += link->Batch->Add_Visible_Link(link, this) ? 1 : 0;
                queued = true;
            }
        }
        // One reference per mark, added together.
        if (marks != 0) {
            // The marks become references on this mesh in one Add_Refs call.
            Add_Refs(marks);
        }
    }
    const bool translucent = Is_Translucent() != 0;
    for (int i = 0; i < context.Get_Material_Pass_Count(); ++i) {
        auto* pass = static_cast<MaterialPassClass*>(context.Get_Material_Pass(i));
        if (pass == nullptr || (translucent && pass->Draw_On_Translucent == 0)) {
            continue;
        }
        // Late-pass rendering queues every pass as a late pass in the model's bucket; otherwise
        // each is a regular material pass.
        if ((override_flags & OVERRIDE_LATE_PASSES) != 0) {
            bucket->Queue_Late_Pass(pass, this);
        } else {
            bucket->Queue_Material_Pass(pass, this);
        }
        queued = true;
    }
    // A skinned mesh goes on the bucket's skinned list once, and only when something was queued
    // for it.
    if (queued && skinned) {
        bucket->Add_Skinned_Mesh(this);
    }
    if (Decal_Set != nullptr && (override_flags & OVERRIDE_LATE_PASSES) == 0) {
        const BallClass& sphere = Get_World_Bounding_Sphere();
        Float3Class view;
        camera.Transform_To_View(view, sphere.Center);
        // -view.z minus the radius is the depth of the sphere's near side: a centre at z = -50
        // with radius 10 gives 40, queued when below DECAL_QUEUE_DISTANCE.
        if (-view.z - sphere.Radius < DECAL_QUEUE_DISTANCE) {
            DX8MeshRenderer::Queue_Decal_Set(Decal_Set);
        }
    }
}

void Mesh::Render_Material_Pass(MaterialPassClass* pass, IndexBufferBaseClass* index_buffer) {
    if (pass == nullptr || Model == nullptr) {
        return;
    }
    if (Light_Environment != nullptr) {
        // The light environment saved in Render is applied before either path draws.
        DX8Wrapper::Set_Lighting(Light_Environment, true);
    }
    if ((Model->Get_Flags() & MeshShapeClass::SKINNED) != 0) {
        pass->Apply();
        DX8Wrapper::Set_Index_Buffer(index_buffer, 0);
        // Skinned vertices are drawn with an identity world matrix.
        DX8Wrapper::Set_World_Identity();
        DeviceStateBlock& pending = DX8Wrapper::Peek_Pending_State();
        for (TypedObjectListIteratorClass<MeshRenderLinkClass> it(Model->Peek_Render_Links());
             !it.Is_Done(); it.Next()) {
            // The base vertex index is written, and the index buffer marked changed, only when it
            // differs from this mesh's offset.
            if (pending.Base_Vertex_Index != Get_Base_Vertex_Offset()) {
                pending.Base_Vertex_Index = Get_Base_Vertex_Offset();
                pending.Dirty |= DeviceStateBlock::INDEX_BUFFER_CHANGED;
            }
            Draw_Link(*it.Peek_Obj());
        }
        return;
    }
    Validate_Transform();
    // A pass with a limit box draws only the polygons inside it, through Render_Limited_Pass,
    // while limited passes are enabled.
    if (pass->Limit_Box != nullptr && Limited_Passes_Enabled) {
        Render_Limited_Pass(pass);
        return;
    }
    pass->Apply();
    DX8Wrapper::Set_Index_Buffer(index_buffer, 0);
    Set_World(Transform);
    Draw_Links();
}

void Mesh::Draw_Links() {
    for (TypedObjectListIteratorClass<MeshRenderLinkClass> it(Model->Peek_Render_Links());
         !it.Is_Done(); it.Next()) {
        Draw_Link(*it.Peek_Obj());
    }
}

bool Mesh::Render_Limited_Pass(MaterialPassClass* pass) {
    // The first link supplies the vertex offset for every chunk; a model without links draws
    // nothing.
    const MeshRenderLinkClass* first_link = Model->Peek_Render_Links().Peek_Head();
    if (first_link == nullptr) {
        return false;
    }
    PodGrowArrayClass<uint32_t>& polygons = Polygon_Scratch();
    polygons.Remove_All();
    const OrientedBoxClass box = MeshSpace::To_Object_Space(*pass->Limit_Box, Transform);
    // Polygons are kept when they face along the box's negative z axis in object space. A box tree
    // also limits them to the box; without one, every front-facing polygon is taken.
    const Float3Class direction = -box.Basis.Get_Column(2);
    if (Model->Peek_Box_Tree() != nullptr) {
        Model->Collect_Front_Facing_Polygons_In_Box(box, direction, polygons);
    } else {
        Model->Collect_Front_Facing_Polygons(direction, polygons);
    }
    const int32_t total = polygons.Get_Count();
    if (total == 0) {
        return false;
    }
    const bool system =
        (Model->Get_Flags() & MeshShapeClass::SORTED) != 0 && OV3D::Is_Sorting_Enabled();
    const TriIndexStruct* triangles = Model->Get_Polygons();
    // One reservation holds at most MAX_LIMITED_POLYGONS: more are drawn in several. (The mesh
    // renderer draws no model of more polygons than that today, so one is enough.)
    for (int32_t first = 0; first < total; first += MAX_LIMITED_POLYGONS) {
        // Each chunk holds at most MAX_LIMITED_POLYGONS, so its index count fits 16 bits: 50000
        // polygons draw as 21845, 21845 and 6310.
        const int32_t count = std::min(total - first, MAX_LIMITED_POLYGONS);
        DynamicIndexAccessClass access(system ? INDICES_IN_SYSTEM : INDICES_IN_DEVICE,
                                       static_cast<uint16_t>(count * 3));
        uint32_t smallest = 0xFFFF;
        uint32_t largest = 0;
        {
            // The lock's scope ends before the buffer is bound and drawn. A failed lock abandons
            // this chunk and any later ones.
            DynamicIndexWriteLockClass lock(access);
            uint16_t* out = lock.Get_Index_Array();
            if (out == nullptr) {
                return false;
            }
            for (int32_t i = first; i < first + count; ++i) {
                for (uint16_t index : triangles[polygons[i]].I) {
                    *out++ = index;
                    smallest = std::min<uint32_t>(smallest, index);
                    // The smallest and largest index bound the vertex range drawn: indices 10 to
                    // 40 give minimum 10 and 31 vertices.
                    largest = std::max<uint32_t>(largest, index);
                }
            }
        }
        pass->Apply();
        Set_World(Transform);
        DX8Wrapper::Set_Dynamic_Index_Buffer(access, first_link->Vertex_Offset);
        DX8Wrapper::Draw_Triangles(0, count, static_cast<int>(smallest),
                                   static_cast<int>(largest - smallest + 1));
    }
    return true;
}
