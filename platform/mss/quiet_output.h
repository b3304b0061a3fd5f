#pragma once
// Opening OpenAL devices without the sound libraries' own error printing, and the one line that
// says sound is off.

#include "mss/state.h"

namespace vn::mss {

// Opens the named playback device (null: the default), or a loopback device. OpenAL Soft reads
// its log level once, at its first call: it is 0 for that call unless the user set
// ALSOFT_LOGLEVEL, and the environment is left as it was. ALSA's messages are dropped unless the
// user set LIBASOUND_DEBUG.
ALCdevice* Open_Device_Quietly(const char* name, bool loopback);

// Once per process: the debugger output says that no output device opened and sound is off.
void Report_No_Output();

} // namespace vn::mss
