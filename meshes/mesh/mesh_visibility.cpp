// A mesh in the visibility passes: the occlusion raster or the mask rasterizer.

#include "engine/occlusion/occlusion_raster.h"
#include "engine/scene/render_context.h"
#include "meshes/mesh/mesh.h"
#include "meshes/model/mesh_data.h"

void Mesh::Render_Visibility(RenderContextClass& context) {
    if (Model == nullptr) {
        return;
    }
    // A hidden mesh still goes to the mask rasterizer; it is skipped only in the other modes.
    if (!Is_Shown() && context.Visibility_Mode != RenderContextClass::VISIBILITY_MASK_RASTERIZER) {
        return;
    }
    if (context.Visibility_Mode == RenderContextClass::VISIBILITY_MASK_RASTERIZER) {
        Validate_Transform();
        // The mask path hands the model the transform and the container's tree, then returns.
        Model->Render_To_Mask(context, Transform, Peek_Container_Tree());
        return;
    }
    OcclusionRasterClass* raster = context.Occlusion_Raster;
    const TriIndexStruct* triangles = Model->Get_Polygons();
    if (context.Visibility_Mode != RenderContextClass::VISIBILITY_OCCLUSION_RASTER ||
        raster == nullptr || triangles == nullptr || Model->Get_Query_Polygon_Count() == 0) {
        return;
    }
    const int32_t vertex_count = Model->Get_Vertex_Count();
    const Float3Class* positions = Model->Get_Vertices();
    if ((Model->Get_Flags() & MeshShapeClass::SKINNED) != 0) {
        PodGrowArrayClass<Float3Class>& deformed = Position_Scratch();
        if (deformed.Get_Capacity() < vertex_count && !deformed.Resize(vertex_count)) {
            return;
        }
        Get_Deformed_Vertices(deformed.Peek_Items());
        positions = deformed.Peek_Items();
        // Skinned meshes rasterize their deformed vertices under the identity transform; rigid
        // ones use the model's positions under Transform.
        raster->Set_Model_Transform(Mat34Class::IDENTITY);
    } else {
        Validate_Transform();
        raster->Set_Model_Transform(Transform);
    }
    raster->Get_Buffer().TwoSided = (Model->Get_Flags() & MeshShapeClass::TWO_SIDED) != 0;
    raster->Render_Triangles(positions, vertex_count, &triangles[0].I[0],
                             Model->Get_Query_Polygon_Count(), Get_World_Bounding_Box());
    // TwoSided is set from the model for this call only, then reset so the next mesh starts
    // one-sided.
    raster->Get_Buffer().TwoSided = false;
}
