#pragma once
// Shared pieces of the scene, persistence and Test Sound tests: a settable engine clock, a manager
// on the loopback output with the real sound classes, tone WAVs and left/right measurement.

#include "audio/audio_scene.h"
#include "audio/definitions/sound_persist.h"
#include "audio/delayed_release.h"
#include "audio/ov_audio.h"
#include "audio/playable_sound.h"
#include "audio/sounds/sound_factory_install.h"
#include "foundation/threads/millisecond_clock.h"
#include "math/mathlib/math_lib.h"
#include "mss/mss.h"
#include "win32/time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace scene_test {

inline DWORD& Clock_Value() {
    static DWORD value = 100000;
    return value;
}

// The engine clock, moved by hand.
class FakeClock {
public:
    FakeClock() {
        Clock_Value() = 100000;
        previous_ = win32::Set_Time_Source([] { return Clock_Value(); });
        MillisecondClockClass::Reset();
    }
    ~FakeClock() { win32::Set_Time_Source(previous_); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    static void Advance(uint32_t ms) { Clock_Value() += ms; }
    static void Set(DWORD value) { Clock_Value() = value; }

private:
    win32::MillisecondSource previous_;
};

inline void Put16(std::string& out, uint16_t v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}
inline void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(char((v >> (8 * i)) & 0xFF));
    }
}

// A mono 16-bit PCM WAV holding a tone.
inline std::string Make_Tone_Wav(uint32_t rate, uint32_t milliseconds, float hertz = 440.0f) {
    const uint32_t frames = rate * milliseconds / 1000;
    const uint32_t bytes = frames * 2;
    std::string out = "RIFF";
    Put32(out, 36 + bytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, rate);
    Put32(out, rate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out += "data";
    Put32(out, bytes);
    for (uint32_t i = 0; i < frames; ++i) {
        const double v = 0.5 * std::sin(2.0 * 3.14159265358979 * hertz * i / rate);
        Put16(out, uint16_t(int16_t(v * 32767.0)));
    }
    return out;
}

struct Balance {
    double left = 0.0;
    double right = 0.0;
};

// Renders two blocks so that changes settle, then the RMS of each channel.
inline Balance Measure(uint32_t frames = 2048) {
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

inline Mat34Class At(float x, float y, float z) {
    return Mat34Class({1, 0, 0, x}, {0, 1, 0, y}, {0, 0, 1, z});
}

// A started manager on the loopback output with every sound class installed and a fake clock.
class ManagerFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { MathLibClass::Init(); }

    void SetUp() override {
        delayed_release::Reset_For_Test();
        OVAudioClass::Reset_Disable_Test();
        Install_Sound_Object_Factory();
        SoundPersistClass::Install();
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
