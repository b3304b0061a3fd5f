// The reverb sound: an emulated sound whose sample runs through the reverb filter.
#include "audio/sounds/reverb_sound.h"

#include "audio/audio_scene.h"
#include "audio/sound_handle.h"
#include "audio/sounds/listener.h"
#include "audio/sounds/sound_scene_link.h"
#include "audio/sounds/sound_support.h"

using sound_support::Manager;
using sound_support::MilesLockClass;

// The base starts default-constructed, so the copy takes a fresh ID and its own registry entry.
// The base assignment then references the source's parent object and copies its bone, before the
// positional and playable settings are copied.
ReverbSoundClass::ReverbSoundClass(const ReverbSoundClass& source)
    : EmulatedPositionalSoundClass() {
    SoundObjectBaseClass::operator=(source);
    Copy_Positional_From(source);
    Copy_From(source);
}

// Only a positional source has positional settings to copy. For a plain playable source that step
// is skipped and only its playable settings are copied.
ReverbSoundClass::ReverbSoundClass(const PlayableSoundClass& source)
    : EmulatedPositionalSoundClass() {
    if (const auto* positional = dynamic_cast<const PositionalSoundClass*>(&source)) {
        Copy_Positional_From(*positional);
    }
    Copy_From(source);
}

// Only the base assignment runs, so Filter keeps this object's own value.
ReverbSoundClass& ReverbSoundClass::operator=(const ReverbSoundClass& source) {
    EmulatedPositionalSoundClass::operator=(source);
    return *this;
}

// Releases the sound-system handle before the base destructors run.
ReverbSoundClass::~ReverbSoundClass() {
    Free_Handle();
}

PersistObjectFactoryClass* ReverbSoundClass::Get_Factory() const {
    return Get_Persist_Hooks().Reverb_Factory;
}

// The base opens the handle first, so the sample exists before the filter is attached. Filter
// stays -1 when there is no manager. The reverb settings are applied only when both a sample and a
// filter provider are present, while Update_Volume runs in every case.
void ReverbSoundClass::Init_Handle() {
    MilesLockClass lock;
    EmulatedPositionalSoundClass::Init_Handle();
    OVAudioClass* manager = Manager();
    Filter = manager != nullptr ? manager->Get_Filter() : -1;
    HSAMPLE sample = Handle != nullptr ? Handle->Get_Sample() : nullptr;
    if (sample != nullptr && Filter != -1) {
        AIL_set_sample_processor(sample, DP_FILTER, Filter);
        // The preference call takes each value by address, hence the local copies of the
        // constants.
        const float level = REVERB_LEVEL;
        const float reflect = REVERB_REFLECT_TIME;
        const float decay = REVERB_DECAY_TIME;
        AIL_set_filter_sample_preference(sample, "Reverb level", &level);
        AIL_set_filter_sample_preference(sample, "Reverb reflect time", &reflect);
        AIL_set_filter_sample_preference(sample, "Reverb decay time", &decay);
    }
    Update_Volume();
}

// Without a handle or a scene the volume is left as it is, and likewise when the scene has no
// second listener. Otherwise the volume follows the distance from that listener to this sound's
// translation.
void ReverbSoundClass::Update_Volume() {
    MilesLockClass lock;
    OVAudioClass* manager = Manager();
    AudioSceneClass* scene = manager != nullptr ? manager->Peek_Scene() : nullptr;
    if (Handle == nullptr || scene == nullptr) {
        return;
    }
    if (PositionalListenerClass* listener = sound_scene_link::Peek_Second_Listener(scene)) {
        Set_Distance_Volume(Fast_Distance(listener->Get_Position(), Transform.Get_Translation()));
    }
}
