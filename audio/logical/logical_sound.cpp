#include "audio/logical/logical_sound.h"

#include "audio/audio_scene.h"
#include "audio/logical/logical_listener.h"
#include "audio/ov_audio.h"

namespace {

AudioSceneClass* Current_Scene() {
    OVAudioClass* manager = OVAudioClass::Get_Instance();
    return manager != nullptr ? manager->Peek_Scene() : nullptr;
}

} // namespace

bool LogicalSoundClass::On_Frame_Update(uint32_t milliseconds) {
    Apply_Attachment();
    SoundObjectBaseClass::On_Frame_Update(milliseconds);
    return true;
}

void LogicalSoundClass::Enter_Scene(bool) {
    AudioSceneClass* scene = Current_Scene();
    if (scene == nullptr || Scene != nullptr) {
        return;
    }
    Scene = scene;
    scene->Add_Logical_Sound(this, SingleShot);
}

void LogicalSoundClass::Leave_Scene() {
    if (Scene == nullptr) {
        return;
    }
    AudioSceneClass* scene = Scene;
    Add_Ref(); // the scene may drop the last reference but this one
    scene->Remove_Logical_Sound(this, SingleShot, true);
    Scene = nullptr;
    SceneProxy = nullptr;
    LastNotify = 0;
    Release_Ref();
}

void LogicalSoundClass::Set_Notify_Delay(float seconds) {
    const float ms = seconds * 1000.0f;
    NotifyDelay = ms > 0.0f ? (ms < 4294967040.0f ? static_cast<uint32_t>(ms) : 0xFFFFFF00u) : 0;
}

bool LogicalSoundClass::Allow_Notify(uint32_t now) {
    // The time since the last notification, so that the clock's wrap to 0 (or a delay that
    // would carry the sum past it) does not hold the sound back for the rest of a clock cycle.
    if (!SingleShot && now - LastNotify <= NotifyDelay) {
        return false;
    }
    LastNotify = now;
    return true;
}

void LogicalListenerClass::Enter_Scene(bool) {
    AudioSceneClass* scene = Current_Scene();
    if (scene == nullptr || Scene != nullptr) {
        return;
    }
    Scene = scene;
    scene->Add_Logical_Listener(this);
}

void LogicalListenerClass::Leave_Scene() {
    if (Scene == nullptr) {
        return;
    }
    AudioSceneClass* scene = Scene;
    Add_Ref();
    scene->Remove_Logical_Listener(this);
    Scene = nullptr;
    SceneProxy = nullptr;
    Release_Ref();
}
