#pragma once
// What 2D samples, streams and 3D samples share: their status, volume, rate and user data, the
// state changes of start, stop, resume and end, and the lookup of a handle under the lock.

#include <cstdint>
#include <type_traits>

#include "mss/state.h"

struct MssStream;

namespace vn::mss {

constexpr U32 USER_SLOTS = 8;

class Voice {
public:
    virtual ~Voice() = default;

    uint32_t status = SMP_DONE;
    S32 volume = 127;
    S32 playback_rate = 0;
    intptr_t user[USER_SLOTS] = {};

    // The output's side of the state changes below.
    virtual void On_Pause() {}
    virtual void On_Resume() {}
    virtual void On_End() {}
    virtual void On_Volume() {}
    // Tells the owner that playback reached the end.
    virtual void Notify_End() = 0;
};

// Playing -> stopped (the position is kept).
void Voice_Stop(Voice& voice);
// Stopped -> playing.
void Voice_Resume(Voice& voice);
// Done, whatever it was.
void Voice_End(Voice& voice);
void Voice_Set_Volume(Voice& voice, S32 volume);
void Voice_Set_User_Data(Voice& voice, U32 index, intptr_t value);
intptr_t Voice_User_Data(const Voice& voice, U32 index);

// The live object behind a handle, or null (no handle, or not one of the open driver's).
Sample2D* Find(HSAMPLE handle);
Sample3D* Find(H3DSAMPLE handle);
MssStream* Find(HSTREAM handle);

// Runs `action` on the object behind `handle` under the lock. Without one, nothing runs and the
// answer is the result type's zero.
template <typename Handle, typename Action> auto With(Handle handle, Action&& action) {
    Locked lock;
    auto* target = Find(handle);
    using Result = decltype(action(*target));
    if constexpr (std::is_void_v<Result>) {
        if (target != nullptr) {
            action(*target);
        }
    } else {
        return target != nullptr ? action(*target) : Result{};
    }
}

} // namespace vn::mss
