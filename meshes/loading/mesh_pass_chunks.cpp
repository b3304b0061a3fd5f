// The material pass chunk and its readers. Each writes into the model's default set unless that
// set already holds that kind of data for the pass (and stage); then into the secondary set,
// which becomes the model's alternate set.

#include "bytes/byte_order.h"
#include "foundation/chunks/chunk_content.h"
#include "foundation/containers/small_vector.h"
#include "meshes/loading/mesh_chunk_loader.h"
#include "meshes/loading/mesh_load_state.h"
#include "meshes/model/mesh_data.h"
#include "meshes/model/vertex_color.h"

#include <algorithm>

namespace {

constexpr uint32_t SINGLE_ID = 4;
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

// Hands take(first, ids, n) the up to count u32 ids the chunk holds a span at a time: n ids of 4
// bytes from ids on, the first of them for element first.
template <typename Take> void For_Id_Spans(ChunkContentClass& chunk, int32_t count, Take take) {
    chunk.Read_Spans(4, count > 0 ? static_cast<uint32_t>(count) : 0,
                     [&take](const uint8_t* ids, uint32_t first, uint32_t n) {
                         take(static_cast<int32_t>(first), ids, static_cast<int32_t>(n));
                         return n;
                     });
}

// The index of the first of the n ids that is below limit, or n.
int32_t First_Below(const uint8_t* ids, int32_t n, uint64_t limit) {
    int32_t i = 0;
    while (i < n && ByteOrder::Get_U32(ids + 4 * i) >= limit) {
        ++i;
    }
    return i;
}

// Stores entries of a load list into a per-element array and adds each entry's references in
// one step when it goes, rather than one atomic step per element. The references owed are counted
// in four lanes (element i in lane i % 4), so that a count does not wait for the one before it
// when ids repeat.
template <typename T, typename Entries> class EntryStore {
public:
    explicit EntryStore(const Entries& list) : List(list), Listed(list.size()) {
        if (LANES * Listed > SMALL) {
            Large.assign(LANES * Listed, 0);
            Owed = Large.data();
        }
    }
    EntryStore(const EntryStore&) = delete;
    EntryStore& operator=(const EntryStore&) = delete;
    ~EntryStore() {
        for (size_t id = 0; id < Listed; ++id) {
            int32_t owed = 0;
            for (size_t lane = 0; lane < LANES; ++lane) {
                owed += Owed[lane * Listed + id];
            }
            if (owed != 0 && List[id] != nullptr) {
                List[id]->Add_Refs(owed);
            }
        }
    }

    // Reads the up to count u32 ids of the chunk into the array make() answers, made at the first
    // id that names an entry (ids at or past the list's end are passed over). A fresh array comes
    // with its entries unset: every one is set here, null where no id names an entry.
    template <typename Make>
    void Read_Ids(ChunkContentClass& chunk, int32_t count, bool fresh, Make make) {
        SharedObjectArrayClass<T>* array = nullptr;
        int32_t unset_from = 0; // of a fresh array
        For_Id_Spans(chunk, count, [&](int32_t first, const uint8_t* ids, int32_t n) {
            const int32_t skip = array != nullptr ? 0 : First_Below(ids, n, Listed);
            if (skip == n) {
                return;
            }
            array = array != nullptr ? array : make();
            if (!fresh) {
                Store<false>(*array, first + skip, ids + 4 * skip, n - skip);
                return;
            }
            array->Clear_Unset(unset_from, std::min(first + skip, array->Get_Count()));
            Store<true>(*array, first + skip, ids + 4 * skip, n - skip);
            unset_from = std::min(first + n, array->Get_Count());
        });
        if (array != nullptr && fresh) {
            array->Clear_Unset(unset_from, array->Get_Count());
        }
    }

private:
    // Stores the entries the ids[0, n) name at array indices first on, as far as the array
    // reaches; into UNSET entries, null where an id names none.
    template <bool UNSET>
    void Store(SharedObjectArrayClass<T>& array, int32_t first, const uint8_t* ids, int32_t n) {
        const uint32_t listed = static_cast<uint32_t>(Listed);
        T* const* entries = List.data();
        const auto store = [&](int32_t i, int32_t* owed) {
            const uint32_t id = ByteOrder::Get_U32(ids + 4 * i);
            if (id < listed) {
                if constexpr (UNSET) {
                    array.Set_Unset(first + i, entries[id]);
                } else {
                    array.Set_Adopted(first + i, entries[id]);
                }
                ++owed[id];
            } else if constexpr (UNSET) {
                array.Set_Unset(first + i, nullptr);
            }
        };
        int32_t* const owed = Owed;
        const int32_t end = std::min(n, array.Get_Count() - first);
        int32_t i = 0;
        static_assert(LANES == 4);
        for (; i + 4 <= end; i += 4) {
            store(i, owed);
            store(i + 1, owed + listed);
            store(i + 2, owed + 2 * listed);
            store(i + 3, owed + 3 * listed);
        }
        for (; i < end; ++i) {
            store(i, owed);
        }
    }

    static constexpr size_t LANES = 4;
    static constexpr size_t SMALL = LANES * 16;

    const Entries& List;
    const size_t Listed;
    int32_t Small[SMALL] = {};
    std::vector<int32_t> Large;
    int32_t* Owed = Small;
};

// Every sub-chunk of a pass or a stage is read in place where the pass lies in memory.
bool Every_Id(uint32_t) {
    return true;
}

// Whether a word blends without alpha test.
bool Sorts(ShaderBitsClass word) {
    return word.Get_Dst_Blend_Func() != 0 && word.Get_Alpha_Test() == 0;
}

// Hands take(first, records, n) the colour records the chunk holds for the count entries a span
// at a time: n records of red, green, blue and alpha bytes from records on.
template <typename Take> void For_Color_Spans(ChunkContentClass& chunk, int32_t count, Take take) {
    chunk.Read_Spans(COLOR_SIZE, count > 0 ? static_cast<uint32_t>(count) : 0,
                     [&take](const uint8_t* records, uint32_t first, uint32_t n) {
                         take(static_cast<int32_t>(first), records, static_cast<int32_t>(n));
                         return n;
                     });
}

} // namespace

int32_t MeshChunkLoaderClass::Read_Material_Pass(const ChunkContentClass& chunk) {
    if (!MeshMaterialSetClass::Is_Valid(State.Pass)) {
        // A fifth pass has no place in the sets.
        return MeshDataClass::LOAD_OK;
    }
    State.Stage = 0;
    const int32_t result = Read_Sub_Chunks(chunk, Every_Id, [this](ChunkContentClass& sub) {
        switch (sub.Get_Chunk_Id()) {
        case CHUNK_VERTEX_MATERIAL_IDS:
            return Read_Vertex_Material_Ids(sub);
        case CHUNK_SHADER_IDS:
            return Read_Shader_Ids(sub);
        case CHUNK_DIFFUSE_COLORS:
            return Read_Pass_Diffuse_Colors(sub);
        case CHUNK_MODULATE_COLORS:
            return Read_Pass_Modulate_Colors(sub);
        case CHUNK_TEXTURE_STAGE:
            return Read_Texture_Stage(sub);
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

int32_t MeshChunkLoaderClass::Read_Texture_Stage(const ChunkContentClass& chunk) {
    if (State.Stage >= MeshMaterialSetClass::MAX_STAGES) {
        return MeshDataClass::LOAD_OK;
    }
    const int32_t result = Read_Sub_Chunks(chunk, Every_Id, [this](ChunkContentClass& sub) {
        switch (sub.Get_Chunk_Id()) {
        case CHUNK_TEXCOORDS:
        case CHUNK_STAGE_TEXCOORDS:
            return Read_Texture_Coords(sub);
        case CHUNK_TEXTURE_IDS:
            return Read_Texture_Ids(sub);
        case CHUNK_FACE_COORD_INDICES:
            return Skip_Face_Coord_Indices(sub);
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

int32_t MeshChunkLoaderClass::Read_Vertex_Material_Ids(ChunkContentClass& chunk) {
    const int pass = State.Pass;
    MeshMaterialSetClass& set =
        Has_Material(Default_Set(), pass) ? State.Secondary() : Default_Set();
    uint32_t id = 0;
    if (chunk.Get_Chunk_Length() == SINGLE_ID) {
        if (Read_Id(chunk, id) && id < State.Materials.size()) {
            set.Set_Single_Material(State.Material(id), pass);
        }
        return MeshDataClass::LOAD_OK;
    }
    EntryStore<LightingMaterialClass, decltype(State.Materials)> store(State.Materials);
    const bool fresh = !set.Has_Material_Array(pass);
    store.Read_Ids(chunk, Model.Get_Vertex_Count(), fresh, [&set, pass, fresh] {
        return fresh ? set.Create_Unset_Material_Array(pass) : set.Get_Material_Array(pass);
    });
    return MeshDataClass::LOAD_OK;
}

int32_t MeshChunkLoaderClass::Read_Shader_Ids(ChunkContentClass& chunk) {
    const int pass = State.Pass;
    MeshMaterialSetClass& set = Has_Shader(Default_Set(), pass) ? State.Secondary() : Default_Set();
    // A blending word without alpha test in the first pass makes a mesh of sort level 0 sorted.
    const bool may_sort = pass == 0 && Model.Get_Sort_Level() == 0;
    bool sorts = false;
    uint32_t id = 0;
    if (chunk.Get_Chunk_Length() == SINGLE_ID) {
        if (Read_Id(chunk, id) && State.Has_Shader(id)) {
            const ShaderBitsClass word(State.Shaders[id]);
            set.Set_Single_Shader(word, pass);
            sorts = Sorts(word);
        }
    } else {
        SharedShaderArrayClass* words = nullptr; // made at the first id that names one
        // A fresh array comes unset: every word is written, 0 where no id names one.
        const bool fresh = !set.Has_Shader_Array(pass);
        int32_t unset_from = 0;
        const uint32_t listed_count = static_cast<uint32_t>(State.Shaders.size());
        // Each listed word and whether it sorts, looked up per polygon; one more entry past the
        // list's end (word 0, not sorting) answers for every id that names none.
        SmallVectorClass<uint32_t, MeshLoadStateClass::SHORT_LIST + 1> listed;
        SmallVectorClass<uint8_t, MeshLoadStateClass::SHORT_LIST + 1> sorting;
        listed.reserve(listed_count + 1);
        sorting.reserve(listed_count + 1);
        for (uint32_t w = 0; w < listed_count; ++w) {
            listed.push_back(State.Shaders[w]);
            sorting.push_back(Sorts(ShaderBitsClass(State.Shaders[w])) ? 1 : 0);
        }
        listed.push_back(0);
        sorting.push_back(0);
        For_Id_Spans(
            chunk, Model.Get_Polygon_Count(), [&](int32_t first, const uint8_t* ids, int32_t n) {
                int32_t i = words != nullptr ? 0 : First_Below(ids, n, listed_count);
                if (i == n) {
                    return;
                }
                if (words == nullptr) {
                    words =
                        fresh ? set.Create_Unset_Shader_Array(pass) : set.Get_Shader_Array(pass);
                }
                uint32_t* out = words->Get_Array() + first;
                // The ids [i, stored) have a word in the array.
                const int32_t stored = std::clamp(words->Get_Count() - first, i, n);
                if (fresh) {
                    const int32_t from = std::min(first + i, words->Get_Count());
                    std::fill(words->Get_Array() + unset_from, words->Get_Array() + from, 0u);
                    unset_from = std::min(first + n, words->Get_Count());
                }
                const uint32_t* words_of = listed.data();
                const uint8_t* sorts_of = sorting.data();
                const auto entry = [ids, listed_count](int32_t k) {
                    return std::min(ByteOrder::Get_U32(ids + 4 * k), listed_count);
                };
                uint8_t any_sorts = 0;
                if (fresh) {
                    for (; i < stored; ++i) {
                        const uint32_t e = entry(i);
                        out[i] = words_of[e];
                        any_sorts |= sorts_of[e];
                    }
                } else {
                    for (; i < stored; ++i) {
                        const uint32_t e = entry(i);
                        if (e < listed_count) {
                            out[i] = words_of[e];
                        }
                        any_sorts |= sorts_of[e];
                    }
                }
                for (; i < n; ++i) {
                    any_sorts |= sorts_of[entry(i)];
                }
                sorts |= any_sorts != 0;
            });
        if (words != nullptr && fresh) {
            std::fill(words->Get_Array() + unset_from, words->Get_Array() + words->Get_Count(), 0u);
        }
    }
    if (may_sort && sorts) {
        Model.Set_Flags(MeshShapeClass::SORTED, true);
    }
    return MeshDataClass::LOAD_OK;
}

int32_t MeshChunkLoaderClass::Read_Pass_Diffuse_Colors(ChunkContentClass& chunk) {
    const int pass = State.Pass;
    MeshMaterialSetClass& set = Default_Set().Get_Diffuse_Source(pass) != COLOR_SOURCE_MATERIAL
                                    ? State.Secondary()
                                    : Default_Set();
    const bool fresh = set.Peek_Color_Array(0) == nullptr;
    if (fresh || State.Prelit_Chunk == CHUNK_PRELIT_VERTEX_LIT) {
        set.Make_Color_Array_Unique(0);
        SharedColorArrayClass* colors = set.Get_Color_Array(0, true);
        uint32_t* out = colors->Get_Array();
        For_Color_Spans(chunk, colors->Get_Count(),
                        [out, fresh](int32_t first, const uint8_t* records, int32_t n) {
                            uint32_t* c = out + first;
                            if (fresh) {
                                VertexColor::From_RGBA_Records(c, records, n);
                            } else {
                                for (int32_t v = 0; v < n; ++v) {
                                    c[v] = (c[v] & 0x00FFFFFFu) | uint32_t(records[4 * v + 3])
                                                                      << 24;
                                }
                            }
                        });
    }
    set.Set_Diffuse_Source(pass, COLOR_SOURCE_COLOR1);
    return MeshDataClass::LOAD_OK;
}

int32_t MeshChunkLoaderClass::Read_Pass_Modulate_Colors(ChunkContentClass& chunk) {
    const int pass = State.Pass;
    MeshMaterialSetClass& set = State.Modulate_Seen ? State.Secondary() : Default_Set();
    State.Modulate_Seen = true;
    const bool fresh = set.Peek_Color_Array(0) == nullptr;
    set.Make_Color_Array_Unique(0);
    SharedColorArrayClass* colors = set.Get_Color_Array(0, true);
    uint32_t* out = colors->Get_Array();
    For_Color_Spans(
        chunk, colors->Get_Count(), [out, fresh](int32_t first, const uint8_t* records, int32_t n) {
            uint32_t* c = out + first;
            for (int32_t v = 0; v < n; ++v) {
                const uint32_t record = VertexColor::From_RGBA(records + 4 * v) | 0xFF000000u;
                c[v] = fresh ? record : VertexColor::Modulate_RGB(c[v], record);
            }
        });
    set.Set_Diffuse_Source(pass, COLOR_SOURCE_COLOR1);
    return MeshDataClass::LOAD_OK;
}

int32_t MeshChunkLoaderClass::Read_Texture_Ids(ChunkContentClass& chunk) {
    const int pass = State.Pass;
    const int stage = State.Stage;
    MeshMaterialSetClass& set =
        Has_Texture(Default_Set(), pass, stage) ? State.Secondary() : Default_Set();
    uint32_t id = 0;
    if (chunk.Get_Chunk_Length() == SINGLE_ID) {
        if (Read_Id(chunk, id) && id < State.Textures.size()) {
            set.Set_Single_Texture(State.Texture(id), pass, stage);
        }
        return MeshDataClass::LOAD_OK;
    }
    // No list comes near 2^32 entries: the id for none (0xFFFFFFFF) is past its end.
    EntryStore<TextureClass, decltype(State.Textures)> store(State.Textures);
    const bool fresh = !set.Has_Texture_Array(pass, stage);
    store.Read_Ids(chunk, Model.Get_Polygon_Count(), fresh, [&set, pass, stage, fresh] {
        return fresh ? set.Create_Unset_Texture_Array(pass, stage)
                     : set.Get_Texture_Array(pass, stage);
    });
    return MeshDataClass::LOAD_OK;
}

int32_t MeshChunkLoaderClass::Read_Texture_Coords(ChunkContentClass& chunk) {
    const int pass = State.Pass;
    const int stage = State.Stage;
    MeshMaterialSetClass& set =
        Default_Set().Get_UV_Array_Index(pass, stage) != -1 ? State.Secondary() : Default_Set();
    const int32_t count = static_cast<int32_t>(chunk.Get_Chunk_Length() / PAIR_SIZE);
    // One pair per vertex, else the array would be read past its end when drawn.
    SharedUVArrayClass* coords =
        count == Model.Get_Vertex_Count() && count != 0 ? Read_Coords(chunk, count) : nullptr;
    if (coords != nullptr) {
        set.Take_UV_Array(pass, stage, coords);
    }
    return MeshDataClass::LOAD_OK;
}

int32_t MeshChunkLoaderClass::Skip_Face_Coord_Indices(const ChunkContentClass& chunk) {
    const uint64_t expected = uint64_t(FACE_COORD_RECORD) * uint64_t(Model.Get_Polygon_Count());
    return chunk.Get_Chunk_Length() == expected ? MeshDataClass::LOAD_OK
                                                : MeshDataClass::LOAD_ERROR;
}
