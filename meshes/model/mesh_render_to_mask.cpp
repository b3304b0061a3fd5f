// Drawing a model's triangles into a visibility pass's mask rasterizer.

#include "engine/objects/camera.h"
#include "engine/scene/render_context.h"
#include "engine/scene/visibility_mask.h"
#include "foundation/containers/pod_array.h"
#include "math/array/array_math.h"
#include "math/matrix/mat44.h"
#include "meshes/model/bone_runs.h"
#include "meshes/model/mesh_data.h"

namespace {

// Shared by every model; never destroyed.
PodArrayClass<Float4Class>& Projected_Scratch() {
    // The array is allocated once and never freed, so it survives static destruction. Each call
    // overwrites its contents.
    static auto* scratch = new PodArrayClass<Float4Class>();
    return *scratch;
}

} // namespace

void MeshDataClass::Render_To_Mask(RenderContextClass& context, const Mat34Class& object,
                                   const HTree* tree) {
    VisibilityMaskClass* mask = context.Mask_Rasterizer;
    const Float3Class* positions = Get_Vertices();
    const TriIndexStruct* triangles = Get_Polygons();
    // Nothing is drawn without a mask rasterizer, vertex and polygon data, and at least one
    // vertex.
    if (mask == nullptr || positions == nullptr || triangles == nullptr || Vertex_Count <= 0) {
        return;
    }
    PodArrayClass<Float4Class>& scratch = Projected_Scratch();
    // The array only grows. If a growth fails, the model is skipped rather than drawn from a short
    // buffer.
    if (scratch.Get_Capacity() < Vertex_Count && !scratch.Resize(Vertex_Count)) {
        return;
    }
    Float4Class* projected = scratch.Peek_Items();

    Mat44Class projection;
    context.Camera.Get_Projection_Matrix(projection);
    Mat44Class view_projection;
    Mat44Class::Multiply(projection, context.Camera.Peek_View_Matrix(), view_projection);
    Mat44Class m;
    // The matrices are composed as projection, view, object, so each vertex goes from object space
    // through the camera into clip space in a single transform.
    Mat44Class::Multiply(view_projection, object, m);

    // The bone path needs all three: the SKINNED flag, bone indices and a tree. Otherwise the
    // stored positions are treated as rigid.
    if ((Flags & SKINNED) != 0 && Get_Bone_Indices() != nullptr && tree != nullptr) {
        BoneRuns::For_Each(Get_Bone_Indices(), Vertex_Count, *tree,
                           [&](int32_t first, int32_t count, const Mat34Class& bone) {
                               Mat44Class run;
                               Mat44Class::Multiply(m, bone, run);
                               ArrayMathClass::Transform_Points(projected + first,
                                                                positions + first, run, count);
                           });
    } else {
        ArrayMathClass::Transform_Points(projected, positions, m, Vertex_Count);
    }
    // (x, -y) pairs packed over the front of the same array; no divide by w.
    auto* pairs = reinterpret_cast<float*>(projected);
    // Vertex v's x and y are read before floats 2v and 2v+1 are written, and those floats lie in
    // element v/2, which is already consumed. For example, v = 3 writes floats 6 and 7, inside
    // element 1.
    for (int32_t v = 0; v < Vertex_Count; ++v) {
        const float x = projected[v].x;
        const float y = projected[v].y;
        pairs[2 * v] = x;
        pairs[2 * v + 1] = -y;
    }
    mask->Set_Vertices(pairs, Vertex_Count);
    // The index list starts at the first triangle's first index and covers Polygon_Count triangles
    // of three indices each.
    mask->Rasterize_Triangles(&triangles[0].I[0], Polygon_Count * 3);
}
