#pragma once
// The audio scene's culling proxy of a sound: a cull box centred on the sound that reaches as
// far as the sound's maximum distance. The proxy's reference count is its Cullable part's.

#include "foundation/containers/multi_list.h"
#include "math/culling/cullable.h"
#include "math/matrix/mat34.h"

class SoundObjectBaseClass;

class CulledSoundClass : public ListMemberClass, public Cullable {
public:
    CulledSoundClass();
    // Drops the sound's reference and leaves every list.
    ~CulledSoundClass() override;

    // Takes the sound's transform; the extent is the maximum distance (0 without a sound).
    virtual CenterBoxClass Compute_Cull_Box();
    virtual Mat34Class Get_Transform();
    // Stores the transform; with a sound, moves the sound and re-files the proxy.
    virtual void Set_Transform(const Mat34Class& transform);
    // Takes one value and does nothing.
    virtual void Set_Link_Data(int) {}
    // References the new sound and drops the old one; with a sound, re-files the proxy.
    virtual void Set_Sound(SoundObjectBaseClass* sound);
    virtual SoundObjectBaseClass* Peek_Sound() const { return Sound; }
    // Hands the sound's reference to the caller; the proxy is left without a sound.
    SoundObjectBaseClass* Take_Sound() {
        SoundObjectBaseClass* sound = Sound;
        Sound = nullptr;
        return sound;
    }

    static CulledSoundClass* From_Cullable(Cullable* object) {
        return static_cast<CulledSoundClass*>(object);
    }

private:
    SoundObjectBaseClass* Sound = nullptr;
    Mat34Class Transform{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    CenterBoxClass Box{{0, 0, 0}, {0, 0, 0}};
};
