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

// The lower-cased copy of a name of length bytes, kept in place unless the name is long, with
// the table's hash of it.
class LowerNameClass {
public:
    // Names under 256 bytes are lowered into Local and longer ones into Long. Length + 1 bytes are
    // passed so the terminator is copied as well.
    LowerNameClass(const char* name, size_t length) : Length(length) {
        char* text = Local;
        if (Length >= sizeof Local) {
            Long.resize(Length);
            text = Long.data();
        }
        crt::Lower_Copy(text, name, Length + 1);
        Text = text;
        Hash = Compute_String_Hash(Text, Length);
    }
    // Copying is deleted because Text may point into this object's own Local buffer.
    LowerNameClass(const LowerNameClass&) = delete;
    LowerNameClass& operator=(const LowerNameClass&) = delete;

    const char* Text = nullptr;
    const size_t Length;
    uint32_t Hash = 0;

private:
    char Local[256];
    std::string Long;
};

// A name as spelled, in the form a recent slot keeps it: its first and last eight bytes (below
// eight, the whole name zero-filled in both).
struct SpelledNameStruct {
    // For names of 8 to 15 bytes the two words overlap: with a 10-byte name, First holds bytes 0
    // to 7 and Last bytes 2 to 9. Shorter names are packed with the first byte lowest and stored
    // in both words.
    SpelledNameStruct(const char* name, size_t length) {
        if (length >= 8) {
            std::memcpy(&First, name, sizeof First);
            std::memcpy(&Last, name + length - 8, sizeof Last);
        } else {
            for (size_t i = 0; i < length; ++i) {
                First |= uint64_t(static_cast<uint8_t>(name[i])) << (8 * i);
            }
            Last = First;
        }
    }
    // The slot of bits bits that a name goes to.
    uint32_t Slot(size_t length, int bits) const {
        // Mixes both words and the length by multiplication and keeps the top bits, so with bits =
        // 8 the slot lies in 0..255.
        const uint64_t mixed =
            ((First * 0x9E3779B97F4A7C15u) ^ Last ^ length) * 0xC2B2AE3D27D4EB4Fu;
        return static_cast<uint32_t>(mixed >> (64 - bits));
    }

    uint64_t First = 0;
    uint64_t Last = 0;
};

} // namespace

// Picks the bucket as the hash masked by capacity minus one, then walks that chain by Next. Keys
// are compared with case, so the name must already be lower-cased. An empty table with capacity 0
// returns -1 before any mask is taken.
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

int OV3DAssetManager::Find_Or_Add_Texture(const char* name, size_t length, int mip_count,
                                          TextureFormatType format, bool allow_compression) {
    // Looks up by the lowered name, so "Rock.TGA" and "rock.tga" share one entry.
    const LowerNameClass lower(name, length);
    const int entry = Find_Texture_Entry(lower.Text, lower.Hash);
    if (entry >= 0) {
        return entry;
    }
    auto* texture = new TextureClass(lower.Text, "", mip_count, format, allow_compression);
    // The new texture's first reference is the table's.
    const int capacity = Textures.Get_Capacity();
    const int added = Textures.Insert(PooledStringClass(texture->Get_Texture_Name()), texture);
    // On a failed insert the creation reference is dropped. Get_Texture turns the -1 into null.
    if (added < 0) {
        texture->Release_Ref();
        return -1;
    }
    // Recent slots cache entry indices, so a change of capacity must invalidate all of them.
    if (Textures.Get_Capacity() != capacity) {
        // Growing moved every entry.
        Forget_Recent_Textures();
    }
    return added;
}

void OV3DAssetManager::Forget_Recent_Textures() {
    // Bumping the state invalidates every slot without touching them. On wrap-around to 0 the
    // slots are cleared, which leaves them at state 0, a value never current, and counting
    // restarts at 1.
    if (++TextureTableState == 0) {
        // Past the last state: no slot may hold an old one as new.
        std::fill(std::begin(RecentTextures), std::end(RecentTextures), RecentTextureStruct{});
        TextureTableState = 1;
    }
}

TextureClass* OV3DAssetManager::Get_Texture(const char* name, int mip_count,
                                            TextureFormatType format, bool allow_compression) {
    ProfileScopeClass scope("OV3DAssetManager::Get_Texture 1");
    // A U8V8 texture is forced to one mip level. An entry that already exists is returned as first
    // created, whatever mip count, format or compression this call asks for.
    if (format == TF_U8V8) {
        mip_count = 1;
    }
    if (name == nullptr || name[0] == '\0') {
        return nullptr;
    }
    // A name spelled as one resolved in the table's present state names the same entry: the
    // slot's bytes are compared, not the table's.
    const size_t length = std::strlen(name);
    // A slot hit needs the current state, the same length, both words and, past 16 bytes, the same
    // middle bytes from 8 to length - 9. Case counts here, so "A.tga" and "a.tga" use different
    // slots that resolve to one entry.
    const SpelledNameStruct spelled(name, length);
    RecentTextureStruct& recent = RecentTextures[spelled.Slot(length, RECENT_TEXTURE_BITS)];
    int entry = recent.Entry;
    if (recent.State != TextureTableState || recent.Length != length ||
        recent.First != spelled.First || recent.Last != spelled.Last ||
        (length > 16 && std::memcmp(recent.Middle, name + 8, length - 16) != 0)) {
        entry = Find_Or_Add_Texture(name, length, mip_count, format, allow_compression);
        if (entry < 0) {
            return nullptr;
        }
        // Only names up to 16 + 36 = 52 bytes are cached. A new name overwrites whatever the slot
        // held.
        if (length <= 16 + RECENT_NAME_MIDDLE) {
            recent.First = spelled.First;
            recent.Last = spelled.Last;
            recent.Length = static_cast<uint32_t>(length);
            recent.State = TextureTableState;
            recent.Entry = entry;
            if (length > 16) {
                std::memcpy(recent.Middle, name + 8, length - 16);
            }
        }
    }
    // Each call adds a reference for the caller on top of the table's.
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
    // Starts a fresh walk after each removal instead of advancing one across it, and stops once
    // the table is empty.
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

// Gathers textures held only by the table, at most 256 at a time. A full batch is removed and the
// walk restarts from the beginning. The last, possibly empty, batch is released after the loop.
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
    // Removes the entry under the texture's name and drops one reference, the one the table held.
    Forget_Recent_Textures();
    Textures.Remove(PooledStringClass(texture->Get_Texture_Name()));
    texture->Release_Ref();
}

void OV3DAssetManager::Invalidate_Textures() {
    // Pending loads finish first. Each texture then unloads but stays in the table.
    TextureLoader::Flush_Pending();
    for (IndexHashIteratorClass<TextureTableType> walk(Textures); !walk.Is_Done(); walk.Advance()) {
        walk.Peek_Value()->Unload();
    }
}
