// The Sound Test's path: the sound and the listener on opposite points of their ellipses.
#include "app/sound/sound_test_path.h"

#include <gtest/gtest.h>

namespace {

struct PoseCase {
    uint32_t elapsed_ms;
    float sound_x, sound_y;
};

class SoundTestPath : public ::testing::TestWithParam<PoseCase> {};

TEST_P(SoundTestPath, SoundAndListenerAreOpposite) {
    const PoseCase& row = GetParam();
    vnconfig::SoundTestPoseStruct pose = vnconfig::Sound_Test_Pose(row.elapsed_ms);
    Float3Class sound = pose.Sound.Get_Translation();
    Float3Class listener = pose.Listener.Get_Translation();
    EXPECT_NEAR(sound.x, row.sound_x, 1e-4f);
    EXPECT_NEAR(sound.y, row.sound_y, 1e-4f);
    EXPECT_FLOAT_EQ(sound.z, 0.0f);
    EXPECT_NEAR(listener.x, -row.sound_x, 1e-4f);
    EXPECT_NEAR(listener.y, -row.sound_y, 1e-4f);
    EXPECT_FLOAT_EQ(listener.z, 0.0f);
}

// Half a turn a second: 25 units wide, 5 deep.
INSTANTIATE_TEST_SUITE_P(Times, SoundTestPath,
                         ::testing::Values(PoseCase{0, 0.0f, 5.0f}, PoseCase{500, 25.0f, 0.0f},
                                           PoseCase{1000, 0.0f, -5.0f},
                                           PoseCase{1500, -25.0f, 0.0f},
                                           PoseCase{2000, 0.0f, 5.0f}));

} // namespace
