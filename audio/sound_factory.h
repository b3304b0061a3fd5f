#pragma once
// How the audio manager makes the sound objects it hands out. The sound classes install their
// creators here; a creator left null makes the manager's creation return null.

#include <cstdint>

class DefinitionClass;
class LogicalListenerClass;
class LogicalSoundClass;
class PlayableSoundClass;

struct SoundFactoryStruct {
    // A new 2D sound (PlayableSoundClass), count 1.
    PlayableSoundClass* (*Create_Playable)() = nullptr;
    // A new sound played on a provider 3D sample (PositionalSoundClass), count 1.
    PlayableSoundClass* (*Create_Positional)() = nullptr;
    // A new 3D sound emulated with 2D pan and volume (EmulatedPositionalSoundClass), count 1.
    PlayableSoundClass* (*Create_Emulated)() = nullptr;
    // The sound a sound definition (class id 0x5000) makes for the type hint.
    PlayableSoundClass* (*Create_From_Definition)(DefinitionClass* definition,
                                                  int type_hint) = nullptr;
    // The sound with that ID in the sound ID registry, or null (no reference added).
    PlayableSoundClass* (*Find_Sound_Object)(uint32_t id) = nullptr;
    LogicalSoundClass* (*Create_Logical_Sound)() = nullptr;
    LogicalListenerClass* (*Create_Logical_Listener)() = nullptr;
};
