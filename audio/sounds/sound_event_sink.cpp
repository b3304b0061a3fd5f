// The event sink's list of the sounds that point at it.
#include "audio/sounds/sound_event_sink.h"

#include "audio/sounds/sound_object_base.h"

SoundEventSinkClass::~SoundEventSinkClass() {
    Detach_All();
}

void SoundEventSinkClass::Attach(SoundObjectBaseClass* sound) {
    if (sound == nullptr || Sounds.Find(sound) != -1) {
        return;
    }
    Sounds.Add(sound);
}

void SoundEventSinkClass::Detach(SoundObjectBaseClass* sound) {
    const int index = Sounds.Find(sound);
    if (index == -1) {
        return;
    }
    for (int i = index + 1; i < Sounds.Get_Count(); ++i) {
        Sounds[i - 1] = Sounds[i];
    }
    Sounds.Set_Count(Sounds.Get_Count() - 1);
}

void SoundEventSinkClass::Detach_All() {
    // Take the list first: a sound's Clear_Event_Sink must not find itself listed.
    const int count = Sounds.Get_Count();
    GrowArrayClass<SoundObjectBaseClass*> listed;
    for (int i = 0; i < count; ++i) {
        listed.Add(Sounds[i]);
    }
    Sounds.Set_Count(0);
    for (int i = 0; i < listed.Get_Count(); ++i) {
        listed[i]->Clear_Event_Sink();
    }
}
