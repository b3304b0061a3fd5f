// Save and load of the audio scene: its bounds (chunk 256) and its static sounds (chunk 257).
#include "audio/audio_scene.h"

#include "audio/definitions/sound_persist.h"
#include "audio/definitions/sound_save_records.h"
#include "audio/scene/culled_sound.h"
#include "audio/sounds/sound_object_base.h"
#include "foundation/saveload/save_load_mgr.h"

bool AudioSceneClass::Save_Static_Sounds(ChunkWriterClass& writer) {
    // The grids are rebuilt on the current bounds before the static sounds are written.
    Re_Partition(BoundsMin, BoundsMax);
    bool ok = true;
    for (ObjectListIteratorClass it(StaticList); !it.Is_Done(); it.Next()) {
        SoundObjectBaseClass* sound = static_cast<CulledSoundClass*>(it.Peek_Obj())->Peek_Sound();
        PersistObjectFactoryClass* factory = sound != nullptr ? sound->Get_Factory() : nullptr;
        // Sounds without a factory are not saved.
        if (factory == nullptr) {
            continue;
        }
        // Each sound goes in its own chunk under its factory's id; a chunk that cannot start ends
        // the save, while a failed finish is only recorded.
        if (!writer.Start_Chunk(factory->Get_Chunk_Id())) {
            return false;
        }
        factory->Save(writer, sound);
        ok = writer.Finish_Chunk() && ok;
    }
    return ok;
}

bool AudioSceneClass::Load_Static_Sounds(ChunkReaderClass& reader) {
    bool ok = true;
    while (reader.Enter_Chunk()) {
        // Only the sound classes' factories: anything else would be made, recorded for the
        // save's fix-ups and then deleted here, leaving the fix-ups a dead address.
        const uint32_t chunk_id = reader.Get_Chunk_Id();
        PersistObjectFactoryClass* factory = chunk_id != SoundSaveChunks::FACTORY_DEFINITION
                                                 ? SoundPersistClass::Get_Factory(chunk_id)
                                                 : nullptr;
        if (factory != nullptr) {
            PersistObjectClass* object = factory->Load(reader);
            if (object == nullptr) {
                ok = false; // damaged data
            } else if (SoundObjectBaseClass* sound = dynamic_cast<SoundObjectBaseClass*>(object)) {
                // Enter_Scene comes before Release_Ref, so the sound is filed before this hold on
                // it goes.
                sound->Enter_Scene(true);
                sound->Release_Ref();
            } else {
                delete object; // not a sound
            }
        }
        reader.Leave_Chunk();
    }
    // Success also needs the reader to be at the chunk's end.
    return ok && SoundChunkIOClass::Is_Chunk_Done(reader);
}

bool AudioSceneClass::Save(ChunkWriterClass& writer) {
    SceneBoundsSaveStruct bounds;
    bounds.Min = BoundsMin;
    bounds.Max = BoundsMax;
    // The bounds chunk comes first, and the static-sound chunk is written only if the bounds chunk
    // succeeded.
    bool ok = writer.Start_Chunk(CHUNK_BOUNDS) && bounds.Save_Variables(writer);
    ok = writer.Finish_Chunk() && ok;
    ok = ok && writer.Start_Chunk(CHUNK_STATIC_SOUNDS) && Save_Static_Sounds(writer);
    ok = writer.Finish_Chunk() && ok;
    return ok;
}

bool AudioSceneClass::Load(ChunkReaderClass& reader) {
    // While Loading is set, Add_To skips the hearing test for sounds that enter; chunks of unknown
    // id are skipped.
    Loading = true;
    bool ok = true;
    while (reader.Enter_Chunk()) {
        if (reader.Get_Chunk_Id() == CHUNK_BOUNDS) {
            SceneBoundsSaveStruct bounds;
            bounds.Min = BoundsMin;
            bounds.Max = BoundsMax;
            ok = bounds.Load_Variables(reader) && ok;
            BoundsMin = bounds.Min;
            BoundsMax = bounds.Max;
        } else if (reader.Get_Chunk_Id() == CHUNK_STATIC_SOUNDS) {
            ok = Load_Static_Sounds(reader) && ok;
        }
        reader.Leave_Chunk();
    }
    // After all chunks, the grids are rebuilt on the loaded bounds and one frame update decides
    // which loaded sounds are audible.
    Re_Partition(BoundsMin, BoundsMax);
    On_Frame_Update(0);
    Loading = false;
    return ok;
}
