/*
 * Draws a run-time mesh model. Its vertices and triangle indices are copied once into dynamic
 * buffers, and then each material pass is drawn from those buffers. A pass with no per-element
 * arrays is drawn in one call using polygon 0's state. Otherwise, consecutive polygons with equal
 * state are grouped into runs, and each run is drawn with only the vertex range it touches. Sorted
 * models go to SortingRenderer through the system buffer when sorting is enabled; all others are
 * drawn on the device directly.
 */
#include "device/buffers/dynamic_buffers.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/ov3d.h"
#include "engine/scene/sorting_renderer.h"
#include "meshes/model/dynamic_vertices.h"
#include "meshes/runtime/runtime_mesh_model.h"

#include <algorithm>
#include <cstring>

namespace {

// What one polygon of a pass draws with.
struct PolygonStateStruct {
    TextureClass* Stage0;
    TextureClass* Stage1;
    LightingMaterialClass* Material;
    uint32_t Shader;

    // Two polygons belong to the same run only when all four fields match.
    bool operator==(const PolygonStateStruct& other) const {
        return Stage0 == other.Stage0 && Stage1 == other.Stage1 && Material == other.Material &&
               Shader == other.Shader;
    }
};

// Textures come per polygon and pass for both stages; the material is looked up by the polygon's
// first vertex; the shader is reduced to its bits so states compare as plain values.
PolygonStateStruct State_Of(const MeshMaterialSetClass& set, const TriIndexStruct* triangles,
                            int32_t polygon, int pass) {
    return PolygonStateStruct{
        set.Peek_Texture(polygon, pass, 0), set.Peek_Texture(polygon, pass, 1),
        set.Peek_Material(triangles[polygon].I[0], pass), set.Get_Shader(polygon, pass).Get_Bits()};
}

// The setters leave unchanged values alone; the word is sent again while words are forced.
void Install(const PolygonStateStruct& state) {
    DX8Wrapper::Set_Texture(0, state.Stage0);
    DX8Wrapper::Set_Texture(1, state.Stage1);
    DX8Wrapper::Set_Material(state.Material);
    DX8Wrapper::Set_Shader(ShaderBitsClass(state.Shader));
}

// When this is false, every polygon of the pass shares polygon 0's state, so one draw covers the
// whole mesh.
bool Has_Per_Element_Arrays(const MeshMaterialSetClass& set, int pass) {
    return set.Has_Texture_Array(pass, 0) || set.Has_Texture_Array(pass, 1) ||
           set.Has_Material_Array(pass) || set.Has_Shader_Array(pass);
}

} // namespace

void RuntimeMeshModelClass::Render() {
    const int32_t polygons = Current_Polygons;
    const int32_t vertices = Current_Vertices;
    const TriIndexStruct* triangles = Get_Polygons();
    const Float3Class* positions = Get_Vertices();
    // An empty mesh, or one with no arrays, writes nothing and draws nothing.
    if (polygons == 0 || vertices == 0 || triangles == nullptr || positions == nullptr) {
        return;
    }
    // DYNAMIC_SYSTEM is chosen only when the model is SORTED and sorting is enabled; the same kind
    // selects the buffers and the draw path below.
    const int kind =
        (Flags & SORTED) != 0 && OV3D::Is_Sorting_Enabled() ? DYNAMIC_SYSTEM : DYNAMIC_DEVICE;
    const BallClass sphere = Get_Local_Bounding_Sphere();
    // first is a polygon index, and each triangle takes three indices, so the index offset is 3 *
    // first; for example, a run starting at polygon 5 starts at index 15.
    const auto draw = [kind, &sphere](int32_t first, int32_t count, int32_t min_vertex,
                                      int32_t vertex_count) {
        if (kind == DYNAMIC_SYSTEM) {
            SortingRenderer::Insert_Triangles(sphere, 3 * first, count, min_vertex, vertex_count);
        } else {
            DX8Wrapper::Draw_Triangles(3 * first, count, min_vertex, vertex_count);
        }
    };

    DynamicVertexAccessClass vertex_access(kind, DYNAMIC_FVF, uint16_t(vertices));
    {
        // The lock's scope ends before the buffer is bound below.
        DynamicVertexWriteLockClass lock(vertex_access);
        if (DynamicVertexStruct* out = lock.Get_Formatted_Vertex_Array()) {
            Write_Dynamic_Vertices(out, vertices, positions, Get_Vertex_Normals(), *Material_Set,
                                   0xFFFFFFFFu);
        }
    }
    DynamicIndexAccessClass index_access(kind, uint16_t(3 * polygons));
    {
        DynamicIndexWriteLockClass lock(index_access);
        if (uint16_t* out = lock.Get_Index_Array()) {
            // Triangles are copied as they are, three 16-bit indices each, so polygon j's indices
            // begin at 3 * j, which matches the offsets draw computes.
            std::memcpy(out, triangles, sizeof(TriIndexStruct) * size_t(polygons));
        }
    }
    DX8Wrapper::Set_Dynamic_Vertex_Buffer(vertex_access);
    DX8Wrapper::Set_Dynamic_Index_Buffer(index_access, 0);

    const MeshMaterialSetClass& set = *Material_Set;
    for (int pass = 0; pass < set.Get_Pass_Count(); ++pass) {
        // Each pass starts with polygon 0's state installed, whichever branch follows.
        PolygonStateStruct state = State_Of(set, triangles, 0, pass);
        Install(state);
        if (!Has_Per_Element_Arrays(set, pass)) {
            draw(0, polygons, 0, vertices);
            continue;
        }
        int32_t first = 0;
        // These bounds start inverted and narrow to the lowest and highest vertex the run uses;
        // for example, vertices 4, 9, 7 and 5 give a minimum of 4 and a count of 6.
        int32_t smallest = vertices - 1;
        int32_t largest = 0;
        for (int32_t j = 0; j < polygons; ++j) {
            for (uint16_t v : triangles[j].I) {
                smallest = std::min<int32_t>(smallest, v);
                largest = std::max<int32_t>(largest, v);
            }
            const bool last = j == polygons - 1;
            // The last polygon reuses the current state instead of reading past the end, and it
            // always ends the run.
            const PolygonStateStruct next = last ? state : State_Of(set, triangles, j + 1, pass);
            // An equal state extends the run without a draw.
            if (!last && next == state) {
                continue;
            }
            // Draws polygons first to j inclusive.
            draw(first, j - first + 1, smallest, largest - smallest + 1);
            if (!last) {
                state = next;
                // The next run's state is installed before its first polygon, and its bounds are
                // reset.
                Install(state);
                first = j + 1;
                smallest = vertices - 1;
                largest = 0;
            }
        }
    }
}
