/*
 * Builds shader-mesh byte images for tests. MeshDesc and PartDesc describe a mesh. Write_Mesh
 * writes the mesh chunk with its name and header, then one part chunk per PartDesc through
 * Write_Part, and Load_Mesh reads the bytes back into a new ShdMeshClass. Counts, header lengths,
 * the name terminator and the name chunk id can each be set wrong to exercise the loader.
 * TestShaderClass returns answers the test chooses and logs each call, and Set_Shader gives one
 * shader to every part.
 */
#pragma once
// Shader meshes for tests: the chunk writer of a shader mesh (0xB00) from a plain description,
// with room for every malformation the loader must survive, loading back into a mesh, and a
// run-time shader of the test's own that logs what the batch renderer asks of it.

#include "bytes/byte_order.h"
#include "device/wrapper/dx8_wrapper.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "foundation/files/memory_file.h"
#include "shaderlib/definitions/shd_definition.h"
#include "shaderlib/definitions/shd_definition_factory.h"
#include "shaderlib/mesh/shd_mesh.h"
#include "shaderlib/mesh/shd_mesh_chunks.h"
#include "shaderlib/mesh/shd_mesh_part.h"
#include "shaderlib/runtime/shd_shader.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace shdtest {

using Triangle = std::array<uint16_t, 3>;

// Describes one part chunk. Each array that is left empty writes no chunk at all.
struct PartDesc {
    // Header counts; std::nullopt takes the arrays' sizes.
    std::optional<uint32_t> Polygons;
    std::optional<uint32_t> Vertices;
    std::vector<Float3Class> Positions;
    std::vector<Float3Class> Normals;
    std::vector<Triangle> Triangles;
    std::vector<Float2Class> UV0;
    std::vector<Float3Class> Tangents;
    // 0 writes no definition chunk.
    uint32_t Class_Id = 0;
    // The bounds are written into the header as given and are never checked against the positions.
    Float3Class Box_Min{-1, -1, 0};
    Float3Class Box_Max{1, 1, 0};
    Float3Class Sphere_Center{0, 0, 0};
    float Sphere_Radius = 1.5f;
    // Bytes of the header actually written (56 is whole).
    uint32_t Header_Bytes = ShdMeshChunks::PART_HEADER_SIZE;
};

// Describes the outer mesh chunk and the order of its contents.
struct MeshDesc {
    std::string Name = "TestMesh";
    // Written without its terminator when false.
    bool Terminated = true;
    // Another id here moves the name into a chunk the loader may not expect.
    uint32_t Name_Id = ShdMeshChunks::NAME;
    uint32_t Attributes = 0;
    // std::nullopt counts the parts written.
    std::optional<uint32_t> Part_Count;
    // A value below MESH_HEADER_SIZE writes a shortened header.
    uint32_t Header_Bytes = ShdMeshChunks::MESH_HEADER_SIZE;
    // A text chunk before each part.
    bool Text_Between = false;
    std::vector<PartDesc> Parts;
};

// Each value is written as three floats: x, then y, then z.
inline void Write_Float3s(ChunkWriterClass& writer, uint32_t id,
                          const std::vector<Float3Class>& values) {
    if (values.empty()) {
        return;
    }
    writer.Start_Chunk(id);
    for (const Float3Class& v : values) {
        writer.Write(v.x);
        writer.Write(v.y);
        writer.Write(v.z);
    }
    writer.Finish_Chunk();
}

// Writes a part chunk 0xB20 holding the header chunk 0xB21, then the optional definition,
// positions, normals, triangles, UV set 0 and tangents, in that order.
inline void Write_Part(ChunkWriterClass& writer, const PartDesc& part) {
    using namespace ShdMeshChunks;
    writer.Start_Chunk(0xB20);
    writer.Start_Chunk(0xB21);
    // Header layout: polygons at 0, vertices at 4, bytes 8 to 15 left zero, box minimum at 16, box
    // maximum at 28, sphere centre at 40 and radius at 52, 56 bytes in all.
    std::vector<uint8_t> header(PART_HEADER_SIZE, 0);
    // Stores little-endian whatever the host: 0x01020304 at offset 0 becomes bytes 04 03 02 01.
    const auto put_u32 = [&header](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            header[at + size_t(i)] = uint8_t(value >> (8 * i));
        }
    };
    const auto put_float3 = [&put_u32](size_t at, const Float3Class& v) {
        // Floats are stored as their bit patterns, taken from ByteOrder.
        put_u32(at, ByteOrder::Bits_From_Float(v.x));
        put_u32(at + 4, ByteOrder::Bits_From_Float(v.y));
        put_u32(at + 8, ByteOrder::Bits_From_Float(v.z));
    };
    put_u32(0, part.Polygons.value_or(uint32_t(part.Triangles.size())));
    put_u32(4, part.Vertices.value_or(uint32_t(part.Positions.size())));
    put_float3(16, part.Box_Min);
    put_float3(28, part.Box_Max);
    put_float3(40, part.Sphere_Center);
    put_u32(52, ByteOrder::Bits_From_Float(part.Sphere_Radius));
    // Only the first Header_Bytes bytes are written, so a smaller value cuts the header short.
    writer.Write(header.data(), part.Header_Bytes);
    writer.Finish_Chunk();
    // The DEFINITION chunk nests a CHUNK_CLASS_ID chunk holding the id, then a CHUNK_DEFINITION
    // chunk holding a default definition's saved fields.
    if (part.Class_Id != 0) {
        writer.Start_Chunk(DEFINITION);
        // The definition is built directly, so an id no factory knows can be written too.
        ShdDefinitionClass definition(part.Class_Id);
        writer.Start_Chunk(ShdDefinitionFactoryClass::CHUNK_CLASS_ID);
        writer.Write(part.Class_Id);
        writer.Finish_Chunk();
        writer.Start_Chunk(ShdDefinitionFactoryClass::CHUNK_DEFINITION);
        definition.Save(writer);
        writer.Finish_Chunk();
        writer.Finish_Chunk();
    }
    Write_Float3s(writer, POSITIONS, part.Positions);
    Write_Float3s(writer, NORMALS, part.Normals);
    if (!part.Triangles.empty()) {
        writer.Start_Chunk(TRIANGLES);
        for (const Triangle& t : part.Triangles) {
            for (uint16_t index : t) {
                // Each index takes 2 bytes in host order, three per triangle.
                writer.Write(&index, 2);
            }
        }
        writer.Finish_Chunk();
    }
    if (!part.UV0.empty()) {
        writer.Start_Chunk(UV_SET_0);
        for (const Float2Class& uv : part.UV0) {
            writer.Write(uv.x);
            writer.Write(uv.y);
        }
        writer.Finish_Chunk();
    }
    Write_Float3s(writer, TANGENTS, part.Tangents);
    writer.Finish_Chunk();
}

// Writes the MESH chunk: the name chunk, the header chunk 0xB02, then the parts.
inline std::vector<uint8_t> Write_Mesh(const MeshDesc& mesh) {
    using namespace ShdMeshChunks;
    MemoryFileClass out;
    {
        ChunkWriterClass writer(&out);
        writer.Start_Chunk(MESH);
        writer.Start_Chunk(mesh.Name_Id);
        writer.Write(mesh.Name.data(), uint32_t(mesh.Name.size()));
        if (mesh.Terminated) {
            // This writes the single zero byte that ends the name.
            writer.Write("", 1);
        }
        writer.Finish_Chunk();
        writer.Start_Chunk(0xB02);
        // The mesh header puts the attributes at offset 4 and the part count at 16, both
        // little-endian, and leaves the rest zero.
        std::vector<uint8_t> header(MESH_HEADER_SIZE, 0);
        // A given Part_Count can disagree with the number of parts actually written.
        const uint32_t count = mesh.Part_Count.value_or(uint32_t(mesh.Parts.size()));
        for (int i = 0; i < 4; ++i) {
            header[4 + size_t(i)] = uint8_t(mesh.Attributes >> (8 * i));
            header[16 + size_t(i)] = uint8_t(count >> (8 * i));
        }
        writer.Write(header.data(), mesh.Header_Bytes);
        writer.Finish_Chunk();
        for (const PartDesc& part : mesh.Parts) {
            if (mesh.Text_Between) {
                writer.Start_Chunk(TEXT);
                // "note" and its terminator make 5 bytes.
                writer.Write("note", 5);
                writer.Finish_Chunk();
            }
            Write_Part(writer, part);
        }
        writer.Finish_Chunk();
    }
    // The writer's scope has already ended when the bytes are taken.
    return out.Get_Bytes();
}

// The mesh loaded from the bytes (one reference), and the load's result.
inline ShdMeshClass* Load_Mesh(const std::vector<uint8_t>& bytes, int* result = nullptr) {
    // The mesh comes back even when loading fails, so the caller always has one reference to
    // release.
    MemoryFileClass file(bytes);
    ChunkReaderClass reader(&file);
    auto* mesh = new ShdMeshClass();
    // -1 reports that no outer chunk could be entered; otherwise the result is whatever Load_Mesh
    // returned.
    const int loaded = reader.Enter_Chunk() ? mesh->Load_Mesh(reader) : -1;
    if (result != nullptr) {
        *result = loaded;
    }
    return mesh;
}

// A square of side 2 x half in the XY plane facing +Z, two triangles.
inline PartDesc Quad_Part(float half = 1.0f, float z = 0.0f) {
    PartDesc part;
    part.Positions = {{-half, -half, z}, {half, -half, z}, {half, half, z}, {-half, half, z}};
    part.Normals = std::vector<Float3Class>(4, Float3Class(0, 0, 1));
    part.Triangles = {{0, 1, 2}, {0, 2, 3}};
    part.UV0 = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    part.Box_Min = Float3Class(-half, -half, z);
    part.Box_Max = Float3Class(half, half, z);
    part.Sphere_Center = Float3Class(0, 0, z);
    // A radius of 1.5 × half exceeds the corner distance of about 1.414 × half, so the sphere
    // encloses the quad.
    part.Sphere_Radius = half * 1.5f;
    return part;
}

// A run-time shader whose answers the test sets and whose calls go to a log.
class TestShaderClass : public ShdShaderClass {
public:
    using Log = std::vector<std::string>;

    // Make_Definition creates a definition with one reference and hands it to the base. The
    // constructor then drops that reference, leaving the definition to whatever references the
    // base holds.
    TestShaderClass(uint32_t class_id, int passes, Log* log)
        : ShdShaderClass(Make_Definition(class_id)), Passes(passes), CallLog(log) {
        Get_Definition()->Release_Ref();
    }

    int Get_Pass_Count() override { return Passes; }
    // Logged with the mesh's name.
    bool Check_Pass(RenderObjectClass* mesh, RenderContextClass& /*context*/, int pass) override {
        Note("check " + std::to_string(Get_Definition()->Get_Class_ID()) + "." +
             std::to_string(pass) + " " + mesh->Get_Name());
        // Only the pass equal to Skip_Pass is refused, and the default of -1 refuses none.
        return Skip_Pass != pass;
    }
    void Apply_Pass(int pass, RenderContextClass& context) override {
        Note("apply " + std::to_string(Get_Definition()->Get_Class_ID()) + "." +
             std::to_string(pass));
        if (On_Apply) {
            On_Apply(pass, context);
        }
    }
    void Setup_Mesh(int pass, RenderContextClass& context) override {
        Note("mesh " + std::to_string(Get_Definition()->Get_Class_ID()) + "." +
             std::to_string(pass));
        // The vertex format is set before On_Setup runs, so the callback can change it.
        DX8Wrapper::Set_Vertex_Shader(Vertex_Shader);
        if (On_Setup) {
            On_Setup(pass, context);
        }
    }
    int Get_Stream_Count() override { return int(Vertex_Sizes.size()); }
    int Get_Vertex_Size(int stream) override { return Vertex_Sizes[size_t(stream)]; }
    bool Uses_Hardware_Vertex_Processing() override { return Hardware; }
    int Get_Texture_Count() override { return int(Textures.size()); }
    TextureClass* Peek_Texture(int index) override { return Textures[size_t(index)]; }
    void Write_Vertices(int stream, void* destination, const ShdVertexSourceStruct& source,
                        int vertex_count) override {
        // Every call is counted, whether or not On_Write is set.
        ++Writes;
        if (On_Write) {
            On_Write(stream, destination, source, vertex_count);
        }
    }

    // Set for each mesh; its vertex size must match stream 0's.
    DWORD Vertex_Shader = D3DFVF_XYZ | D3DFVF_DIFFUSE;
    int Skip_Pass = -1;
    bool Hardware = true;
    // One stream of 16 bytes matches the default format: XYZ is 12 bytes and DIFFUSE is 4.
    std::vector<int> Vertex_Sizes{16};
    // Not owned.
    std::vector<TextureClass*> Textures;
    int Writes = 0;
    std::function<void(int, RenderContextClass&)> On_Apply;
    std::function<void(int, RenderContextClass&)> On_Setup;
    std::function<void(int, void*, const ShdVertexSourceStruct&, int)> On_Write;

private:
    // Static, so that it can run in the base-class initializer before any member exists.
    static ShdDefinitionClass* Make_Definition(uint32_t class_id) {
        return new ShdDefinitionClass(class_id);
    }
    // Nothing is logged when the shader was given no log.
    void Note(const std::string& text) {
        if (CallLog != nullptr) {
            CallLog->push_back(text);
        }
    }

    int Passes;
    Log* CallLog;
};

// Gives every part of the mesh the shader.
inline void Set_Shader(ShdMeshClass& mesh, ShdShaderClass* shader) {
    // Every part receives the same shader.
    for (int i = 0; i < mesh.Get_Part_Count(); ++i) {
        mesh.Peek_Part(i)->Set_Shader(shader);
    }
}

} // namespace shdtest
