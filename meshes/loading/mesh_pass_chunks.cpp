// The material pass chunk and its readers. Each writes into the model's default set unless that
// set already holds that kind of data for the pass (and stage); then into the secondary set,
// which becomes the model's alternate set.

#include "bytes/byte_order.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_records.h"
#include "meshes/loading/mesh_chunk_loader.h"
#include "meshes/loading/mesh_load_state.h"
#include "meshes/model/mesh_data.h"
#include "meshes/model/vertex_color.h"

namespace {

constexpr uint32_t SINGLE_ID = 4;
constexpr uint32_t NO_TEXTURE = 0xFFFFFFFF;
constexpr uint32_t PAIR_SIZE = 8;
constexpr uint32_t COLOR_SIZE = 4;
constexpr uint32_t FACE_COORD_RECORD = 12;

bool Has_Material(const MeshMaterialSetClass& set, int pass) {
    return set.Peek_Single_Material(pass) != nullptr || set.Has_Material_Array(pass);
}

bool Has_Shader(const MeshMaterialSetClass& set, int pass) {
    return set.Get_Single_Shader(pass).Get_Bits() != 0 || set.Has_Shader_Array(pass);
}

bool Has_Texture(const MeshMaterialSetClass& set, int pass, int stage) {
    return set.Peek_Single_Texture(pass, stage) != nullptr || set.Has_Texture_Array(pass, stage);
}

// Stores entries of a load list into a per-element array and adds each entry's references in
// one step when it goes, rather than one atomic step per element.
template <typename T, typename Entries> class EntryStore {
public:
    explicit EntryStore(const Entries& list) : List(list) {
        if (list.size() > SMALL) {
            Large.assign(list.size(), 0);
            Owed = Large.data();
        }
    }
    EntryStore(const EntryStore&) = delete;
    EntryStore& operator=(const EntryStore&) = delete;
    ~EntryStore() {
        for (size_t id = 0; id < List.size(); ++id) {
            if (Owed[id] != 0 && List[id] != nullptr) {
                List[id]->Add_Refs(Owed[id]);
            }
        }
    }

    // id indexes the list.
    void Store(SharedObjectArrayClass<T>& array, int32_t index, uint32_t id) {
        array.Set_Adopted(index, List[id]);
        ++Owed[id];
    }

private:
    static constexpr size_t SMALL = 16;

    const Entries& List;
    int32_t Small[SMALL] = {};
    std::vector<int32_t> Large;
    int32_t* Owed = Small;
};

// Whether a word blends without alpha test.
bool Sorts(ShaderBitsClass word) {
    return word.Get_Dst_Blend_Func() != 0 && word.Get_Alpha_Test() == 0;
}

// Hands take(index, id) each of the up to count u32 ids the chunk holds.
template <typename Take> void For_Each_Id(ChunkReaderClass& reader, int32_t count, Take take) {
    ChunkRecords::Read(reader, 4, count > 0 ? static_cast<uint32_t>(count) : 0,
                       [&take](const uint8_t* bytes, uint32_t i) {
                           take(static_cast<int32_t>(i), ByteOrder::Get_U32(bytes));
                           return true;
                       });
}

// Hands take(index, rgba) each of the colours the chunk holds for the count entries.
template <typename Take> void For_Each_Color(ChunkReaderClass& reader, int32_t count, Take take) {
    ChunkRecords::Read(reader, COLOR_SIZE, count > 0 ? static_cast<uint32_t>(count) : 0,
                       [&take](const uint8_t* rgba, uint32_t i) {
                           take(static_cast<int32_t>(i), rgba);
                           return true;
                       });
}

} // namespace

int32_t MeshChunkLoaderClass::Read_Material_Pass() {
    if (!MeshMaterialSetClass::Is_Valid(State.Pass)) {
        // A fifth pass has no place in the sets.
        return MeshDataClass::LOAD_OK;
    }
    State.Stage = 0;
    const int32_t result = Read_Sub_Chunks([this](uint32_t id) {
        switch (id) {
        case CHUNK_VERTEX_MATERIAL_IDS:
            return Read_Vertex_Material_Ids();
        case CHUNK_SHADER_IDS:
            return Read_Shader_Ids();
        case CHUNK_DIFFUSE_COLORS:
            return Read_Pass_Diffuse_Colors();
        case CHUNK_MODULATE_COLORS:
            return Read_Pass_Modulate_Colors();
        case CHUNK_TEXTURE_STAGE:
            return Read_Texture_Stage();
        default:
            return int32_t{MeshDataClass::LOAD_OK};
        }
    });
    if (result != MeshDataClass::LOAD_OK) {
        return result;
    }
    ++State.Pass;
    return MeshDataClass::LOAD_OK;
}

int32_t MeshChunkLoaderClass::Read_Texture_Stage() {
    if (State.Stage >= MeshMaterialSetClass::MAX_STAGES) {
        return MeshDataClass::LOAD_OK;
    }
    const int32_t result = Read_Sub_Chunks([this](uint32_t id) {
        switch (id) {
        case CHUNK_TEXCOORDS:
        case CHUNK_STAGE_TEXCOORDS:
            return Read_Texture_Coords();
        case CHUNK_TEXTURE_IDS:
            return Read_Texture_Ids();
        case CHUNK_FACE_COORD_INDICES:
            return Skip_Face_Coord_Indices();
        default:
            return int32_t{MeshDataClass::LOAD_OK};
        }
    });
    if (result != MeshDataClass::LOAD_OK) {
        return result;
    }
    ++State.Stage;
    return MeshDataClass::LOAD_OK;
}

int32_t MeshChunkLoaderClass::Read_Vertex_Material_Ids() {
    const int pass = State.Pass;
    MeshMaterialSetClass& set = Has_Material(Default_Set(), pass) ? State.Secondary : Default_Set();
    uint32_t id = 0;
    if (Reader.Get_Chunk_Length() == SINGLE_ID) {
        if (Read_Id(id) && id < State.Materials.size()) {
            set.Set_Single_Material(State.Material(id), pass);
        }
        return MeshDataClass::LOAD_OK;
    }
    SharedMaterialArrayClass* materials = nullptr; // made at the first id that names one
    EntryStore<LightingMaterialClass, decltype(State.Materials)> store(State.Materials);
    For_Each_Id(Reader, Model.Get_Vertex_Count(), [&](int32_t v, uint32_t vertex_id) {
        if (vertex_id < State.Materials.size()) {
            materials = materials != nullptr ? materials : set.Get_Material_Array(pass, true);
            if (v < materials->Get_Count()) {
                store.Store(*materials, v, vertex_id);
            }
        }
    });
    return MeshDataClass::LOAD_OK;
}

int32_t MeshChunkLoaderClass::Read_Shader_Ids() {
    const int pass = State.Pass;
    MeshMaterialSetClass& set = Has_Shader(Default_Set(), pass) ? State.Secondary : Default_Set();
    // A blending word without alpha test in the first pass makes a mesh of sort level 0 sorted.
    const bool may_sort = pass == 0 && Model.Get_Sort_Level() == 0;
    bool sorts = false;
    uint32_t id = 0;
    if (Reader.Get_Chunk_Length() == SINGLE_ID) {
        if (Read_Id(id) && State.Has_Shader(id)) {
            const ShaderBitsClass word(State.Shaders[id]);
            set.Set_Single_Shader(word, pass);
            sorts = Sorts(word);
        }
    } else {
        SharedShaderArrayClass* words = nullptr; // made at the first id that names one
        For_Each_Id(Reader, Model.Get_Polygon_Count(), [&](int32_t p, uint32_t polygon_id) {
            if (State.Has_Shader(polygon_id)) {
                const ShaderBitsClass word(State.Shaders[polygon_id]);
                words = words != nullptr ? words : set.Get_Shader_Array(pass, true);
                if (p < words->Get_Count()) {
                    (*words)[p] = word.Get_Bits();
                }
                sorts |= Sorts(word);
            }
        });
    }
    if (may_sort && sorts) {
        Model.Set_Flags(MeshShapeClass::SORTED, true);
    }
    return MeshDataClass::LOAD_OK;
}

int32_t MeshChunkLoaderClass::Read_Pass_Diffuse_Colors() {
    const int pass = State.Pass;
    MeshMaterialSetClass& set = Default_Set().Get_Diffuse_Source(pass) != COLOR_SOURCE_MATERIAL
                                    ? State.Secondary
                                    : Default_Set();
    const bool fresh = set.Peek_Color_Array(0) == nullptr;
    if (fresh || State.Prelit_Chunk == CHUNK_PRELIT_VERTEX_LIT) {
        set.Make_Color_Array_Unique(0);
        SharedColorArrayClass* colors = set.Get_Color_Array(0, true);
        For_Each_Color(Reader, colors->Get_Count(), [&](int32_t v, const uint8_t* rgba) {
            const uint32_t old = (*colors)[v];
            (*colors)[v] = fresh ? VertexColor::From_RGBA(rgba, rgba[3])
                                 : (old & 0x00FFFFFFu) | uint32_t(rgba[3]) << 24;
        });
    }
    set.Set_Diffuse_Source(pass, COLOR_SOURCE_COLOR1);
    return MeshDataClass::LOAD_OK;
}

int32_t MeshChunkLoaderClass::Read_Pass_Modulate_Colors() {
    const int pass = State.Pass;
    MeshMaterialSetClass& set = State.Modulate_Seen ? State.Secondary : Default_Set();
    State.Modulate_Seen = true;
    const bool fresh = set.Peek_Color_Array(0) == nullptr;
    set.Make_Color_Array_Unique(0);
    SharedColorArrayClass* colors = set.Get_Color_Array(0, true);
    For_Each_Color(Reader, colors->Get_Count(), [&](int32_t v, const uint8_t* rgba) {
        const uint32_t record = VertexColor::From_RGBA(rgba, 0xFF);
        (*colors)[v] = fresh ? record : VertexColor::Modulate_RGB((*colors)[v], record);
    });
    set.Set_Diffuse_Source(pass, COLOR_SOURCE_COLOR1);
    return MeshDataClass::LOAD_OK;
}

int32_t MeshChunkLoaderClass::Read_Texture_Ids() {
    const int pass = State.Pass;
    const int stage = State.Stage;
    MeshMaterialSetClass& set =
        Has_Texture(Default_Set(), pass, stage) ? State.Secondary : Default_Set();
    uint32_t id = 0;
    if (Reader.Get_Chunk_Length() == SINGLE_ID) {
        if (Read_Id(id) && id < State.Textures.size()) {
            set.Set_Single_Texture(State.Texture(id), pass, stage);
        }
        return MeshDataClass::LOAD_OK;
    }
    SharedTextureArrayClass* textures = nullptr; // made at the first id that names one
    EntryStore<TextureClass, decltype(State.Textures)> store(State.Textures);
    For_Each_Id(Reader, Model.Get_Polygon_Count(), [&](int32_t p, uint32_t polygon_id) {
        if (polygon_id != NO_TEXTURE && polygon_id < State.Textures.size()) {
            textures = textures != nullptr ? textures : set.Get_Texture_Array(pass, stage, true);
            if (p < textures->Get_Count()) {
                store.Store(*textures, p, polygon_id);
            }
        }
    });
    return MeshDataClass::LOAD_OK;
}

int32_t MeshChunkLoaderClass::Read_Texture_Coords() {
    const int pass = State.Pass;
    const int stage = State.Stage;
    MeshMaterialSetClass& set =
        Default_Set().Get_UV_Array_Index(pass, stage) != -1 ? State.Secondary : Default_Set();
    const int32_t count = static_cast<int32_t>(Reader.Get_Chunk_Length() / PAIR_SIZE);
    // One pair per vertex, else the array would be read past its end when drawn.
    SharedUVArrayClass* coords =
        count == Model.Get_Vertex_Count() && count != 0 ? Read_Coords(count) : nullptr;
    if (coords != nullptr) {
        set.Add_UV_Array(pass, stage, *coords);
        coords->Release_Ref();
    }
    return MeshDataClass::LOAD_OK;
}

int32_t MeshChunkLoaderClass::Skip_Face_Coord_Indices() {
    const uint64_t expected = uint64_t(FACE_COORD_RECORD) * uint64_t(Model.Get_Polygon_Count());
    return Reader.Get_Chunk_Length() == expected ? MeshDataClass::LOAD_OK
                                                 : MeshDataClass::LOAD_ERROR;
}
