/*
 * Stores a runtime mesh's geometry and materials. The shape's polygon and vertex counts are the
 * maxima, and the model separately tracks how many of each are current. Its bounds, plane and
 * normal overrides temporarily set the shape's counts to the current ones, so the base
 * computations see only the used part, and then restore them. A copy duplicates the material
 * description, remaps it onto its own list and gives itself private arrays. Reset_Model empties
 * the model while keeping its maxima.
 */
#include "meshes/runtime/runtime_mesh_model.h"

#include "meshes/model/material_copy_map.h"
#include "meshes/model/material_list.h"

#include <algorithm>
#include <cstring>

namespace {

// Negative values become 0, so a request for 70000 vertices is held to 65535.
int32_t Bounded(int32_t value, int32_t limit) {
    return std::clamp(value, 0, limit);
}

// A private copy of a shared array of plain elements.
template <typename T> void Make_Private(SharedArrayClass<T>*& slot) {
    // An absent array, or one with a single reference, is already private.
    if (slot == nullptr || slot->Num_Refs() <= 1) {
        return;
    }
    auto* copy = new SharedArrayClass<T>(slot->Get_Count());
    std::memcpy(static_cast<void*>(copy->Get_Array()), slot->Get_Array(),
                sizeof(T) * static_cast<size_t>(slot->Get_Count()));
    slot->Release_Ref();
    slot = copy;
}

} // namespace

RuntimeMeshModelClass::RuntimeMeshModelClass(int32_t max_polygons, int32_t max_vertices)
    : RuntimeMeshModelClass(max_polygons, max_vertices, nullptr) {}

RuntimeMeshModelClass::RuntimeMeshModelClass(int32_t max_polygons, int32_t max_vertices,
                                             MaterialListClass* list)
    : Material_Set(new MeshMaterialSetClass()) {
    const int32_t polygons = Bounded(max_polygons, MAX_POLYGONS);
    const int32_t vertices = Bounded(max_vertices, MAX_VERTICES);
    if (list != nullptr) {
        list->Add_Ref();
        Material_List = list;
    } else {
        Material_List = new MaterialListClass();
    }
    Material_Set->Reset(polygons, vertices, 1);
    Reset(polygons, vertices);
}

RuntimeMeshModelClass::RuntimeMeshModelClass(const RuntimeMeshModelClass& other)
    : MeshShapeClass(other), Current_Polygons(other.Current_Polygons),
      Current_Vertices(other.Current_Vertices),
      Material_Set(new MeshMaterialSetClass(*other.Material_Set)) {
    // The whole description is copied first; the remap then points it at the list's copies.
    Copy_Model_Materials(other.Material_List, *other.Material_Set, Material_List, *Material_Set);
    Make_Arrays_Unique();
}

RuntimeMeshModelClass::~RuntimeMeshModelClass() {
    delete Material_Set;
    Release_Ref_Slot(Material_List);
}

void RuntimeMeshModelClass::Make_Arrays_Unique() {
    Make_Private(Positions);
    Make_Private(Normals);
    Make_Private(Triangles);
    Make_Private(Surface_Types);
    for (int i = 0; i < MeshMaterialSetClass::COLOR_ARRAYS; ++i) {
        Material_Set->Make_Color_Array_Unique(i);
    }
    for (int i = 0; i < MeshMaterialSetClass::MAX_UV_ARRAYS; ++i) {
        Material_Set->Make_UV_Slot_Unique(i);
    }
}

void RuntimeMeshModelClass::Set_Current_Counts(int32_t polygons, int32_t vertices) {
    // Current counts never exceed the maxima: (5, 100) on a 50-vertex model keeps 50 vertices.
    Current_Polygons = Bounded(polygons, Polygon_Count);
    Current_Vertices = Bounded(vertices, Vertex_Count);
}

void RuntimeMeshModelClass::Set_Material_List(MaterialListClass* list) {
    // A null list is ignored, so the model always has a list.
    if (list != nullptr) {
        Share_Ref(Material_List, list);
    }
}

void RuntimeMeshModelClass::Compute_Bounds(const Float3Class* positions) {
    // The maximum must be restored after the base call, because other code reads Vertex_Count as
    // the capacity.
    const int32_t maximum = Vertex_Count;
    Vertex_Count = Current_Vertices;
    MeshShapeClass::Compute_Bounds(positions);
    Vertex_Count = maximum;
}

void RuntimeMeshModelClass::Compute_Current_Plane_Equations(Float4Class* /*planes*/) {
    const int32_t maximum = Polygon_Count;
    Polygon_Count = Current_Polygons;
    Fill_Plane_Scratch();
    Polygon_Count = maximum;
}

void RuntimeMeshModelClass::Compute_Current_Vertex_Normals(Float3Class* /*normals*/) {
    const int32_t polygons = Polygon_Count;
    const int32_t vertices = Vertex_Count;
    Polygon_Count = Current_Polygons;
    Vertex_Count = Current_Vertices;
    Compute_Vertex_Normals(Peek_Vertex_Normals());
    Polygon_Count = polygons;
    Vertex_Count = vertices;
}

MaterialListClass* RuntimeMeshModelClass::Reset_Model() {
    Current_Polygons = 0;
    Current_Vertices = 0;
    const int32_t polygons = Polygon_Count;
    const int32_t vertices = Vertex_Count;
    // The maxima are passed back unchanged, so the arrays keep their sizes.
    Reset(polygons, vertices);
    Material_Set->Reset(polygons, vertices, 1);
    // The old list is released, so indices selected into it no longer apply.
    Release_Ref_Slot(Material_List);
    Material_List = new MaterialListClass();
    return Material_List;
}

void RuntimeMeshModelClass::Set_All_Polygon_Textures(int pass, TextureClass* texture) {
    SharedTextureArrayClass* array = Material_Set->Get_Texture_Array(pass, 0, true);
    // Every slot up to the array's count is written, including polygons not yet built.
    for (int32_t i = 0; array != nullptr && i < array->Get_Count(); ++i) {
        array->Set(i, texture);
    }
}

void RuntimeMeshModelClass::Set_All_Vertex_Materials(int pass, LightingMaterialClass* material) {
    SharedMaterialArrayClass* array = Material_Set->Get_Material_Array(pass, true);
    for (int32_t i = 0; array != nullptr && i < array->Get_Count(); ++i) {
        array->Set(i, material);
    }
}
