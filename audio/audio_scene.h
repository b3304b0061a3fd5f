#pragma once
// What the audio manager asks of its audio scene. The scene class derives from AudioSceneClass
// and installs its creator with Set_Creator; without one the manager runs without a scene.

#include <cstdint>

class AudioSceneClass {
public:
    using CreatorType = AudioSceneClass* (*)();

    virtual ~AudioSceneClass() = default;
    virtual void On_Frame_Update(uint32_t milliseconds) = 0;
    virtual void Collect_Logical_Sounds(int listener_count) = 0;
    virtual void Flush() = 0;
    // The open 3D provider changed.
    virtual void On_Provider_Changed() = 0;

    // A new scene from the installed creator, or null.
    static AudioSceneClass* Create() { return Creator != nullptr ? Creator() : nullptr; }
    static CreatorType Set_Creator(CreatorType creator) {
        CreatorType previous = Creator;
        Creator = creator;
        return previous;
    }

private:
    static inline CreatorType Creator = nullptr;
};
