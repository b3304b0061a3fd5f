/*
 * Opens OpenAL devices with ALSA's and OpenAL Soft's own messages silenced around the first open
 * only, tracked by the shared openal_started flag. It also writes the no-output notice at most
 * once per process, guarded by no_output_reported.
 */
#include "mss/quiet_output.h"

#include <alsa/asoundlib.h>
#include <cstdlib>

#include "win32/debug/debug.h"

namespace vn::mss {

namespace {

void Drop_Alsa_Message(const char*, int, const char*, int, const char*, ...) {}

} // namespace

ALCdevice* Open_Device_Quietly(const char* name, bool loopback) {
    State& st = St();
    const bool first = !st.openal_started;
    if (first && std::getenv("LIBASOUND_DEBUG") == nullptr) {
        snd_lib_error_set_handler(Drop_Alsa_Message);
    }
    const bool quiet_start = first && std::getenv("ALSOFT_LOGLEVEL") == nullptr;
    if (quiet_start) {
        setenv("ALSOFT_LOGLEVEL", "0", 0);
    }
    ALCdevice* device = loopback ? alcLoopbackOpenDeviceSOFT(nullptr) : alcOpenDevice(name);
    // Set even when the open fails, so later opens never change the environment.
    st.openal_started = true;
    if (quiet_start) {
        unsetenv("ALSOFT_LOGLEVEL");
    }
    return device;
}

void Report_No_Output() {
    State& st = St();
    if (st.no_output_reported) {
        return;
    }
    st.no_output_reported = true;
    OutputDebugStringA("Sound: no audio output device could be opened; sound is off.\n");
}

} // namespace vn::mss
