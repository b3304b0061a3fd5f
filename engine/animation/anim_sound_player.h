#pragma once
// The game's sound player, through which animations play their sounds; nothing plays without
// one.

class Mat34Class;

class AnimSoundPlayerClass {
public:
    virtual ~AnimSoundPlayerClass() = default;
    virtual void Play_3D_Sound(const char* sound_name, const Mat34Class& transform) = 0;
    virtual void Play_2D_Sound(const char* sound_name) = 0;
};
