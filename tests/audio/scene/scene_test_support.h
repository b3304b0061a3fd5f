#pragma once
// Shared pieces of the scene, persistence and Test Sound tests: a settable engine clock, a manager
// on the loopback output with the real sound classes, tone WAVs and left/right measurement.

#include "audio/audio_scene.h"
#include "audio/delayed_release.h"
#include "audio/ov_audio.h"
#include "audio/playable_sound.h"
#include "math/mathlib/math_lib.h"
#include "mss/mss.h"
#include "tests/audio/loopback_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace scene_test {

using audio_test::At;
using audio_test::Balance;
using audio_test::FakeClock;
using audio_test::Make_Tone_Wav;
using audio_test::Measure;
using audio_test::Put16;
using audio_test::Put32;

// A started manager on the loopback output with every sound class installed and a fake clock.
class ManagerFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { MathLibClass::Init(); }

    void SetUp() override {
        delayed_release::Reset_For_Test();
        OVAudioClass::Reset_Disable_Test();
        MSS_Set_Max_Open_Rate(0);
        MSS_Set_Next_Driver_Emulated(0);
        MSS_Use_Loopback_Output(44100);
        clock_ = std::make_unique<FakeClock>();
        audio_ = std::make_unique<OVAudioClass>(false);
        audio_->Initialize(true, 16, 44100);
    }

    void TearDown() override {
        audio_.reset();
        delayed_release::Reset_For_Test();
        clock_.reset();
        EXPECT_EQ(MSS_Lock_Depth(), 0);
    }

    AudioSceneClass* Scene() const { return audio_->Peek_Scene(); }

    // A 3D sound from raw WAV data; the caller's reference.
    PlayableSoundClass* Create_3D(const std::string& name, const std::string& wav, int hint = 2) {
        return audio_->Create_3D_Sound(name.c_str(), reinterpret_cast<const uint8_t*>(wav.data()),
                                       uint32_t(wav.size()), hint);
    }

    std::unique_ptr<FakeClock> clock_;
    std::unique_ptr<OVAudioClass> audio_;
};

} // namespace scene_test
