#pragma once
// The decals of one mesh. A rigid set clips each facing polygon to the maker's box and keeps the
// pieces as a small mesh of its own; a skinned set keeps whole triangles that name the mesh's
// vertices, so its decals follow the skin. Every decal carries its maker's id; its vertices and
// triangles are contiguous and records stay in creation order.
//
// Indices and records are 16-bit: a decal that would take a set past MAX_VERTICES vertices or
// MAX_TRIANGLES triangles is refused (the index reservation holds three indices per triangle in
// 16 bits).

#include "device/state/shader_bits.h"
#include "foundation/containers/pod_array.h"
#include "foundation/refcount/ref_counted.h"
#include "math/shapes/oriented_box.h"
#include "math/vector/float2.h"
#include "math/vector/float3.h"

#include <cstdint>

class DecalFactoryClass;
class DecalMakerClass;
class LightingMaterialClass;
class Mesh;
class MeshDataClass;
class RenderObjectClass;
class TextureClass;

struct DecalRecordStruct {
    uint32_t Id;
    uint16_t First_Vertex;
    uint16_t Vertex_Count;
    uint16_t First_Triangle;
    uint16_t Triangle_Count;
};
static_assert(sizeof(DecalRecordStruct) == 12);

struct DecalTriangleStruct {
    uint16_t I[3];
};

class MeshDecalSetClass : public RefCountedClass {
public:
    static constexpr int MAX_VERTICES = 0xFFFF;
    static constexpr int MAX_TRIANGLES = 0xFFFF / 3;
    // D3DRS_ZBIAS while the renderer draws decal sets.
    static constexpr int DECAL_Z_BIAS = 8;

    // The factory keeps the set in its list until either goes.
    MeshDecalSetClass(Mesh* mesh, DecalFactoryClass* factory);
    ~MeshDecalSetClass() override;
    MeshDecalSetClass(const MeshDecalSetClass&) = delete;
    MeshDecalSetClass& operator=(const MeshDecalSetClass&) = delete;

    virtual void Render() {}
    // Adds one decal made by maker from the candidate polygons (indices into the mesh model);
    // true when a decal was stored.
    virtual bool Create_Decal(DecalMakerClass* /*maker*/, const OrientedBoxClass& /*box*/,
                              const PodGrowArrayClass<uint32_t>& /*candidates*/,
                              const Float3Class* /*deformed_positions*/) {
        return false;
    }
    // Removes the first decal with this id; false when there is none.
    virtual bool Delete_Decal(uint32_t /*id*/) { return false; }
    virtual int Get_Decal_Count() const { return 0; }
    virtual uint32_t Get_Decal_Id(int /*index*/) const { return 0; }

    Mesh* Peek_Mesh() const { return Owner; }
    // The owning mesh as a render object, its model, and its skin deformed into world space
    // (positions and normals hold the model's vertex count).
    RenderObjectClass* Peek_Mesh_Object() const;
    MeshDataClass* Peek_Mesh_Model() const;
    void Get_Mesh_Deformed_Vertices(Float3Class* positions, Float3Class* normals) const;
    DecalFactoryClass* Peek_Factory() const { return Factory; }
    // The mesh renderer's per-frame list of decal sets.
    MeshDecalSetClass* Next = nullptr;

protected:
    Mesh* Owner;                // back pointer, no reference
    DecalFactoryClass* Factory; // no reference; null once the factory is gone

private:
    friend class DecalFactoryClass;
    // Leaves the factory's list; the set calls the factory no more.
    void Detach_Factory();

    // The factory's list of the sets it fed.
    MeshDecalSetClass* Prev_Fed = nullptr;
    MeshDecalSetClass* Next_Fed = nullptr;
};

// What both kinds keep per triangle, per vertex and per decal, and the work they share. Its
// destruction tells the factory of every decal still held, then releases every held texture and
// material.
class ArrayDecalSetClass : public MeshDecalSetClass {
public:
    ArrayDecalSetClass(Mesh* mesh, DecalFactoryClass* factory) : MeshDecalSetClass(mesh, factory) {}
    ~ArrayDecalSetClass() override;

    bool Delete_Decal(uint32_t id) override;
    int Get_Decal_Count() const override { return Records.Get_Count(); }
    uint32_t Get_Decal_Id(int index) const override { return Records[index].Id; }

    const DecalRecordStruct& Peek_Record(int index) const { return Records[index]; }
    int Get_Vertex_Count() const { return Texture_Coords.Get_Count(); }
    int Get_Triangle_Count() const { return Triangles.Get_Count(); }
    const DecalTriangleStruct& Peek_Triangle(int index) const { return Triangles[index]; }
    const Float2Class& Peek_UV(int vertex) const { return Texture_Coords[vertex]; }
    ShaderBitsClass Get_Shader(int triangle) const { return Shaders[triangle]; }
    TextureClass* Peek_Texture(int triangle) const { return Textures[triangle]; }
    LightingMaterialClass* Peek_Material(int vertex) const { return Materials[vertex]; }

protected:
    // Whether that many more vertices and triangles fit the 16-bit limits.
    bool Has_Room(int vertices, int triangles) const;
    // Adds a reference to the texture.
    void Add_Triangle(const DecalTriangleStruct& triangle, ShaderBitsClass shader,
                      TextureClass* texture);
    // Adds a reference to the material.
    void Add_Vertex(LightingMaterialClass* material, const Float2Class& uv);
    // Drops (and releases) what lies past the given counts.
    void Truncate(int vertex_count, int triangle_count);
    void Add_Record(uint32_t id, int first_vertex, int first_triangle);
    // The kind's own per-vertex arrays lose the vertices of a deleted decal.
    virtual void Remove_Vertices(int first, int count) = 0;
    // Draws every decal in runs of equal texture, shader word and material. A vertex's position
    // and normal are positions[i] and normals[i], or positions[mesh_indices[i]] and
    // normals[mesh_indices[i]] when mesh_indices is given (source_count bounds those).
    void Draw(const Float3Class* positions, const Float3Class* normals,
              const uint32_t* mesh_indices, int source_count) const;

    PodGrowArrayClass<DecalTriangleStruct> Triangles;
    PodGrowArrayClass<ShaderBitsClass> Shaders;
    PodGrowArrayClass<TextureClass*> Textures;           // one reference each
    PodGrowArrayClass<LightingMaterialClass*> Materials; // one reference each
    PodGrowArrayClass<Float2Class> Texture_Coords;
    PodGrowArrayClass<DecalRecordStruct> Records;
};

class RigidMeshDecalSetClass : public ArrayDecalSetClass {
public:
    // Vertices move this far towards the projector when the device has no z-bias.
    static constexpr float DEPTH_OFFSET = 0.01f;

    RigidMeshDecalSetClass(Mesh* mesh, DecalFactoryClass* factory)
        : ArrayDecalSetClass(mesh, factory) {}

    void Render() override;
    // box is the maker's box in the mesh's object space; deformed_positions is ignored.
    bool Create_Decal(DecalMakerClass* maker, const OrientedBoxClass& box,
                      const PodGrowArrayClass<uint32_t>& candidates,
                      const Float3Class* deformed_positions) override;

    const Float3Class& Peek_Position(int vertex) const { return Positions[vertex]; }
    const Float3Class& Peek_Normal(int vertex) const { return Normals[vertex]; }

private:
    void Remove_Vertices(int first, int count) override;

    PodGrowArrayClass<Float3Class> Positions;
    PodGrowArrayClass<Float3Class> Normals;
};

class SkinMeshDecalSetClass : public ArrayDecalSetClass {
public:
    SkinMeshDecalSetClass(Mesh* mesh, DecalFactoryClass* factory)
        : ArrayDecalSetClass(mesh, factory) {}

    void Render() override;
    // box is ignored; deformed_positions are the mesh's current world-space vertex positions
    // (the model's own positions when null).
    bool Create_Decal(DecalMakerClass* maker, const OrientedBoxClass& box,
                      const PodGrowArrayClass<uint32_t>& candidates,
                      const Float3Class* deformed_positions) override;

    uint32_t Get_Mesh_Vertex_Index(int vertex) const { return Mesh_Vertices[vertex]; }

private:
    void Remove_Vertices(int first, int count) override;

    PodGrowArrayClass<uint32_t> Mesh_Vertices;
};
