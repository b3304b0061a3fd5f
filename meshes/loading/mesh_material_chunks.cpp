// The material chunks of a mesh: material info, shader records, lighting materials, textures,
// and the top-level coordinates and vertex colours of the old single-pass form.

#include "bytes/byte_order.h"
#include "engine/base/model_chunk_io.h"
#include "foundation/chunks/chunk_content.h"
#include "meshes/loading/mesh_chunk_loader.h"
#include "meshes/loading/mesh_load_state.h"
#include "meshes/loading/mesh_texture_chunk.h"
#include "meshes/loading/shader_record.h"
#include "meshes/model/mesh_data.h"
#include "meshes/model/vertex_color.h"

#include <algorithm>

namespace {

// Four 32-bit counts: passes, vertex materials, shaders and textures.
constexpr uint32_t INFO_SIZE = 16;
// Two floats per texture coordinate pair.
constexpr uint32_t PAIR_SIZE = 8;
constexpr uint32_t COLOR_SIZE = 4;
// The smallest lighting material chunk (an empty one) and the smallest texture chunk that names
// a texture (a one-letter name).
constexpr uint32_t MIN_MATERIAL_CHUNK = 8;
constexpr uint32_t MIN_TEXTURE_CHUNK = 8 + 8 + 2;

// Room in a list for the count the material info announces, as far as the rest of the chunk can
// hold entries of min_size bytes, so that a list is allocated once.
template <typename List>
void Reserve_For(List& list, uint32_t announced, const ChunkContentClass& chunk,
                 uint32_t min_size) {
    // With 1000 announced and room in the chunk for only 10 records, the list grows by 10.
    list.reserve(list.size() + std::min(announced, ModelChunkIO::Room_For(chunk, min_size)));
}

} // namespace

// False when the chunk does not yield four bytes; id is then left unchanged.
bool MeshChunkLoaderClass::Read_Id(ChunkContentClass& chunk, uint32_t& id) {
    uint8_t bytes[4];
    if (chunk.Read(bytes, 4) != 4) {
        return false;
    }
    id = ByteOrder::Get_U32(bytes);
    return true;
}

// Builds an array of count coordinate pairs in the spare allocation or a new one, flipping v, so
// the pair (0.25, 0.1) becomes (0.25, 0.9). A short read releases the array and gives null; on
// success the CRC is computed over the filled values.
SharedUVArrayClass* MeshChunkLoaderClass::Read_Coords(ChunkContentClass& chunk, int32_t count) {
    using Block = SharedArrayBlockClass;
    auto* array = Block::Make_Array<SharedUVArrayClass>(
        JointAllocationClass::Spare_Or_Create(State.Spare,
                                              Block::Room_For_Array<SharedUVArrayClass>(count)),
        count);
    Float2Class* coords = array->Get_Array();
    if (chunk.Read_Spans(PAIR_SIZE, static_cast<uint32_t>(count),
                         [coords](const uint8_t* pairs, uint32_t first, uint32_t n) {
                             Float2Class* c = coords + first;
                             for (uint32_t i = 0; i < n; ++i) {
                                 const uint8_t* pair = pairs + PAIR_SIZE * i;
                                 c[i] = Float2Class(ByteOrder::Get_Float(pair),
                                                    1.0f - ByteOrder::Get_Float(pair + 4));
                             }
                             return n;
                         }) != static_cast<uint32_t>(count)) {
        array->Release_Ref();
        return nullptr;
    }
    array->Update_CRC();
    return array;
}

// Records the four announced counts, which size later reservations and set how many shader records
// are read. It also sets the default pass count, clamped to MAX_PASSES.
int32_t MeshChunkLoaderClass::Read_Material_Info(ChunkContentClass& chunk) {
    uint8_t info[INFO_SIZE];
    if (chunk.Read(info, INFO_SIZE) != INFO_SIZE) {
        return MeshDataClass::LOAD_ERROR;
    }
    State.Info_Pass_Count = ByteOrder::Get_U32(info);
    State.Info_Vertex_Material_Count = ByteOrder::Get_U32(info + 4);
    State.Info_Shader_Count = ByteOrder::Get_U32(info + 8);
    State.Info_Texture_Count = ByteOrder::Get_U32(info + 12);
    const uint32_t passes = State.Info_Pass_Count;
    Default_Set().Set_Pass_Count(passes > MeshMaterialSetClass::MAX_PASSES
                                     ? MeshMaterialSetClass::MAX_PASSES
                                     : static_cast<int32_t>(passes));
    return MeshDataClass::LOAD_OK;
}

// Exactly the announced number of records must be read; fewer give LOAD_ERROR.
int32_t MeshChunkLoaderClass::Read_Shaders(ChunkContentClass& chunk) {
    const uint32_t count = State.Info_Shader_Count;
    Reserve_For(State.Shaders, count, chunk, ShaderRecord::SIZE);
    return chunk.Read_Records(ShaderRecord::SIZE, count,
                              [this](const uint8_t* record, uint32_t) {
                                  State.Shaders.push_back(ShaderRecord::To_Word(record).Get_Bits());
                                  return true;
                              }) == count
               ? MeshDataClass::LOAD_OK
               : MeshDataClass::LOAD_ERROR;
}

// Each material chunk is loaded into a new material whose reference passes to Materials. A failing
// material is released and ends the read with LOAD_ERROR, while the materials loaded before it
// stay listed. The in-memory path and the stream path load alike.
int32_t MeshChunkLoaderClass::Read_Lighting_Materials(ChunkContentClass& chunk) {
    Reserve_For(State.Materials, State.Info_Vertex_Material_Count, chunk, MIN_MATERIAL_CHUNK);
    // Each material's chunk is walked in place where the list lies in memory.
    const auto load = [this](ChunkContentClass& material_chunk) {
        LightingMaterialClass* material = State.New_Material();
        if (material->Load(material_chunk) != LightingMaterialClass::LOAD_OK) {
            material->Release_Ref();
            return false;
        }
        State.Materials.push_back(material); // with the new material's reference
        return true;
    };
    // Get_Data gives the content when the chunk lies in memory; otherwise each material is a
    // nested chunk on the stream.
    if (const uint8_t* content = chunk.Get_Data()) {
        ChunkSpanClass span(content, chunk.Get_Chunk_Length());
        while (span.Next()) {
            ChunkContentClass material_chunk(span);
            if (!load(material_chunk)) {
                return MeshDataClass::LOAD_ERROR;
            }
        }
        return MeshDataClass::LOAD_OK;
    }
    while (Reader.Enter_Chunk()) {
        ChunkContentClass material_chunk(Reader);
        const bool loaded = load(material_chunk);
        Reader.Leave_Chunk();
        if (!loaded) {
            return MeshDataClass::LOAD_ERROR;
        }
    }
    return MeshDataClass::LOAD_OK;
}

// Always gives LOAD_OK. When the content is not already in memory, Reader.Take_Rest is asked for
// it. If that also gives nothing, textures are read from the stream until a chunk yields none, so
// a failed look-up ends the list without an error.
int32_t MeshChunkLoaderClass::Read_Textures(ChunkContentClass& chunk) {
    Reserve_For(State.Textures, State.Info_Texture_Count, chunk, MIN_TEXTURE_CHUNK);
    // Each texture comes with the reference the look-up added; the first chunk that gives none
    // ends the list.
    uint32_t size = chunk.Get_Chunk_Length();
    const uint8_t* content = chunk.Get_Data();
    if (content == nullptr) {
        content = Reader.Take_Rest(size);
    }
    if (content != nullptr) {
        // The whole list lies in memory: its chunks are walked in place.
        ChunkSpanClass span(content, size);
        while (span.Next()) {
            TextureClass* texture = Load_Texture_From_Chunk(span);
            if (texture == nullptr) {
                break;
            }
            State.Textures.push_back(texture);
        }
        return MeshDataClass::LOAD_OK;
    }
    while (TextureClass* texture = Load_Texture_From_Chunk(Reader)) {
        State.Textures.push_back(texture);
    }
    return MeshDataClass::LOAD_OK;
}

// The pair count comes from the chunk length, so 800 bytes give 100 pairs. A count other than the
// vertex count skips the chunk with LOAD_OK; matching coordinates go to the current pass and
// stage.
int32_t MeshChunkLoaderClass::Read_Top_Level_Coords(ChunkContentClass& chunk) {
    const int32_t count = static_cast<int32_t>(chunk.Get_Chunk_Length() / PAIR_SIZE);
    if (count != Model.Get_Vertex_Count()) {
        return MeshDataClass::LOAD_OK;
    }
    SharedUVArrayClass* coords = Read_Coords(chunk, count);
    if (coords == nullptr) {
        return MeshDataClass::LOAD_ERROR;
    }
    Default_Set().Take_UV_Array(State.Pass, State.Stage, coords);
    return MeshDataClass::LOAD_OK;
}

// Fills only colour array 0, and only when it is still absent and the mesh has vertices; otherwise
// the content is not read. The pass's diffuse source is set to the first colour unless a short
// read ends the method first.
int32_t MeshChunkLoaderClass::Read_Vertex_Colors(ChunkContentClass& chunk) {
    MeshMaterialSetClass& set = Default_Set();
    if (set.Peek_Color_Array(0) == nullptr && Model.Get_Vertex_Count() > 0) {
        uint32_t* colors = set.Get_Color_Array(0, true)->Get_Array();
        const auto count = static_cast<uint32_t>(Model.Get_Vertex_Count());
        if (chunk.Read_Records(COLOR_SIZE, count, [colors](const uint8_t* rgba, uint32_t v) {
                colors[v] = VertexColor::From_RGBA(rgba, 0xFF);
                return true;
            }) != count) {
            return MeshDataClass::LOAD_ERROR;
        }
    }
    set.Set_Diffuse_Source(State.Pass, COLOR_SOURCE_COLOR1);
    return MeshDataClass::LOAD_OK;
}
