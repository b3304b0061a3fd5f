// The scene calls of the sound classes.
#include "audio/sounds/sound_scene_link.h"

#include "audio/audio_scene.h"
#include "audio/playable_sound.h"

namespace sound_scene_link {

// A null scene is ignored, so callers need not check whether the sound is in a scene. is_static
// picks the static or the ordinary sound list.
void Add(AudioSceneClass* scene, PlayableSoundClass* sound, bool start_playing, bool is_static) {
    if (scene == nullptr) {
        return;
    }
    if (is_static) {
        scene->Add_Static_Sound(sound, start_playing);
    } else {
        scene->Add_Sound(sound, start_playing);
    }
}

// Removal always passes true as the second argument, the flag the header calls the stop flag.
void Remove(AudioSceneClass* scene, PlayableSoundClass* sound, bool is_static) {
    if (scene == nullptr) {
        return;
    }
    if (is_static) {
        scene->Remove_Static_Sound(sound, true);
    } else {
        scene->Remove_Sound(sound, true);
    }
}

// Both a scene and a proxy are needed; a sound without a proxy is skipped.
void Update_Proxy(AudioSceneClass* scene, CulledSoundClass* proxy) {
    if (scene != nullptr && proxy != nullptr) {
        scene->Update_Sound_Proxy(proxy);
    }
}

PositionalListenerClass* Peek_Second_Listener(AudioSceneClass* scene) {
    return scene != nullptr ? scene->Peek_2nd_Listener() : nullptr;
}

} // namespace sound_scene_link
