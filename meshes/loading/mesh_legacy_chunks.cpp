// The old material model: named materials with a 44-byte record and up to one texture each
// (chunk 0x15), and a material id per polygon (chunk 0x21). Equal shader words, materials (by
// key) and textures (same object or name) are stored once.

#include "bytes/byte_order.h"
#include "engine/assets/asset_manager.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_records.h"
#include "meshes/loading/mesh_chunk_loader.h"
#include "meshes/loading/mesh_load_state.h"
#include "meshes/model/mesh_data.h"
#include "win32/runtime/crt.h"

#include <algorithm>

namespace {

// The legacy texture info chunk must yield exactly this many bytes.
constexpr uint32_t TEXTURE_INFO_SIZE = 8;
// Bits cleared, then bits set, in a material's shader word when a black material carries an
// additive texture.
constexpr uint32_t ADDITIVE_CLEAR = 0x9CC0;
constexpr uint32_t ADDITIVE_SET = 0x14020;

// The index of value in list, appended when new.
template <typename List> int32_t Index_Of(List& list, uint32_t value) {
    // A linear search, so equal values share one index: with list {7, 9}, value 9 gives 1, while
    // value 4 is appended and gives 2.
    const auto at = std::find(list.begin(), list.end(), value);
    if (at != list.end()) {
        return static_cast<int32_t>(at - list.begin());
    }
    list.push_back(value);
    return static_cast<int32_t>(list.size()) - 1;
}

// True for the same object or for names equal ignoring case; both pointers must be non-null, which
// the caller checks.
bool Same_Texture(TextureClass* a, TextureClass* b) {
    return a == b || crt::Stricmp(a->Get_Texture_Name(), b->Get_Texture_Name()) == 0;
}

// Enters the next chunk, which must be id, and reads its whole content (at most capacity - 1
// bytes kept, NUL-terminated); false when the chunk is another or too long.
bool Read_Name_Chunk(ChunkReaderClass& reader, uint32_t id, char* name, uint32_t capacity,
                     uint32_t limit) {
    // A failed enter returns false without Leave_Chunk; otherwise the chunk is left either way.
    if (!reader.Enter_Chunk()) {
        return false;
    }
    const uint32_t length = reader.Get_Chunk_Length();
    const bool ok = reader.Get_Chunk_Id() == id && length < limit;
    if (ok) {
        // Longer names are cut: with capacity 32, a 40-byte name keeps 31 bytes and the rest is
        // not read.
        const uint32_t keep = std::min(length, capacity - 1);
        reader.Read(name, keep);
        name[keep] = '\0';
    }
    reader.Leave_Chunk();
    return ok;
}

// 0x1A then 0x1B of a legacy texture chunk: the texture of that name, or null.
bool Read_Legacy_Texture(ChunkReaderClass& reader, TextureClass*& texture) {
    // Expects the name chunk, then the info chunk. On success any texture already in the slot is
    // released and replaced, so a material with several texture chunks keeps the last one; with no
    // asset manager the slot becomes null.
    char name[MeshChunkLoaderClass::LEGACY_TEXTURE_NAME_LIMIT] = {};
    if (!Read_Name_Chunk(reader, MeshChunkLoaderClass::CHUNK_LEGACY_TEXTURE_NAME, name,
                         sizeof(name), MeshChunkLoaderClass::LEGACY_TEXTURE_NAME_LIMIT)) {
        return false;
    }
    if (!reader.Enter_Chunk()) {
        return false;
    }
    uint8_t info[TEXTURE_INFO_SIZE];
    const bool ok = reader.Get_Chunk_Id() == MeshChunkLoaderClass::CHUNK_LEGACY_TEXTURE_INFO &&
                    reader.Read(info, TEXTURE_INFO_SIZE) == TEXTURE_INFO_SIZE;
    reader.Leave_Chunk();
    if (!ok) {
        return false;
    }
    OV3DAssetManager* manager = OV3DAssetManager::Get_Instance();
    Release_Ref_Slot(texture);
    texture = manager != nullptr ? manager->Get_Texture(name) : nullptr;
    return true;
}

} // namespace

// Reads exactly Legacy_Count chunks, each of which must be a legacy material; a missing or
// different chunk ends the read with LOAD_ERROR. Then the first distinct material, texture and
// shader word go onto the default set as single values, which Read_Legacy_Material_Ids may later
// replace per polygon.
int32_t MeshChunkLoaderClass::Read_Legacy_Materials() {
    for (uint32_t i = 0; i < State.Legacy_Count; ++i) {
        if (!Reader.Enter_Chunk()) {
            return MeshDataClass::LOAD_ERROR;
        }
        const int32_t result = Reader.Get_Chunk_Id() == CHUNK_LEGACY_MATERIAL
                                   ? Read_Legacy_Material(i)
                                   : MeshDataClass::LOAD_ERROR;
        // Left before the result is checked, so a failure still closes the chunk.
        Reader.Leave_Chunk();
        if (result != MeshDataClass::LOAD_OK) {
            return result;
        }
    }
    MeshMaterialSetClass& set = Default_Set();
    if (!State.Materials.empty()) {
        set.Set_Single_Material(State.Materials[0], 0);
    }
    if (!State.Textures.empty()) {
        set.Set_Single_Texture(State.Textures[0], 0, 0);
    }
    if (!State.Shaders.empty()) {
        set.Set_Single_Shader(ShaderBitsClass(State.Shaders[0]), 0);
    }
    return MeshDataClass::LOAD_OK;
}

// Reads a name chunk and a record chunk, builds a lighting material and a shader word from them,
// then scans the remaining chunks for textures. On success it records indexes into the state's
// lists, reusing the entries for equal shader words, material keys or textures.
int32_t MeshChunkLoaderClass::Read_Legacy_Material(uint32_t /*index*/) {
    char name[LEGACY_NAME_CAPACITY] = {};
    if (!Read_Name_Chunk(Reader, CHUNK_LEGACY_NAME, name, sizeof(name), UINT32_MAX)) {
        return MeshDataClass::LOAD_ERROR;
    }
    uint8_t record[LightingMaterialClass::LEGACY_RECORD_SIZE];
    if (!Reader.Enter_Chunk()) {
        return MeshDataClass::LOAD_ERROR;
    }
    const bool record_ok = Reader.Get_Chunk_Id() == CHUNK_LEGACY_RECORD &&
                           Reader.Read(record, sizeof(record)) == sizeof(record);
    Reader.Leave_Chunk();
    if (!record_ok) {
        return MeshDataClass::LOAD_ERROR;
    }
    auto* material = new LightingMaterialClass();
    material->Init_From_Legacy_Material(record);
    material->Set_Name(name);
    ShaderBitsClass word;
    word.Apply_Material_Alpha_Flag(ByteOrder::Get_U32(record));
    // A non-zero destination blend marks the whole model as sorted.
    if (word.Get_Dst_Blend_Func() != 0) {
        Model.Set_Flags(MeshShapeClass::SORTED, true);
    }
    TextureClass* texture = nullptr;
    int32_t result = MeshDataClass::LOAD_OK;
    while (result == MeshDataClass::LOAD_OK && Reader.Enter_Chunk()) {
        const uint32_t id = Reader.Get_Chunk_Id();
        const Float3Class diffuse = material->Get_Diffuse_Color();
        // An additive texture chunk counts only when the diffuse colour is exactly black;
        // otherwise it is skipped, like any unknown chunk.
        const bool black = diffuse.x == 0.0f && diffuse.y == 0.0f && diffuse.z == 0.0f;
        if (id == CHUNK_LEGACY_TEXTURE) {
            if (Read_Legacy_Texture(Reader, texture)) {
                word.Set_Texturing(1);
            } else {
                result = MeshDataClass::LOAD_ERROR;
            }
        } else if (id == CHUNK_LEGACY_ADDITIVE_TEXTURE && black) {
            if (Read_Legacy_Texture(Reader, texture)) {
                word = ShaderBitsClass((word.Get_Bits() & ~ADDITIVE_CLEAR) | ADDITIVE_SET);
            } else {
                result = MeshDataClass::LOAD_ERROR;
            }
        }
        Reader.Leave_Chunk();
    }
    if (result == MeshDataClass::LOAD_OK) {
        // An untextured material moves its diffuse colour to ambient: diffuse (0.5, 0.2, 0.1)
        // becomes ambient (0.5, 0.2, 0.1), and diffuse becomes black.
        if (word.Get_Texturing() == 0) {
            material->Set_Ambient_Color(material->Get_Diffuse_Color());
            material->Set_Diffuse_Color(0.0f, 0.0f, 0.0f);
        }
        LegacyMaterialRecord entry;
        entry.Shader = Index_Of(State.Shaders, word.Get_Bits());
        // Materials with the same CRC share the first one's index, and the duplicate is only
        // released below; Add_Material takes the state's own reference.
        const uint32_t key = material->Get_CRC();
        const auto known = std::find(State.Material_Keys.begin(), State.Material_Keys.end(), key);
        if (known != State.Material_Keys.end()) {
            entry.Material = static_cast<int32_t>(known - State.Material_Keys.begin());
        } else {
            entry.Material = State.Add_Material(material);
            State.Material_Keys.push_back(key);
        }
        // Without a texture the entry's Texture stays -1; an equal texture already listed reuses
        // its index.
        if (texture != nullptr) {
            const auto same = std::find_if(
                State.Textures.begin(), State.Textures.end(),
                [texture](TextureClass* t) { return t != nullptr && Same_Texture(t, texture); });
            entry.Texture = same != State.Textures.end()
                                ? static_cast<int32_t>(same - State.Textures.begin())
                                : State.Add_Texture(texture);
        }
        State.Legacy.push_back(entry);
    }
    // The local references are released in every case; the state keeps its own through
    // Add_Material and Add_Texture.
    Release_Ref_Slot(texture);
    material->Release_Ref();
    return result;
}

// Sets the default set from a per-polygon list of 16-bit legacy indexes, and leaves the chunk
// unread when there is one legacy material or none was read. A kind with one distinct value is set
// once. With several values, shaders and textures are set per polygon and materials per vertex of
// each polygon.
int32_t MeshChunkLoaderClass::Read_Legacy_Material_Ids() {
    if (State.Legacy_Count == 1 || State.Legacy.empty()) {
        return MeshDataClass::LOAD_OK;
    }
    const bool several_materials = State.Materials.size() > 1;
    const bool several_textures = State.Textures.size() > 1;
    const bool several_shaders = State.Shaders.size() > 1;
    const LegacyMaterialRecord& first = State.Legacy[0];
    MeshMaterialSetClass& set = Default_Set();
    const auto material_of = [this](const LegacyMaterialRecord& r) {
        return r.Material >= 0 ? State.Material(static_cast<uint32_t>(r.Material)) : nullptr;
    };
    const auto texture_of = [this](const LegacyMaterialRecord& r) {
        return r.Texture >= 0 ? State.Texture(static_cast<uint32_t>(r.Texture)) : nullptr;
    };
    if (!several_materials) {
        set.Set_Single_Material(material_of(first), 0);
    }
    if (!several_textures) {
        set.Set_Single_Texture(texture_of(first), 0, 0);
    }
    if (!several_shaders) {
        // first.Shader always comes from Index_Of, so it indexes Shaders.
        set.Set_Single_Shader(ShaderBitsClass(State.Shaders[static_cast<size_t>(first.Shader)]), 0);
    }
    // Triangles the file has not given yet read as zero.
    Model.Zero_Unwritten_Geometry();
    const TriIndexStruct* triangles = Model.Get_Polygons();
    const auto count = static_cast<uint32_t>(Model.Get_Polygon_Count());
    const uint32_t taken =
        ChunkRecords::Read(Reader, 2, count, [&](const uint8_t* bytes, uint32_t polygon) {
            const uint16_t id = ByteOrder::Get_U16(bytes);
            // An index past the legacy records leaves that polygon as it was.
            if (id >= State.Legacy.size()) {
                return true;
            }
            const auto p = static_cast<int32_t>(polygon);
            const LegacyMaterialRecord& r = State.Legacy[id];
            if (several_shaders) {
                set.Set_Shader(p, ShaderBitsClass(State.Shaders[static_cast<size_t>(r.Shader)]), 0);
            }
            if (several_textures) {
                set.Set_Texture(p, texture_of(r), 0, 0);
            }
            if (several_materials && triangles != nullptr) {
                // Materials are set per vertex, so a vertex shared by polygons of different
                // materials takes the material of the last such polygon read.
                for (uint16_t vertex : triangles[p].I) {
                    set.Set_Material(vertex, material_of(r), 0);
                }
            }
            return true;
        });
    // Fewer records than polygons give LOAD_ERROR, though the polygons already read keep their
    // values.
    if (taken != count) {
        return MeshDataClass::LOAD_ERROR;
    }
    return MeshDataClass::LOAD_OK;
}
