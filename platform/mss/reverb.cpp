// EFX reverb: an effect slot holding a reverb, and a send filter whose gain is the send level.
#include <algorithm>

#include "mss/state.h"

namespace vn::mss {

// Calling this again is harmless: a nonzero slot means the reverb exists. A slot is taken from the
// driver's spare list before a new one is generated.
bool Reverb::Create() {
    if (slot != 0) {
        return true;
    }
    // Pending errors are cleared so the check below sees only these calls.
    alGetError();
    Driver* driver = St().driver;
    if (driver != nullptr && !driver->spare_slots.empty()) {
        slot = driver->spare_slots.back();
        driver->spare_slots.pop_back();
    } else {
        alGenAuxiliaryEffectSlots(1, &slot);
    }
    alGenEffects(1, &effect);
    alGenFilters(1, &filter);
    if (alGetError() != AL_NO_ERROR) {
        // Destroy releases whatever part was made and zeroes all three names.
        Destroy();
        return false;
    }
    alEffecti(effect, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
    alAuxiliaryEffectSloti(slot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(effect));
    alFilteri(filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    if (alGetError() != AL_NO_ERROR) {
        Destroy();
        return false;
    }
    return true;
}

// The slot is detached from its effect and kept on the driver's spare list while a driver is open;
// otherwise it is deleted. The zeroing makes a second call do nothing.
void Reverb::Destroy() {
    if (slot != 0) {
        alAuxiliaryEffectSloti(slot, AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
        Driver* driver = St().driver;
        if (driver != nullptr) {
            driver->spare_slots.push_back(slot);
        } else {
            alDeleteAuxiliaryEffectSlots(1, &slot);
        }
    }
    if (effect != 0) {
        alDeleteEffects(1, &effect);
    }
    if (filter != 0) {
        alDeleteFilters(1, &filter);
    }
    slot = effect = filter = 0;
    alGetError();
}

} // namespace vn::mss
