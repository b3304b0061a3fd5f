#include "app/sound/sound_settings.h"

#include "audio/ov_audio.h"

namespace vnconfig {

bool Load_Sound_Settings(OVAudioClass& audio, const char* key_path, SoundSettingsStruct& settings) {
    return audio.Load_Registry_Settings(
        key_path, settings.DeviceName, settings.Stereo, settings.Bits, settings.Hertz,
        settings.SoundEnabled, settings.MusicEnabled, settings.DialogEnabled,
        settings.CinematicEnabled, settings.SoundVolume, settings.MusicVolume,
        settings.DialogVolume, settings.CinematicVolume, settings.SpeakerType);
}

} // namespace vnconfig
