#pragma once
// The scene calls the sound classes make, in one place.

class AudioSceneClass;
class CulledSoundClass;
class PlayableSoundClass;
class PositionalListenerClass;

namespace sound_scene_link {

// Add_Static_Sound or Add_Sound.
void Add(AudioSceneClass* scene, PlayableSoundClass* sound, bool start_playing, bool is_static);
// Remove_Static_Sound or Remove_Sound, with the stop flag set.
void Remove(AudioSceneClass* scene, PlayableSoundClass* sound, bool is_static);
// Re-places the proxy in its culling system.
void Update_Proxy(AudioSceneClass* scene, CulledSoundClass* proxy);
// The scene's second listener, or null.
PositionalListenerClass* Peek_Second_Listener(AudioSceneClass* scene);

} // namespace sound_scene_link
