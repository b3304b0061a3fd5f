/*
 * Builds sounds and logical sounds from a definition's settings, and takes settings back from an
 * existing sound. Create_Sound asks the audio manager for either a 3D sound or a sound effect. It
 * then copies the definition's fields onto that sound and adds a random offset to volume and
 * pitch. Initialize_From_Sound works the other way and also resets the logical-sound fields.
 */
#include "audio/definitions/sound_definition.h"

#include "audio/logical/logical_sound.h"
#include "audio/ov_audio.h"
#include "audio/playable_sound.h"
#include "audio/sounds/positional_sound.h"
#include "math/mathlib/math_lib.h"

#include <cstring>

// Examples: "sfx\\boom.wav" gives "boom.wav", while "C:\\sfx\\boom.wav" is kept whole because its
// second character is a colon. A name with no backslash comes back as it is. A null name gives an
// empty text instead of null, so the result can go straight to the manager.
const char* SoundDefinitionClass::Sound_File_Name(const char* name) {
    if (name == nullptr) {
        return "";
    }
    const char* slash = std::strrchr(name, '\\');
    if (slash != nullptr && std::strlen(name) > 2 && name[1] != ':') {
        return slash + 1;
    }
    return name;
}

PlayableSoundClass* SoundDefinitionClass::Create_Sound(int type_hint) {
    OVAudioClass* manager = OVAudioClass::Get_Instance();
    if (manager == nullptr) {
        return nullptr;
    }
    const char* name = Sound_File_Name(FileName);
    // A type hint of 1 forces a plain sound effect, even for a 3D definition. With any other hint,
    // Is3D picks between the two makers, and the hint is passed on to Create_3D_Sound.
    PlayableSoundClass* sound = Is3D && type_hint != 1 ? manager->Create_3D_Sound(name, type_hint)
                                                       : manager->Create_Sound_Effect(name);
    if (sound == nullptr) {
        return nullptr;
    }
    sound->Set_Type(Type);
    sound->Set_Priority(Priority);
    sound->Set_Loop_Count(LoopCount);
    sound->Set_Max_Distance(MaxDistance);
    sound->Set_Definition(this);
    sound->Set_Start_Offset(StartOffset);
    sound->Set_Exclusive_Slot(ExclusiveSlot);

    float volume = Volume;
    if (VolumeVariation != 0.0f) {
        // For u between 0 and 1, the offset stays within plus or minus VolumeVariation. With
        // Volume 1.0, variation 0.2 and u 0.25, the volume becomes 1.0 - 0.2 + 0.1 = 0.9.
        const float u = MathLibClass::Random_Unit();
        volume += -VolumeVariation + u * 2.0f * VolumeVariation;
    }
    float pitch = PitchFactor;
    // A pitch factor of exactly zero skips the random draw and is passed on as zero. Otherwise the
    // offset works like the volume one, using PitchVariation.
    if (pitch != 0.0f) {
        const float u = MathLibClass::Random_Unit();
        pitch += -PitchVariation + u * 2.0f * PitchVariation;
    }
    sound->Set_Volume(volume);
    sound->Set_Pitch_Factor(pitch);

    // Only a positional sound takes a minimum distance, so for other sounds MinDistance goes
    // unused.
    if (PositionalSoundClass* positional = sound->As_Positional_Sound()) {
        positional->Set_Min_Distance(MinDistance);
    }
    return sound;
}

PersistObjectClass* SoundDefinitionClass::Create_Instance() {
    PlayableSoundClass* sound = Create_Sound(2);
    return sound;
}

LogicalSoundClass* SoundDefinitionClass::Create_Logical_Sound() {
    if (!MakeLogicalSound) {
        return nullptr;
    }
    LogicalSoundClass* sound = new LogicalSoundClass();
    sound->Set_Type(LogicalType);
    sound->Set_Notify_Delay(LogicalNotifyDelay);
    // A loop count of zero makes a sound that is not single-shot; any other count makes it
    // single-shot.
    sound->Set_Single_Shot(LoopCount != 0);
    // The default drop-off radius of -1, or any other negative value, falls back to the
    // definition's MaxDistance.
    sound->Set_Max_Distance(LogicalDropOffRadius >= 0.0f ? LogicalDropOffRadius : MaxDistance);
    return sound;
}

void SoundDefinitionClass::Initialize_From_Sound(PlayableSoundClass* sound) {
    // These fields are reset before the null check. So even a null sound leaves the definition
    // with these defaults and with no logical sound.
    LogicalDropOffRadius = -1.0f;
    LogicalNotifyDelay = 2.0f;
    LogicalType = 0;
    MakeLogicalSound = false;
    UnnamedValue = 0.5f;
    DisplayText = "";
    if (sound == nullptr) {
        return;
    }
    // A sound without a file name leaves FileName as it was.
    if (const char* name = sound->Get_File_Name()) {
        FileName = name;
    }
    MaxDistance = sound->Get_Max_Distance();
    Priority = sound->Get_Priority();
    Type = sound->Get_Type();
    LoopCount = sound->Get_Loop_Count();
    Volume = sound->Get_Volume();
    StartOffset = sound->Get_Start_Offset();
    PitchFactor = sound->Get_Pitch_Factor();
    ExclusiveSlot = sound->Get_Exclusive_Slot();
    PositionalSoundClass* positional = sound->As_Positional_Sound();
    // MinDistance is taken only from a positional sound; a non-positional one leaves the
    // definition's earlier value.
    Is3D = positional != nullptr;
    if (positional != nullptr) {
        MinDistance = positional->Get_Min_Distance();
    }
}
