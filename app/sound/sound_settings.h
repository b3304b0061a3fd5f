#pragma once
// The thirteen audio settings the Sound page reads and writes, with the page's presets, and the
// entries of its Quality and Playback Rate lists.

#include "foundation/strings/pooled_string.h"

class OVAudioClass;

namespace vnconfig {

struct SoundSettingsStruct {
    PooledStringClass DeviceName;
    bool Stereo = true;
    int Bits = 16;
    int Hertz = 44100;
    bool SoundEnabled = true;
    bool MusicEnabled = true;
    bool DialogEnabled = true;
    bool CinematicEnabled = true;
    float SoundVolume = 1.0f;
    float MusicVolume = 1.0f;
    float DialogVolume = 1.0f;
    float CinematicVolume = 1.0f;
    int SpeakerType = 0;
};

// The page saves every volume as 1.0 but the cinematic one, which it saves as 40.0.
inline constexpr float SAVED_CINEMATIC_VOLUME = 40.0f;

// Fills the settings from the key through the audio manager; false when the key did not open.
bool Load_Sound_Settings(OVAudioClass& audio, const char* key_path, SoundSettingsStruct& settings);
// Writes the settings under the key through the audio manager; false when the key did not open.
bool Save_Sound_Settings(OVAudioClass& audio, const char* key_path,
                         const SoundSettingsStruct& settings);

// The Quality list shows 8 and 16 bits; the Playback Rate list 11025, 22050 and 44100 Hz. A
// value the list does not hold shows as its last entry, and no selection saves that entry's value.
int Quality_Entry(int bits);
int Bits_Of_Quality_Entry(int entry);
int Rate_Entry(int hertz);
int Hertz_Of_Rate_Entry(int entry);

} // namespace vnconfig
