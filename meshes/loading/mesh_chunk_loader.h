#pragma once
// Reads the sub-chunks of a mesh chunk into a mesh model and the load's state. Every reader
// answers 0 or 2 (format error). What a file may say is bounded: a pass past the fourth or a
// stage past the second is skipped, an id past its list sets nothing, a coordinate array whose
// length is not one pair per vertex is skipped, and a per-element chunk that ends early leaves
// the entries it lacks unset.

#include "foundation/chunks/chunk_content.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_span.h"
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

private:
    // Levels of chunks read in place below the one walked: its sub-chunks, a pass's or a lighting
    // material list's, and a stage's or a lighting material's.
    static constexpr uint32_t IN_PLACE_LEVELS = 3;

    // Reads each sub-chunk of chunk in order with read(sub), sub a ChunkContentClass; the first
    // result other than 0 ends the walk and is returned. A chunk in memory is walked there; else,
    // where the rest of the chunk lies in the read-ahead block, the sub-chunks in_place(id)
    // allows are read in place and the reader is entered only into the others.
    template <typename InPlace, typename Read>
    int32_t Read_Sub_Chunks(const ChunkContentClass& chunk, InPlace in_place, Read read);
    // The five chunks that may stand at the top level or inside the selected prelit variant; 0
    // for any other id.
    int32_t Read_Material_Chunk(ChunkContentClass& chunk);
    int32_t Read_Prelit_Chunk(uint32_t id);

    int32_t Read_Material_Info(ChunkContentClass& chunk);
    int32_t Read_Shaders(ChunkContentClass& chunk);
    int32_t Read_Lighting_Materials(ChunkContentClass& chunk);
    int32_t Read_Textures(ChunkContentClass& chunk);
    int32_t Read_Top_Level_Coords(ChunkContentClass& chunk);
    int32_t Read_Vertex_Colors(ChunkContentClass& chunk);

    int32_t Read_Material_Pass(const ChunkContentClass& chunk);
    int32_t Read_Vertex_Material_Ids(ChunkContentClass& chunk);
    int32_t Read_Shader_Ids(ChunkContentClass& chunk);
    int32_t Read_Pass_Diffuse_Colors(ChunkContentClass& chunk);
    int32_t Read_Pass_Modulate_Colors(ChunkContentClass& chunk);
    int32_t Read_Texture_Stage(const ChunkContentClass& chunk);
    int32_t Read_Texture_Ids(ChunkContentClass& chunk);
    int32_t Read_Texture_Coords(ChunkContentClass& chunk);
    int32_t Skip_Face_Coord_Indices(const ChunkContentClass& chunk);

    int32_t Read_Legacy_Materials();
    int32_t Read_Legacy_Material_Ids();
    int32_t Read_Legacy_Material(uint32_t index);
    // Reads count coordinate pairs as (u, 1 - v) into a new array with its checksum; null on a
    // short read.
    SharedUVArrayClass* Read_Coords(ChunkContentClass& chunk, int32_t count);
    // Reads an u32 id; false at the chunk's end.
    static bool Read_Id(ChunkContentClass& chunk, uint32_t& id);
    MeshMaterialSetClass& Default_Set() { return Model.Peek_Default_Set(); }

    ChunkReaderClass& Reader;
    MeshDataClass& Model;
    MeshLoadStateClass& State;
};

template <typename InPlace, typename Read>
int32_t MeshChunkLoaderClass::Read_Sub_Chunks(const ChunkContentClass& chunk, InPlace in_place,
                                              Read read) {
    if (const uint8_t* data = chunk.Get_Data()) {
        ChunkSpanClass span(data, chunk.Get_Chunk_Length());
        while (span.Next()) {
            ChunkContentClass sub(span);
            if (const int32_t result = read(sub)) {
                return result;
            }
        }
        return 0;
    }
    for (;;) {
        uint32_t rest = 0;
        if (const uint8_t* at = Reader.Peek_Rest(rest, IN_PLACE_LEVELS)) {
            ChunkSpanClass span(at, rest);
            // The reader is moved past what was read in place before another reads through it.
            const uint8_t* walked = at;
            bool enter = false;
            int32_t result = 0;
            while (span.Next()) {
                if (!in_place(span.Get_Chunk_Id())) {
                    walked = span.Get_Data() - 8;
                    enter = true;
                    break;
                }
                walked = span.Get_Data() + span.Get_Chunk_Length();
                ChunkContentClass sub(span);
                result = read(sub);
                if (result != 0) {
                    break;
                }
            }
            Reader.Pass_Peeked(static_cast<uint32_t>(walked - at));
            if (!enter) {
                return result;
            }
        }
        if (!Reader.Enter_Chunk()) {
            return 0;
        }
        ChunkContentClass sub(Reader);
        const int32_t result = read(sub);
        Reader.Leave_Chunk();
        if (result != 0) {
            return result;
        }
    }
}
