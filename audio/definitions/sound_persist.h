#pragma once
// Save and load of the sound classes and sound definitions: the persist factories (0x30000 to
// 0x30004, 0x30007, 0x30008), the definition creator "Sound", and the bodies of the sound
// classes' Save and Load. Install puts them in place; it runs when the audio manager makes its
// scene, and may be called again at any time.
//
// Objects are named in the save by the 32-bit ids of SaveLoadMgrClass::Get_Save_Id (unique
// within one save), never by their address.

#include <cstdint>

class ChunkReaderClass;
class ChunkWriterClass;
class DefinitionClass;
class LogicalListenerClass;
class LogicalSoundClass;
class PersistObjectFactoryClass;
class PlayableSoundClass;
class SoundDefinitionClass;
class SoundObjectBaseClass;
struct SoundBaseSaveStruct;

class SoundPersistClass {
public:
    // Installs the persist and definition hooks of the sound classes and the audio manager's
    // makers of definition sounds and logical objects (other makers are left as they are).
    static void Install();

    static PersistObjectFactoryClass* Get_Factory(uint32_t chunk_id);

    // The sound classes' Save and Load (positional classes add their own chunk).
    static bool Save_Sound(PlayableSoundClass& sound, ChunkWriterClass& writer);
    static bool Load_Sound(PlayableSoundClass& sound, ChunkReaderClass& reader);
    static bool Save_Logical_Sound(LogicalSoundClass& sound, ChunkWriterClass& writer);
    static bool Load_Logical_Sound(LogicalSoundClass& sound, ChunkReaderClass& reader);
    static bool Save_Logical_Listener(LogicalListenerClass& listener, ChunkWriterClass& writer);
    static bool Load_Logical_Listener(LogicalListenerClass& listener, ChunkReaderClass& reader);
    static bool Save_Definition(SoundDefinitionClass& definition, ChunkWriterClass& writer);
    static bool Load_Definition(SoundDefinitionClass& definition, ChunkReaderClass& reader);

private:
    static void Fill_Base(const SoundObjectBaseClass& object, SoundBaseSaveStruct& base);
    static void Apply_Base(SoundObjectBaseClass& object, const SoundBaseSaveStruct& base);
    // Copy the saved fields between a class and its record, which name them alike, either way.
    template <class To, class From> static void Copy_Playable(To& to, const From& from);
    template <class To, class From> static void Copy_Positional(To& to, const From& from);
    template <class To, class From> static void Copy_Logical_Sound(To& to, const From& from);
    template <class To, class From> static void Copy_Logical_Listener(To& to, const From& from);
    template <class To, class From> static void Copy_Definition(To& to, const From& from);
};
