// The audio manager's creators of the sound classes.
#include "audio/sounds/sound_factory_install.h"

#include "audio/ov_audio.h"
#include "audio/sounds/emulated_sound.h"
#include "audio/sounds/sound_id_registry.h"

namespace {

PlayableSoundClass* New_Playable() {
    return new PlayableSoundClass();
}

PlayableSoundClass* New_Positional() {
    return new PositionalSoundClass();
}

PlayableSoundClass* New_Emulated() {
    return new EmulatedPositionalSoundClass();
}

// Looks the ID up in the registry. It answers null when the ID is unknown or the object found is
// not a playable sound.
PlayableSoundClass* Find_Playable(uint32_t id) {
    SoundObjectBaseClass* object = SoundIDRegistryClass::Find(id);
    return object != nullptr ? object->As_Playable_Sound() : nullptr;
}

} // namespace

// Starts from the manager's current factory so that creators not set here keep their values, then
// writes the whole struct back.
void Install_Sound_Object_Factory() {
    SoundFactoryStruct factory = OVAudioClass::Get_Sound_Factory();
    factory.Create_Playable = New_Playable;
    factory.Create_Positional = New_Positional;
    factory.Create_Emulated = New_Emulated;
    factory.Find_Sound_Object = Find_Playable;
    OVAudioClass::Set_Sound_Factory(factory);
}
