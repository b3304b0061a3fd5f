// The audio manager's volume fade, background music and playlist.
#include "audio/ov_audio.h"
#include "audio/playable_sound.h"
#include "audio/sound_buffer.h"
#include "foundation/files/file.h"
#include "foundation/profiler/profiler.h"

namespace {

constexpr int FADE_FULL = 0;
constexpr int FADE_UP = 1;
constexpr int FADE_DOWN = 2;
constexpr int FADE_HELD = 3;
// Ducked volumes are 40 % of the base (the float 0x3ECCCCCC).
constexpr float DUCK_FLOOR = 0.39999998f;

} // namespace

void OVAudioClass::Duck_Volumes() {
    // Ducking while already ducking or ducked changes nothing; otherwise the timer restarts from
    // the full FadeDuration.
    if (FadeState != FADE_DOWN && FadeState != FADE_HELD) {
        FadeState = FADE_DOWN;
        FadeTimeLeft = FadeDuration;
    }
}

void OVAudioClass::Restore_Volumes() {
    // Only a ducking or ducked state turns upward, and the timer restarts in full even when a duck
    // is cut short.
    if (FadeState == FADE_DOWN || FadeState == FADE_HELD) {
        FadeState = FADE_UP;
        FadeTimeLeft = FadeDuration;
    }
}

// f is the fraction of the fade still to run. Going down, the factor falls from about 1.0 to
// DUCK_FLOOR; going up, it rises back. E.g. with a 2 s duration and 0.5 s left, f = 0.25: down
// gives 0.55 and up gives 0.85. A duration of 0 jumps straight to the end value.
void OVAudioClass::Update_Volume_Fade() {
    if (FadeState == FADE_FULL || FadeState == FADE_HELD) {
        return;
    }
    // SyncStep returns milliseconds; the multiply by 0.001 turns them into the seconds used by
    // FadeTimeLeft.
    const uint32_t step = SyncStep != nullptr ? SyncStep() : 0;
    FadeTimeLeft -= static_cast<float>(step) * 0.001f;
    if (FadeTimeLeft < 0.0f) {
        FadeTimeLeft = 0.0f;
    }
    float f = FadeDuration > 0.0f ? FadeTimeLeft / FadeDuration : 0.0f;
    f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
    const float factor = (FadeState == FADE_UP ? 1.0f - f : f) * 0.6f + DUCK_FLOOR;
    Set_Current_Music_Volume(BaseMusicVolume * factor);
    Set_Current_Sound_Effects_Volume(BaseSoundEffectVolume * factor);
    if (FadeTimeLeft <= 0.0f) {
        // A finished down fade holds at the floor; a finished up fade returns to full volume.
        FadeState = FadeState == FADE_DOWN ? FADE_HELD : FADE_FULL;
    }
}

PlayableSoundClass* OVAudioClass::New_Music_Sound(const char* file_name) {
    // The name is recorded even when audio is disabled or the file is missing, in which case null
    // is returned.
    MusicFileName = file_name;
    ProfileScopeClass profile("Create_Sound_Effect");
    if (Is_Audio_Disabled()) {
        return nullptr;
    }
    PlayableSoundClass* sound = nullptr;
    FileClass* file = Get_File(file_name);
    if (file != nullptr && file->Exists()) {
        sound = Factory.Create_Playable != nullptr ? Factory.Create_Playable() : nullptr;
        if (sound != nullptr && !Is_Audio_Disabled()) {
            SoundBufferClass* buffer = Get_Sound_Buffer(*file, file_name, false);
            sound->Set_Buffer(buffer);
            if (buffer != nullptr) {
                // The reference returned by Get_Sound_Buffer is dropped once the buffer has been
                // handed to the sound.
                buffer->Release_Ref();
            }
        }
    }
    Return_File(file);
    if (sound != nullptr) {
        sound->Set_Priority(1.0f);
        sound->Set_Runtime_Priority(1.0f);
        sound->Set_Loop_Count(0);
        sound->Set_Type(PlayableSoundClass::TYPE_MUSIC);
        sound->Set_Culled(false);
    }
    return sound;
}

void OVAudioClass::Switch_Music(const char* file_name) {
    // Music is cleared before Stop, so it never points at a track being stopped and released. A
    // null file name just stops the current music.
    if (Music != nullptr) {
        PlayableSoundClass* old = Music;
        Music = nullptr;
        old->Stop(true);
        old->Release_Ref();
    }
    if (file_name == nullptr) {
        return;
    }
    Music = New_Music_Sound(file_name);
    if (Music != nullptr) {
        Music->Play(true);
    }
}

void OVAudioClass::Fade_Music(const char* file_name, int fade_out_ms, int fade_in_ms) {
    if (Music != nullptr) {
        PlayableSoundClass* old = Music;
        Music = nullptr;
        // The old track fades out after the manager drops its reference to it; the new one fades
        // in separately.
        old->Fade_Out(fade_out_ms);
        old->Release_Ref();
    }
    if (file_name == nullptr) {
        return;
    }
    Music = New_Music_Sound(file_name);
    if (Music != nullptr) {
        Music->Fade_In(fade_in_ms);
    }
}

bool OVAudioClass::PlaylistEntry::operator==(const PlaylistEntry& other) const {
    return Value == other.Value && Name == other.Name;
}

void OVAudioClass::Add_To_Playlist(uint32_t value, const char* file_name) {
    PlaylistEntry entry;
    entry.Name = file_name != nullptr ? file_name : "";
    entry.Value = value;
    Playlist.Add(entry);
}

void OVAudioClass::Clear_Playlist() {
    for (int i = 0; i < Playlist.Get_Count(); ++i) {
        Playlist[i].Name = "";
    }
    Playlist.Set_Count(0);
}

// An index out of range returns 0 and leaves file_name untouched.
uint32_t OVAudioClass::Get_Playlist_Entry(int index, PooledStringClass& file_name) const {
    if (index < 0 || index >= Playlist.Get_Count()) {
        return 0;
    }
    file_name = Playlist[index].Name;
    return Playlist[index].Value;
}
