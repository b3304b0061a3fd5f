#pragma once
// Where the Sound Test puts its sound and the listener: opposite points of ellipses 25 units
// wide and 5 deep around the origin, half a turn a second.

#include "math/matrix/mat34.h"

#include <cstdint>

namespace vnconfig {

struct SoundTestPoseStruct {
    Mat34Class Sound;    // at (25 u, 5 v, 0), looking at the origin
    Mat34Class Listener; // at (-25 u, -5 v, 0), facing +Y
};

// The poses t milliseconds after the start (u = sin, v = cos of t x 0.001 x pi).
SoundTestPoseStruct Sound_Test_Pose(uint32_t elapsed_ms);

} // namespace vnconfig
