#pragma once
// Shared pieces of the sound-object tests: a settable engine clock, a sync-time step, tone WAVs,
// a manager on the loopback output with the real sound classes, and left/right measurement.

#include "audio/audio_scene.h"
#include "audio/delayed_release.h"
#include "audio/ov_audio.h"
#include "audio/playable_sound.h"
#include "audio/sounds/sound_factory_install.h"
#include "math/mathlib/math_lib.h"
#include "mss/mss.h"
#include "win32/time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sound_test {

// The engine clock the sounds read, moved by hand.
class FakeClock {
public:
    FakeClock() {
        Value() = 100000;
        previous_ = win32::Set_Time_Source([] { return Value(); });
    }
    ~FakeClock() { win32::Set_Time_Source(previous_); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    static void Advance(uint32_t ms) { Value() += ms; }

private:
    static DWORD& Value() {
        static DWORD value = 0;
        return value;
    }
    win32::MillisecondSource previous_;
};

// The sync-time step the manager hands to fades.
inline uint32_t& Sync_Step() {
    static uint32_t step = 0;
    return step;
}
inline uint32_t Read_Sync_Step() {
    return Sync_Step();
}

inline void Put16(std::string& out, uint16_t v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}
inline void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(char((v >> (8 * i)) & 0xFF));
    }
}

// A 16-bit PCM WAV holding a tone of the given length.
inline std::string Make_Tone_Wav(uint16_t channels, uint32_t rate, uint32_t milliseconds,
                                 float hertz = 440.0f, float amplitude = 0.5f) {
    const uint32_t frames = rate * milliseconds / 1000;
    const uint32_t bytes = frames * channels * 2;
    std::string out = "RIFF";
    Put32(out, 36 + bytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, channels);
    Put32(out, rate);
    Put32(out, rate * channels * 2);
    Put16(out, uint16_t(channels * 2));
    Put16(out, 16);
    out += "data";
    Put32(out, bytes);
    for (uint32_t i = 0; i < frames; ++i) {
        const double v = amplitude * std::sin(2.0 * 3.14159265358979 * hertz * i / rate);
        for (uint16_t c = 0; c < channels; ++c) {
            Put16(out, uint16_t(int16_t(v * 32767.0)));
        }
    }
    return out;
}

struct Balance {
    double left = 0.0;
    double right = 0.0;
};

// Renders two blocks to let changes settle, then measures the RMS of each channel.
inline Balance Measure(uint32_t frames = 4096) {
    std::vector<float> buffer(2 * 1024);
    for (int i = 0; i < 2; ++i) {
        MSS_Render_Loopback(buffer.data(), 1024);
    }
    buffer.assign(2 * frames, 0.0f);
    MSS_Render_Loopback(buffer.data(), frames);
    Balance b;
    for (uint32_t i = 0; i < frames; ++i) {
        b.left += double(buffer[2 * i]) * buffer[2 * i];
        b.right += double(buffer[2 * i + 1]) * buffer[2 * i + 1];
    }
    b.left = std::sqrt(b.left / frames);
    b.right = std::sqrt(b.right / frames);
    return b;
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
        Install_Sound_Object_Factory();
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

// Translation-only transform.
inline Mat34Class At(float x, float y, float z) {
    Mat34Class m = Mat34Class::IDENTITY;
    m.Set_Translation(Float3Class(x, y, z));
    return m;
}

} // namespace sound_test
