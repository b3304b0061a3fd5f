/*
 * Applies state changes to a Voice and calls the matching output hook for each. Stop acts only
 * from playing and resume only from stopped, while end always forces done. Volume is clamped to
 * 0..127 before On_Volume runs.
 */
#include "mss/voice.h"

#include <algorithm>

namespace vn::mss {

void Voice_Stop(Voice& voice) {
    if (voice.status != SMP_PLAYING) {
        return;
    }
    voice.On_Pause();
    voice.status = SMP_STOPPED;
}

void Voice_Resume(Voice& voice) {
    if (voice.status != SMP_STOPPED) {
        return;
    }
    voice.status = SMP_PLAYING;
    voice.On_Resume();
}

void Voice_End(Voice& voice) {
    voice.On_End();
    voice.status = SMP_DONE;
}

void Voice_Set_Volume(Voice& voice, S32 volume) {
    voice.volume = std::clamp(volume, 0, 127);
    voice.On_Volume();
}

void Voice_Set_User_Data(Voice& voice, U32 index, intptr_t value) {
    // An index past the user slots is ignored on write and reads back as 0.
    if (index < USER_SLOTS) {
        voice.user[index] = value;
    }
}

intptr_t Voice_User_Data(const Voice& voice, U32 index) {
    return index < USER_SLOTS ? voice.user[index] : 0;
}

} // namespace vn::mss
