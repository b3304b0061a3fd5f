// Skin deformation: every vertex of a skinned model goes through the world transform of its
// bone, a pivot of the hierarchy tree the caller gives; runs of equal bones share one transform.

#include "device/buffers/vertex_buffers.h"
#include "math/array/array_math.h"
#include "meshes/model/bone_runs.h"
#include "meshes/model/dynamic_vertices.h"
#include "meshes/model/mesh_data.h"

// The out array must hold Vertex_Count entries; results land at the same indices as the source
// vertices.
void MeshDataClass::Get_Deformed_Vertices(Float3Class* out, const HTree& tree) {
    const Float3Class* positions = Get_Vertices();
    if (out == nullptr || positions == nullptr) {
        return;
    }
    // Each run of consecutive vertices that share a bone is transformed with that bone's single
    // matrix, so the matrix is fetched once per run, not once per vertex.
    BoneRuns::For_Each(Get_Bone_Indices(), Vertex_Count, tree,
                       [&](int32_t first, int32_t count, const Mat34Class& m) {
                           ArrayMathClass::Transform_Points(out + first, positions + first, m,
                                                            count);
                       });
}

// The outputs are parallel to the model's arrays, and both must hold Vertex_Count entries.
void MeshDataClass::Get_Deformed_Vertices_And_Normals(Float3Class* positions_out,
                                                      Float3Class* normals_out, const HTree& tree) {
    const Float3Class* positions = Get_Vertices();
    const Float3Class* normals = Get_Vertex_Normals();
    if (positions_out == nullptr || normals_out == nullptr || positions == nullptr ||
        normals == nullptr) {
        return;
    }
    BoneRuns::For_Each(
        Get_Bone_Indices(), Vertex_Count, tree,
        [&](int32_t first, int32_t count, const Mat34Class& m) {
            ArrayMathClass::Transform_Points(positions_out + first, positions + first, m, count);
            // Normals use the bone matrix without its translation, so they turn with the bone but
            // do not move. Their lengths are not rescaled afterwards, so any scale in the bone
            // matrix carries into them.
            Mat34Class rotation = m;
            rotation.Set_Translation(Float3Class(0, 0, 0));
            ArrayMathClass::Transform_Points(normals_out + first, normals + first, rotation, count);
        });
}

// The int argument is ignored. Colours and UVs are optional per-vertex arrays indexed like the
// positions.
void MeshDataClass::Write_Deformed_Vertices(DynamicVertexStruct* out, const Float2Class* uvs,
                                            int /*unused*/, const uint32_t* colors,
                                            const HTree& tree) {
    const Float3Class* positions = Get_Vertices();
    const Float3Class* normals = Get_Vertex_Normals();
    if (out == nullptr || positions == nullptr || normals == nullptr) {
        return;
    }
    BoneRuns::For_Each(Get_Bone_Indices(), Vertex_Count, tree,
                       [&](int32_t first, int32_t count, const Mat34Class& m) {
                           for (int32_t v = first; v < first + count; ++v) {
                               DynamicVertexStruct& o = out[v];
                               // Each vertex is transformed one at a time here, because positions
                               // and normals are interleaved into the same record rather than
                               // written as separate arrays.
                               Put_Position_And_Normal(o, m.Transform_Point(positions[v]),
                                                       m.Rotate_Direction(normals[v]));
                               // Without a colour array the diffuse word is 0.
                               o.diffuse = colors != nullptr ? colors[v] : 0;
                               if (uvs != nullptr) {
                                   o.u1 = uvs[v].x;
                                   o.v1 = uvs[v].y;
                               } else {
                                   o.u2 = 0.0f;
                                   o.v2 = 0.0f;
                               }
                           }
                       });
}
