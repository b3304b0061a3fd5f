#pragma once
// Attachment models (model chunk 0x600): a base model plus further models hung on its named
// bones. A definition is read from its chunk, or built from a live object by recording what it
// carries beyond its base model, and can be saved back.

#include "engine/base/asset_prototype.h"

#include <cstdint>
#include <string>
#include <vector>

class ChunkReaderClass;
class ChunkWriterClass;

class AttachmentModelDefClass {
public:
    static constexpr uint32_t MODEL_CHUNK = 0x600;
    static constexpr uint32_t HEADER_CHUNK = 0x601;
    static constexpr uint32_t ATTACHMENTS_CHUNK = 0x602;
    static constexpr uint32_t IGNORED_CHUNK = 0x603;
    static constexpr uint32_t INFO_CHUNK = 0x604;
    static constexpr uint32_t HEADER_SIZE = 20;
    static constexpr uint32_t LIST_HEAD_SIZE = 36;
    static constexpr uint32_t RECORD_SIZE = 64;
    static constexpr uint32_t INFO_SIZE = 20;
    static constexpr uint32_t VERSION = 0x10003;
    static constexpr uint32_t DEFAULT_CLASS_ID = 25;
    static constexpr int NAME_SIZE = 32;

    struct AttachmentRecord {
        char ModelName[NAME_SIZE] = {};
        char BoneName[NAME_SIZE] = {};
    };

    AttachmentModelDefClass();
    AttachmentModelDefClass(const AttachmentModelDefClass& other) { *this = other; }
    // What the object carries beyond its base model.
    explicit AttachmentModelDefClass(RenderObjectClass* object);
    AttachmentModelDefClass& operator=(const AttachmentModelDefClass& other);
    virtual ~AttachmentModelDefClass() = default;

    // Reads chunk 0x600 (the reader inside it); 0, or the first error (2).
    virtual int Load(ChunkReaderClass& reader);
    // Writes chunk 0x600; 0, or 3 when a write fails.
    virtual int Save(ChunkWriterClass& writer) const;
    virtual int Read_Header(ChunkReaderClass& reader);
    virtual int Read_Attachments(ChunkReaderClass& reader);
    virtual int Read_Attachment(ChunkReaderClass& reader);
    virtual int Read_Info(ChunkReaderClass& reader);
    virtual int Write_Header(ChunkWriterClass& writer) const;
    virtual int Write_Attachments(ChunkWriterClass& writer) const;
    virtual int Write_Attachment(ChunkWriterClass& writer, const AttachmentRecord& record) const;
    virtual int Write_Info(ChunkWriterClass& writer) const;
    // Hangs every recorded model on the object; the record count.
    virtual int Attach_Sub_Objects(RenderObjectClass* object) const;
    // Follows the name and bone paths (entry 0 unread) from root; with a reference, or null.
    virtual RenderObjectClass* Find_Attached_Object(RenderObjectClass* root,
                                                    const char (*name_path)[NAME_SIZE],
                                                    const char (*bone_path)[NAME_SIZE],
                                                    int path_length) const;
    virtual void Free_Attachments();
    virtual void Add_Attachment(const AttachmentRecord& record);
    // Loads "<current directory>\<name>.ovm" through the asset manager.
    virtual bool Load_Model_File(const char* name) const;
    // Through the asset manager, loading the model's file when it is not known yet.
    virtual RenderObjectClass* Create_Object(const char* name) const;
    virtual bool Has_Named_Object(const char* name,
                                  const std::vector<RenderObjectClass*>& objects) const;
    // Records the object's sub-objects that the base lacks; the object's bone count.
    virtual int Collect_Attachments(RenderObjectClass* base, RenderObjectClass* object);

    // The base model with every attachment, named after the definition.
    RenderObjectClass* Create_Render_Object() const;
    void Init_From_Object(RenderObjectClass* object);

    // Null until a header is read or a name set.
    const char* Get_Name() const { return HasName ? Name.c_str() : nullptr; }
    void Set_Name(const char* name);
    const char* Get_Base_Model_Name() const { return BaseModelName; }
    int Get_Attachment_Count() const { return int(Records.size()); }
    const AttachmentRecord& Get_Attachment(int index) const { return Records[size_t(index)]; }
    uint32_t Get_Class_Id() const;
    bool Aggregates_Follow_Lod() const;
    uint32_t Get_Version() const { return Version; }

private:
    uint32_t Version = 0;
    std::vector<AttachmentRecord> Records;
    char BaseModelName[NAME_SIZE] = {};
    uint32_t AttachmentCount = 0;
    uint8_t Info[INFO_SIZE] = {};
    std::string Name;
    bool HasName = false;
};

class AttachmentPrototypeClass : public AssetPrototypeClass {
public:
    explicit AttachmentPrototypeClass(AttachmentModelDefClass* definition)
        : Definition(definition) {}
    ~AttachmentPrototypeClass() override { delete Definition; }

    const char* Get_Name() const override { return Definition->Get_Name(); }
    int Get_Class_Id() const override { return int(Definition->Get_Class_Id()); }
    RenderObjectClass* Create() override;
    AttachmentModelDefClass* Get_Definition() const { return Definition; }
    // The old definition is not deleted.
    void Set_Definition(AttachmentModelDefClass* definition) { Definition = definition; }

private:
    AttachmentModelDefClass* Definition;
};

// The prototype loader of attachment models (0x600): the prototype owns the definition.
AssetPrototypeClass* Load_Attachment_Prototype(ChunkReaderClass& reader);
