#pragma once
// A sound within reach of a listener and its squared distance, as the audio scene collects them
// each frame. Records come from a process-wide pool of blocks of 64 that is never shrunk.

#include "foundation/containers/multi_list.h"

#include <cstddef>

class SoundObjectBaseClass;

class AudibleSoundInfoClass : public ListMemberClass {
public:
    static constexpr int RECORDS_PER_BLOCK = 64;

    AudibleSoundInfoClass(SoundObjectBaseClass* sound, float distance2)
        : Sound(sound), Distance2(distance2) {}
    // Leaves every list.
    ~AudibleSoundInfoClass() override = default;

    // From the pool; null when no block could be allocated.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* record) noexcept;

    SoundObjectBaseClass* Peek_Sound() const { return Sound; }
    float Get_Distance2() const { return Distance2; }

    // Pool counts.
    static int Get_Free_Count();
    static int Get_Total_Count();

private:
    SoundObjectBaseClass* Sound; // no reference
    float Distance2;
};
