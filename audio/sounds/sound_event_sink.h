#pragma once
// Receiver of sound events. It keeps the sounds that point at it, so that it can clear their
// pointers when it goes away.

#include "foundation/containers/array.h"

class LogicalListenerClass;
class LogicalSoundClass;
class SoundObjectBaseClass;

class SoundEventSinkClass {
public:
    SoundEventSinkClass() = default;
    // Detach_All.
    virtual ~SoundEventSinkClass();
    SoundEventSinkClass(const SoundEventSinkClass&) = delete;
    SoundEventSinkClass& operator=(const SoundEventSinkClass&) = delete;

    virtual void Sound_Started(SoundObjectBaseClass*) {}
    virtual void Sound_Ended(SoundObjectBaseClass*) {}
    // The listener and the logical sound it heard (either may be null when the objects that
    // sent the event are of other classes).
    virtual void Logical_Sound_Heard(LogicalListenerClass*, LogicalSoundClass*) {}

    // Lists the sound unless it is listed already (not listed when the list cannot grow).
    void Attach(SoundObjectBaseClass* sound);
    // Unlists it, keeping the order of the others.
    void Detach(SoundObjectBaseClass* sound);
    // Clear_Event_Sink on every listed sound; the list is emptied.
    void Detach_All();
    int Get_Sound_Count() const { return Sounds.Get_Count(); }
    SoundObjectBaseClass* Peek_Sound(int index) const { return Sounds[index]; }

private:
    GrowArrayClass<SoundObjectBaseClass*> Sounds;
};
