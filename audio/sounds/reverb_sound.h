#pragma once
// An emulated 3D sound whose 2D sample runs through the sound system's reverb filter. It also
// plays in a sound's place as its reverb companion.

#include "audio/sounds/emulated_sound.h"
#include "mss/mss.h"

class ReverbSoundClass : public EmulatedPositionalSoundClass {
public:
    static constexpr float REVERB_LEVEL = 0.3f;
    static constexpr float REVERB_REFLECT_TIME = 0.01f;
    static constexpr float REVERB_DECAY_TIME = 0.535f;

    ReverbSoundClass() = default;
    ReverbSoundClass(const ReverbSoundClass& source);
    // The companion of a sound: every setting of the source.
    explicit ReverbSoundClass(const PlayableSoundClass& source);
    ReverbSoundClass& operator=(const ReverbSoundClass& source);
    ~ReverbSoundClass() override;

    ReverbSoundClass* As_Reverb_Sound() override { return this; }
    PersistObjectFactoryClass* Get_Factory() const override;

    void Init_Handle() override;
    // The volume for the distance to the scene's second listener, when there is one.
    void Update_Volume() override;
    virtual int Get_Reverb_Kind() const { return 7; }

    HPROVIDER Get_Filter() const { return Filter; }

protected:
    HPROVIDER Filter = -1;
};
