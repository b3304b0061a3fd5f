#pragma once
// One part of a shader mesh: triangle geometry (the mesh geometry with its collision queries)
// drawn with one run-time shader, plus the arrays the shader's vertex writers read: UV sets,
// per-vertex colours and the tangent basis. A copy shares every array and the shader.
//
// Loading keeps what the buffers can hold: a part whose counts do not fit 16-bit index and
// vertex counts, or whose triangles name a vertex past its count, is emptied (no polygons, no
// vertices), so nothing later reads or draws outside an array.

#include "meshes/geometry/mesh_shape.h"
#include "shaderlib/runtime/shd_vertex_source.h"

#include <cstdint>

class ShdShaderClass;

using SharedUVSetClass = SharedArrayClass<Float2Class>;
using SharedColorArrayClass = SharedArrayClass<uint32_t>;

class ShdMeshPartClass : public MeshShapeClass {
public:
    // The index buffer holds three 16-bit indices per polygon; vertex buffers count in 16 bits.
    static constexpr int32_t MAX_POLYGONS = 0xFFFF / 3;
    static constexpr int32_t MAX_VERTICES = 0xFFFF;
    static constexpr int UV_SET_COUNT = ShdVertexSourceStruct::UV_SET_COUNT;
    static constexpr int LOADED_UV_SETS = 2;

    ShdMeshPartClass() = default;
    ShdMeshPartClass(const ShdMeshPartClass& other);
    ShdMeshPartClass& operator=(const ShdMeshPartClass&) = delete;
    ~ShdMeshPartClass() override;

    // Reads the part chunk the reader is in: 0 once the header was read, 2 when it is short.
    int32_t Load(ChunkReaderClass& reader) override;

    // No reference added; null when the stored shader class has no factory.
    ShdShaderClass* Peek_Shader() const { return Shader; }
    // Holds a reference to the shader (null clears it).
    void Set_Shader(ShdShaderClass* shader);

    const Float2Class* Peek_UV_Set(int set) const;
    const Float3Class* Peek_Tangents() const { return Array_Of(Tangents); }
    const Float3Class* Peek_Binormals() const { return Array_Of(Binormals); }
    const Float3Class* Peek_Normal_Axes() const { return Array_Of(Normal_Axes); }

    // The arrays a vertex writer reads; the normals are brought up to date first.
    ShdVertexSourceStruct Get_Vertex_Source();

private:
    // Every array and count dropped: the part draws and collides with nothing.
    void Empty_Geometry();
    // Whether every triangle names vertices below the vertex count.
    bool Indices_In_Range() const;
    void Read_Sub_Chunks(ChunkReaderClass& reader);

    SharedUVSetClass* UV_Sets[UV_SET_COUNT] = {};
    SharedColorArrayClass* Colors = nullptr;
    SharedFloat3ArrayClass* Tangents = nullptr;
    SharedFloat3ArrayClass* Binormals = nullptr;
    SharedFloat3ArrayClass* Normal_Axes = nullptr;
    ShdShaderClass* Shader = nullptr;
};
