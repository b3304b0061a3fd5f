/*
 * A CulledSoundClass holds one reference on its sound and copies of its transform and cull box.
 * The box is recomputed from the sound's transform and maximum distance, and Set_Sound and
 * Set_Transform refile it through Set_Cull_Box. The grid and box-tree cullers' Add and Remove
 * ignore a null proxy.
 */
#include "audio/scene/culled_sound.h"

#include "audio/scene/audio_culling.h"
#include "audio/sounds/sound_object_base.h"

CulledSoundClass::CulledSoundClass() = default;

CulledSoundClass::~CulledSoundClass() {
    if (Sound != nullptr) {
        Sound->Release_Ref();
        Sound = nullptr;
    }
}

// Maximum distance 10 at (1,2,3) gives a box centred on (1,2,3) with extent 10 on each axis;
// without a sound, the stored transform and extent 0 are used.
CenterBoxClass CulledSoundClass::Compute_Cull_Box() {
    float extent = 0.0f;
    if (Sound != nullptr) {
        Transform = Sound->Get_Transform();
        extent = Sound->Get_Max_Distance();
    }
    Box.Center = Transform.Get_Translation();
    Box.Extent.Set(extent, extent, extent);
    return Box;
}

// Without a sound, the last stored transform is returned.
Mat34Class CulledSoundClass::Get_Transform() {
    if (Sound != nullptr) {
        Transform = Sound->Get_Transform();
    }
    return Transform;
}

void CulledSoundClass::Set_Transform(const Mat34Class& transform) {
    Transform = transform;
    if (Sound != nullptr) {
        Sound->Set_Transform(transform);
        Set_Cull_Box(Compute_Cull_Box(), false);
    }
}

void CulledSoundClass::Set_Sound(SoundObjectBaseClass* sound) {
    // The new sound is referenced before the old one is released, so setting the same sound again
    // keeps it alive.
    if (sound != nullptr) {
        sound->Add_Ref();
    }
    if (Sound != nullptr) {
        Sound->Release_Ref();
    }
    Sound = sound;
    if (Sound != nullptr) {
        Transform = Sound->Get_Transform();
        Set_Cull_Box(Compute_Cull_Box(), false);
    }
}

void AudioGridCullerClass::Add(CulledSoundClass* proxy) {
    if (proxy != nullptr) {
        Link_Object(proxy);
    }
}

void AudioGridCullerClass::Remove(CulledSoundClass* proxy) {
    if (proxy != nullptr) {
        Unlink_Object(proxy);
    }
}

void AudioBoxTreeCullerClass::Add(CulledSoundClass* proxy, int32_t node_index) {
    if (proxy != nullptr) {
        Link_Object(proxy, node_index);
    }
}

void AudioBoxTreeCullerClass::Remove(CulledSoundClass* proxy) {
    if (proxy != nullptr) {
        Unlink_Object(proxy);
    }
}
