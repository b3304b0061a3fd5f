// The 3D listener.
#include "audio/sounds/listener.h"

#include "audio/sound_handle.h"
#include "audio/sounds/sound_support.h"

using sound_support::MilesLockClass;

// Free_Handle is overridden as a no-op in this class, so this call does nothing here.
PositionalListenerClass::~PositionalListenerClass() {
    Free_Handle();
}

PersistObjectFactoryClass* PositionalListenerClass::Get_Factory() const {
    return Get_Persist_Hooks().Positional_Factory;
}

void PositionalListenerClass::Init_Handle() {
    MilesLockClass lock;
    // Only a 3D sample is set up; with no handle, or a handle without a 3D sample, the listener
    // returns untouched.
    H3DSAMPLE sample = Handle != nullptr ? Handle->Get_3D_Sample() : nullptr;
    if (sample == nullptr) {
        return;
    }
    AIL_set_3D_position(sample, 0.0f, 0.0f, 0.0f);
    AIL_set_3D_orientation(sample, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    // Slot 0 holds a PlayableSoundClass pointer, the same type the playable sound stores there
    // when it starts.
    AIL_set_3D_user_data(sample, 0,
                         reinterpret_cast<intptr_t>(static_cast<PlayableSoundClass*>(this)));
}
