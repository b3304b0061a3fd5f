// The asset manager's texture table: every texture by lower-cased name, one reference each.
#include "engine/assets/asset_manager.h"

#include "device/textures/texture.h"
#include "device/textures/texture_loader.h"
#include "foundation/containers/string_hash.h"
#include "foundation/profiler/profiler.h"
#include "win32/runtime/crt.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace {

// The lower-cased copy of a name, kept in place unless the name is long, with the table's hash
// of it.
class LowerNameClass {
public:
    explicit LowerNameClass(const char* name) : Length(std::strlen(name)) {
        char* text = Local;
        if (Length >= sizeof Local) {
            Long.resize(Length);
            text = Long.data();
        }
        crt::Lower_Copy(text, name, Length + 1);
        Text = text;
        Hash = Compute_String_Hash(Text, Length);
    }
    LowerNameClass(const LowerNameClass&) = delete;
    LowerNameClass& operator=(const LowerNameClass&) = delete;

    const char* Text = nullptr;
    const size_t Length;
    uint32_t Hash = 0;

private:
    char Local[256];
    std::string Long;
};

} // namespace

int OV3DAssetManager::Find_Texture_Entry(const char* lower_name, uint32_t hash) const {
    if (Textures.Get_Capacity() == 0) {
        return -1;
    }
    const auto bucket = static_cast<int>(hash & static_cast<uint32_t>(Textures.Get_Capacity() - 1));
    for (int entry = Textures.Get_Bucket_Head(bucket); entry != -1;
         entry = Textures.Peek_Entry(entry).Next) {
        if (std::strcmp(Textures.Peek_Entry(entry).Key, lower_name) == 0) {
            return entry;
        }
    }
    return -1;
}

void OV3DAssetManager::Forget_Recent_Textures() {
    std::fill(std::begin(RecentTextures), std::end(RecentTextures), 0);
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
    const LowerNameClass lower(name);
    // The table's hash keeps few bits of a name; a multiply spreads them over the slots.
    int32_t& recent = RecentTextures[(lower.Hash * 0x9E3779B1u) >> (32 - RECENT_TEXTURE_BITS)];
    int entry = recent - 1;
    if (entry < 0 || std::strcmp(Textures.Peek_Entry(entry).Key, lower.Text) != 0) {
        entry = Find_Texture_Entry(lower.Text, lower.Hash);
    }
    if (entry < 0) {
        auto* texture = new TextureClass(lower.Text, "", mip_count, format, allow_compression);
        // The new texture's first reference is the table's.
        const int capacity = Textures.Get_Capacity();
        entry = Textures.Insert(PooledStringClass(texture->Get_Texture_Name()), texture);
        if (entry < 0) {
            texture->Release_Ref();
            return nullptr;
        }
        if (Textures.Get_Capacity() != capacity) {
            // Growing moved every entry.
            Forget_Recent_Textures();
        }
    }
    recent = entry + 1;
    TextureClass* texture = Textures.Peek_Entry(entry).Value;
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
    Forget_Recent_Textures();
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
    Forget_Recent_Textures();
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
    Forget_Recent_Textures();
    Textures.Remove(PooledStringClass(texture->Get_Texture_Name()));
    texture->Release_Ref();
}

void OV3DAssetManager::Invalidate_Textures() {
    TextureLoader::Flush_Pending();
    for (IndexHashIteratorClass<TextureTableType> walk(Textures); !walk.Is_Done(); walk.Advance()) {
        walk.Peek_Value()->Unload();
    }
}
