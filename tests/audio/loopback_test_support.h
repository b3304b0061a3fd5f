#pragma once
// Pieces shared by the tests that play real sounds on the loopback output: a settable engine
// clock, little-endian writers, tone WAVs, left/right measurement and a translation.

#include "foundation/threads/millisecond_clock.h"
#include "math/matrix/mat34.h"
#include "mss/mss.h"
#include "support/test_bytes.h"
#include "win32/system/time.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace audio_test {

// Atomic: the delayed-release thread reads the clock while a test moves it.
inline std::atomic<DWORD>& Clock_Value() {
    static std::atomic<DWORD> value{100000};
    return value;
}

// The engine clock the sounds read, moved by hand.
class FakeClock {
public:
    FakeClock() {
        Clock_Value() = 100000;
        previous_ = win32::Set_Time_Source([] { return Clock_Value().load(); });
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

using test_bytes::Put16;
using test_bytes::Put32;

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

// Renders two blocks so that changes settle, then the RMS of each channel over frames.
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

// Translation only.
inline Mat34Class At(float x, float y, float z) {
    return Mat34Class({1, 0, 0, x}, {0, 1, 0, y}, {0, 0, 1, z});
}

} // namespace audio_test
