#pragma once
// Geometry and materials of a mesh built while the program runs: room for a fixed maximum of
// polygons and vertices (the geometry's counts), of which the first "current" ones are in use.
// The material description and the list it indexes belong to the model. A copy has arrays of its
// own, so building on a copy never changes the source.

#include "meshes/geometry/mesh_shape.h"
#include "meshes/model/mesh_material_set.h"

#include <cstdint>

class MaterialListClass;

class RuntimeMeshModelClass : public MeshShapeClass {
public:
    // Triangles hold 16-bit indices and one draw reserves at most 65535 vertices and indices.
    static constexpr int32_t MAX_VERTICES = 65535;
    static constexpr int32_t MAX_POLYGONS = 65535 / 3;

    // Maxima are bounded to 0..MAX_POLYGONS and 0..MAX_VERTICES.
    RuntimeMeshModelClass(int32_t max_polygons, int32_t max_vertices);
    // Takes a reference to list (a new empty list when null).
    RuntimeMeshModelClass(int32_t max_polygons, int32_t max_vertices, MaterialListClass* list);
    RuntimeMeshModelClass(const RuntimeMeshModelClass& other);
    RuntimeMeshModelClass& operator=(const RuntimeMeshModelClass&) = delete;
    ~RuntimeMeshModelClass() override;

    // Over the current vertices only.
    void Compute_Bounds(const Float3Class* positions) override;
    // Planes of the current polygons into Plane_Scratch, whatever planes points at.
    virtual void Compute_Current_Plane_Equations(Float4Class* planes);
    // Normals of the current vertices into the model's own normal array, whatever normals is.
    virtual void Compute_Current_Vertex_Normals(Float3Class* normals);

    // Empties the model for reuse with the same maxima; returns the new, empty material list.
    MaterialListClass* Reset_Model();
    // Every polygon's stage-0 texture, or every vertex's lighting material, of the pass.
    void Set_All_Polygon_Textures(int pass, TextureClass* texture);
    void Set_All_Vertex_Materials(int pass, LightingMaterialClass* material);

    // Streams the current polygons through the shared dynamic buffers, pass by pass, in runs of
    // polygons that share textures, lighting material and render-state word.
    void Render();

    int32_t Get_Max_Polygons() const { return Polygon_Count; }
    int32_t Get_Max_Vertices() const { return Vertex_Count; }
    int32_t Get_Current_Polygon_Count() const { return Current_Polygons; }
    int32_t Get_Current_Vertex_Count() const { return Current_Vertices; }
    void Set_Current_Counts(int32_t polygons, int32_t vertices);

    MeshMaterialSetClass& Peek_Material_Set() { return *Material_Set; }
    const MeshMaterialSetClass& Peek_Material_Set() const { return *Material_Set; }
    MaterialListClass* Peek_Material_List() const { return Material_List; }
    // Takes a reference to list and releases the previous one (a null list is refused).
    void Set_Material_List(MaterialListClass* list);

private:
    void Make_Arrays_Unique();

    int32_t Current_Polygons = 0;
    int32_t Current_Vertices = 0;
    MeshMaterialSetClass* Material_Set;
    MaterialListClass* Material_List = nullptr;
};
