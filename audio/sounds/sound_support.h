#pragma once
// Small helpers shared by the sound classes: the sound-system lock for one scope, the engine
// clock and the audio manager.

#include "audio/ov_audio.h"
#include "foundation/threads/millisecond_clock.h"
#include "mss/mss.h"

#include <cstdint>

namespace sound_support {

// Holds AIL_lock for one scope (the lock is recursive).
class MilesLockClass {
public:
    MilesLockClass() { AIL_lock(); }
    ~MilesLockClass() { AIL_unlock(); }
    MilesLockClass(const MilesLockClass&) = delete;
    MilesLockClass& operator=(const MilesLockClass&) = delete;
};

inline uint32_t Now() {
    return MillisecondClockClass::Get_Milliseconds();
}

inline OVAudioClass* Manager() {
    return OVAudioClass::Get_Instance();
}

// Milliseconds of a fraction of a duration, truncated; 0 for a negative or NaN product.
inline uint32_t Fraction_Of(uint32_t duration, float fraction) {
    const double product = double(duration) * double(fraction);
    if (!(product > 0.0)) {
        return 0;
    }
    return product >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(product);
}

} // namespace sound_support
