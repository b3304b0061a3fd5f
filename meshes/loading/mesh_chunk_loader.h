#pragma once
// Reads the sub-chunks of a mesh chunk into a mesh model and the load's state. Every reader
// answers 0 or 2 (format error). What a file may say is bounded: a pass past the fourth or a
// stage past the second is skipped, an id past its list sets nothing, a coordinate array whose
// length is not one pair per vertex is skipped, and a per-element chunk that ends early leaves
// the entries it lacks unset.

#include "foundation/chunks/chunk_reader.h"
#include "meshes/model/mesh_data.h"

#include <cstdint>

class MeshDataClass;
class MeshLoadStateClass;
class MeshMaterialSetClass;
class SharedUVArrayClass;

class MeshChunkLoaderClass {
public:
    enum : uint32_t {
        CHUNK_VERTICES = 0x02,
        CHUNK_NORMALS = 0x03,
        CHUNK_NORMALS_ALT = 0x04,
        CHUNK_TEXCOORDS = 0x05,
        CHUNK_USER_TEXT = 0x0C,
        CHUNK_VERTEX_COLORS = 0x0D,
        CHUNK_BONES = 0x0E,
        CHUNK_LEGACY_MATERIALS = 0x15,
        CHUNK_LEGACY_MATERIAL = 0x16,
        CHUNK_LEGACY_NAME = 0x17,
        CHUNK_LEGACY_RECORD = 0x18,
        CHUNK_LEGACY_TEXTURE = 0x19,
        CHUNK_LEGACY_TEXTURE_NAME = 0x1A,
        CHUNK_LEGACY_TEXTURE_INFO = 0x1B,
        CHUNK_LEGACY_ADDITIVE_TEXTURE = 0x1E,
        CHUNK_HEADER = 0x1F,
        CHUNK_TRIANGLES = 0x20,
        CHUNK_LEGACY_MATERIAL_IDS = 0x21,
        CHUNK_SHADE_INDICES = 0x22,
        CHUNK_PRELIT_FALLBACK = 0x23,
        CHUNK_PRELIT_VERTEX_LIT = 0x24,
        CHUNK_PRELIT_MODE_1 = 0x25,
        CHUNK_PRELIT_MODE_2 = 0x26,
        CHUNK_MATERIAL_INFO = 0x28,
        CHUNK_SHADERS = 0x29,
        CHUNK_LIGHTING_MATERIALS = 0x2A,
        CHUNK_TEXTURES = 0x30,
        CHUNK_MATERIAL_PASS = 0x38,
        CHUNK_VERTEX_MATERIAL_IDS = 0x39,
        CHUNK_SHADER_IDS = 0x3A,
        CHUNK_DIFFUSE_COLORS = 0x3B,
        CHUNK_MODULATE_COLORS = 0x3C,
        CHUNK_TEXTURE_STAGE = 0x48,
        CHUNK_TEXTURE_IDS = 0x49,
        CHUNK_STAGE_TEXCOORDS = 0x4A,
        CHUNK_FACE_COORD_INDICES = 0x4B,
        CHUNK_BOX_TREE = 0x90,
    };
    static constexpr uint32_t LEGACY_NAME_CAPACITY = 256;
    static constexpr uint32_t LEGACY_TEXTURE_NAME_LIMIT = 512;

    MeshChunkLoaderClass(ChunkReaderClass& reader, MeshDataClass& model, MeshLoadStateClass& state)
        : Reader(reader), Model(model), State(state) {}

    // Step 9 of a load: the prelit variant to read and the geometry flag it sets.
    void Select_Prelit_Variant(uint32_t prelit_mode);

    int32_t Read_Chunks();
    int32_t Read_Prelit_Chunk(uint32_t id);
    int32_t Read_Material_Info();
    int32_t Read_Shaders();
    int32_t Read_Lighting_Materials();
    int32_t Read_Textures();
    int32_t Read_Top_Level_Coords();
    int32_t Read_Vertex_Colors();

    int32_t Read_Material_Pass();
    int32_t Read_Vertex_Material_Ids();
    int32_t Read_Shader_Ids();
    int32_t Read_Pass_Diffuse_Colors();
    int32_t Read_Pass_Modulate_Colors();
    int32_t Read_Texture_Stage();
    int32_t Read_Texture_Ids();
    int32_t Read_Texture_Coords();
    int32_t Skip_Face_Coord_Indices();

    int32_t Read_Legacy_Materials();
    int32_t Read_Legacy_Material_Ids();

private:
    // Enters each sub-chunk of the current chunk, calls read(id) and leaves it; the first
    // result other than 0 ends the loop and is returned.
    template <typename Read> int32_t Read_Sub_Chunks(Read read);
    // The five chunks that may stand at the top level or inside the selected prelit variant;
    // false for any other id.
    bool Read_Material_Chunk(uint32_t id, int32_t& result);
    int32_t Read_Legacy_Material(uint32_t index);
    // Reads count coordinate pairs as (u, 1 - v) into a new array with its checksum; null on a
    // short read.
    SharedUVArrayClass* Read_Coords(int32_t count);
    // Reads an u32 id; false at the chunk's end.
    bool Read_Id(uint32_t& id);
    MeshMaterialSetClass& Default_Set() { return Model.Peek_Default_Set(); }

    ChunkReaderClass& Reader;
    MeshDataClass& Model;
    MeshLoadStateClass& State;
};

template <typename Read> int32_t MeshChunkLoaderClass::Read_Sub_Chunks(Read read) {
    while (Reader.Enter_Chunk()) {
        const int32_t result = read(Reader.Get_Chunk_Id());
        Reader.Leave_Chunk();
        if (result != 0) {
            return result;
        }
    }
    return 0;
}
