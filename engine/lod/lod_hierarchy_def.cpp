/*
 * Reads and writes the hierarchical level-of-detail definition and builds objects from it. Load
 * empties the definition and reads the header's level count and names. It then reads one level
 * chunk per counted level, each a level header (model count and a finite max screen size) followed
 * by bone-and-name records. Aggregate and proxy chunks may follow in any order, and other chunks
 * are skipped. Save writes the header, the levels and, when it has models, the aggregate level
 * through the same Save_Level. Init_From_Object rebuilds the data from a live object, and the
 * prototype creates objects inside a nested creation scope.
 */
#include "engine/lod/lod_hierarchy_def.h"

#include "bytes/byte_order.h"
#include "engine/base/definition_loader.h"
#include "engine/base/model_chunk_io.h"
#include "engine/base/model_records.h"
#include "engine/hierarchy/htree.h"
#include "engine/lod/lod_hierarchy_obj.h"
#include "engine/objects/nested_create.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "foundation/files/finite_numbers.h"

#include <new>

namespace {

// Names are written with at most 15 characters into 16-byte fields, and at most 31 into 32-byte
// fields.
constexpr size_t SHORT_NAME_CHARS = 15;
constexpr size_t LONG_NAME_CHARS = 31;

// The level header and then as many model records as it announces and the chunk holds.
template <typename Add>
void Read_Records(ChunkReaderClass& reader, uint32_t size, Add&& add, float* max_screen_size) {
    // Level header layout: model count as u32 at 0, max screen size as float at 4.
    uint8_t header[LodHierarchyDefClass::LEVEL_HEADER_SIZE];
    if (!ModelChunkIO::Read_Chunk_Record(reader, LodHierarchyDefClass::LEVEL_HEADER_CHUNK, header,
                                         sizeof header)) {
        return;
    }
    float size_limit = 0.0f;
    // A screen size that Get_Floats rejects ends the read before any model is added, and
    // max_screen_size keeps its old value (FLT_MAX for a fresh level).
    if (!FiniteNumbers::Get_Floats(header + 4, &size_limit, 1)) {
        return;
    }
    const uint32_t count = ByteOrder::Get_U32(header);
    if (max_screen_size != nullptr) {
        *max_screen_size = size_limit;
    }
    // The count is not bounded up front; the loop ends at the first record the chunk lacks and
    // keeps the models read so far.
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t record[LodHierarchyDefClass::SUB_OBJECT_SIZE];
        if (!ModelChunkIO::Read_Chunk_Record(reader, LodHierarchyDefClass::SUB_OBJECT_CHUNK, record,
                                             sizeof record)) {
            return;
        }
        char name[33];
        // Each record holds a u32 bone at 0 and a 32-byte name at 4. The size argument caps the
        // copy into name: 32 for level models, 33 for proxies.
        ModelRecords::Copy_Name(name, size, record + 4, 32);
        add(int(ByteOrder::Get_U32(record)), name);
    }
}

} // namespace

// Aggregates return to the default screen size FLT_MAX, and the definition's reference to the
// proxy list is dropped.
void LodHierarchyDefClass::Free() {
    ModelName.clear();
    TreeName.clear();
    Levels.clear();
    Aggregates = LevelStruct();
    if (Proxies != nullptr) {
        Proxies->Release_Ref();
        Proxies = nullptr;
    }
}

// Bones are stored as read; Create_Level_Model later maps bones the tree lacks to the root.
void LodHierarchyDefClass::Read_Level(ChunkReaderClass& reader, LevelStruct& level) {
    Read_Records(
        reader, LONG_NAME_CHARS + 1,
        [&level](int bone, const char* name) {
            level.Models.push_back(ModelStruct{name, bone});
        },
        &level.MaxScreenSize);
}

void LodHierarchyDefClass::Read_Proxies(ChunkReaderClass& reader) {
    // When the list cannot be allocated, the chunk is skipped and any earlier proxies stay.
    ProxyListClass* list = new (std::nothrow) ProxyListClass;
    if (list == nullptr) {
        return;
    }
    Read_Records(
        reader, sizeof(LodProxyRecord::Name),
        [list](int bone, const char* name) {
            LodProxyRecord proxy;
            proxy.Bone = bone;
            ModelRecords::Copy_Name(proxy.Name, sizeof proxy.Name, name, sizeof proxy.Name);
            list->Proxies.push_back(proxy);
        },
        nullptr);
    // A later proxies chunk replaces an earlier one; the old list is released, not merged.
    if (Proxies != nullptr) {
        Proxies->Release_Ref();
    }
    Proxies = list;
}

int LodHierarchyDefClass::Load(ChunkReaderClass& reader) {
    Free();
    // Every level needs a chunk header and its level header.
    const uint32_t level_room = ModelChunkIO::Room_For(reader, 8 + 8 + LEVEL_HEADER_SIZE);
    uint8_t header[HEADER_SIZE];
    if (!ModelChunkIO::Read_Chunk_Record(reader, HEADER_CHUNK, header, HEADER_SIZE)) {
        return 2;
    }
    // Header layout: version at 0 (not checked here), level count at 4, then model name at 8 and
    // tree name at 24, 16 bytes each.
    const uint32_t level_count = ByteOrder::Get_U32(header + 4);
    if (level_count > level_room) {
        return 2;
    }
    char name[16];
    ModelRecords::Copy_Name(name, sizeof name, header + 8, 16);
    ModelName = name;
    ModelRecords::Copy_Name(name, sizeof name, header + 24, 16);
    TreeName = name;
    Levels.resize(level_count);

    // Each counted level must be the next chunk and carry id 0x702. Otherwise Load returns 2 and
    // keeps the levels read so far.
    for (LevelStruct& level : Levels) {
        if (!reader.Enter_Chunk()) {
            return 2;
        }
        if (reader.Get_Chunk_Id() != LEVEL_CHUNK) {
            reader.Leave_Chunk();
            return 2;
        }
        Read_Level(reader, level);
        reader.Leave_Chunk();
    }
    // Optional trailing chunks: a later aggregates chunk replaces an earlier one, and chunks with
    // other ids are left unread.
    while (reader.Enter_Chunk()) {
        if (reader.Get_Chunk_Id() == AGGREGATES_CHUNK) {
            Aggregates = LevelStruct();
            Read_Level(reader, Aggregates);
        } else if (reader.Get_Chunk_Id() == PROXIES_CHUNK) {
            Read_Proxies(reader);
        }
        reader.Leave_Chunk();
    }
    // Short or missing records inside a level are not an error; the level just has fewer models.
    return 0;
}

int LodHierarchyDefClass::Save_Header(ChunkWriterClass& writer) const {
    uint8_t header[HEADER_SIZE];
    ByteOrder::Put_U32(header, VERSION);
    ByteOrder::Put_U32(header + 4, uint32_t(Levels.size()));
    // At most 15 characters of each name are written, so a longer name comes back shortened after
    // a save and load.
    ModelChunkIO::Put_Name(header + 8, 16, ModelName.c_str(), SHORT_NAME_CHARS);
    ModelChunkIO::Put_Name(header + 24, 16, TreeName.c_str(), SHORT_NAME_CHARS);
    return ModelChunkIO::Write_Record_Chunk(writer, HEADER_CHUNK, header, HEADER_SIZE) ? 0 : 3;
}

int LodHierarchyDefClass::Save_Level(ChunkWriterClass& writer, uint32_t id,
                                     const LevelStruct& level) {
    if (!writer.Start_Chunk(id)) {
        return 3;
    }
    uint8_t header[LEVEL_HEADER_SIZE];
    ByteOrder::Put_U32(header, uint32_t(level.Models.size()));
    ByteOrder::Put_Float(header + 4, level.MaxScreenSize);
    // After the first failed write no more records are written, but Finish_Chunk still runs to
    // close the chunk. Either failure gives 3.
    bool ok = ModelChunkIO::Write_Record_Chunk(writer, LEVEL_HEADER_CHUNK, header, sizeof header);
    for (const ModelStruct& model : level.Models) {
        if (!ok) {
            break;
        }
        uint8_t record[SUB_OBJECT_SIZE];
        ByteOrder::Put_U32(record, uint32_t(model.Bone));
        ModelChunkIO::Put_Name(record + 4, 32, model.Name.c_str(), LONG_NAME_CHARS);
        ok = ModelChunkIO::Write_Record_Chunk(writer, SUB_OBJECT_CHUNK, record, sizeof record);
    }
    return writer.Finish_Chunk() && ok ? 0 : 3;
}

int LodHierarchyDefClass::Save_Levels(ChunkWriterClass& writer) const {
    for (const LevelStruct& level : Levels) {
        if (Save_Level(writer, LEVEL_CHUNK, level) != 0) {
            return 3;
        }
    }
    return 0;
}

int LodHierarchyDefClass::Save_Aggregates(ChunkWriterClass& writer) const {
    // An empty aggregate level writes nothing, so a later Load leaves Aggregates at its default.
    return Aggregates.Models.empty() ? 0 : Save_Level(writer, AGGREGATES_CHUNK, Aggregates);
}

int LodHierarchyDefClass::Save(ChunkWriterClass& writer) const {
    if (!writer.Start_Chunk(MODEL_CHUNK)) {
        return 3;
    }
    // The && chain stops at the first failing part, while Finish_Chunk runs either way.
    const bool ok =
        Save_Header(writer) == 0 && Save_Levels(writer) == 0 && Save_Aggregates(writer) == 0;
    return writer.Finish_Chunk() && ok ? 0 : 3;
}

// Free drops any proxy list and none is taken from the object, so the result has no proxies; the
// aggregates keep screen size FLT_MAX.
void LodHierarchyDefClass::Init_From_Object(const LodHierarchyObjClass& object) {
    Free();
    ModelName = object.Get_Name();
    const HTree* tree = object.Peek_HTree();
    // An object without a tree gives an empty tree name.
    TreeName = tree != nullptr ? tree->Get_Name() : "";
    Levels.resize(size_t(object.Get_Level_Count()));
    for (int i = 0; i < object.Get_Level_Count(); ++i) {
        LevelStruct& level = Levels[size_t(i)];
        level.MaxScreenSize = object.Get_Max_Screen_Size(i);
        for (int m = 0; m < object.Get_Level_Model_Count(i); ++m) {
            const RenderObjectClass* model = object.Peek_Level_Model(i, m);
            level.Models.push_back(
                ModelStruct{model->Get_Name(), object.Get_Level_Model_Bone(i, m)});
        }
    }
    for (int a = 0; a < object.Get_Aggregate_Count(); ++a) {
        Aggregates.Models.push_back(
            ModelStruct{object.Peek_Aggregate(a)->Get_Name(), object.Get_Aggregate_Bone(a)});
    }
}

RenderObjectClass* LodHierarchyPrototypeClass::Create() {
    // When the scope reports that creating this name is not allowed, the result is null; a failed
    // allocation also gives null.
    NestedCreationScope scope(Get_Name());
    if (!scope.Allowed()) {
        return nullptr;
    }
    return new (std::nothrow) LodHierarchyObjClass(*Definition);
}

AssetPrototypeClass* Load_HLod_Prototype(ChunkReaderClass& reader) {
    return Load_Definition_Prototype<LodHierarchyDefClass, LodHierarchyPrototypeClass>(reader);
}
