/*
 * Performs a shatter. Shatter_Model checks the mesh and the impact, picks a random tree, and
 * builds a transform from model space into impact-aligned tree space scaled to TREE_SPACE_RADIUS.
 * It transforms every position into shared scratch, turns each triangle into a clip polygon
 * carrying normals, colours and texture coordinates, and clips it through the tree into per-leaf
 * lists. Build_Fragment then packs each leaf's pieces into run-time meshes. Each mesh maps
 * positions back with the inverse transform, copies the pass materials, is recentred on its
 * bounding box and is placed with the source transform. Each call clears the leaf lists and
 * releases earlier fragments first.
 */
#include "math/array/array_math.h"
#include "meshes/mesh/mesh.h"
#include "meshes/model/material_list.h"
#include "meshes/model/mesh_data.h"
#include "meshes/model/vertex_color.h"
#include "meshes/runtime/runtime_mesh_model.h"
#include "meshes/shatter/shatter_state.h"

#include <cmath>
#include <cstdlib>

namespace {

using MaterialSet = MeshMaterialSetClass;

// Where the per-vertex data of each pass of the mesh being cut comes from (null: none).
struct PassArraysStruct {
    int Pass_Count = 0;
    // A null entry leaves the clip vertex's defaults: white colours and zero coordinates.
    const SharedColorArrayClass* Diffuse[MaterialSet::MAX_PASSES] = {};
    const SharedColorArrayClass* Emissive[MaterialSet::MAX_PASSES] = {};
    const SharedUVArrayClass* UV[MaterialSet::MAX_PASSES][MaterialSet::MAX_STAGES] = {};

    // Decides whether any colour array is written for the fragment at all.
    bool Has_Colors() const {
        for (int pass = 0; pass < Pass_Count; ++pass) {
            if (Diffuse[pass] != nullptr || Emissive[pass] != nullptr) {
                return true;
            }
        }
        return false;
    }
};

// Only the two colour sources map to arrays; any other source gives null, meaning no per-vertex
// colour.
const SharedColorArrayClass* Color_Array_Of(const MaterialSet& set, ColorSourceType source) {
    if (source == COLOR_SOURCE_COLOR1) {
        return set.Peek_Color_Array(0);
    }
    return source == COLOR_SOURCE_COLOR2 ? set.Peek_Color_Array(1) : nullptr;
}

PassArraysStruct Pass_Arrays_Of(const MaterialSet& set) {
    PassArraysStruct arrays;
    arrays.Pass_Count = set.Get_Pass_Count();
    for (int pass = 0; pass < arrays.Pass_Count; ++pass) {
        arrays.Diffuse[pass] = Color_Array_Of(set, set.Get_Diffuse_Source(pass));
        arrays.Emissive[pass] = Color_Array_Of(set, set.Get_Emissive_Source(pass));
        for (int stage = 0; stage < MaterialSet::MAX_STAGES; ++stage) {
            arrays.UV[pass][stage] = set.Peek_Stage_UV_Array(pass, stage);
        }
    }
    return arrays;
}

// Per-vertex materials, per-polygon words or per-polygon textures in any pass.
bool Can_Shatter(const MaterialSet& set) {
    // All MAX_PASSES slots are checked, not only the set's pass count.
    for (int pass = 0; pass < MaterialSet::MAX_PASSES; ++pass) {
        if (set.Has_Material_Array(pass) || set.Has_Shader_Array(pass) ||
            set.Has_Texture_Array(pass, 0) || set.Has_Texture_Array(pass, 1)) {
            return false;
        }
    }
    return true;
}

// NaN and infinity both fail.
bool Is_Finite(const Float3Class& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The mesh's vertex as a clip vertex: position in tree space, normal as stored.
ClipVertexClass Clip_Vertex(int32_t v, const Float3Class* positions, const Float3Class* normals,
                            const PassArraysStruct& arrays) {
    ClipVertexClass vertex;
    vertex.Position = positions[v];
    // Without normals, the default (0, 0, 1) is kept.
    if (normals != nullptr) {
        vertex.Normal = normals[v];
    }
    vertex.Pass_Count = arrays.Pass_Count;
    for (int pass = 0; pass < arrays.Pass_Count; ++pass) {
        // Each index is checked against the array's count, so a short array leaves later vertices
        // at their defaults.
        if (arrays.Diffuse[pass] != nullptr && v < arrays.Diffuse[pass]->Get_Count()) {
            vertex.Diffuse[pass] = (*arrays.Diffuse[pass])[v];
        }
        if (arrays.Emissive[pass] != nullptr && v < arrays.Emissive[pass]->Get_Count()) {
            vertex.Emissive[pass] = (*arrays.Emissive[pass])[v];
        }
        for (int stage = 0; stage < MaterialSet::MAX_STAGES; ++stage) {
            const SharedUVArrayClass* uv = arrays.UV[pass][stage];
            if (uv != nullptr && v < uv->Get_Count()) {
                vertex.UV[pass][stage] = uv->Get_Array()[v];
            }
        }
    }
    return vertex;
}

// Rows of m times s: points come out s times farther from the origin.
void Scale_Rows(Mat34Class& m, float s) {
    // The translation column w is scaled too, so the offset grows with the rotation part.
    for (int r = 0; r < 3; ++r) {
        m[r].x *= s;
        m[r].y *= s;
        m[r].z *= s;
        m[r].w *= s;
    }
}

// The rotation's columns times s: m applied after a scale of s.
void Scale_Columns(Mat34Class& m, float s) {
    // w is left alone, so the scale acts on the input point before translation.
    for (int r = 0; r < 3; ++r) {
        m[r].x *= s;
        m[r].y *= s;
        m[r].z *= s;
    }
}

// The materials of the source's passes as single values of the fragment.
void Copy_Pass_Materials(const MeshDataClass& source, RuntimeMeshClass& fragment) {
    const MaterialSet& set = source.Peek_Current_Set();
    const int passes = set.Get_Pass_Count();
    // The reference made here is dropped at the end, after Set_Material_List.
    auto* list = new MaterialListClass();
    for (int pass = 0; pass < passes; ++pass) {
        if (LightingMaterialClass* material = set.Peek_Single_Material(pass)) {
            list->Add_Material(material);
        }
        for (int stage = 0; stage < MaterialSet::MAX_STAGES; ++stage) {
            if (TextureClass* texture = set.Peek_Single_Texture(pass, stage)) {
                list->Add_Texture(texture);
            }
        }
    }
    fragment.Set_Material_List(list);
    MaterialSet& target = fragment.Peek_Model()->Peek_Material_Set();
    // The fragment gets the same number of passes as the source.
    target.Set_Pass_Count(passes);
    for (int pass = 0; pass < passes; ++pass) {
        if (LightingMaterialClass* material = set.Peek_Single_Material(pass)) {
            fragment.Select_Material(material, false, pass);
        }
        // The shader is copied for every pass; materials and textures are copied only when the
        // source has a single one.
        target.Set_Single_Shader(set.Get_Single_Shader(pass), pass);
        for (int stage = 0; stage < MaterialSet::MAX_STAGES; ++stage) {
            if (TextureClass* texture = set.Peek_Single_Texture(pass, stage)) {
                target.Set_Single_Texture(texture, pass, stage);
            }
        }
    }
    list->Release_Ref();
}

// Colour and coordinates of one vertex; with several passes the last pass's values remain.
void Write_Vertex_Data(const ClipVertexClass& vertex, const PassArraysStruct& arrays, int32_t index,
                       MaterialSet& target) {
    for (int pass = 0; pass < arrays.Pass_Count; ++pass) {
        if (arrays.Has_Colors()) {
            // The colour starts from diffuse, or 0 with no diffuse source, and is modulated by
            // emissive when that source exists.
            uint32_t color = arrays.Diffuse[pass] != nullptr ? vertex.Diffuse[pass] : 0u;
            if (arrays.Emissive[pass] != nullptr) {
                color = VertexColor::Modulate_RGB(color, vertex.Emissive[pass]);
            }
            SharedColorArrayClass* colors = target.Get_Color_Array(0, true);
            // Writes beyond the colour array's count are skipped.
            if (index < colors->Get_Count()) {
                (*colors)[index] = color;
            }
        }
        for (int stage = 0; stage < MaterialSet::MAX_STAGES; ++stage) {
            if (arrays.UV[pass][stage] == nullptr) {
                continue;
            }
            SharedUVArrayClass* uv = target.Get_UV_Array(stage, true);
            // Each pass's stage reads the UV array with the stage's own number, so all passes
            // share the same arrays.
            target.Set_UV_Array_Index(pass, stage, stage);
            if (index < uv->Get_Count()) {
                uv->Get_Array()[index] = vertex.UV[pass][stage];
            }
        }
    }
}

// Any one piece fits a fragment, so every fragment takes at least one.
static_assert(ClipPolygonClass::MAX_VERTICES - 2 <= RuntimeMeshModelClass::MAX_POLYGONS);

// One run-time mesh of the pieces of one leaf from first on, as many as a run-time mesh holds,
// placed where they were in the source; first moves past them.
RuntimeMeshClass* Build_Fragment(const std::vector<ClipPolygonClass>& pieces, size_t& first,
                                 const MeshDataClass& source, const PassArraysStruct& arrays,
                                 const Mat34Class& from_tree, const Mat34Class& placement) {
    // A piece of n vertices fans into n - 2 triangles and adds n unshared vertices; for example,
    // pieces of 3, 5 and 4 vertices need 6 triangles and 12 vertices. Counting stops at the first
    // piece that would exceed either limit.
    int32_t triangles = 0;
    int32_t vertices = 0;
    size_t end = first;
    for (; end < pieces.size(); ++end) {
        const int32_t n = pieces[end].Get_Vertex_Count();
        if (triangles + n - 2 > RuntimeMeshModelClass::MAX_POLYGONS ||
            vertices + n > RuntimeMeshModelClass::MAX_VERTICES) {
            break;
        }
        triangles += n - 2;
        vertices += n;
    }
    // The fragment is sized exactly for the counted triangles and vertices.
    auto* fragment = new RuntimeMeshClass(triangles, vertices, nullptr);
    RuntimeMeshModelClass& model = *fragment->Peek_Model();
    // Only the SORTED flag is carried over from the source.
    if ((source.Get_Flags() & MeshShapeClass::SORTED) != 0) {
        model.Set_Flags(MeshShapeClass::SORTED, true);
    }
    Copy_Pass_Materials(source, *fragment);

    MaterialSet& target = model.Peek_Material_Set();
    Float3Class* normals = model.Peek_Vertex_Normals();
    for (size_t p = first; p < end; ++p) {
        const ClipPolygonClass& piece = pieces[p];
        fragment->Begin_Fan();
        for (int i = 0; i < piece.Get_Vertex_Count(); ++i) {
            const ClipVertexClass& vertex = piece.Vertex(i);
            // The index is read before Add_Vertex, so the normal and the vertex data land on the
            // vertex being added.
            const int32_t index = fragment->Get_Vertex_Count();
            // from_tree undoes the scaled to_tree, which returns the position to the source
            // model's own space; the stored normal is already in that space.
            const Float3Class position = from_tree.Transform_Point(vertex.Position);
            fragment->Set_Location(position.x, position.y, position.z);
            if (normals != nullptr) {
                normals[index] = vertex.Normal;
            }
            Write_Vertex_Data(vertex, arrays, index, target);
            fragment->Add_Vertex();
        }
        fragment->End_Strip();
    }

    // Bounds are marked stale so the box is computed from the new vertices.
    model.Set_Flags(MeshShapeClass::BOUNDS_STALE, true);
    CenterBoxClass box;
    fragment->Get_Local_Bounding_Box(box);
    const Float3Class center = box.Center;
    // The vertices are recentred on the box centre, and the offset puts that centre back; for
    // example, a centre of (1, 0, 0) stores (1.5, 0, 0) as (0.5, 0, 0), and the transform adds the
    // 1 back.
    fragment->Translate(-center);
    Mat34Class offset = Mat34Class::IDENTITY;
    offset.Set_Translation(center);
    fragment->Set_Transform(Mat34Class::Product(placement, offset));
    // Translating moved the bounds and planes again; normals are not affected by it and were
    // already written.
    model.Set_Flags(MeshShapeClass::BOUNDS_STALE | MeshShapeClass::PLANES_STALE, true);
    model.Set_Flags(MeshShapeClass::NORMALS_STALE, false);
    first = end;
    return fragment;
}

} // namespace

void MeshShatterClass::Shatter_Mesh(Mesh* mesh, const Float3Class& point,
                                    const Float3Class& direction) {
    // No mesh or no trees means no shatter, and earlier fragments are kept.
    if (mesh == nullptr || Get_Tree_Count() == 0) {
        return;
    }
    Shatter_Model(mesh->Peek_Model(), mesh->Get_Transform(), point, direction);
}

void MeshShatterClass::Shatter_Model(MeshDataClass* model, const Mat34Class& transform,
                                     const Float3Class& point, const Float3Class& direction) {
    ShatterStateStruct& state = Shatter_State();
    if (state.Trees.empty()) {
        return;
    }
    // Leaf lists and earlier fragments are cleared before the checks, so a rejected mesh also
    // leaves no fragments.
    Reset_Clip_Pools();
    Release_Fragments();
    if (model == nullptr || !Can_Shatter(model->Peek_Current_Set())) {
        return;
    }
    const float radius = model->Get_Local_Bounding_Sphere().Radius;
    // The radius is divided by below, so zero, negative, NaN and infinite radii are rejected,
    // along with non-finite impacts and a zero direction.
    if (!(radius > 0.0f) || !std::isfinite(radius) || !Is_Finite(point) || !Is_Finite(direction) ||
        !(direction.Length2() > 0.0f)) {
        return;
    }
    // The model is held for the whole operation and released at the end.
    model->Add_Ref();
    // One tree is picked with std::rand modulo the tree count.
    const ShatterNodeClass& tree = *state.Trees[size_t(std::rand()) % state.Trees.size()];

    // Impact space: the impact direction along -Z; tree space: that scaled to a fixed radius.
    Mat34Class look;
    look.Set_Camera_Look_At(point, point + direction, 0.0f);
    Mat34Class from_impact;
    look.Compute_Rigid_Inverse(from_impact);
    // Applies the mesh transform first, then the world-to-impact transform.
    Mat34Class to_tree = Mat34Class::Product(from_impact, transform);
    Mat34Class from_tree;
    // The rigid inverse is taken before scaling, while to_tree is still rigid.
    to_tree.Compute_Rigid_Inverse(from_tree);
    // For example, a radius of 2 gives a scale of 2.5, so a point 2 units from the impact lies 5
    // units away in tree space; from_tree maps it back to 2.
    const float scale = TREE_SPACE_RADIUS / radius;
    Scale_Rows(to_tree, scale);
    Scale_Columns(from_tree, 1.0f / scale);

    const int32_t vertex_count = model->Get_Vertex_Count();
    const Float3Class* positions = model->Get_Vertices();
    const TriIndexStruct* triangles = model->Get_Polygons();
    if (positions != nullptr && triangles != nullptr) {
        // The scratch grows as needed and never shrinks.
        if (state.Positions.size() < size_t(vertex_count)) {
            state.Positions.resize(size_t(vertex_count));
        }
        ArrayMathClass::Transform_Points(state.Positions.data(), positions, to_tree, vertex_count);
        const Float3Class* normals = model->Get_Vertex_Normals();
        const PassArraysStruct arrays = Pass_Arrays_Of(model->Peek_Current_Set());
        const int32_t polygon_count = model->Get_Query_Polygon_Count();
        for (int32_t t = 0; t < polygon_count; ++t) {
            const TriIndexStruct& triangle = triangles[t];
            // A triangle with any index outside the vertex array is skipped.
            if (triangle.I[0] >= vertex_count || triangle.I[1] >= vertex_count ||
                triangle.I[2] >= vertex_count) {
                continue;
            }
            ClipVertexClass corners[3];
            for (int c = 0; c < 3; ++c) {
                corners[c] = Clip_Vertex(triangle.I[c], state.Positions.data(), normals, arrays);
            }
            ClipPolygonClass polygon(corners, 3);
            polygon.Compute_Plane();
            // Each triangle's pieces are collected in state.Leaves, and those lists are read leaf
            // by leaf below.
            tree.Clip(polygon, state.Leaves);
        }
        const Mat34Class placement = transform;
        // An empty leaf makes no fragment; a full one may make several.
        for (const std::vector<ClipPolygonClass>& pieces : state.Leaves) {
            // Build_Fragment advances first past the pieces it used.
            for (size_t first = 0; first < pieces.size();) {
                state.Fragments.push_back(
                    Build_Fragment(pieces, first, *model, arrays, from_tree, placement));
            }
        }
    }
    model->Release_Ref();
}
