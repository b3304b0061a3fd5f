#pragma once
// The thirteen audio settings the Sound page reads and writes, with the page's presets.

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

// Fills the settings from the key through the audio manager; false when the key did not open.
bool Load_Sound_Settings(OVAudioClass& audio, const char* key_path, SoundSettingsStruct& settings);

} // namespace vnconfig
