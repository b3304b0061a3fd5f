// The persist factory of render objects: a render object is saved as its name, its transform
// and a 32-bit key, and restored by creating the object of that name again.
#include "bytes/byte_order.h"
#include "engine/asset_manager.h"
#include "engine/render_object_base.h"
#include "foundation/saveload/save_load_mgr.h"

#include <cstring>

namespace {

// Get_Chunk_Id returns this id. It is separate from RENDER_OBJECT_CHUNK, the chunk that Save
// writes around one object's data.
constexpr uint32_t RENDER_OBJECT_FACTORY_CHUNK = 0x10000;
constexpr uint32_t RENDER_OBJECT_CHUNK = 0x555040;
// Micro chunk ids inside RENDER_OBJECT_CHUNK: the save key, the name and the transform.
constexpr uint8_t MICRO_KEY = 0;
constexpr uint8_t MICRO_NAME = 1;
constexpr uint8_t MICRO_TRANSFORM = 2;
// The transform is three rows of four floats at four bytes each: 3 * 4 * 4 = 48.
constexpr uint32_t TRANSFORM_SIZE = 48;
// Fallback name, used when no name was read or when the saved name yields no object.
constexpr const char* NULL_NAME = "NULL";

void Write_Micro(ChunkWriterClass& writer, uint8_t id, const void* data, uint32_t size) {
    writer.Start_Micro_Chunk(id);
    writer.Write(data, size);
    writer.Finish_Micro_Chunk();
}

// Asks the asset manager for an object by name, and retries with NULL_NAME when that gives
// nothing. Returns null when there is no manager or when neither name gives an object.
RenderObjectClass* Create_By_Name(const char* name) {
    OV3DAssetManager* manager = OV3DAssetManager::Get_Instance();
    if (manager == nullptr) {
        return nullptr;
    }
    RenderObjectClass* object = manager->Create_Render_Obj(name);
    return object != nullptr ? object : manager->Create_Render_Obj(NULL_NAME);
}

class RenderObjectFactoryClass : public PersistObjectFactoryClass {
public:
    uint32_t Get_Chunk_Id() const override { return RENDER_OBJECT_FACTORY_CHUNK; }

    void Save(ChunkWriterClass& writer, PersistObjectClass* persist) override {
        RenderObjectClass* object = dynamic_cast<RenderObjectClass*>(persist);
        if (object == nullptr) {
            return;
        }
        object->Validate_Transform();
        writer.Start_Chunk(RENDER_OBJECT_CHUNK);
        // A key the save/load system hands out for the object, never its address.
        uint8_t key[4];
        ByteOrder::Put_U32(key, SaveLoadMgrClass::Get_Save_Id(object));
        Write_Micro(writer, MICRO_KEY, key, sizeof key);
        const char* name = object->Get_Name();
        const size_t length = std::strlen(name);
        // A name shorter than MAX_MICRO_LENGTH is written with its terminator; for example "box"
        // writes 4 bytes. A longer name is cut to MAX_MICRO_LENGTH bytes with no terminator, which
        // Load's zeroed buffer supplies.
        Write_Micro(writer, MICRO_NAME, name,
                    static_cast<uint32_t>(length < ChunkWriterClass::MAX_MICRO_LENGTH
                                              ? length + 1
                                              : ChunkWriterClass::MAX_MICRO_LENGTH));
        uint8_t rows[TRANSFORM_SIZE];
        const Mat34Class& transform = object->Get_Transform();
        // Floats are written row by row, and float (r, c) goes at byte (r*4 + c)*4. For example,
        // row 1, column 2 lands at byte 24, and Load reads it back at 1*16 + 8.
        for (int r = 0; r < 3; ++r) {
            const float row[4] = {transform[r].x, transform[r].y, transform[r].z, transform[r].w};
            for (int c = 0; c < 4; ++c) {
                ByteOrder::Put_Float(rows + (r * 4 + c) * 4, row[c]);
            }
        }
        Write_Micro(writer, MICRO_TRANSFORM, rows, TRANSFORM_SIZE);
        writer.Finish_Chunk();
    }

    PersistObjectClass* Load(ChunkReaderClass& reader) override {
        uint32_t old_key = 0;
        // A micro chunk holds at most 255 bytes: the buffer takes any name with its terminator.
        char name[ChunkWriterClass::MAX_MICRO_LENGTH + 1] = {};
        Mat34Class transform = Mat34Class::IDENTITY;
        // Every chunk at this level is entered, but only RENDER_OBJECT_CHUNK is parsed. If there
        // are several such chunks, later values overwrite earlier ones.
        while (reader.Enter_Chunk()) {
            if (reader.Get_Chunk_Id() == RENDER_OBJECT_CHUNK) {
                Read_Micro_Chunks(reader, old_key, name, transform);
            }
            reader.Leave_Chunk();
        }
        // An empty buffer means no name micro chunk was read, so NULL_NAME is asked for instead.
        RenderObjectClass* object = Create_By_Name(name[0] != '\0' ? name : NULL_NAME);
        if (object != nullptr) {
            object->Set_Transform(transform);
        }
        // The object is recorded under the key read from the file, even when creation failed and
        // the object is null. The key stays 0 when no key micro chunk was read.
        SaveLoadMgrClass::Record_Address(old_key, object);
        return object;
    }

private:
    static void Read_Micro_Chunks(ChunkReaderClass& reader, uint32_t& old_key, char* name,
                                  Mat34Class& transform) {
        while (reader.Enter_Micro_Chunk()) {
            const uint8_t length = reader.Get_Micro_Chunk_Length();
            switch (reader.Get_Micro_Chunk_Id()) {
            case MICRO_KEY: {
                uint8_t key[4];
                // A read shorter than four bytes leaves old_key as it was.
                if (reader.Read(key, sizeof key) == sizeof key) {
                    old_key = ByteOrder::Get_U32(key);
                }
                break;
            }
            case MICRO_NAME:
                // The buffer is cleared first so that a shorter name read after a longer one
                // leaves no tail. The buffer's spare last byte always stays a terminator.
                std::memset(name, 0, ChunkWriterClass::MAX_MICRO_LENGTH + 1);
                reader.Read(name, length);
                break;
            case MICRO_TRANSFORM: {
                uint8_t rows[TRANSFORM_SIZE];
                // A short read keeps the identity transform, or an earlier value. Row r is read
                // from bytes r*16 to r*16+15 as x, y, z, w, matching Save's layout.
                if (reader.Read(rows, TRANSFORM_SIZE) == TRANSFORM_SIZE) {
                    for (int r = 0; r < 3; ++r) {
                        transform[r] = Float4Class(ByteOrder::Get_Float(rows + r * 16),
                                                   ByteOrder::Get_Float(rows + r * 16 + 4),
                                                   ByteOrder::Get_Float(rows + r * 16 + 8),
                                                   ByteOrder::Get_Float(rows + r * 16 + 12));
                    }
                }
                break;
            }
            default:
                break;
            }
            // Every micro chunk is left here, including those with ids that fall to default.
            reader.Leave_Micro_Chunk();
        }
    }
};

// The single factory instance; Get_Factory hands it out for every render object.
RenderObjectFactoryClass Render_Object_Factory;

} // namespace

PersistObjectFactoryClass* RenderObjectClass::Get_Factory() const {
    return &Render_Object_Factory;
}
