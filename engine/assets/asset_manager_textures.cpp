// The asset manager's texture table: every texture by lower-cased name, one reference each.
#include "engine/assets/asset_manager.h"

#include "device/textures/texture.h"
#include "device/textures/texture_loader.h"
#include "foundation/profiler/profiler.h"
#include "win32/crt.h"

namespace {

PooledStringClass Lower_Name(const char* name) {
    PooledStringClass lower(name != nullptr ? name : "");
    for (char* c = lower.Peek_Buffer(); *c != '\0'; ++c) {
        *c = crt::To_Lower(*c);
    }
    return lower;
}

} // namespace

TextureClass* OV3DAssetManager::Get_Texture(const char* name, int mip_count,
                                            TextureFormatType format, bool allow_compression) {
    ProfileScopeClass scope("OV3DAssetManager::Get_Texture 1");
    if (format == TF_U8V8) {
        mip_count = 1;
    }
    if (name == nullptr || name[0] == '\0') {
        return nullptr;
    }
    const PooledStringClass lower = Lower_Name(name);
    TextureClass* texture = Textures.Find(lower);
    if (texture == nullptr) {
        texture = new TextureClass(lower, "", mip_count, format, allow_compression);
        // The new texture's first reference is the table's.
        if (Textures.Insert(PooledStringClass(texture->Get_Texture_Name()), texture) < 0) {
            texture->Release_Ref();
            return nullptr;
        }
    }
    texture->Add_Ref();
    return texture;
}

int OV3DAssetManager::Get_Texture_Count() const {
    int count = 0;
    for (IndexHashIteratorClass<TextureTableType> walk(Textures); !walk.Is_Done(); walk.Advance()) {
        ++count;
    }
    return count;
}

void OV3DAssetManager::Release_All_Textures() {
    for (;;) {
        IndexHashIteratorClass<TextureTableType> walk(Textures);
        if (walk.Is_Done()) {
            break;
        }
        TextureClass* texture = walk.Peek_Value();
        Textures.Remove(walk.Peek_Key());
        texture->Release_Ref();
    }
}

void OV3DAssetManager::Release_Texture_Batch(TextureClass** batch, int count) {
    for (int i = 0; i < count; ++i) {
        Textures.Remove(PooledStringClass(batch[i]->Get_Texture_Name()));
        batch[i]->Release_Ref();
    }
}

void OV3DAssetManager::Release_Unused_Textures() {
    TextureClass* batch[RELEASE_BATCH_SIZE];
    int count = 0;
    bool restart = true;
    while (restart) {
        restart = false;
        for (IndexHashIteratorClass<TextureTableType> walk(Textures); !walk.Is_Done();
             walk.Advance()) {
            if (walk.Peek_Value()->Num_Refs() != 1) {
                continue;
            }
            batch[count++] = walk.Peek_Value();
            if (count == RELEASE_BATCH_SIZE) {
                Release_Texture_Batch(batch, count);
                count = 0;
                restart = true;
                break;
            }
        }
    }
    Release_Texture_Batch(batch, count);
}

void OV3DAssetManager::Remove_Texture(TextureClass* texture) {
    if (texture == nullptr) {
        return;
    }
    Textures.Remove(PooledStringClass(texture->Get_Texture_Name()));
    texture->Release_Ref();
}

void OV3DAssetManager::Invalidate_Textures() {
    TextureLoader::Flush_Pending();
    for (IndexHashIteratorClass<TextureTableType> walk(Textures); !walk.Is_Done(); walk.Advance()) {
        walk.Peek_Value()->Unload();
    }
}
