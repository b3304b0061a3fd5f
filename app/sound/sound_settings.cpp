/*
 * Passes the thirteen settings fields to the audio manager's registry load and save in one fixed
 * order. It also maps positions in the Quality and Playback Rate lists to their values and back.
 */
#include "app/sound/sound_settings.h"

#include "audio/ov_audio.h"

namespace vnconfig {

namespace {

constexpr int QUALITY_BITS[] = {8, 16};
constexpr int RATE_HERTZ[] = {11025, 22050, 44100};

// Searches the table in order, and a value that is not present maps to the last index. For
// example, 22050 gives 1, and 48000 gives 2 in the rate table.
template <int N> int Entry_Of(const int (&values)[N], int value) {
    for (int i = 0; i < N; ++i) {
        if (values[i] == value) {
            return i;
        }
    }
    return N - 1;
}

// Any entry outside the table, including -1 for no selection, maps to the last value;
// Value_Of(QUALITY_BITS, -1) is 16.
template <int N> int Value_Of(const int (&values)[N], int entry) {
    return entry >= 0 && entry < N ? values[entry] : values[N - 1];
}

} // namespace

bool Load_Sound_Settings(OVAudioClass& audio, const char* key_path, SoundSettingsStruct& settings) {
    // The argument order must match the audio manager's parameter list, and Save_Sound_Settings
    // passes the same fields in the same order.
    return audio.Load_Registry_Settings(
        key_path, settings.DeviceName, settings.Stereo, settings.Bits, settings.Hertz,
        settings.SoundEnabled, settings.MusicEnabled, settings.DialogEnabled,
        settings.CinematicEnabled, settings.SoundVolume, settings.MusicVolume,
        settings.DialogVolume, settings.CinematicVolume, settings.SpeakerType);
}

bool Save_Sound_Settings(OVAudioClass& audio, const char* key_path,
                         const SoundSettingsStruct& settings) {
    return audio.Save_Registry_Settings(
        key_path, settings.DeviceName, settings.Stereo, settings.Bits, settings.Hertz,
        settings.SoundEnabled, settings.MusicEnabled, settings.DialogEnabled,
        settings.CinematicEnabled, settings.SoundVolume, settings.MusicVolume,
        settings.DialogVolume, settings.CinematicVolume, settings.SpeakerType);
}

int Quality_Entry(int bits) {
    return Entry_Of(QUALITY_BITS, bits);
}

int Bits_Of_Quality_Entry(int entry) {
    return Value_Of(QUALITY_BITS, entry);
}

int Rate_Entry(int hertz) {
    return Entry_Of(RATE_HERTZ, hertz);
}

int Hertz_Of_Rate_Entry(int entry) {
    return Value_Of(RATE_HERTZ, entry);
}

} // namespace vnconfig
