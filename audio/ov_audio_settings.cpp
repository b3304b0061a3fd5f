// The audio manager's stored settings, default volumes, category volumes and enables.
#include "audio/ov_audio.h"
#include "audio/playable_sound.h"
#include "foundation/ini/ini.h"
#include "foundation/registry/registry_key.h"

#include <cmath>

namespace {

// INI section that holds the default volume percentages.
constexpr const char* VOLUME_SECTION = "Default Volume";

// NaN and values above 1 give 1, and negatives give 0. For example, 1.5 becomes 1 and -0.2 becomes
// 0.
float Clamp_Volume(float volume) {
    if (std::isnan(volume) || volume > 1.0f) {
        return 1.0f;
    }
    return volume < 0.0f ? 0.0f : volume;
}

int Clamp_Percent(int value) {
    return value < 0 ? 0 : (value > 100 ? 100 : value);
}

// Volumes are stored as whole percentages, truncated.
DWORD Volume_To_Dword(float volume) {
    // For example, 0.437 gives 43.7 and stores 43. A negative volume stores the bit pattern of a
    // negative int32, which Read_Volume reinterprets and clamps to 0.
    return static_cast<DWORD>(static_cast<int32_t>(double(volume) * 100.0));
}

// Reads a whole percentage and scales it to 0..1, using the given default percentage when the
// value is absent. For example, stored 43 gives 0.43 and stored 250 clamps to 1.
float Read_Volume(const RegistryKeyClass& key, const char* name, int default_percent) {
    DWORD stored = key.Read_Dword(name, static_cast<DWORD>(default_percent));
    return Clamp_Volume(static_cast<float>(static_cast<int32_t>(stored)) * 0.01f);
}

// True only for exactly 1. An absent value defaults to 1 and so reads as true, while a stored 2
// reads as false.
bool Read_Flag(const RegistryKeyClass& key, const char* name) {
    return key.Read_Dword(name, 1) == 1;
}

} // namespace

// Gives false and leaves every output untouched when the key cannot be opened. Otherwise every
// output is filled, with defaults of 16 bits, 44100 Hz and speaker type 0, and volume defaults
// taken from the INI percentages.
bool OVAudioClass::Load_Registry_Settings(const char* key_path, PooledStringClass& device_name,
                                          bool& stereo, int& bits, int& hertz, bool& sound_enabled,
                                          bool& music_enabled, bool& dialog_enabled,
                                          bool& cinematic_enabled, float& sound_volume,
                                          float& music_volume, float& dialog_volume,
                                          float& cinematic_volume, int& speaker_type) {
    RegistryKeyClass key(key_path, true);
    if (!key.Is_Open()) {
        return false;
    }
    char name[256];
    key.Read_String("device name", name, sizeof(name), "");
    device_name = name;
    stereo = Read_Flag(key, "stereo");
    bits = static_cast<int>(key.Read_Dword("bits", 16));
    hertz = static_cast<int>(key.Read_Dword("hertz", 44100));
    music_enabled = Read_Flag(key, "music enabled");
    sound_enabled = Read_Flag(key, "sound enabled");
    dialog_enabled = Read_Flag(key, "dialog enabled");
    cinematic_enabled = Read_Flag(key, "cinematic enabled");
    int music = 0, sound = 0, dialog = 0, cinematic = 0;
    // INI defaults apply only to volumes that the registry lacks.
    Get_Default_Volumes(music, sound, dialog, cinematic);
    music_volume = Read_Volume(key, "music volume", music);
    sound_volume = Read_Volume(key, "sound volume", sound);
    dialog_volume = Read_Volume(key, "dialog volume", dialog);
    cinematic_volume = Read_Volume(key, "cinematic volume", cinematic);
    speaker_type = static_cast<int>(key.Read_Dword("speaker type", 0));
    key.Close();
    return true;
}

// Writes the same names that Load_Registry_Settings reads. Because volumes become truncated
// percentages, a save then load can lower a volume slightly, for example 0.437 becomes 0.43.
bool OVAudioClass::Save_Registry_Settings(const char* key_path, const char* device_name,
                                          bool stereo, int bits, int hertz, bool sound_enabled,
                                          bool music_enabled, bool dialog_enabled,
                                          bool cinematic_enabled, float sound_volume,
                                          float music_volume, float dialog_volume,
                                          float cinematic_volume, int speaker_type) {
    RegistryKeyClass key(key_path, true);
    if (!key.Is_Open()) {
        return false;
    }
    key.Write_String("device name", device_name != nullptr ? device_name : "");
    key.Write_Dword("stereo", stereo ? 1 : 0);
    key.Write_Dword("bits", static_cast<DWORD>(bits));
    key.Write_Dword("hertz", static_cast<DWORD>(hertz));
    key.Write_Dword("music enabled", music_enabled ? 1 : 0);
    key.Write_Dword("sound enabled", sound_enabled ? 1 : 0);
    key.Write_Dword("dialog enabled", dialog_enabled ? 1 : 0);
    key.Write_Dword("cinematic enabled", cinematic_enabled ? 1 : 0);
    key.Write_Dword("music volume", Volume_To_Dword(music_volume));
    key.Write_Dword("sound volume", Volume_To_Dword(sound_volume));
    key.Write_Dword("dialog volume", Volume_To_Dword(dialog_volume));
    key.Write_Dword("cinematic volume", Volume_To_Dword(cinematic_volume));
    key.Write_Dword("speaker type", static_cast<DWORD>(speaker_type));
    key.Close();
    return true;
}

// The device name is the open provider's record name, or empty when no provider is open or it is
// not listed.
bool OVAudioClass::Save_Registry_Settings(const char* key_path) {
    const char* device_name = "";
    for (int i = 0; i < Providers.Get_Count(); ++i) {
        if (Provider3D != 0 && Providers[i]->Provider == Provider3D) {
            device_name = Providers[i]->Name;
            break;
        }
    }
    return Save_Registry_Settings(key_path, device_name, PlaybackStereo, PlaybackBits,
                                  static_cast<int>(PlaybackRate), SoundEffectsEnabled, MusicEnabled,
                                  DialogEnabled, CinematicEnabled, SoundEffectVolume, MusicVolume,
                                  DialogVolume, CinematicVolume, SpeakerType);
}

// On a successful load, the enables and volumes go straight into the members, and the device chain
// is rebuilt in order: the 3D list is freed (releasing handles and closing the provider), the 2D
// device is reopened with the loaded format, the list is rebuilt with its default, then the stored
// name is selected. The result is true whether or not the load worked.
bool OVAudioClass::Apply_Registry_Settings(const char* key_path) {
    PooledStringClass device_name;
    bool stereo = true;
    int bits = 16;
    int hertz = 44100;
    if (Load_Registry_Settings(key_path, device_name, stereo, bits, hertz, SoundEffectsEnabled,
                               MusicEnabled, DialogEnabled, CinematicEnabled, SoundEffectVolume,
                               MusicVolume, DialogVolume, CinematicVolume, SpeakerType)) {
        Free_3D_Provider_List();
        Close_2D_Device();
        Open_2D_Device(stereo, bits, hertz);
        Build_3D_Provider_List();
        // An empty or unlisted name leaves the default chosen by Build_3D_Provider_List in place.
        Select_3D_Provider(device_name.Peek_Buffer());
        if (Provider3D != 0) {
            // Restores the stored speaker type after the selection reset it to 0.
            AIL_set_3D_speaker_type(Provider3D, SpeakerType);
        }
    }
    // The base volumes follow the current ones, so later Set_Current_ calls have these values to
    // return to.
    BaseMusicVolume = MusicVolume;
    BaseSoundEffectVolume = SoundEffectVolume;
    return true;
}

// The INI is loaded once, on first call, trying the working directory and then the Data folder,
// and the object is kept for later calls. Missing keys give 31, 43, 50 and 100, and every result
// is clamped to 0..100.
void OVAudioClass::Get_Default_Volumes(int& music, int& sound, int& dialog, int& cinematic) {
    if (DefaultVolumes == nullptr) {
        DefaultVolumes = new INIClass();
        if (!DefaultVolumes->Load("OVAudio.ini")) {
            DefaultVolumes->Load("Data\\OVAudio.ini");
        }
    }
    music = Clamp_Percent(DefaultVolumes->Get_Int(VOLUME_SECTION, "MUSIC_VOLUME", 31));
    sound = Clamp_Percent(DefaultVolumes->Get_Int(VOLUME_SECTION, "SOUND_VOLUME", 43));
    dialog = Clamp_Percent(DefaultVolumes->Get_Int(VOLUME_SECTION, "DIALOG_VOLUME", 50));
    cinematic = Clamp_Percent(DefaultVolumes->Get_Int(VOLUME_SECTION, "CINEMATIC_VOLUME", 100));
}

// Unknown types give 1, so they leave a volume they multiply unchanged.
float OVAudioClass::Get_Category_Volume(int type) const {
    switch (type) {
    case PlayableSoundClass::TYPE_MUSIC:
        return MusicVolume;
    case PlayableSoundClass::TYPE_SOUND_EFFECT:
        return SoundEffectVolume;
    case PlayableSoundClass::TYPE_DIALOG:
        return DialogVolume;
    case PlayableSoundClass::TYPE_CINEMATIC:
        return CinematicVolume;
    default:
        return 1.0f;
    }
}

// Only sounds on the active page re-apply their volume.
void OVAudioClass::Update_Category_Sounds(int type) {
    SoundArray& page = Pages[ActivePage];
    for (int i = 0; i < page.Get_Count(); ++i) {
        if (page[i]->Get_Type() == type) {
            page[i]->Update_Volume();
        }
    }
}

// Sets both the base and the current volume; the Set_Current_ variants change only the current one
// and leave the base for restoring.
void OVAudioClass::Set_Music_Volume(float volume) {
    BaseMusicVolume = Clamp_Volume(volume);
    Set_Current_Music_Volume(BaseMusicVolume);
}

void OVAudioClass::Set_Sound_Effects_Volume(float volume) {
    BaseSoundEffectVolume = Clamp_Volume(volume);
    Set_Current_Sound_Effects_Volume(BaseSoundEffectVolume);
}

void OVAudioClass::Set_Current_Music_Volume(float volume) {
    MusicVolume = Clamp_Volume(volume);
    Update_Category_Sounds(PlayableSoundClass::TYPE_MUSIC);
}

void OVAudioClass::Set_Current_Sound_Effects_Volume(float volume) {
    SoundEffectVolume = Clamp_Volume(volume);
    Update_Category_Sounds(PlayableSoundClass::TYPE_SOUND_EFFECT);
}

void OVAudioClass::Set_Dialog_Volume(float volume) {
    DialogVolume = Clamp_Volume(volume);
    Update_Category_Sounds(PlayableSoundClass::TYPE_DIALOG);
}

void OVAudioClass::Set_Cinematic_Volume(float volume) {
    CinematicVolume = Clamp_Volume(volume);
    Update_Category_Sounds(PlayableSoundClass::TYPE_CINEMATIC);
}

// Pointer to the category's enable flag, or null for an unknown type.
bool* OVAudioClass::Category_Enable(int type) {
    switch (type) {
    case PlayableSoundClass::TYPE_MUSIC:
        return &MusicEnabled;
    case PlayableSoundClass::TYPE_SOUND_EFFECT:
        return &SoundEffectsEnabled;
    case PlayableSoundClass::TYPE_DIALOG:
        return &DialogEnabled;
    case PlayableSoundClass::TYPE_CINEMATIC:
        return &CinematicEnabled;
    default:
        return nullptr;
    }
}

// Does nothing for an unknown type or an unchanged flag. Disabling frees the handles of matching
// sounds on every page without stopping them. Enabling revives them page by page: sound effects
// request a handle, while other types restart through Stop(false) and Play(true).
void OVAudioClass::Allow_Category(int type, bool allow) {
    bool* enabled = Category_Enable(type);
    if (enabled == nullptr || *enabled == allow) {
        return;
    }
    *enabled = allow;
    if (!allow) {
        for (int page = 0; page < PAGE_COUNT; ++page) {
            for (int i = 0; i < Pages[page].Get_Count(); ++i) {
                if (Pages[page][i]->Get_Type() == type) {
                    Pages[page][i]->Free_Handle();
                }
            }
        }
        return;
    }
    for (int page = 0; page < PAGE_COUNT; ++page) {
        // Each page is made active while its sounds are revived, and popped afterwards.
        Push_Active_Sound_Page(page);
        for (int i = 0; i < Pages[page].Get_Count(); ++i) {
            PlayableSoundClass* sound = Pages[page][i];
            if (sound->Get_Type() != type) {
                continue;
            }
            if (type == PlayableSoundClass::TYPE_SOUND_EFFECT) {
                sound->Request_Handle();
            } else {
                sound->Stop(false);
                sound->Play(true);
            }
        }
        Pop_Active_Sound_Page();
    }
}

void OVAudioClass::Allow_Music(bool allow) {
    Allow_Category(PlayableSoundClass::TYPE_MUSIC, allow);
}
void OVAudioClass::Allow_Sound_Effects(bool allow) {
    Allow_Category(PlayableSoundClass::TYPE_SOUND_EFFECT, allow);
}
void OVAudioClass::Allow_Dialog(bool allow) {
    Allow_Category(PlayableSoundClass::TYPE_DIALOG, allow);
}
void OVAudioClass::Allow_Cinematic_Sound(bool allow) {
    Allow_Category(PlayableSoundClass::TYPE_CINEMATIC, allow);
}

// Disable and enable calls must alternate. A second disable in a row saves the already-cleared
// flags, and the next enable then restores them as off.
void OVAudioClass::Temporarily_Disable_Audio(bool disable) {
    if (disable) {
        SavedMusicEnabled = MusicEnabled;
        SavedDialogEnabled = DialogEnabled;
        SavedCinematicEnabled = CinematicEnabled;
        SavedSoundEffectsEnabled = SoundEffectsEnabled;
        Allow_Sound_Effects(false);
        Allow_Music(false);
        Allow_Dialog(false);
        Allow_Cinematic_Sound(false);
    } else {
        Allow_Sound_Effects(SavedSoundEffectsEnabled);
        Allow_Music(SavedMusicEnabled);
        Allow_Dialog(SavedDialogEnabled);
        Allow_Cinematic_Sound(SavedCinematicEnabled);
    }
}
