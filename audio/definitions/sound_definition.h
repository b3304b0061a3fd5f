#pragma once
// A sound definition: a named, numbered record of the definition system that says how to make a
// sound (file, category, volume and pitch with random variation, distances, looping) and,
// when asked, a logical sound for the game's hearing logic.

#include "foundation/definitions/definition.h"
#include "foundation/definitions/definition_creator.h"
#include "foundation/strings/pooled_string.h"

#include <cstdint>

class LogicalSoundClass;
class PlayableSoundClass;

class SoundDefinitionClass : public DefinitionClass {
public:
    static constexpr uint32_t CLASS_ID = 0x5000;

    SoundDefinitionClass() = default;
    ~SoundDefinitionClass() override = default;

    uint32_t Get_Class_Id() const override { return CLASS_ID; }
    PersistObjectFactoryClass* Get_Factory() const override;
    bool Save(ChunkWriterClass& writer) override;
    bool Load(ChunkReaderClass& reader) override;
    // A 3D sound (type hint 2), as its saveable part.
    PersistObjectClass* Create_Instance() override;

    // A new sound (count 1) made as the definition says, or null.
    virtual PlayableSoundClass* Create_Sound(int type_hint);
    // Takes over the settings of an existing sound.
    virtual void Initialize_From_Sound(PlayableSoundClass* sound);
    virtual const PooledStringClass& Get_File_Name() const { return FileName; }
    virtual const PooledStringClass& Get_Display_Text() const { return DisplayText; }
    virtual float Get_Min_Distance() const { return MinDistance; }
    virtual float Get_Max_Distance() const { return MaxDistance; }
    virtual void Get_Three_Floats(float out[3]) const {
        out[0] = Floats[0];
        out[1] = Floats[1];
        out[2] = Floats[2];
    }
    virtual float Get_Volume() const { return Volume; }
    virtual float Get_Volume_Variation() const { return VolumeVariation; }
    virtual float Get_Start_Offset() const { return StartOffset; }
    virtual float Get_Pitch_Factor() const { return PitchFactor; }
    virtual float Get_Pitch_Variation() const { return PitchVariation; }
    virtual int Get_Exclusive_Slot() const { return ExclusiveSlot; }
    virtual void Set_Volume(float volume) { Volume = volume; }
    virtual void Set_Volume_Variation(float variation) { VolumeVariation = variation; }
    virtual void Set_Min_Distance(float distance) { MinDistance = distance; }
    virtual void Set_Max_Distance(float distance) { MaxDistance = distance; }
    virtual void Set_Start_Offset(float fraction) { StartOffset = fraction; }
    virtual void Set_Pitch_Factor(float factor) { PitchFactor = factor; }
    virtual void Set_Pitch_Variation(float variation) { PitchVariation = variation; }
    virtual void Set_Exclusive_Slot(int id) { ExclusiveSlot = id; }
    // A new logical sound (count 1) when the definition asks for one, else null.
    virtual LogicalSoundClass* Create_Logical_Sound();

    // Setters of the other fields, for tools and tests.
    void Set_File_Name(const char* name) { FileName = name != nullptr ? name : ""; }
    void Set_Display_Text(const char* text) { DisplayText = text != nullptr ? text : ""; }
    void Set_Priority(float priority) { Priority = priority; }
    float Get_Priority() const { return Priority; }
    void Set_Loop_Count(int count) { LoopCount = count; }
    int Get_Loop_Count() const { return LoopCount; }
    void Set_Type(int type) { Type = type; }
    int Get_Type() const { return Type; }
    void Set_Is_3D(bool is_3d) { Is3D = is_3d; }
    bool Is_3D() const { return Is3D; }
    void Set_Logical(bool make, int type, float notify_delay, float drop_off_radius) {
        MakeLogicalSound = make;
        LogicalType = type;
        LogicalNotifyDelay = notify_delay;
        LogicalDropOffRadius = drop_off_radius;
    }
    bool Makes_Logical_Sound() const { return MakeLogicalSound; }
    int Get_Logical_Type() const { return LogicalType; }
    float Get_Logical_Notify_Delay() const { return LogicalNotifyDelay; }
    float Get_Logical_Drop_Off_Radius() const { return LogicalDropOffRadius; }
    float Get_Unnamed_Value() const { return UnnamedValue; }
    void Set_Three_Floats(float a, float b, float c) {
        Floats[0] = a;
        Floats[1] = b;
        Floats[2] = c;
    }

    // The file name a sound is made from: the part after the last backslash, unless the name
    // starts with a drive ("C:") or is at most two characters long.
    static const char* Sound_File_Name(const char* name);

private:
    friend class SoundPersistClass;

    float Priority = 0.5f;
    float Volume = 1.0f;
    float VolumeVariation = 0.0f;
    float UnnamedValue = 0.5f;
    int32_t LoopCount = 1;
    int32_t ExclusiveSlot = 0;
    float MaxDistance = 40.0f;
    float MinDistance = 20.0f;
    bool Is3D = true;
    PooledStringClass FileName;
    int32_t Type = 1;
    PooledStringClass DisplayText;
    float StartOffset = 0.0f;
    float PitchFactor = 1.0f;
    float PitchVariation = 0.0f;
    int32_t LogicalType = 0;
    float LogicalNotifyDelay = 2.0f;
    float LogicalDropOffRadius = -1.0f;
    bool MakeLogicalSound = false;
    float Floats[3] = {0.0f, 0.75f, 0.75f};
};

// The creator "Sound" of class 0x5000, shown in editors.
class SoundDefinitionCreatorClass : public DefinitionCreatorClass {
public:
    SoundDefinitionCreatorClass() : DefinitionCreatorClass(true) {}
    DefinitionClass* Create() override { return new SoundDefinitionClass(); }
    const char* Get_Name() const override { return "Sound"; }
    uint32_t Get_Class_Id() const override { return SoundDefinitionClass::CLASS_ID; }
};
