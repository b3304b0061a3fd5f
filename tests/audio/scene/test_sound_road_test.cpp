// The Sound Test's road without its dialog: the test sound made from a WAV file, entered into the
// scene, moved around the listener every 100 ms and rendered through the loopback output with
// each 3D provider. The left/right balance must swing both ways over one turn.
#include "audio/audio_scene.h"
#include "audio/sounds/positional_sound.h"
#include "foundation/files/file_provider.h"
#include "scene_test_support.h"
#include "support/temp_dir.h"
#include "win32/system/time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr const char* TEST_SOUND = "recharge_shield_untuned_on.wav";

struct RoadResult {
    bool created = false;
    bool positional = false;
    bool played_throughout = true;
    double loudest = 0.0;
    double most_left = 0.0;  // largest (L - R) / (L + R)
    double most_right = 0.0; // largest (R - L) / (L + R)
};

class TestSoundRoad : public scene_test::ManagerFixture,
                      public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        ManagerFixture::SetUp();
        dir_.Write(TEST_SOUND, scene_test::Make_Tone_Wav(1, 22050, 3000, 500.0f));
        provider_.Set_Search_Path((dir_.Path() + "/").c_str());
        audio_->Set_File_Provider(&provider_);
    }
    // Opens the named provider (already open counts).
    bool Use_Provider(const char* name) {
        audio_->Select_3D_Provider(name);
        for (int i = 0; i < audio_->Get_3D_Provider_Count(); ++i) {
            if (std::string(audio_->Get_3D_Provider_Name(i)) == name) {
                return audio_->Get_3D_Provider() == audio_->Get_3D_Provider_Handle(i);
            }
        }
        return false;
    }
    void TearDown() override {
        audio_->Set_File_Provider(nullptr);
        ManagerFixture::TearDown();
    }

    // The dialog's steps for one turn (2 s), with the listener transform made by the given maker.
    RoadResult Run_Turn(bool listener_faces_plus_y) {
        RoadResult result;
        PlayableSoundClass* sound = audio_->Create_3D_Sound(TEST_SOUND, 2);
        if (sound == nullptr) {
            return result;
        }
        result.created = true;
        result.positional = sound->Get_Class_Id() == PlayableSoundClass::CLASS_POSITIONAL;
        sound->Enter_Scene(true);
        sound->Set_Max_Distance(100.0f);
        if (PositionalSoundClass* positional = sound->As_Positional_Sound()) {
            positional->Set_Min_Distance(100.0f);
        }
        const DWORD start = timeGetTime();
        audio_->Frame_Update(start);
        for (int tick = 1; tick <= 20; ++tick) {
            scene_test::FakeClock::Advance(100);
            const DWORD t = timeGetTime() - start;
            const float angle = float(t) * 0.001f * 6.2831855f * 0.5f;
            const float u = std::sin(angle);
            const float v = std::cos(angle);
            Mat34Class sound_transform;
            sound_transform.Set_Camera_Look_At(Float3Class(25.0f * u, 5.0f * v, 0.0f),
                                               Float3Class(0.0f, 0.0f, 0.0f), 0.0f);
            sound->Set_Transform(sound_transform);
            const Float3Class from(-25.0f * u, -5.0f * v, 0.0f);
            const Float3Class to(-25.0f * u, 1.0f - 5.0f * v, 0.0f);
            Mat34Class listener;
            if (listener_faces_plus_y) {
                listener = AudioSceneClass::Listener_Look_At(from, to, 0.0f);
            } else {
                listener.Set_Camera_Look_At(from, to, 0.0f); // the camera frame as it is
            }
            Scene()->Set_Listener_Transform(listener);
            audio_->Frame_Update(t);
            if (!sound->Is_Playing()) {
                result.played_throughout = false;
                break;
            }
            const scene_test::Balance b = scene_test::Measure(1024);
            const double sum = b.left + b.right;
            result.loudest = std::max(result.loudest, sum);
            if (sum > 1e-6) {
                result.most_left = std::max(result.most_left, (b.left - b.right) / sum);
                result.most_right = std::max(result.most_right, (b.right - b.left) / sum);
            }
        }
        sound->Leave_Scene();
        sound->Release_Ref();
        return result;
    }

    vn::test::TempDir dir_;
    SearchPathFileProviderClass provider_;
};

TEST_P(TestSoundRoad, BalanceSwingsLeftAndRightOverATurn) {
    ASSERT_TRUE(Use_Provider(GetParam())) << GetParam();
    const RoadResult result = Run_Turn(true);
    ASSERT_TRUE(result.created);
    EXPECT_TRUE(result.positional); // a mono PCM file held in memory plays on a 3D sample
    EXPECT_TRUE(result.played_throughout);
    EXPECT_GT(result.loudest, 0.01);
    EXPECT_GT(result.most_left, 0.5) << GetParam();
    EXPECT_GT(result.most_right, 0.5) << GetParam();
}

TEST_P(TestSoundRoad, CameraFrameAsListenerLeavesTheSoundInTheMedianPlane) {
    // The look-at transform is a camera frame (looking down -Z); the listener code reads X as
    // forward and Y as left, so the sound never leaves the listener's median plane.
    ASSERT_TRUE(Use_Provider(GetParam())) << GetParam();
    const RoadResult result = Run_Turn(false);
    ASSERT_TRUE(result.created);
    EXPECT_GT(result.loudest, 0.01);
    EXPECT_LT(result.most_left, 0.2) << GetParam();
    EXPECT_LT(result.most_right, 0.2) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Providers, TestSoundRoad,
                         ::testing::Values("Miles Fast 2D Positional Audio",
                                           "DirectSound3D Hardware Support",
                                           "Creative Labs EAX (TM)"));

using TestSoundSetup = scene_test::ManagerFixture;

TEST_F(TestSoundSetup, ListenerLookAtFacesTheTargetInTheSoundFrame) {
    // Facing +Y from the origin: X (forward) is +Y, Y (left) is -X, Z is up.
    const Mat34Class m = AudioSceneClass::Listener_Look_At(Float3Class(0.0f, 0.0f, 0.0f),
                                                           Float3Class(0.0f, 1.0f, 0.0f), 0.0f);
    const float expected[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(m.Row[r][c], expected[r][c], 1e-5f) << r << "," << c;
        }
    }
}

TEST_F(TestSoundSetup, MissingTestFileGivesAnEmulatedSoundWithoutABuffer) {
    PlayableSoundClass* sound = audio_->Create_3D_Sound("no_such_file.wav", 2);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->Get_Class_Id(), PlayableSoundClass::CLASS_EMULATED);
    EXPECT_EQ(sound->Peek_Buffer(), nullptr);
    sound->Enter_Scene(true);
    audio_->Frame_Update(100);
    sound->Leave_Scene();
    sound->Leave_Scene(); // the dialog's close after the sound left on its own
    sound->Release_Ref();
}

} // namespace
