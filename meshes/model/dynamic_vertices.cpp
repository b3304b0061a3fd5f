/*
 * Fills caller-provided dynamic vertices one at a time from position and normal arrays and from
 * the material set's colour array 0 and UV arrays 0 and 1. Wherever an array is absent or shorter
 * than the vertex count, it substitutes a fixed value.
 */
#include "meshes/model/dynamic_vertices.h"

#include "meshes/model/mesh_material_set.h"

namespace {

// The index is checked against the array's own count. With 3 UVs and 5 vertices, vertices 3 and 4
// get (0, 0).
Float2Class UV_At(const SharedUVArrayClass* uvs, int32_t i) {
    return uvs != nullptr && i < uvs->Get_Count() ? uvs->Get_Array()[i] : Float2Class(0, 0);
}

} // namespace

void Write_Dynamic_Vertices(DynamicVertexStruct* out, int32_t count, const Float3Class* positions,
                            const Float3Class* normals, const MeshMaterialSetClass& set,
                            uint32_t missing_color) {
    const SharedColorArrayClass* colors = set.Peek_Color_Array(0);
    const SharedUVArrayClass* uv0 = set.Peek_UV_Array(0);
    const SharedUVArrayClass* uv1 = set.Peek_UV_Array(1);
    // Both out and positions must hold at least count entries, because only normals and the set's
    // arrays are checked here.
    for (int32_t i = 0; i < count; ++i) {
        DynamicVertexStruct& v = out[i];
        Put_Position_And_Normal(v, positions[i],
                                normals != nullptr ? normals[i] : Float3Class(0.0f, 0.0f, 1.0f));
        v.diffuse =
            colors != nullptr && i < colors->Get_Count() ? colors->Get_Array()[i] : missing_color;
        const Float2Class first = UV_At(uv0, i);
        const Float2Class second = UV_At(uv1, i);
        v.u1 = first.x;
        v.v1 = first.y;
        v.u2 = second.x;
        v.v2 = second.y;
    }
}
