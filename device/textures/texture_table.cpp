/*
 * Walks the live-texture table. The idle release tests each texture against the sync time and the
 * caller's limit. Every sum or count runs Tally with one predicate, adding a picked texture's
 * memory use to Size and one to Count.
 */
#include "device/textures/texture_table.h"

#include "device/resource_hook_log.h"
#include "device/textures/live_textures.h"
#include "device/textures/texture.h"
#include "device/textures/texture_settings.h"

#include <cstdint>

namespace {

struct IdleReleaseStruct {
    uint32_t Now;
    uint32_t Limit;
};

void Release_If_Idle(TextureClass* texture, const IdleReleaseStruct& release) {
    // Uninitialised textures and those with a zero inactivation time are never unloaded here.
    if (!texture->Is_Initialized() || texture->Get_Inactivation_Time() == 0) {
        return;
    }
    // A limit of 0 uses the texture's own: an inactivation time of 5000 plus an allowance of 1000
    // gives 6000 ms.
    const uint32_t limit = release.Limit != 0 ? release.Limit
                                              : texture->Get_Inactivation_Time() +
                                                    texture->Get_Extra_Inactivation_Allowance();
    // Unsigned subtraction survives a wrap of the sync clock: Now 100 after a last access of
    // 0xFFFFFF00 gives 356.
    if (release.Now - texture->Get_Last_Accessed() <= limit) {
        return;
    }
    // A texture held by a loader job, or locked, stays loaded, yet it still records the
    // idle-unload time below.
    if (texture->Peek_Load_Task() == nullptr && texture->Peek_Thumbnail_Task() == nullptr &&
        !texture->Is_Locked()) {
        texture->Release_D3D_Texture();
        // Clearing the flag lets a later load request go through, and the new access time restarts
        // the idle clock.
        texture->Set_Initialized(false);
        texture->Set_Last_Accessed(release.Now);
    }
    texture->Set_Last_Idle_Unload_Time(release.Now);
}

// Counts and sizes of the textures a test picks.
struct TallyStruct {
    int Count = 0;
    int Size = 0;
};

TallyStruct Tally(bool (*counts)(const TextureClass& texture)) {
    TallyStruct tally;
    for (int i = 0; i < LiveTextures::Count(); ++i) {
        const TextureClass& texture = *LiveTextures::Get(i);
        if (counts(texture)) {
            ++tally.Count;
            tally.Size += texture.Get_Texture_Memory_Usage();
        }
    }
    return tally;
}

bool Any(const TextureClass&) {
    return true;
}
bool Preview(const TextureClass& texture) {
    return !texture.Is_Initialized();
}
bool Plus(const TextureClass& texture) {
    return texture.Is_Plus_Named();
}
bool Locked(const TextureClass& texture) {
    return texture.Is_Locked();
}
bool Initialized(const TextureClass& texture) {
    return texture.Is_Initialized();
}

} // namespace

void Release_Idle_Textures(unsigned int idle_milliseconds) {
    ResourceHookLog::Note("Release_Idle_Textures");
    const IdleReleaseStruct release{TextureSettings::Now(), idle_milliseconds};
    for (int i = 0; i < LiveTextures::Count(); ++i) {
        Release_If_Idle(LiveTextures::Get(i), release);
    }
}

int Get_Total_Preview_Texture_Size() {
    return Tally(Preview).Size;
}
int Get_Total_Texture_Size() {
    return Tally(Any).Size;
}
int Get_Total_Plus_Texture_Size() {
    return Tally(Plus).Size;
}
int Get_Total_Locked_Texture_Size() {
    return Tally(Locked).Size;
}
int Get_Texture_Count() {
    return Tally(Any).Count;
}
int Get_Plus_Texture_Count() {
    return Tally(Plus).Count;
}
int Get_Locked_Texture_Count() {
    return Tally(Locked).Count;
}
int Get_Initialized_Texture_Count() {
    return Tally(Initialized).Count;
}
