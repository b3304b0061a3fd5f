// The persist factory of render objects: a render object is saved as its name, its transform
// and a 32-bit key, and restored by creating the object of that name again.
#include "engine/base/asset_lookup.h"
#include "engine/base/persist_micro_chunks.h"
#include "engine/objects/render_object_base.h"
#include "foundation/saveload/save_load_mgr.h"

namespace {

// Chunk id this factory reports through Get_Chunk_Id; it is separate from RENDER_OBJECT_CHUNK,
// which is the chunk Save writes and Load looks for.
constexpr uint32_t RENDER_OBJECT_FACTORY_CHUNK = 0x10000;
constexpr uint32_t RENDER_OBJECT_CHUNK = 0x555040;
// Micro chunk ids inside RENDER_OBJECT_CHUNK; Read_Micro_Chunks matches on them and skips any
// other id.
constexpr uint8_t MICRO_KEY = 0;
constexpr uint8_t MICRO_NAME = 1;
constexpr uint8_t MICRO_TRANSFORM = 2;
// Asset name used when the saved name is empty or when the named object cannot be created.
constexpr const char* NULL_NAME = "NULL";

// Returns null only when there is no asset lookup or when both the named object and the NULL_NAME
// fallback fail to be created.
RenderObjectClass* Create_By_Name(const char* name) {
    AssetLookupClass* assets = AssetLookupClass::Get();
    if (assets == nullptr) {
        return nullptr;
    }
    RenderObjectClass* object = assets->Create_Render_Obj(name);
    return object != nullptr ? object : assets->Create_Render_Obj(NULL_NAME);
}

class RenderObjectFactoryClass : public PersistObjectFactoryClass {
public:
    uint32_t Get_Chunk_Id() const override { return RENDER_OBJECT_FACTORY_CHUNK; }

    void Save(ChunkWriterClass& writer, PersistObjectClass* persist) override {
        // Save can be handed any persist object; one that is not a render object writes no chunk
        // at all.
        RenderObjectClass* object = dynamic_cast<RenderObjectClass*>(persist);
        if (object == nullptr) {
            return;
        }
        // Runs before Get_Transform below, so the transform that gets written is the validated
        // one.
        object->Validate_Transform();
        writer.Start_Chunk(RENDER_OBJECT_CHUNK);
        // A key the save/load system hands out for the object, never its address.
        PersistMicroChunks::Write_Save_Key(writer, MICRO_KEY, object);
        PersistMicroChunks::Write_Name(writer, MICRO_NAME, object->Get_Name());
        PersistMicroChunks::Write_Transform(writer, MICRO_TRANSFORM, object->Get_Transform());
        writer.Finish_Chunk();
    }

    PersistObjectClass* Load(ChunkReaderClass& reader) override {
        // Defaults for any micro chunk that is missing: key 0, an empty name (which Load turns
        // into NULL_NAME) and the identity transform.
        uint32_t old_key = 0;
        char name[PersistMicroChunks::NAME_BUFFER_SIZE] = {};
        Mat34Class transform = Mat34Class::IDENTITY;
        // Every chunk at this level is entered and then left. Chunks with other ids go unread, and
        // a second RENDER_OBJECT_CHUNK overwrites the values read from the first.
        while (reader.Enter_Chunk()) {
            if (reader.Get_Chunk_Id() == RENDER_OBJECT_CHUNK) {
                Read_Micro_Chunks(reader, old_key, name, transform);
            }
            reader.Leave_Chunk();
        }
        RenderObjectClass* object = Create_By_Name(name[0] != '\0' ? name : NULL_NAME);
        if (object != nullptr) {
            object->Set_Transform(transform);
        }
        // Pairs the saved key with the new object even when the object is null.
        SaveLoadMgrClass::Record_Address(old_key, object);
        return object;
    }

private:
    // Fills only the outputs whose micro chunk is present. Leave_Micro_Chunk moves past each chunk
    // whether or not it was read.
    static void Read_Micro_Chunks(ChunkReaderClass& reader, uint32_t& old_key, char* name,
                                  Mat34Class& transform) {
        while (reader.Enter_Micro_Chunk()) {
            switch (reader.Get_Micro_Chunk_Id()) {
            case MICRO_KEY:
                PersistMicroChunks::Read_Save_Key(reader, old_key);
                break;
            case MICRO_NAME:
                PersistMicroChunks::Read_Name(reader, name);
                break;
            case MICRO_TRANSFORM:
                PersistMicroChunks::Read_Transform(reader, transform);
                break;
            default:
                break;
            }
            reader.Leave_Micro_Chunk();
        }
    }
};

// One shared instance, so Get_Factory returns the same address for every render object.
RenderObjectFactoryClass Render_Object_Factory;

} // namespace

PersistObjectFactoryClass* RenderObjectClass::Get_Factory() const {
    return &Render_Object_Factory;
}
