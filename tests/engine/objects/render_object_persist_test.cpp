// Render objects through their persist factory: the name, the transform and the save key come
// back; a name the asset manager does not know gives its "NULL" object.
#include "engine/assets/asset_manager.h"
#include "engine/objects/render_object_base.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "foundation/files/memory_file.h"
#include "foundation/saveload/save_load_mgr.h"

#include <gtest/gtest.h>

namespace {

// A named object the manager cannot build again.
class NamedObjClass : public RenderObjectClass {
public:
    const char* Get_Name() const override { return "NoSuchModel"; }
};

TEST(RenderObjectPersist, NameAndTransformRoundTrip) {
    OV3DAssetManager manager;
    RenderObjectClass* original = manager.Create_Render_Obj("NULL");
    ASSERT_NE(original, nullptr);
    NamedObjClass unknown;
    Mat34Class transform = Mat34Class::IDENTITY;
    transform.Rotate_X(0.25f);
    transform.Set_Translation(Float3Class(1.0f, -2.0f, 3.5f));
    for (RenderObjectClass* object : {original, static_cast<RenderObjectClass*>(&unknown)}) {
        object->Set_Transform(transform);
        MemoryFileClass file;
        {
            ChunkWriterClass writer(&file);
            SaveLoadMgrClass::Begin_Save();
            ASSERT_TRUE(SaveLoadMgrClass::Save_Object(writer, object));
            SaveLoadMgrClass::End_Save();
        }
        MemoryFileClass in(file.Get_Bytes());
        ChunkReaderClass reader(&in);
        ASSERT_TRUE(reader.Enter_Chunk());
        auto* loaded = dynamic_cast<RenderObjectClass*>(SaveLoadMgrClass::Load_Object(reader));
        ASSERT_NE(loaded, nullptr);
        EXPECT_STREQ(loaded->Get_Name(), "NULL");
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) {
                EXPECT_EQ(loaded->Get_Transform()[r][c], transform[r][c]);
            }
        }
        loaded->Release_Ref();
    }
    original->Release_Ref();
}

} // namespace
