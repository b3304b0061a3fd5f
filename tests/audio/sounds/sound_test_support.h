#pragma once
// Shared pieces of the sound-object tests: a settable engine clock, a sync-time step, tone WAVs,
// a manager on the loopback output with the real sound classes, and left/right measurement.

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

namespace sound_test {

using audio_test::At;
using audio_test::Balance;
using audio_test::FakeClock;
using audio_test::Make_Tone_Wav;
using audio_test::Measure;
using audio_test::Put16;
using audio_test::Put32;

// The sync-time step the manager hands to fades.
inline uint32_t& Sync_Step() {
    static uint32_t step = 0;
    return step;
}
inline uint32_t Read_Sync_Step() {
    return Sync_Step();
}

// A started manager on the loopback output with the sound classes installed, a fake clock and a
// sync step of the test's choosing.
class SoundFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        MathLibClass::Init();
        // Objects handed to the delayed-release service go at once: tests see every release.
        Release_All_Now();
    }

    void SetUp() override {
        OVAudioClass::Reset_Disable_Test();
        OVAudioClass::Set_Sync_Step_Source(Read_Sync_Step);
        Sync_Step() = 0;
        MSS_Set_Max_Open_Rate(0);
        MSS_Set_Next_Driver_Emulated(0);
        MSS_Use_Loopback_Output(44100);
        clock_ = std::make_unique<FakeClock>();
        audio_ = std::make_unique<OVAudioClass>();
        audio_->Initialize(true, 16, 44100);
        audio_->Set_Sound_Effects_Volume(1.0f);
    }

    void TearDown() override {
        audio_.reset();
        clock_.reset();
        OVAudioClass::Set_Sync_Step_Source(nullptr);
        EXPECT_EQ(MSS_Lock_Depth(), 0);
    }

    AudioSceneClass* Scene() const { return audio_->Peek_Scene(); }

    // A sound from raw WAV data (the manager's creation); the caller's reference.
    PlayableSoundClass* Create_3D(const std::string& name, const std::string& wav, int hint = 0) {
        return audio_->Create_3D_Sound(name.c_str(), reinterpret_cast<const uint8_t*>(wav.data()),
                                       uint32_t(wav.size()), hint);
    }
    PlayableSoundClass* Create_2D(const std::string& name, const std::string& wav) {
        return audio_->Create_Sound_Effect(
            name.c_str(), reinterpret_cast<const uint8_t*>(wav.data()), uint32_t(wav.size()));
    }

    std::unique_ptr<FakeClock> clock_;
    std::unique_ptr<OVAudioClass> audio_;
};

} // namespace sound_test
