// The audio manager's sound creation and file access.
#include "audio/ov_audio.h"
#include "audio/playable_sound.h"
#include "audio/sound_buffer.h"
#include "foundation/definitions/definition.h"
#include "foundation/definitions/definition_mgr.h"
#include "foundation/files/file_provider.h"
#include "foundation/profiler/profiler.h"

namespace {

// Class id a definition must carry to become a sound; the name lookups ask for this class too.
constexpr uint32_t SOUND_DEFINITION_CLASS_ID = 0x5000;
// Type hint that forces an emulated sound, even for a buffer that passes Is_3D_Capable.
constexpr int EMULATED_HINT = 4;

// Null when the factory has no maker of that kind.
PlayableSoundClass* New_Sound(PlayableSoundClass* (*creator)()) {
    return creator != nullptr ? creator() : nullptr;
}

// Gives the sound the buffer and drops the caller's reference on it.
void Hand_Buffer(PlayableSoundClass* sound, SoundBufferClass* buffer) {
    if (sound != nullptr) {
        sound->Set_Buffer(buffer);
    }
    // The buffer's reference is dropped even when no sound was made, so the reference from the
    // cache lookup or the buffer creation is not left behind.
    if (buffer != nullptr) {
        buffer->Release_Ref();
    }
}

// A null file counts as missing.
bool File_Exists(FileClass* file) {
    return file != nullptr && file->Exists();
}

} // namespace

// A FileProvider set on the manager takes precedence over the global Current_File_Provider; with
// neither, the result is null.
FileClass* OVAudioClass::Get_File(const char* name) {
    FileProviderClass* provider = FileProvider != nullptr ? FileProvider : Current_File_Provider;
    return provider != nullptr ? provider->Get_File(name) : nullptr;
}

// Files go back to a set provider. Without one, the file is deleted, which also covers files that
// came from Current_File_Provider. A null file is passed on unchanged.
void OVAudioClass::Return_File(FileClass* file) {
    if (FileProvider != nullptr) {
        FileProvider->Return_File(file);
    } else {
        delete file;
    }
}

// Unlike the file-name variant, this one makes a sound even when audio is disabled; that sound
// then has no buffer. The file stays the caller's.
PlayableSoundClass* OVAudioClass::Create_Sound_Effect(FileClass* file, const char* name) {
    ProfileScopeClass profile("Create_Sound_Effect");
    PlayableSoundClass* sound = New_Sound(Factory.Create_Playable);
    if (sound != nullptr && !Is_Audio_Disabled()) {
        SoundBufferClass* buffer = Find_Cached_Buffer(name);
        // A cache hit takes precedence over the file, so a file whose name is already cached is
        // not read.
        if (buffer == nullptr && file != nullptr) {
            buffer = Create_Sound_Buffer(*file, name, false);
        }
        Hand_Buffer(sound, buffer);
    }
    return sound;
}

// Returns null when audio is disabled or the file is missing. Past the disabled check, the file
// goes back to its owner on every path, found or not.
PlayableSoundClass* OVAudioClass::Create_Sound_Effect(const char* file_name) {
    ProfileScopeClass profile("Create_Sound_Effect");
    if (Is_Audio_Disabled()) {
        return nullptr;
    }
    PlayableSoundClass* sound = nullptr;
    FileClass* file = Get_File(file_name);
    if (File_Exists(file)) {
        sound = New_Sound(Factory.Create_Playable);
        if (sound != nullptr) {
            SoundBufferClass* buffer = Find_Cached_Buffer(file_name);
            if (buffer == nullptr) {
                buffer = Create_Sound_Buffer(*file, file_name, false);
            }
            Hand_Buffer(sound, buffer);
        }
    }
    Return_File(file);
    return sound;
}

// As with the file variant, disabled audio still yields a sound, but one without a buffer.
PlayableSoundClass* OVAudioClass::Create_Sound_Effect(const char* name, const uint8_t* data,
                                                      uint32_t size) {
    ProfileScopeClass profile("Create_Sound_Effect");
    PlayableSoundClass* sound = New_Sound(Factory.Create_Playable);
    if (sound != nullptr && !Is_Audio_Disabled()) {
        SoundBufferClass* buffer = Find_Cached_Buffer(name);
        if (buffer == nullptr) {
            buffer = Create_Sound_Buffer(data, size, name, false);
        }
        Hand_Buffer(sound, buffer);
    }
    return sound;
}

// The sound takes over the buffer reference. Example: a type_hint of 4 gives an emulated sound
// even for a 3D-capable buffer; any other hint gives a positional sound only when Is_3D_Capable
// accepts the buffer.
PlayableSoundClass* OVAudioClass::Create_3D_Sound_With_Buffer(SoundBufferClass* buffer,
                                                              int type_hint) {
    PlayableSoundClass* sound = (type_hint != EMULATED_HINT && Is_3D_Capable(buffer))
                                    ? New_Sound(Factory.Create_Positional)
                                    : New_Sound(Factory.Create_Emulated);
    Hand_Buffer(sound, buffer);
    return sound;
}

// Disabled audio gives null here, unlike Create_Sound_Effect(FileClass*). With a null file and no
// cached buffer, the buffer is null and a sound is still made from it.
PlayableSoundClass* OVAudioClass::Create_3D_Sound(FileClass* file, const char* name,
                                                  int type_hint) {
    ProfileScopeClass profile("Create_3D_Sound (FileClass)");
    if (Is_Audio_Disabled()) {
        return nullptr;
    }
    SoundBufferClass* buffer = Find_Cached_Buffer(name);
    if (buffer == nullptr && file != nullptr) {
        buffer = Create_Sound_Buffer(*file, name, true);
    }
    return Create_3D_Sound_With_Buffer(buffer, type_hint);
}

// A null name gives null. Get_Sound_Buffer does the cache lookup and the loading by name.
PlayableSoundClass* OVAudioClass::Create_3D_Sound(const char* file_name, int type_hint) {
    ProfileScopeClass profile("Create_3D_Sound (filename)");
    if (Is_Audio_Disabled() || file_name == nullptr) {
        return nullptr;
    }
    return Create_3D_Sound_With_Buffer(Get_Sound_Buffer(file_name, true), type_hint);
}

PlayableSoundClass* OVAudioClass::Create_3D_Sound(const char* name, const uint8_t* data,
                                                  uint32_t size, int type_hint) {
    ProfileScopeClass profile("Create_3D_Sound (Raw)");
    if (Is_Audio_Disabled()) {
        return nullptr;
    }
    SoundBufferClass* buffer = Find_Cached_Buffer(name);
    if (buffer == nullptr) {
        buffer = Create_Sound_Buffer(data, size, name, true);
    }
    return Create_3D_Sound_With_Buffer(buffer, type_hint);
}

// Rejects a null definition, a definition of any other class, and a factory with no definition
// maker. User data is attached only when a sound was actually made.
PlayableSoundClass* OVAudioClass::Create_From_Definition(DefinitionClass* definition,
                                                         RefCountedClass* user_object,
                                                         uint32_t user_value, int type_hint) {
    if (definition == nullptr || definition->Get_Class_Id() != SOUND_DEFINITION_CLASS_ID ||
        Factory.Create_From_Definition == nullptr) {
        return nullptr;
    }
    PlayableSoundClass* sound = Factory.Create_From_Definition(definition, type_hint);
    if (sound != nullptr) {
        sound->Set_User_Data(user_object, user_value);
    }
    return sound;
}

PlayableSoundClass* OVAudioClass::Create_Sound(uint32_t definition_id, RefCountedClass* user_object,
                                               uint32_t user_value, int type_hint) {
    ProfileScopeClass profile("Create_Sound");
    return Create_From_Definition(DefinitionMgrClass::Find_By_Id(definition_id, true), user_object,
                                  user_value, type_hint);
}

PlayableSoundClass* OVAudioClass::Create_Sound(const char* definition_name,
                                               RefCountedClass* user_object, uint32_t user_value,
                                               int type_hint) {
    ProfileScopeClass profile("Create_Sound");
    return Create_From_Definition(DefinitionMgrClass::Find_By_Name_And_Class(
                                      definition_name, SOUND_DEFINITION_CLASS_ID, true),
                                  user_object, user_value, type_hint);
}

// Same path as Create_Sound; any difference in the resulting sound comes from the definition and
// the factory maker.
PlayableSoundClass* OVAudioClass::Create_Continuous_Sound(uint32_t definition_id,
                                                          RefCountedClass* user_object,
                                                          uint32_t user_value, int type_hint) {
    ProfileScopeClass profile("Create_Continuous_Sound");
    return Create_From_Definition(DefinitionMgrClass::Find_By_Id(definition_id, true), user_object,
                                  user_value, type_hint);
}

PlayableSoundClass* OVAudioClass::Create_Continuous_Sound(const char* definition_name,
                                                          RefCountedClass* user_object,
                                                          uint32_t user_value, int type_hint) {
    ProfileScopeClass profile("Create_Continuous_Sound");
    return Create_From_Definition(DefinitionMgrClass::Find_By_Name_And_Class(
                                      definition_name, SOUND_DEFINITION_CLASS_ID, true),
                                  user_object, user_value, type_hint);
}

// The id is read before Release_Ref because the sound may be gone once the caller's reference is
// dropped; a null sound gives id 0.
uint32_t OVAudioClass::Start_Instant_Sound(PlayableSoundClass* sound, const Mat34Class& transform) {
    if (sound == nullptr) {
        return 0;
    }
    const uint32_t id = sound->Get_ID();
    sound->Set_Transform(transform);
    sound->Enter_Scene(true);
    sound->Release_Ref();
    return id;
}

uint32_t OVAudioClass::Create_Instant_Sound(uint32_t definition_id, const Mat34Class& transform,
                                            RefCountedClass* user_object, uint32_t user_value,
                                            int type_hint) {
    ProfileScopeClass profile("Create_Instant_Sound");
    return Start_Instant_Sound(
        Create_From_Definition(DefinitionMgrClass::Find_By_Id(definition_id, true), user_object,
                               user_value, type_hint),
        transform);
}

uint32_t OVAudioClass::Create_Instant_Sound(const char* definition_name,
                                            const Mat34Class& transform,
                                            RefCountedClass* user_object, uint32_t user_value,
                                            int type_hint) {
    ProfileScopeClass profile("Create_Instant_Sound");
    return Start_Instant_Sound(
        Create_From_Definition(DefinitionMgrClass::Find_By_Name_And_Class(
                                   definition_name, SOUND_DEFINITION_CLASS_ID, true),
                               user_object, user_value, type_hint),
        transform);
}

namespace {

// Plays a sound made for a single play once and drops the caller's reference; false for none.
bool Play_Once_And_Release(PlayableSoundClass* sound, float priority, float volume) {
    if (sound == nullptr) {
        return false;
    }
    sound->Set_Priority(priority);
    sound->Set_Loop_Count(1);
    sound->Set_Volume(volume);
    sound->Play(true);
    // Drops the creation reference; the sound is not touched again here.
    sound->Release_Ref();
    return true;
}

} // namespace

// The file goes back to its owner before the sound plays, by which point the buffer has already
// been taken from the cache or built from the file.
bool OVAudioClass::Simple_Play_2D_Sound_Effect(const char* file_name, float priority,
                                               float volume) {
    PlayableSoundClass* sound = nullptr;
    if (!Is_Audio_Disabled()) {
        FileClass* file = Get_File(file_name);
        if (File_Exists(file)) {
            sound = Create_Sound_Effect(file, file_name);
        }
        Return_File(file);
    }
    return Play_Once_And_Release(sound, priority, volume);
}

// The file's own name is the cache key; the file stays the caller's.
bool OVAudioClass::Simple_Play_2D_Sound_Effect(FileClass* file, float priority, float volume) {
    if (Is_Audio_Disabled() || file == nullptr) {
        return false;
    }
    PlayableSoundClass* sound = Create_Sound_Effect(file, file->Get_Name());
    return Play_Once_And_Release(sound, priority, volume);
}

// Null when no maker is installed.
LogicalSoundClass* OVAudioClass::Create_Logical_Sound() {
    return Factory.Create_Logical_Sound != nullptr ? Factory.Create_Logical_Sound() : nullptr;
}

LogicalListenerClass* OVAudioClass::Create_Logical_Listener() {
    return Factory.Create_Logical_Listener != nullptr ? Factory.Create_Logical_Listener() : nullptr;
}

PlayableSoundClass* OVAudioClass::Find_Sound_Object(uint32_t id) const {
    return Factory.Find_Sound_Object != nullptr ? Factory.Find_Sound_Object(id) : nullptr;
}
