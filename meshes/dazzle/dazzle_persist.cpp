// Save data of a dazzle: its save key, transform and type name; loading builds a dazzle of that
// type name again.
#include "engine/assets/asset_manager.h"
#include "engine/base/persist_micro_chunks.h"
#include "foundation/saveload/save_load_mgr.h"
#include "meshes/dazzle/dazzle.h"

#include <new>

namespace {

// The factory's chunk id, the dazzle's record chunk and the ids of its three micro chunks.
constexpr uint32_t DAZZLE_FACTORY_CHUNK = 0x10002;
constexpr uint32_t DAZZLE_CHUNK = 0x483DA850;
constexpr uint8_t MICRO_KEY = 0;
constexpr uint8_t MICRO_TRANSFORM = 2;
constexpr uint8_t MICRO_TYPE_NAME = 3;

class DazzlePersistFactoryClass : public PersistObjectFactoryClass {
public:
    uint32_t Get_Chunk_Id() const override { return DAZZLE_FACTORY_CHUNK; }
    void Save(ChunkWriterClass& writer, PersistObjectClass* object) override;
    PersistObjectClass* Load(ChunkReaderClass& reader) override;
};

void DazzlePersistFactoryClass::Save(ChunkWriterClass& writer, PersistObjectClass* object) {
    // Objects that are not dazzles write nothing.
    Dazzle* dazzle = dynamic_cast<Dazzle*>(object);
    if (dazzle == nullptr) {
        return;
    }
    // Brings the transform up to date before it is written.
    dazzle->Validate_Transform();
    writer.Start_Chunk(DAZZLE_CHUNK);
    PersistMicroChunks::Write_Save_Key(writer, MICRO_KEY, dazzle);
    PersistMicroChunks::Write_Transform(writer, MICRO_TRANSFORM, dazzle->Get_Transform());
    PersistMicroChunks::Write_Name(writer, MICRO_TYPE_NAME,
                                   Dazzle::Get_Type_Name(dazzle->Get_Dazzle_Type()));
    writer.Finish_Chunk();
}

PersistObjectClass* DazzlePersistFactoryClass::Load(ChunkReaderClass& reader) {
    // Defaults for missing micro chunks: key 0, an empty type name and the identity transform.
    uint32_t old_key = 0;
    char name[PersistMicroChunks::NAME_BUFFER_SIZE] = {};
    Mat34Class transform = Mat34Class::IDENTITY;
    while (reader.Enter_Chunk()) {
        // Micro chunks are read only inside a dazzle record; other chunks and unknown micro-chunk
        // ids are skipped.
        while (reader.Get_Chunk_Id() == DAZZLE_CHUNK && reader.Enter_Micro_Chunk()) {
            switch (reader.Get_Micro_Chunk_Id()) {
            case MICRO_KEY:
                PersistMicroChunks::Read_Save_Key(reader, old_key);
                break;
            case MICRO_TRANSFORM:
                PersistMicroChunks::Read_Transform(reader, transform);
                break;
            case MICRO_TYPE_NAME:
                PersistMicroChunks::Read_Name(reader, name);
                break;
            default:
                break;
            }
            reader.Leave_Micro_Chunk();
        }
        reader.Leave_Chunk();
    }
    // A type name this "DAZZLE.INI" does not hold gives a dazzle without a type.
    RenderObjectClass* object = new (std::nothrow) Dazzle(name);
    // If the dazzle cannot be allocated, a "NULL" render object from the asset manager is used so
    // the load still yields an object.
    if (object == nullptr && OV3DAssetManager::Get_Instance() != nullptr) {
        object = OV3DAssetManager::Get_Instance()->Create_Render_Obj("NULL");
    }
    if (object != nullptr) {
        object->Set_Transform(transform);
    }
    // Records the new object, or null, under the key it was saved with, even when no object could
    // be made.
    SaveLoadMgrClass::Record_Address(old_key, object);
    return object;
}

// One factory object, returned by every dazzle's Get_Factory.
DazzlePersistFactoryClass Dazzle_Persist_Factory;

} // namespace

PersistObjectFactoryClass* Dazzle::Get_Factory() const {
    return &Dazzle_Persist_Factory;
}
