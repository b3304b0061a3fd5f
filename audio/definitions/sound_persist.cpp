/*
 * Saves and loads playable sounds, logical sounds, logical listeners and sound definitions by
 * copying each object's fields into a save record, and back again after a load. Each load first
 * fills the record with the object's current values, so any field missing from the save keeps what
 * the object had. The Copy_ templates list the fields once and serve both directions, because
 * object and record use the same field names. Install hands the save and load functions, the
 * factories and the definition helpers to PlayableSoundClass and OVAudioClass as hooks.
 * Get_Factory maps the factory chunk ids back to the same factory objects.
 */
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
#include "audio/sounds/sound_parent.h"
#include "foundation/saveload/save_load_mgr.h"

namespace {

using namespace SoundSaveChunks;

// The persist factories and the definition creator link themselves into the save system when
// made; they are made on first use, so no static initialiser has to survive the link.
struct SoundFactoriesStruct {
    // Each factory is keyed by its FACTORY_ chunk id, and Get_Factory maps those same ids back to
    // these members.
    SimplePersistFactoryClass<SoundDefinitionClass, FACTORY_DEFINITION> Definition;
    SimplePersistFactoryClass<PlayableSoundClass, FACTORY_PLAYABLE> Playable;
    SimplePersistFactoryClass<ReverbSoundClass, FACTORY_REVERB> Reverb;
    SimplePersistFactoryClass<PositionalSoundClass, FACTORY_POSITIONAL> Positional;
    SimplePersistFactoryClass<EmulatedPositionalSoundClass, FACTORY_EMULATED> Emulated;
    SimplePersistFactoryClass<LogicalSoundClass, FACTORY_LOGICAL_SOUND> LogicalSound;
    SimplePersistFactoryClass<LogicalListenerClass, FACTORY_LOGICAL_LISTENER> LogicalListener;
    SoundDefinitionCreatorClass DefinitionCreator;
};

SoundFactoriesStruct& Factories() {
    // A function-local static is built on its first call, so every user reaches the same set,
    // whatever order the translation units start in.
    static SoundFactoriesStruct factories;
    return factories;
}

// Linked in with any sound class (their Save and Load are here), so editors find the "Sound"
// creator before an audio manager exists; the manager's constructor covers a program that
// links no sound class by name.
[[maybe_unused]] const bool FactoriesMadeAtStart = (Factories(), true);

// Definition hook: a null definition, or one that asks for no logical sound, gives null.
SoundObjectBaseClass* Logical_Sound_Of(SoundDefinitionClass* definition) {
    return definition != nullptr ? definition->Create_Logical_Sound() : nullptr;
}

const PooledStringClass* Display_Text_Of(const SoundDefinitionClass* definition) {
    return definition != nullptr ? &definition->Get_Display_Text() : nullptr;
}

// Any definition can arrive here, so the class id is checked before the static_cast. A definition
// of another class gives null and no sound.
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
struct DefinitionIdField {
    // Seeded with the definition's current id, so a chunk that holds no ID micro chunk leaves the
    // id unchanged.
    uint32_t Id;
    template <class Self, class Visitor> static void Visit_Fields(Self& self, Visitor& v) {
        v(DefinitionClass::MICRO_ID, self.Id);
    }
};

// Chunks other than CHUNK_VARIABLES are skipped as intact. Name pieces go through Load_Fields'
// handler for unlisted ids, and any other unlisted micro chunk is accepted and ignored.
bool Load_Definition_Base(DefinitionClass& definition, ChunkReaderClass& reader) {
    return SoundChunkIOClass::Load_Chunks(reader, [&](uint32_t chunk_id) {
        if (chunk_id != DefinitionClass::CHUNK_VARIABLES) {
            return true;
        }
        DefinitionIdField id{definition.Get_Id()};
        SoundChunkIOClass::TextReaderClass name;
        const bool ok = SoundChunkIOClass::Load_Fields(reader, id, [&](uint8_t micro_id) {
            // Only a name piece can fail here, and only when the data ends inside it.
            return micro_id != DefinitionClass::MICRO_NAME || name.Read_Piece(reader);
        });
        // Id and name are applied only when the whole variables chunk read intact. A damaged chunk
        // changes neither.
        if (ok) {
            definition.Set_Id(id.Id);
            // A save with no name piece keeps the current name rather than setting an empty one.
            // Names longer than MAX_LOADED_TEXT are cut there.
            if (name.Was_Seen()) {
                definition.Set_Name(name.Get_Text().c_str());
            }
        }
        return ok;
    });
}

} // namespace

// The sound save and load functions reach PlayableSoundClass only through these hooks, so this has
// to run before such sounds are saved or loaded.
void SoundPersistClass::Install() {
    SoundFactoriesStruct& factories = Factories();
    SoundPersistHooksStruct persist;
    persist.Playable_Factory = &factories.Playable;
    persist.Reverb_Factory = &factories.Reverb;
    persist.Positional_Factory = &factories.Positional;
    persist.Emulated_Factory = &factories.Emulated;
    persist.Save = Save_Sound;
    persist.Load = Load_Sound;
    PlayableSoundClass::Set_Persist_Hooks(persist);

    SoundDefinitionHooksStruct definitions;
    definitions.Create_Logical_Sound = Logical_Sound_Of;
    definitions.Get_Display_Text = Display_Text_Of;
    PlayableSoundClass::Set_Definition_Hooks(definitions);

    // The current sound factory is read and only three entries are replaced, so entries set
    // elsewhere are kept.
    SoundFactoryStruct factory = OVAudioClass::Get_Sound_Factory();
    factory.Create_From_Definition = Sound_From_Definition;
    factory.Create_Logical_Sound = New_Logical_Sound;
    factory.Create_Logical_Listener = New_Logical_Listener;
    OVAudioClass::Set_Sound_Factory(factory);
}

PersistObjectFactoryClass* SoundPersistClass::Get_Factory(uint32_t chunk_id) {
    switch (chunk_id) {
    case FACTORY_DEFINITION:
        return &Factories().Definition;
    case FACTORY_PLAYABLE:
        return &Factories().Playable;
    case FACTORY_REVERB:
        return &Factories().Reverb;
    case FACTORY_POSITIONAL:
        return &Factories().Positional;
    case FACTORY_EMULATED:
        return &Factories().Emulated;
    case FACTORY_LOGICAL_SOUND:
        return &Factories().LogicalSound;
    case FACTORY_LOGICAL_LISTENER:
        return &Factories().LogicalListener;
    default:
        return nullptr;
    }
}

// Pointers to the parent and user objects are stored as save ids from the save manager, which
// Apply_Base turns back into fixup requests.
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
    // An id of 0 leaves the object's own id. Otherwise Raise_Next_ID gets the id plus one; for
    // example, a loaded 41 passes 42.
    if (base.Id != 0) {
        object.Set_ID(base.Id);
        SoundObjectBaseClass::Raise_Next_ID(base.Id + 1);
    }
    // The objects are repaired after the load; a fresh object holds none yet.
    if (base.ParentId != 0 && object.ParentObject == nullptr) {
        // The pointer is filled in later by the save manager from the object recorded under that
        // id. It is requested only while the pointer is still null.
        SaveLoadMgrClass::Request_Counted_Fixup(&object.ParentObject, base.ParentId);
    }
    if (base.UserObjectId != 0 && object.UserObject == nullptr) {
        SaveLoadMgrClass::Request_Counted_Fixup(&object.UserObject, base.UserObjectId);
    }
}

// Used both ways, sound to record on save and record to sound on load. So one list decides which
// playable fields survive a save.
template <class To, class From> void SoundPersistClass::Copy_Playable(To& to, const From& from) {
    to.State = from.State;
    to.Type = from.Type;
    to.Priority = from.Priority;
    to.CurrentVolume = from.CurrentVolume;
    to.Pan = from.Pan;
    to.LoopCount = from.LoopCount;
    to.LoopsLeft = from.LoopsLeft;
    to.Duration = from.Duration;
    to.PlayPosition = from.PlayPosition;
    to.Transform = from.Transform;
    to.PreviousTransform = from.PreviousTransform;
    to.Culled = from.Culled;
    to.Dirty = from.Dirty;
    to.MaxDistance = from.MaxDistance;
    to.StartOffset = from.StartOffset;
    to.PitchFactor = from.PitchFactor;
    to.ListenerTransform = from.ListenerTransform;
    to.ExclusiveSlot = from.ExclusiveSlot;
}

template <class To, class From> void SoundPersistClass::Copy_Positional(To& to, const From& from) {
    to.DopplerEnabled = from.DopplerEnabled;
    to.Velocity = from.Velocity;
    to.MinDistance = from.MinDistance;
    to.Static = from.Static;
}

template <class To, class From>
void SoundPersistClass::Copy_Logical_Sound(To& to, const From& from) {
    to.DropOffRadius = from.DropOffRadius;
    to.SingleShot = from.SingleShot;
    to.Type = from.Type;
    to.Position = from.Position;
    to.SavedValue = from.SavedValue;
    to.NotifyDelay = from.NotifyDelay;
    to.LastNotify = from.LastNotify;
}

template <class To, class From>
void SoundPersistClass::Copy_Logical_Listener(To& to, const From& from) {
    to.RadiusScale = from.RadiusScale;
    to.ListenerType = from.ListenerType;
    to.Position = from.Position;
}

// Without the two texts, which are pooled strings in the class.
template <class To, class From> void SoundPersistClass::Copy_Definition(To& to, const From& from) {
    // The copy runs both ways for definitions as well, in Save_Definition and in Load_Definition.
    to.Priority = from.Priority;
    to.Volume = from.Volume;
    to.VolumeVariation = from.VolumeVariation;
    to.UnnamedValue = from.UnnamedValue;
    to.LoopCount = from.LoopCount;
    to.ExclusiveSlot = from.ExclusiveSlot;
    to.MaxDistance = from.MaxDistance;
    to.MinDistance = from.MinDistance;
    to.Is3D = from.Is3D;
    to.Type = from.Type;
    to.StartOffset = from.StartOffset;
    to.PitchFactor = from.PitchFactor;
    to.PitchVariation = from.PitchVariation;
    to.LogicalType = from.LogicalType;
    to.LogicalNotifyDelay = from.LogicalNotifyDelay;
    to.LogicalDropOffRadius = from.LogicalDropOffRadius;
    to.MakeLogicalSound = from.MakeLogicalSound;
    for (int i = 0; i < 3; ++i) {
        to.Floats[i] = from.Floats[i];
    }
}

// A positional record holds the playable record. A non-positional sound writes only the playable
// part, and a positional one writes both.
bool SoundPersistClass::Save_Sound(PlayableSoundClass& sound, ChunkWriterClass& writer) {
    PositionalSaveStruct record;
    PlayableSaveStruct& playable = record.Playable;
    Fill_Base(sound, playable.Base);
    Copy_Playable(playable, sound);
    // The play position is always saved as 0, whatever the sound's current position.
    playable.PlayPosition = 0;
    playable.HasBuffer = sound.Buffer != nullptr;
    if (sound.Buffer != nullptr && sound.Buffer->Get_Filename() != nullptr) {
        playable.FileName = sound.Buffer->Get_Filename();
    }
    // The sound's own save id is stored so that Load_Sound can record the loaded object under it,
    // and pointers to it can be fixed up.
    playable.Identity = SaveLoadMgrClass::Get_Save_Id(&sound);

    PositionalSoundClass* positional = sound.As_Positional_Sound();
    if (positional == nullptr) {
        return playable.Save(writer);
    }
    Copy_Positional(record, *positional);
    return record.Save(writer);
}

bool SoundPersistClass::Load_Sound(PlayableSoundClass& sound, ChunkReaderClass& reader) {
    PositionalSaveStruct record;
    PlayableSaveStruct& playable = record.Playable;
    // Seeding from the sound means fields missing from the save keep the sound's values. For the
    // base part, only ParentBone and UserValue are seeded.
    Copy_Playable(playable, sound);
    playable.Base.ParentBone = sound.ParentBone;
    playable.Base.UserValue = sound.UserValue;

    PositionalSoundClass* positional = sound.As_Positional_Sound();
    bool ok;
    if (positional != nullptr) {
        Copy_Positional(record, *positional);
        ok = record.Load(reader);
        Copy_Positional(*positional, record);
    } else {
        ok = playable.Load(reader);
    }
    // On failure, the base fields, the playable fields and the buffer are all left as they were.
    if (!ok) {
        return false; // damaged: the caller drops the object
    }

    Apply_Base(sound, playable.Base);
    Copy_Playable(sound, playable);
    // Levels are 0..1 everywhere else; a save may hold anything.
    sound.CurrentVolume = PlayableSoundClass::Clamp_Unit(sound.CurrentVolume);
    sound.Pan = PlayableSoundClass::Clamp_Unit(sound.Pan);
    // Maps the saved identity to this object's new address, for fixups that point at this sound.
    if (playable.HasIdentity) {
        SaveLoadMgrClass::Record_Address(playable.Identity,
                                         static_cast<PersistObjectClass*>(&sound));
    }
    // An empty file name leaves the buffer as it was. Without an audio manager no buffer is set,
    // and the load still counts as good.
    if (!playable.FileName.empty()) {
        if (OVAudioClass* manager = OVAudioClass::Get_Instance()) {
            SoundBufferClass* buffer =
                manager->Get_Sound_Buffer(playable.FileName.c_str(), positional != nullptr);
            // Set_Buffer comes before Release_Ref, so the buffer is not let go before the sound
            // has taken it.
            sound.Set_Buffer(buffer);
            if (buffer != nullptr) {
                buffer->Release_Ref();
            }
        }
    }
    return true;
}

// The base part is written, though Load_Logical_Sound does not read it back.
bool SoundPersistClass::Save_Logical_Sound(LogicalSoundClass& sound, ChunkWriterClass& writer) {
    LogicalSoundSaveStruct record;
    Fill_Base(sound, record.Base);
    Copy_Logical_Sound(record, sound);
    return record.Save(writer);
}

// The record is seeded with the sound's values, so fields missing from the save are kept. A
// damaged load changes nothing.
bool SoundPersistClass::Load_Logical_Sound(LogicalSoundClass& sound, ChunkReaderClass& reader) {
    LogicalSoundSaveStruct record;
    Copy_Logical_Sound(record, sound);
    if (!record.Load(reader)) {
        return false;
    }
    // The base part is not read back: the object keeps its own ID and no parent or user data.
    Copy_Logical_Sound(sound, record);
    return true;
}

bool SoundPersistClass::Save_Logical_Listener(LogicalListenerClass& listener,
                                              ChunkWriterClass& writer) {
    LogicalListenerSaveStruct record;
    Fill_Base(listener, record.Base);
    Copy_Logical_Listener(record, listener);
    return record.Save(writer);
}

bool SoundPersistClass::Load_Logical_Listener(LogicalListenerClass& listener,
                                              ChunkReaderClass& reader) {
    // Works like the logical sound: seeded from the listener, and copied back only after an intact
    // read.
    LogicalListenerSaveStruct record;
    Copy_Logical_Listener(record, listener);
    if (!record.Load(reader)) {
        return false;
    }
    Copy_Logical_Listener(listener, record);
    return true;
}

// Two sibling chunks are written. DEFINITION_VARIABLES holds the record's variables;
// DEFINITION_BASE wraps CHUNK_VARIABLES, which holds the id and the name.
bool SoundPersistClass::Save_Definition(SoundDefinitionClass& definition,
                                        ChunkWriterClass& writer) {
    SoundDefinitionSaveStruct record;
    Copy_Definition(record, definition);
    record.FileName = definition.FileName.Peek_Buffer();
    record.DisplayText = definition.DisplayText.Peek_Buffer();
    bool ok = writer.Start_Chunk(DEFINITION_VARIABLES) && record.Save_Variables(writer);
    // Finish_Chunk stands before ok, so the chunk is closed even when writing its contents failed.
    ok = writer.Finish_Chunk() && ok;
    // The definition's own chunk as DefinitionClass::Save writes it, with the name in pieces so
    // that a name of 255 bytes or more is kept whole.
    ok = ok && writer.Start_Chunk(DEFINITION_BASE) &&
         writer.Start_Chunk(DefinitionClass::CHUNK_VARIABLES) &&
         SoundChunkIOClass::Write_U32(writer, DefinitionClass::MICRO_ID, definition.Get_Id()) &&
         SoundChunkIOClass::Write_Text(writer, DefinitionClass::MICRO_NAME, definition.Get_Name());
    ok = writer.Finish_Chunk() && ok;
    return writer.Finish_Chunk() && ok;
}

bool SoundPersistClass::Load_Definition(SoundDefinitionClass& definition,
                                        ChunkReaderClass& reader) {
    // The texts are seeded too, so a save without them keeps the definition's current file name
    // and display text.
    SoundDefinitionSaveStruct record;
    Copy_Definition(record, definition);
    record.FileName = definition.FileName.Peek_Buffer();
    record.DisplayText = definition.DisplayText.Peek_Buffer();
    // Chunks other than the two known ids are skipped. The id and name are set inside
    // Load_Definition_Base as soon as their chunk reads whole, even if a later chunk is damaged.
    const bool ok = SoundChunkIOClass::Load_Chunks(reader, [&](uint32_t id) {
        if (id == DEFINITION_VARIABLES) {
            return record.Load_Variables(reader);
        }
        return id != DEFINITION_BASE || Load_Definition_Base(definition, reader);
    });
    // The variables reach the definition only when every chunk read whole.
    if (!ok) {
        return false;
    }
    Copy_Definition(definition, record);
    // The pooled strings take copies of the record's texts before the record goes out of scope.
    definition.FileName = record.FileName.c_str();
    definition.DisplayText = record.DisplayText.c_str();
    return true;
}

// The classes' own entries.

PersistObjectFactoryClass* LogicalSoundClass::Get_Factory() const {
    // Returns the same factory object as Get_Factory(FACTORY_LOGICAL_SOUND), so both ways of
    // reaching it agree.
    return &Factories().LogicalSound;
}
bool LogicalSoundClass::Save(ChunkWriterClass& writer) {
    return SoundPersistClass::Save_Logical_Sound(*this, writer);
}
bool LogicalSoundClass::Load(ChunkReaderClass& reader) {
    return SoundPersistClass::Load_Logical_Sound(*this, reader);
}

PersistObjectFactoryClass* LogicalListenerClass::Get_Factory() const {
    return &Factories().LogicalListener;
}
bool LogicalListenerClass::Save(ChunkWriterClass& writer) {
    return SoundPersistClass::Save_Logical_Listener(*this, writer);
}
bool LogicalListenerClass::Load(ChunkReaderClass& reader) {
    return SoundPersistClass::Load_Logical_Listener(*this, reader);
}

PersistObjectFactoryClass* SoundDefinitionClass::Get_Factory() const {
    // The same factory object as Get_Factory(FACTORY_DEFINITION).
    return &Factories().Definition;
}
bool SoundDefinitionClass::Save(ChunkWriterClass& writer) {
    return SoundPersistClass::Save_Definition(*this, writer);
}
bool SoundDefinitionClass::Load(ChunkReaderClass& reader) {
    return SoundPersistClass::Load_Definition(*this, reader);
}
