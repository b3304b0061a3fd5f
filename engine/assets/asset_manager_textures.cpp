// The asset manager's texture table: every texture by lower-cased name, one reference each.
#include "engine/assets/asset_manager.h"

#include "device/textures/texture.h"
#include "device/textures/texture_loader.h"
#include "foundation/profiler/profiler.h"
#include "win32/crt.h"

namespace {

TextureClass* Create_Texture(const char* name, int mip_count, TextureFormatType format,
                             bool allow_compression) {
    return new TextureClass(name, "", mip_count, format, allow_compression);
}

void Add_Texture_Ref(TextureClass* texture) {
    texture->Add_Ref();
}

void Release_Texture(TextureClass* texture) {
    texture->Release_Ref();
}

int Texture_Refs(const TextureClass* texture) {
    return texture->Num_Refs();
}

void Unload_Texture(TextureClass* texture) {
    texture->Unload();
}

const char* Texture_Name(const TextureClass* texture) {
    return texture->Get_Texture_Name();
}

constexpr AssetTextureOpsStruct DEFAULT_OPS = {Create_Texture,
                                               Add_Texture_Ref,
                                               Release_Texture,
                                               Texture_Refs,
                                               Unload_Texture,
                                               Texture_Name,
                                               TextureLoader::Flush_Pending};

AssetTextureOpsStruct& Current_Ops() {
    static AssetTextureOpsStruct ops = DEFAULT_OPS;
    return ops;
}

PooledStringClass Lower_Name(const char* name) {
    PooledStringClass lower(name != nullptr ? name : "");
    for (char* c = lower.Peek_Buffer(); *c != '\0'; ++c) {
        *c = crt::To_Lower(*c);
    }
    return lower;
}

} // namespace

void OV3DAssetManager::Set_Texture_Ops(const AssetTextureOpsStruct& ops) {
    Current_Ops() = ops;
}

const AssetTextureOpsStruct& OV3DAssetManager::Get_Texture_Ops() {
    return Current_Ops();
}

const AssetTextureOpsStruct& OV3DAssetManager::Default_Texture_Ops() {
    return DEFAULT_OPS;
}

TextureClass* OV3DAssetManager::Get_Texture(const char* name, int mip_count,
                                            TextureFormatType format, bool allow_compression) {
    ProfileScopeClass scope("OV3DAssetManager::Get_Texture 1");
    if (format == TF_U8V8) {
        mip_count = 1;
    }
    if (name == nullptr || name[0] == '\0') {
        return nullptr;
    }
    const AssetTextureOpsStruct& ops = Current_Ops();
    const PooledStringClass lower = Lower_Name(name);
    TextureClass* texture = Textures.Find(lower);
    if (texture == nullptr) {
        texture = ops.Create(lower, mip_count, format, allow_compression);
        if (texture == nullptr) {
            return nullptr;
        }
        // The new texture's first reference is the table's.
        if (Textures.Insert(PooledStringClass(ops.Get_Name(texture)), texture) < 0) {
            ops.Release(texture);
            return nullptr;
        }
    }
    ops.Add_Ref(texture);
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
    const AssetTextureOpsStruct& ops = Current_Ops();
    for (;;) {
        IndexHashIteratorClass<TextureTableType> walk(Textures);
        if (walk.Is_Done()) {
            break;
        }
        TextureClass* texture = walk.Peek_Value();
        Textures.Remove(walk.Peek_Key());
        ops.Release(texture);
    }
}

void OV3DAssetManager::Release_Texture_Batch(TextureClass** batch, int count) {
    const AssetTextureOpsStruct& ops = Current_Ops();
    for (int i = 0; i < count; ++i) {
        Textures.Remove(PooledStringClass(ops.Get_Name(batch[i])));
        ops.Release(batch[i]);
    }
}

void OV3DAssetManager::Release_Unused_Textures() {
    const AssetTextureOpsStruct& ops = Current_Ops();
    TextureClass* batch[RELEASE_BATCH_SIZE];
    int count = 0;
    bool restart = true;
    while (restart) {
        restart = false;
        for (IndexHashIteratorClass<TextureTableType> walk(Textures); !walk.Is_Done();
             walk.Advance()) {
            if (ops.Num_Refs(walk.Peek_Value()) != 1) {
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
    const AssetTextureOpsStruct& ops = Current_Ops();
    Textures.Remove(PooledStringClass(ops.Get_Name(texture)));
    ops.Release(texture);
}

void OV3DAssetManager::Invalidate_Textures() {
    const AssetTextureOpsStruct& ops = Current_Ops();
    ops.Flush_Pending_Loads();
    for (IndexHashIteratorClass<TextureTableType> walk(Textures); !walk.Is_Done(); walk.Advance()) {
        ops.Unload(walk.Peek_Value());
    }
}
