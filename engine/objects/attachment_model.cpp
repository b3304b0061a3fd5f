/*
 * Reads and writes an attachment-model definition, a base model name plus a list of model and bone
 * name pairs, as a chunk with header, attachment list and info subchunks. Create_Render_Object
 * builds the base model through the asset manager, loading its file on demand, and hangs each
 * listed model on its named bone. Init_From_Object works the other way: it builds a fresh base
 * model and records every sub-object the live object carries that the base lacks at the same bone.
 * Records and AttachmentCount are kept as separate fields, the count being what is written to the
 * list head.
 */
#include "engine/objects/attachment_model.h"

#include "bytes/byte_order.h"
#include "engine/base/asset_lookup.h"
#include "engine/base/definition_loader.h"
#include "engine/base/model_chunk_io.h"
#include "engine/base/model_records.h"
#include "engine/objects/nested_create.h"
#include "engine/objects/render_object_base.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "win32/files/files.h"
#include "win32/runtime/crt.h"

#include <cstring>
#include <string>

namespace {

// The header's name field is 16 bytes, and at most 15 characters are written into it.
constexpr size_t SHORT_NAME_CHARS = 15;

// The sub-objects of the object on the bone, each with a reference the caller releases.
std::vector<RenderObjectClass*> Bone_Sub_Objects(const RenderObjectClass* object, int bone) {
    std::vector<RenderObjectClass*> list;
    // A null object yields an empty list. Each sub-object returned carries a reference, so every
    // list goes through Release_All.
    for (int i = 0; object != nullptr && i < object->Get_Bone_Sub_Object_Count(bone); ++i) {
        RenderObjectClass* sub = object->Get_Bone_Sub_Object(i, bone);
        if (sub != nullptr) {
            list.push_back(sub);
        }
    }
    return list;
}

void Release_All(const std::vector<RenderObjectClass*>& list) {
    for (RenderObjectClass* object : list) {
        object->Release_Ref();
    }
}

void Copy_Field(char (&field)[AttachmentModelDefClass::NAME_SIZE], const char* text) {
    // At most NAME_SIZE - 1 characters are written into the NAME_SIZE-byte field.
    ModelChunkIO::Put_Name(reinterpret_cast<uint8_t*>(field), sizeof field, text, sizeof field - 1);
}

} // namespace

AttachmentModelDefClass::AttachmentModelDefClass() {
    // The first 4 bytes of Info hold the class id. A new definition starts with 25 and clear
    // attribute bits.
    ByteOrder::Put_U32(Info, DEFAULT_CLASS_ID);
}

AttachmentModelDefClass::AttachmentModelDefClass(RenderObjectClass* object) {
    ByteOrder::Put_U32(Info, DEFAULT_CLASS_ID);
    Init_From_Object(object);
}

AttachmentModelDefClass& AttachmentModelDefClass::operator=(const AttachmentModelDefClass& other) {
    if (this != &other) {
        Name = other.Name;
        HasName = other.HasName;
        std::memcpy(BaseModelName, other.BaseModelName, sizeof BaseModelName);
        AttachmentCount = other.AttachmentCount;
        std::memcpy(Info, other.Info, sizeof Info);
        Version = other.Version;
        Records = other.Records;
    }
    return *this;
}

void AttachmentModelDefClass::Set_Name(const char* name) {
    // HasName separates "no name" from an empty name, so Get_Name returns null only when none was
    // set.
    HasName = name != nullptr;
    Name = name != nullptr ? name : "";
}

uint32_t AttachmentModelDefClass::Get_Class_Id() const {
    return ByteOrder::Get_U32(Info);
}

bool AttachmentModelDefClass::Aggregates_Follow_Lod() const {
    // Bit 0 of the second word of Info is the aggregates-follow-LOD flag. The other bits are
    // carried through unchanged.
    return (ByteOrder::Get_U32(Info + 4) & 1u) != 0;
}

// ---- Reading ----

int AttachmentModelDefClass::Load(ChunkReaderClass& reader) {
    while (reader.Enter_Chunk()) {
        int result = 0;
        // Unknown chunk ids are skipped. Each chunk entered is left before any early return,
        // keeping the reader's nesting balanced.
        switch (reader.Get_Chunk_Id()) {
        case HEADER_CHUNK:
            result = Read_Header(reader);
            break;
        case ATTACHMENTS_CHUNK:
            result = Read_Attachments(reader);
            break;
        case IGNORED_CHUNK: {
            uint8_t ignored[4];
            // This record is read into a scratch buffer and dropped, and its result doesn't count
            // as an error.
            ModelRecords::Read_Record(reader, ignored, sizeof ignored);
            break;
        }
        case INFO_CHUNK:
            result = Read_Info(reader);
            break;
        default:
            break;
        }
        reader.Leave_Chunk();
        if (result != 0) {
            return result;
        }
    }
    return 0;
}

int AttachmentModelDefClass::Read_Header(ChunkReaderClass& reader) {
    uint8_t header[HEADER_SIZE];
    if (!ModelRecords::Read_Record(reader, header, HEADER_SIZE)) {
        return 2;
    }
    Version = ByteOrder::Get_U32(header);
    char name[16];
    // The 20-byte header is a 4-byte version followed by a 16-byte name.
    ModelRecords::Copy_Name(name, sizeof name, header + 4, 16);
    Set_Name(name);
    return 0;
}

int AttachmentModelDefClass::Read_Attachments(ChunkReaderClass& reader) {
    std::memset(BaseModelName, 0, sizeof BaseModelName);
    AttachmentCount = 0;
    uint8_t head[LIST_HEAD_SIZE];
    if (!ModelRecords::Read_Record(reader, head, LIST_HEAD_SIZE)) {
        return 2;
    }
    // The 36-byte head is a 32-byte base name followed by a 4-byte count at offset 32.
    ModelRecords::Copy_Name(BaseModelName, sizeof BaseModelName, head, NAME_SIZE);
    AttachmentCount = ByteOrder::Get_U32(head + 32);
    // The reserve is capped by how many 64-byte records the chunk can still hold, so a large count
    // in the file doesn't reserve memory the data can't fill. Records are appended to any already
    // held.
    Records.reserve(Records.size() +
                    std::min(AttachmentCount, ModelChunkIO::Room_For(reader, RECORD_SIZE)));
    for (uint32_t i = 0; i < AttachmentCount; ++i) {
        // A short record ends the list with error 2, keeping the records read so far.
        if (Read_Attachment(reader) != 0) {
            return 2;
        }
    }
    return 0;
}

int AttachmentModelDefClass::Read_Attachment(ChunkReaderClass& reader) {
    uint8_t bytes[RECORD_SIZE];
    if (!ModelRecords::Read_Record(reader, bytes, RECORD_SIZE)) {
        return 2;
    }
    AttachmentRecord record;
    ModelRecords::Copy_Name(record.ModelName, NAME_SIZE, bytes, NAME_SIZE);
    // Each 64-byte record is the model name in bytes 0 to 31 and the bone name in bytes 32 to 63.
    ModelRecords::Copy_Name(record.BoneName, NAME_SIZE, bytes + NAME_SIZE, NAME_SIZE);
    Add_Attachment(record);
    return 0;
}

int AttachmentModelDefClass::Read_Info(ChunkReaderClass& reader) {
    // The old class id and flags are dropped even when the read fails.
    std::memset(Info, 0, sizeof Info);
    return ModelRecords::Read_Record(reader, Info, INFO_SIZE) ? 0 : 2;
}

// ---- Writing ----

int AttachmentModelDefClass::Save(ChunkWriterClass& writer) const {
    if (!writer.Start_Chunk(MODEL_CHUNK)) {
        return 3;
    }
    // A failed part stops the later parts from being written. The outer chunk is still finished,
    // so the writer's nesting stays closed.
    const bool ok =
        Write_Header(writer) == 0 && Write_Attachments(writer) == 0 && Write_Info(writer) == 0;
    return writer.Finish_Chunk() && ok ? 0 : 3;
}

int AttachmentModelDefClass::Write_Header(ChunkWriterClass& writer) const {
    uint8_t header[HEADER_SIZE];
    // The constant version is written, not the one read by Load.
    ByteOrder::Put_U32(header, VERSION);
    ModelChunkIO::Put_Name(header + 4, 16, Get_Name(), SHORT_NAME_CHARS);
    return ModelChunkIO::Write_Record_Chunk(writer, HEADER_CHUNK, header, HEADER_SIZE) ? 0 : 3;
}

int AttachmentModelDefClass::Write_Attachments(ChunkWriterClass& writer) const {
    if (!writer.Start_Chunk(ATTACHMENTS_CHUNK)) {
        return 3;
    }
    uint8_t head[LIST_HEAD_SIZE];
    std::memcpy(head, BaseModelName, NAME_SIZE);
    ByteOrder::Put_U32(head + NAME_SIZE, AttachmentCount);
    bool ok = writer.Write(head, LIST_HEAD_SIZE) == LIST_HEAD_SIZE;
    for (const AttachmentRecord& record : Records) {
        // After a failed write the remaining records are skipped, but the chunk is still finished.
        ok = ok && Write_Attachment(writer, record) == 0;
    }
    return writer.Finish_Chunk() && ok ? 0 : 3;
}

int AttachmentModelDefClass::Write_Attachment(ChunkWriterClass& writer,
                                              const AttachmentRecord& record) const {
    uint8_t bytes[RECORD_SIZE];
    std::memcpy(bytes, record.ModelName, NAME_SIZE);
    std::memcpy(bytes + NAME_SIZE, record.BoneName, NAME_SIZE);
    return writer.Write(bytes, RECORD_SIZE) == RECORD_SIZE ? 0 : 3;
}

int AttachmentModelDefClass::Write_Info(ChunkWriterClass& writer) const {
    return ModelChunkIO::Write_Record_Chunk(writer, INFO_CHUNK, Info, INFO_SIZE) ? 0 : 3;
}

// ---- Records ----

void AttachmentModelDefClass::Free_Attachments() {
    Records.clear();
}

void AttachmentModelDefClass::Add_Attachment(const AttachmentRecord& record) {
    Records.push_back(record);
}

// ---- Objects ----

bool AttachmentModelDefClass::Load_Model_File(const char* name) const {
    AssetLookupClass* assets = AssetLookupClass::Get();
    if (name == nullptr || assets == nullptr) {
        return false;
    }
    char directory[MAX_PATH];
    // A return of MAX_PATH or more is the buffer size the directory needs, so that case is treated
    // as a failure like 0.
    const DWORD length = GetCurrentDirectoryA(MAX_PATH, directory);
    if (length == 0 || length >= MAX_PATH) {
        return false;
    }
    std::string path(directory, length);
    // A separator is added only when the directory doesn't already end in one.
    if (path.back() != '\\' && path.back() != '/') {
        path += '\\';
    }
    path += name;
    path += ".ovm";
    // A missing file fails here before the asset manager is asked to load it.
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return false;
    }
    return assets->Load_3D_Assets(path.c_str());
}

RenderObjectClass* AttachmentModelDefClass::Create_Object(const char* name) const {
    RenderObjectClass* object = NestedCreationScope::Create_Sub_Object(name);
    // Only one retry: if loading the file doesn't make the name creatable, the result is null.
    if (object == nullptr && Load_Model_File(name)) {
        object = NestedCreationScope::Create_Sub_Object(name);
    }
    return object;
}

int AttachmentModelDefClass::Attach_Sub_Objects(RenderObjectClass* object) const {
    for (const AttachmentRecord& record : Records) {
        RenderObjectClass* model = Create_Object(record.ModelName);
        if (model != nullptr) {
            object->Add_Sub_Object_To_Named_Bone(model, record.BoneName);
            // The creation reference is released once the model has been handed to the object.
            model->Release_Ref();
        }
    }
    // This counts records, including models that couldn't be created.
    return int(Records.size());
}

RenderObjectClass* AttachmentModelDefClass::Create_Render_Object() const {
    // Without a base model nothing is built and no attachment is created.
    RenderObjectClass* object = Create_Object(BaseModelName);
    if (object == nullptr) {
        return nullptr;
    }
    Attach_Sub_Objects(object);
    object->Set_Name(Get_Name());
    object->Set_Base_Model_Name(BaseModelName);
    object->Set_Aggregates_Follow_Lod(Aggregates_Follow_Lod());
    return object;
}

RenderObjectClass* AttachmentModelDefClass::Find_Attached_Object(RenderObjectClass* root,
                                                                 const char (*name_path)[NAME_SIZE],
                                                                 const char (*bone_path)[NAME_SIZE],
                                                                 int path_length) const {
    if (root == nullptr) {
        return nullptr;
    }
    // The extra reference on root is what the first step's release gives back, so the caller's own
    // reference on root stays intact.
    root->Add_Ref();
    RenderObjectClass* current = root;
    // Entry 0 names the root itself and is skipped. The walk stops at the path length, at an empty
    // name or when a step finds nothing. For example, a length of 3 follows entry 1 from root and
    // then entry 2 from that result.
    for (int k = 1; k < path_length && current != nullptr && name_path[k][0] != '\0'; ++k) {
        char name[NAME_SIZE];
        char bone[NAME_SIZE];
        ModelRecords::Copy_Name(name, sizeof name, name_path[k], NAME_SIZE);
        ModelRecords::Copy_Name(bone, sizeof bone, bone_path[k], NAME_SIZE);
        RenderObjectClass* next = nullptr;
        if (bone[0] != '\0') {
            const std::vector<RenderObjectClass*> list =
                Bone_Sub_Objects(current, current->Get_Bone_Index(bone));
            for (RenderObjectClass* candidate : list) {
                // The first case-insensitive name match on that bone wins and gets its own
                // reference before the list's references are released.
                if (next == nullptr && crt::Stricmp(candidate->Get_Name(), name) == 0) {
                    next = candidate;
                    next->Add_Ref();
                }
            }
            Release_All(list);
        } else {
            next = current->Find_Sub_Object(name);
        }
        // Each step hands the reference over, so the returned object carries exactly one reference
        // for the caller.
        current->Release_Ref();
        current = next;
    }
    return current;
}

bool AttachmentModelDefClass::Has_Named_Object(
    const char* name, const std::vector<RenderObjectClass*>& objects) const {
    for (const RenderObjectClass* object : objects) {
        const char* other = object->Get_Name();
        // The match is case-insensitive, and a null name on either side never matches.
        if (name != nullptr && other != nullptr && crt::Stricmp(name, other) == 0) {
            return true;
        }
    }
    return false;
}

int AttachmentModelDefClass::Collect_Attachments(RenderObjectClass* base,
                                                 RenderObjectClass* object) {
    const int bones = object->Get_Bone_Count();
    // Base and object are compared bone index by bone index, using the object's bone count and
    // bone names.
    for (int bone = 0; bone < bones; ++bone) {
        const std::vector<RenderObjectClass*> base_list = Bone_Sub_Objects(base, bone);
        const std::vector<RenderObjectClass*> object_list = Bone_Sub_Objects(object, bone);
        const char* bone_name = object->Get_Bone_Name(bone);
        for (const RenderObjectClass* carried : object_list) {
            // A carried model already present by name on the base's bone is part of the base model
            // and isn't recorded.
            if (Has_Named_Object(carried->Get_Name(), base_list)) {
                continue;
            }
            AttachmentRecord record;
            Copy_Field(record.ModelName, carried->Get_Name());
            Copy_Field(record.BoneName, bone_name);
            Add_Attachment(record);
            // The count is kept in step with the records appended here.
            ++AttachmentCount;
            RenderObjectClass* fresh = NestedCreationScope::Create_Sub_Object(carried->Get_Name());
            if (fresh != nullptr && base != nullptr) {
                // The fresh copy is hung on the base so the base matches what has been recorded.
                // With a null base the base lists are empty and every carried model is recorded.
                base->Add_Sub_Object_To_Named_Bone(fresh, bone_name);
            }
            if (fresh != nullptr) {
                fresh->Release_Ref();
            }
        }
        Release_All(base_list);
        Release_All(object_list);
    }
    return bones;
}

void AttachmentModelDefClass::Init_From_Object(RenderObjectClass* object) {
    Free_Attachments();
    if (object == nullptr) {
        return;
    }
    const char* base_name = object->Get_Base_Model_Name() != nullptr ? object->Get_Base_Model_Name()
                                                                     : object->Get_Name();
    Copy_Field(BaseModelName, base_name);
    AttachmentCount = 0;
    ByteOrder::Put_U32(Info, uint32_t(object->Get_Class_Id()));
    // Only bit 0 is replaced. The other attribute bits already in Info are kept.
    const uint32_t attributes = ByteOrder::Get_U32(Info + 4) & ~1u;
    ByteOrder::Put_U32(
        Info + 4,
        attributes |
            ((object->Get_Flags() & RenderObjectClass::AGGREGATES_FOLLOW_LOD) != 0 ? 1u : 0u));
    Set_Name(object->Get_Name());
    // The base is created fresh from the asset manager, so anything added to the live object shows
    // up as a difference.
    RenderObjectClass* base = Create_Object(BaseModelName);
    Collect_Attachments(base, object);
    if (base != nullptr) {
        base->Release_Ref();
    }
}

AssetPrototypeClass* Load_Attachment_Prototype(ChunkReaderClass& reader) {
    return Load_Definition_Prototype<AttachmentModelDefClass, AttachmentPrototypeClass>(reader);
}

RenderObjectClass* AttachmentPrototypeClass::Create() {
    // The scope is held for the whole creation. When it reports creation isn't allowed, the result
    // is null and the definition is not used.
    NestedCreationScope scope(Get_Name());
    return scope.Allowed() ? Definition->Create_Render_Object() : nullptr;
}
