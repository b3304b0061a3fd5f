/*
 * Computes the Sound Test's sound and listener transforms from the time elapsed, as one pose pair
 * per call.
 */
#include "app/sound/sound_test_path.h"

#include "audio/audio_scene.h"
#include "math/vector/float3.h"

#include <cmath>

namespace vnconfig {

SoundTestPoseStruct Sound_Test_Pose(uint32_t elapsed_ms) {
    // The angle is elapsed seconds times pi. For example, 1000 ms gives pi, which is half a turn,
    // and the double product is narrowed to float.
    const float angle = static_cast<float>(elapsed_ms * 0.001 * 6.2831855 * 0.5);
    const float u = std::sin(angle);
    const float v = std::cos(angle);
    SoundTestPoseStruct pose;
    // At 0 ms, u = 0 and v = 1, so the sound sits at (0, 5, 0) and the listener at (0, -5, 0),
    // looking towards (0, -4, 0).
    pose.Sound.Set_Camera_Look_At(Float3Class(25.0f * u, 5.0f * v, 0.0f),
                                  Float3Class(0.0f, 0.0f, 0.0f), 0.0f);
    // The listener's look-at frame in the frame the audio scene's listener reads.
    pose.Listener =
        AudioSceneClass::Listener_Look_At(Float3Class(-25.0f * u, -5.0f * v, 0.0f),
                                          Float3Class(-25.0f * u, 1.0f - 5.0f * v, 0.0f), 0.0f);
    return pose;
}

} // namespace vnconfig
