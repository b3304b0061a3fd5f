#include "audio/definitions/sound_persist.h"

#include "audio/definitions/sound_definition.h"
#include "audio/definitions/sound_save_records.h"
#include "audio/logical/logical_listener.h"
#include "audio/logical/logical_sound.h"
#include "audio/ov_audio.h"
#include "audio/sound_buffer.h"
#include "audio/sounds/emulated_sound.h"
#include "audio/sounds/positional_sound.h"
#include "audio/sounds/reverb_sound.h"
#include "engine/render_object_base.h"
#include "foundation/saveload/save_load_mgr.h"

namespace {

using namespace SoundSaveChunks;

SimplePersistFactoryClass<SoundDefinitionClass, FACTORY_DEFINITION> DefinitionFactory;
SimplePersistFactoryClass<PlayableSoundClass, FACTORY_PLAYABLE> PlayableFactory;
SimplePersistFactoryClass<ReverbSoundClass, FACTORY_REVERB> ReverbFactory;
SimplePersistFactoryClass<PositionalSoundClass, FACTORY_POSITIONAL> PositionalFactory;
SimplePersistFactoryClass<EmulatedPositionalSoundClass, FACTORY_EMULATED> EmulatedFactory;
SimplePersistFactoryClass<LogicalSoundClass, FACTORY_LOGICAL_SOUND> LogicalSoundFactory;
SimplePersistFactoryClass<LogicalListenerClass, FACTORY_LOGICAL_LISTENER> LogicalListenerFactory;
SoundDefinitionCreatorClass DefinitionCreator;

SoundObjectBaseClass* Logical_Sound_Of(SoundDefinitionClass* definition) {
    return definition != nullptr ? definition->Create_Logical_Sound() : nullptr;
}

const PooledStringClass* Display_Text_Of(const SoundDefinitionClass* definition) {
    return definition != nullptr ? &definition->Get_Display_Text() : nullptr;
}

PlayableSoundClass* Sound_From_Definition(DefinitionClass* definition, int type_hint) {
    if (definition == nullptr || definition->Get_Class_Id() != SoundDefinitionClass::CLASS_ID) {
        return nullptr;
    }
    return static_cast<SoundDefinitionClass*>(definition)->Create_Sound(type_hint);
}

LogicalSoundClass* New_Logical_Sound() {
    return new LogicalSoundClass();
}

LogicalListenerClass* New_Logical_Listener() {
    return new LogicalListenerClass();
}

// The definition's own chunk 0x200 as DefinitionClass::Load reads it (chunk 0x100 with micro
// chunks 1 ID and 3 name), with damaged data reported.
bool Load_Definition_Base(DefinitionClass& definition, ChunkReaderClass& reader) {
    bool ok = true;
    while (reader.Enter_Chunk()) {
        if (reader.Get_Chunk_Id() == DefinitionClass::CHUNK_VARIABLES) {
            uint32_t id = definition.Get_Id();
            SoundChunkIOClass::TextReaderClass name;
            while (reader.Enter_Micro_Chunk()) {
                if (reader.Get_Micro_Chunk_Id() == DefinitionClass::MICRO_ID) {
                    ok = SoundChunkIOClass::Read_U32(reader, id) && ok;
                } else if (reader.Get_Micro_Chunk_Id() == DefinitionClass::MICRO_NAME) {
                    ok = name.Read_Piece(reader) && ok;
                }
                reader.Leave_Micro_Chunk();
            }
            ok = ok && SoundChunkIOClass::Is_Chunk_Done(reader);
            if (ok) {
                definition.Set_Id(id);
                if (name.Was_Seen()) {
                    definition.Set_Name(name.Get_Text().c_str());
                }
            }
        }
        reader.Leave_Chunk();
    }
    return ok && SoundChunkIOClass::Is_Chunk_Done(reader);
}

const void* Save_Key(const PersistObjectClass* object) {
    return object;
}

} // namespace

void SoundPersistClass::Install() {
    SoundPersistHooksStruct persist;
    persist.Playable_Factory = &PlayableFactory;
    persist.Reverb_Factory = &ReverbFactory;
    persist.Positional_Factory = &PositionalFactory;
    persist.Emulated_Factory = &EmulatedFactory;
    persist.Save = Save_Sound;
    persist.Load = Load_Sound;
    PlayableSoundClass::Set_Persist_Hooks(persist);

    SoundDefinitionHooksStruct definitions;
    definitions.Create_Logical_Sound = Logical_Sound_Of;
    definitions.Get_Display_Text = Display_Text_Of;
    PlayableSoundClass::Set_Definition_Hooks(definitions);

    SoundFactoryStruct factory = OVAudioClass::Get_Sound_Factory();
    factory.Create_From_Definition = Sound_From_Definition;
    factory.Create_Logical_Sound = New_Logical_Sound;
    factory.Create_Logical_Listener = New_Logical_Listener;
    OVAudioClass::Set_Sound_Factory(factory);
}

PersistObjectFactoryClass* SoundPersistClass::Get_Factory(uint32_t chunk_id) {
    switch (chunk_id) {
    case FACTORY_DEFINITION:
        return &DefinitionFactory;
    case FACTORY_PLAYABLE:
        return &PlayableFactory;
    case FACTORY_REVERB:
        return &ReverbFactory;
    case FACTORY_POSITIONAL:
        return &PositionalFactory;
    case FACTORY_EMULATED:
        return &EmulatedFactory;
    case FACTORY_LOGICAL_SOUND:
        return &LogicalSoundFactory;
    case FACTORY_LOGICAL_LISTENER:
        return &LogicalListenerFactory;
    default:
        return nullptr;
    }
}

void SoundPersistClass::Fill_Base(const SoundObjectBaseClass& object, SoundBaseSaveStruct& base) {
    base.ParentId = SaveLoadMgrClass::Get_Save_Id(object.ParentObject);
    base.ParentBone = object.ParentBone;
    base.UserValue = object.UserValue;
    base.UserObjectId = SaveLoadMgrClass::Get_Save_Id(object.UserObject);
    base.Id = object.ID;
}

void SoundPersistClass::Apply_Base(SoundObjectBaseClass& object, const SoundBaseSaveStruct& base) {
    object.ParentBone = base.ParentBone;
    object.UserValue = base.UserValue;
    if (base.Id != 0) {
        object.Set_ID(base.Id);
        SoundObjectBaseClass::Raise_Next_ID(base.Id + 1);
    }
    // The objects are repaired after the load; a fresh object holds none yet.
    if (base.ParentId != 0 && object.ParentObject == nullptr) {
        SaveLoadMgrClass::Request_Counted_Fixup(&object.ParentObject, base.ParentId);
    }
    if (base.UserObjectId != 0 && object.UserObject == nullptr) {
        SaveLoadMgrClass::Request_Counted_Fixup(&object.UserObject, base.UserObjectId);
    }
}

bool SoundPersistClass::Save_Sound(PlayableSoundClass& sound, ChunkWriterClass& writer) {
    PositionalSaveStruct record;
    PlayableSaveStruct& playable = record.Playable;
    Fill_Base(sound, playable.Base);
    playable.State = sound.State;
    playable.Type = sound.Type;
    playable.Priority = sound.Priority;
    playable.CurrentVolume = sound.CurrentVolume;
    playable.Pan = sound.Pan;
    playable.LoopCount = sound.LoopCount;
    playable.LoopsLeft = sound.LoopsLeft;
    playable.Duration = sound.Duration;
    playable.PlayPosition = 0;
    playable.Transform = sound.Transform;
    playable.PreviousTransform = sound.PreviousTransform;
    playable.Culled = sound.Culled;
    playable.Dirty = sound.Dirty;
    playable.MaxDistance = sound.MaxDistance;
    playable.StartOffset = sound.StartOffset;
    playable.PitchFactor = sound.PitchFactor;
    playable.ListenerTransform = sound.ListenerTransform;
    playable.ExclusiveSlot = sound.ExclusiveSlot;
    playable.HasBuffer = sound.Buffer != nullptr;
    if (sound.Buffer != nullptr && sound.Buffer->Get_Filename() != nullptr) {
        playable.FileName = sound.Buffer->Get_Filename();
    }
    playable.Identity = SaveLoadMgrClass::Get_Save_Id(Save_Key(&sound));

    PositionalSoundClass* positional = sound.As_Positional_Sound();
    if (positional == nullptr) {
        return playable.Save(writer);
    }
    record.DopplerEnabled = positional->DopplerEnabled;
    record.Velocity = positional->Velocity;
    record.MinDistance = positional->MinDistance;
    record.Static = positional->Static;
    return record.Save(writer);
}

bool SoundPersistClass::Load_Sound(PlayableSoundClass& sound, ChunkReaderClass& reader) {
    PositionalSaveStruct record;
    PlayableSaveStruct& playable = record.Playable;
    playable.State = sound.State;
    playable.Type = sound.Type;
    playable.Priority = sound.Priority;
    playable.CurrentVolume = sound.CurrentVolume;
    playable.Pan = sound.Pan;
    playable.LoopCount = sound.LoopCount;
    playable.LoopsLeft = sound.LoopsLeft;
    playable.Duration = sound.Duration;
    playable.PlayPosition = sound.PlayPosition;
    playable.Transform = sound.Transform;
    playable.PreviousTransform = sound.PreviousTransform;
    playable.Culled = sound.Culled;
    playable.Dirty = sound.Dirty;
    playable.MaxDistance = sound.MaxDistance;
    playable.StartOffset = sound.StartOffset;
    playable.PitchFactor = sound.PitchFactor;
    playable.ListenerTransform = sound.ListenerTransform;
    playable.ExclusiveSlot = sound.ExclusiveSlot;
    playable.Base.ParentBone = sound.ParentBone;
    playable.Base.UserValue = sound.UserValue;

    PositionalSoundClass* positional = sound.As_Positional_Sound();
    bool ok;
    if (positional != nullptr) {
        record.DopplerEnabled = positional->DopplerEnabled;
        record.Velocity = positional->Velocity;
        record.MinDistance = positional->MinDistance;
        record.Static = positional->Static;
        ok = record.Load(reader);
        positional->DopplerEnabled = record.DopplerEnabled;
        positional->Velocity = record.Velocity;
        positional->MinDistance = record.MinDistance;
        positional->Static = record.Static;
    } else {
        ok = playable.Load(reader);
    }
    if (!ok) {
        return false; // damaged: the caller drops the object
    }

    Apply_Base(sound, playable.Base);
    sound.State = playable.State;
    sound.Type = playable.Type;
    sound.Priority = playable.Priority;
    sound.CurrentVolume = playable.CurrentVolume;
    sound.Pan = playable.Pan;
    sound.LoopCount = playable.LoopCount;
    sound.LoopsLeft = playable.LoopsLeft;
    sound.Duration = playable.Duration;
    sound.PlayPosition = playable.PlayPosition;
    sound.Transform = playable.Transform;
    sound.PreviousTransform = playable.PreviousTransform;
    sound.Culled = playable.Culled;
    sound.Dirty = playable.Dirty;
    sound.MaxDistance = playable.MaxDistance;
    sound.StartOffset = playable.StartOffset;
    sound.PitchFactor = playable.PitchFactor;
    sound.ListenerTransform = playable.ListenerTransform;
    sound.ExclusiveSlot = playable.ExclusiveSlot;
    if (playable.HasIdentity) {
        SaveLoadMgrClass::Record_Address(playable.Identity,
                                         static_cast<PersistObjectClass*>(&sound));
    }
    if (!playable.FileName.empty()) {
        if (OVAudioClass* manager = OVAudioClass::Get_Instance()) {
            SoundBufferClass* buffer =
                manager->Get_Sound_Buffer(playable.FileName.c_str(), positional != nullptr);
            sound.Set_Buffer(buffer);
            if (buffer != nullptr) {
                buffer->Release_Ref();
            }
        }
    }
    return true;
}

bool SoundPersistClass::Save_Logical_Sound(LogicalSoundClass& sound, ChunkWriterClass& writer) {
    LogicalSoundSaveStruct record;
    Fill_Base(sound, record.Base);
    record.DropOffRadius = sound.DropOffRadius;
    record.SingleShot = sound.SingleShot;
    record.Type = sound.Type;
    record.Position = sound.Position;
    record.SavedValue = sound.SavedValue;
    record.NotifyDelay = sound.NotifyDelay;
    record.LastNotify = sound.LastNotify;
    return record.Save(writer);
}

bool SoundPersistClass::Load_Logical_Sound(LogicalSoundClass& sound, ChunkReaderClass& reader) {
    LogicalSoundSaveStruct record;
    record.DropOffRadius = sound.DropOffRadius;
    record.SingleShot = sound.SingleShot;
    record.Type = sound.Type;
    record.Position = sound.Position;
    record.SavedValue = sound.SavedValue;
    record.NotifyDelay = sound.NotifyDelay;
    record.LastNotify = sound.LastNotify;
    if (!record.Load(reader)) {
        return false;
    }
    // The base part is not read back: the object keeps its own ID and no parent or user data.
    sound.DropOffRadius = record.DropOffRadius;
    sound.SingleShot = record.SingleShot;
    sound.Type = record.Type;
    sound.Position = record.Position;
    sound.SavedValue = record.SavedValue;
    sound.NotifyDelay = record.NotifyDelay;
    sound.LastNotify = record.LastNotify;
    return true;
}

bool SoundPersistClass::Save_Logical_Listener(LogicalListenerClass& listener,
                                              ChunkWriterClass& writer) {
    LogicalListenerSaveStruct record;
    Fill_Base(listener, record.Base);
    record.RadiusScale = listener.RadiusScale;
    record.ListenerType = listener.ListenerType;
    record.Position = listener.Position;
    return record.Save(writer);
}

bool SoundPersistClass::Load_Logical_Listener(LogicalListenerClass& listener,
                                              ChunkReaderClass& reader) {
    LogicalListenerSaveStruct record;
    record.RadiusScale = listener.RadiusScale;
    record.ListenerType = listener.ListenerType;
    record.Position = listener.Position;
    if (!record.Load(reader)) {
        return false;
    }
    listener.RadiusScale = record.RadiusScale;
    listener.ListenerType = record.ListenerType;
    listener.Position = record.Position;
    return true;
}

// The classes' own entries.

PersistObjectFactoryClass* LogicalSoundClass::Get_Factory() const {
    return &LogicalSoundFactory;
}
bool LogicalSoundClass::Save(ChunkWriterClass& writer) {
    return SoundPersistClass::Save_Logical_Sound(*this, writer);
}
bool LogicalSoundClass::Load(ChunkReaderClass& reader) {
    return SoundPersistClass::Load_Logical_Sound(*this, reader);
}

PersistObjectFactoryClass* LogicalListenerClass::Get_Factory() const {
    return &LogicalListenerFactory;
}
bool LogicalListenerClass::Save(ChunkWriterClass& writer) {
    return SoundPersistClass::Save_Logical_Listener(*this, writer);
}
bool LogicalListenerClass::Load(ChunkReaderClass& reader) {
    return SoundPersistClass::Load_Logical_Listener(*this, reader);
}

PersistObjectFactoryClass* SoundDefinitionClass::Get_Factory() const {
    return &DefinitionFactory;
}

bool SoundDefinitionClass::Save(ChunkWriterClass& writer) {
    SoundDefinitionSaveStruct record;
    record.Priority = Priority;
    record.Volume = Volume;
    record.VolumeVariation = VolumeVariation;
    record.UnnamedValue = UnnamedValue;
    record.LoopCount = LoopCount;
    record.ExclusiveSlot = ExclusiveSlot;
    record.MaxDistance = MaxDistance;
    record.MinDistance = MinDistance;
    record.Is3D = Is3D;
    record.FileName = FileName.Peek_Buffer();
    record.Type = Type;
    record.DisplayText = DisplayText.Peek_Buffer();
    record.StartOffset = StartOffset;
    record.PitchFactor = PitchFactor;
    record.PitchVariation = PitchVariation;
    record.LogicalType = LogicalType;
    record.LogicalNotifyDelay = LogicalNotifyDelay;
    record.LogicalDropOffRadius = LogicalDropOffRadius;
    record.MakeLogicalSound = MakeLogicalSound;
    record.Floats[0] = Floats[0];
    record.Floats[1] = Floats[1];
    record.Floats[2] = Floats[2];
    bool ok = writer.Start_Chunk(DEFINITION_VARIABLES) && record.Save_Variables(writer);
    ok = writer.Finish_Chunk() && ok;
    // The definition's own chunk as DefinitionClass::Save writes it, with the name in pieces so
    // that a name of 255 bytes or more is kept whole.
    ok = ok && writer.Start_Chunk(DEFINITION_BASE) && writer.Start_Chunk(CHUNK_VARIABLES) &&
         SoundChunkIOClass::Write_U32(writer, MICRO_ID, Get_Id()) &&
         SoundChunkIOClass::Write_Text(writer, MICRO_NAME, Get_Name());
    ok = writer.Finish_Chunk() && ok;
    return writer.Finish_Chunk() && ok;
}

bool SoundDefinitionClass::Load(ChunkReaderClass& reader) {
    SoundDefinitionSaveStruct record;
    record.Priority = Priority;
    record.Volume = Volume;
    record.VolumeVariation = VolumeVariation;
    record.UnnamedValue = UnnamedValue;
    record.LoopCount = LoopCount;
    record.ExclusiveSlot = ExclusiveSlot;
    record.MaxDistance = MaxDistance;
    record.MinDistance = MinDistance;
    record.Is3D = Is3D;
    record.FileName = FileName.Peek_Buffer();
    record.Type = Type;
    record.DisplayText = DisplayText.Peek_Buffer();
    record.StartOffset = StartOffset;
    record.PitchFactor = PitchFactor;
    record.PitchVariation = PitchVariation;
    record.LogicalType = LogicalType;
    record.LogicalNotifyDelay = LogicalNotifyDelay;
    record.LogicalDropOffRadius = LogicalDropOffRadius;
    record.MakeLogicalSound = MakeLogicalSound;
    record.Floats[0] = Floats[0];
    record.Floats[1] = Floats[1];
    record.Floats[2] = Floats[2];
    bool ok = true;
    while (reader.Enter_Chunk()) {
        if (reader.Get_Chunk_Id() == DEFINITION_VARIABLES) {
            ok = record.Load_Variables(reader) && ok;
        } else if (reader.Get_Chunk_Id() == DEFINITION_BASE) {
            ok = Load_Definition_Base(*this, reader) && ok;
        }
        reader.Leave_Chunk();
    }
    if (!ok || !SoundChunkIOClass::Is_Chunk_Done(reader)) {
        return false;
    }
    Priority = record.Priority;
    Volume = record.Volume;
    VolumeVariation = record.VolumeVariation;
    UnnamedValue = record.UnnamedValue;
    LoopCount = record.LoopCount;
    ExclusiveSlot = record.ExclusiveSlot;
    MaxDistance = record.MaxDistance;
    MinDistance = record.MinDistance;
    Is3D = record.Is3D;
    FileName = record.FileName.c_str();
    Type = record.Type;
    DisplayText = record.DisplayText.c_str();
    StartOffset = record.StartOffset;
    PitchFactor = record.PitchFactor;
    PitchVariation = record.PitchVariation;
    LogicalType = record.LogicalType;
    LogicalNotifyDelay = record.LogicalNotifyDelay;
    LogicalDropOffRadius = record.LogicalDropOffRadius;
    MakeLogicalSound = record.MakeLogicalSound;
    Floats[0] = record.Floats[0];
    Floats[1] = record.Floats[1];
    Floats[2] = record.Floats[2];
    return true;
}
