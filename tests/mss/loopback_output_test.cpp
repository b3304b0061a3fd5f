// The mix measured through the loopback output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "mss/mss.h"
#include "tests/mss/wav_fixture.h"
#include "tests/support/temp_dir.h"

using vn::test::Pcm_Wav;
using vn::test::Sine;

namespace {

// Most tones are made at RATE, which is also the mix rate, so a render of RATE frames is one
// second of output. Settle renders two BLOCKs.
constexpr U32 RATE = 44100;
constexpr U32 BLOCK = 1024;

// Holds the RMS of each channel over one render, plus the peaks. The tests compare RMS values as
// ratios, and a peak of exactly 0.0 marks true silence rather than quiet.
struct Levels {
    double left = 0;
    double right = 0;
    double peak_left = 0;
    double peak_right = 0;
    int crossings = 0; // zero crossings of the left channel
};

// SetUp selects the loopback output before it opens the driver, so each test pulls the mix itself
// through MSS_Render_Loopback. Every test starts with one sample handle on a 16-bit stereo driver
// at RATE. TearDown shuts down and checks that no lock is still held.
class Loopback : public testing::Test {
protected:
    void SetUp() override {
        AIL_startup();
        MSS_Use_Loopback_Output(RATE);
        MSS_WAVEFORMAT format;
        format.channels = 2;
        format.samples_per_sec = RATE;
        format.bits_per_sample = 16;
        // Two channels of 2 bytes give block_align 4. avg_bytes_per_sec follows as 44100 * 4 =
        // 176400.
        format.block_align = 4;
        format.avg_bytes_per_sec = RATE * 4;
        ASSERT_EQ(AIL_waveOutOpen(&driver_, nullptr, 0, &format), 0) << AIL_last_error();
        sample_ = AIL_allocate_sample_handle(driver_);
        ASSERT_NE(sample_, nullptr);
    }
    void TearDown() override {
        AIL_shutdown();
        EXPECT_EQ(MSS_Lock_Depth(), 0);
    }

    // Returns interleaved left and right floats, 2 * frames of them. The buffer starts filled with
    // 123.0, so any value the render leaves unwritten shows up in the result. The render must
    // report every frame asked for.
    std::vector<float> Render(U32 frames) {
        std::vector<float> out(size_t{frames} * 2, 123.0f);
        EXPECT_EQ(MSS_Render_Loopback(out.data(), frames), frames);
        return out;
    }
    // Renders two blocks so that changes have settled.
    void Settle() { Render(2 * BLOCK); }

    // crossings counts sign changes on the left channel. previous skips exact zeros, so a sample
    // of 0 between a negative and a positive value still counts as one crossing. A 500 Hz tone
    // over one second gives about 1000 crossings. The RMS values divide by the frame count.
    static Levels Measure(const std::vector<float>& out) {
        Levels l;
        size_t frames = out.size() / 2;
        float previous = 0;
        for (size_t i = 0; i < frames; ++i) {
            float a = out[2 * i], b = out[2 * i + 1];
            l.left += double(a) * a;
            l.right += double(b) * b;
            l.peak_left = std::max(l.peak_left, double(std::fabs(a)));
            l.peak_right = std::max(l.peak_right, double(std::fabs(b)));
            if (a != 0) {
                if ((previous < 0 && a > 0) || (previous > 0 && a < 0)) {
                    ++l.crossings;
                }
                previous = a;
            }
        }
        l.left = std::sqrt(l.left / frames);
        l.right = std::sqrt(l.right / frames);
        return l;
    }

    // Loads the WAV bytes from memory under a .wav name. The load must return 1, or the test
    // stops.
    void Load(HSAMPLE sample, const std::string& file) {
        ASSERT_EQ(AIL_set_named_sample_file(sample, "test.wav", file.data(),
                                            static_cast<U32>(file.size()), 0),
                  1);
    }

    HDIGDRIVER driver_ = nullptr;
    HSAMPLE sample_ = nullptr;
};

// Pan 0 is hard left and 127 is hard right, and the other side must peak at exactly 0, for mono
// and for stereo data. Pan 64 must give equal left and right levels within 3 %.
TEST_F(Loopback, PanExtremesSilenceTheOtherSide) {
    struct Case {
        S32 pan;
        int channels;
    } cases[] = {{0, 1}, {127, 1}, {64, 1}, {0, 2}, {127, 2}, {64, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pan " << c.pan << ", " << c.channels << " ch");
        // The handle is re-initialised before each case, so the previous case's settings and file
        // are not reused.
        AIL_init_sample(sample_);
        // One second of 440 Hz with this case's channel count, looped (loop count 0) so it keeps
        // playing while it is measured.
        Load(sample_, Pcm_Wav(Sine(440, RATE, RATE, c.channels), RATE, c.channels, 16));
        AIL_set_sample_pan(sample_, c.pan);
        AIL_set_sample_loop_count(sample_, 0);
        AIL_start_sample(sample_);
        Settle();
        Levels l = Measure(Render(4096));
        if (c.pan == 0) {
            EXPECT_GT(l.left, 0.1);
            EXPECT_EQ(l.peak_right, 0.0);
        } else if (c.pan == 127) {
            EXPECT_GT(l.right, 0.1);
            EXPECT_EQ(l.peak_left, 0.0);
        } else {
            EXPECT_GT(l.left, 0.1);
            EXPECT_NEAR(l.left / l.right, 1.0, 0.03);
        }
        AIL_end_sample(sample_);
    }
}

// Mono data is panned with equal power, stereo data is balanced; pan 64 is the centre.
TEST_F(Loopback, PanLawAcrossTheRange) {
    // The tone's amplitude is 16000 of a full scale of 32768, so its RMS at gain 1 is 16000 /
    // 32768 / sqrt(2) ≈ 0.345. Every measured level is divided by this before it is compared.
    const double unit = 16000.0 / 32768.0 / std::sqrt(2.0); // RMS of the tone at gain 1
    for (int channels : {1, 2}) {
        for (S32 pan : {0, 20, 40, 63, 64, 90, 127}) {
            SCOPED_TRACE(testing::Message() << "pan " << pan << ", " << channels << " ch");
            // x maps pan onto -1..1 with 64 at 0. The left half divides by 64 and the right half
            // by 63, so pan 0 gives exactly -1 and pan 127 gives exactly +1.
            double x = pan < 64 ? (pan - 64) / 64.0 : (pan - 64) / 63.0;
            // Mono uses equal-power gains, the cos and sin of π/4 · (1 + x). At x = 0 both are
            // 0.707. At pan 20, x = -0.6875, so left is cos(0.245) ≈ 0.970 and right ≈ 0.243.
            // Stereo keeps the near side at 1 and lowers the far side linearly: at pan 20, left 1
            // and right 0.3125.
            double left = channels == 1 ? std::cos(M_PI / 4 * (1 + x)) : std::min(1.0, 1 - x);
            double right = channels == 1 ? std::sin(M_PI / 4 * (1 + x)) : std::min(1.0, 1 + x);
            AIL_init_sample(sample_);
            Load(sample_, Pcm_Wav(Sine(440, RATE, RATE, channels), RATE, channels, 16));
            AIL_set_sample_pan(sample_, pan);
            AIL_set_sample_loop_count(sample_, 0);
            AIL_start_sample(sample_);
            Settle();
            Levels l = Measure(Render(8192));
            EXPECT_NEAR(l.left / unit, left, 0.01);
            EXPECT_NEAR(l.right / unit, right, 0.01);
            AIL_end_sample(sample_);
        }
    }
}

// Counts end-of-sample callbacks for sample_; the test sets it to 0 before registering the
// callback.
int first_ended = 0;
void Count_First_Ended(HSAMPLE) {
    ++first_ended;
}

// Voices mixed together: each is heard as alone, and one ends on time while another goes on.
TEST_F(Loopback, VoicesMixTogetherAndEndOnTheirOwn) {
    // other is a one-second 440 Hz mono tone at 22050 Hz, hard right and looped. Its level played
    // alone is the reference for the level in the mix.
    HSAMPLE other = AIL_allocate_sample_handle(driver_);
    ASSERT_NE(other, nullptr);
    Load(other, Pcm_Wav(Sine(440, 22050, 22050, 1), 22050, 1, 16));
    AIL_set_sample_pan(other, 127);
    AIL_set_sample_loop_count(other, 0);
    AIL_start_sample(other);
    Settle();
    const double alone = Measure(Render(8192)).right;
    EXPECT_GT(alone, 0.1);

    // 100 ms of a constant on the left, once.
    Load(sample_, Pcm_Wav(Sine(0, RATE, RATE / 10, 1), RATE, 1, 16));
    // A 0 Hz sine is a constant. It lasts RATE / 10 = 4410 frames, plays hard left, and is
    // expected to end after one pass.
    AIL_set_sample_pan(sample_, 0);
    first_ended = 0;
    AIL_register_EOS_callback(sample_, Count_First_Ended);
    AIL_start_sample(sample_);
    // Renders a quarter second. The last non-zero left frame must lie within 80 frames of 4410.
    // Frame 100 must hold the constant 16000 / 32768 ≈ 0.488. The right side must match the lone
    // tone within 2 %, so the left voice added nothing to the other channel.
    std::vector<float> out = Render(RATE / 4);
    size_t last = 0;
    for (size_t i = 0; i < out.size() / 2; ++i) {
        if (out[2 * i] != 0) {
            last = i;
        }
    }
    EXPECT_NEAR(double(last), RATE / 10.0, 80.0);
    EXPECT_NEAR(out[2 * 100], 16000.0 / 32768.0, 1e-3);
    EXPECT_NEAR(Measure(out).right / alone, 1.0, 0.02);
    // After this render the constant is done and its callback ran exactly once, while the looped
    // tone still plays at its old level.
    EXPECT_EQ(AIL_sample_status(sample_), SMP_DONE);
    EXPECT_EQ(first_ended, 1);
    EXPECT_EQ(AIL_sample_status(other), SMP_PLAYING);
    EXPECT_NEAR(Measure(Render(8192)).right / alone, 1.0, 0.02);
    AIL_release_sample_handle(other);
}

// Volume 127 is full level, so the level ratio is volume / 127: 64 gives about 0.504 and 8 gives
// about 0.063. Volume 0 must give a peak of exactly 0.
TEST_F(Loopback, VolumeScalesTheLevel) {
    Load(sample_, Pcm_Wav(Sine(440, RATE, RATE, 1), RATE, 1, 16));
    AIL_set_sample_loop_count(sample_, 0);
    AIL_start_sample(sample_);
    Settle();
    double full = Measure(Render(8192)).left;
    for (S32 volume : {96, 64, 32, 8}) {
        SCOPED_TRACE(volume);
        AIL_set_sample_volume(sample_, volume);
        EXPECT_EQ(AIL_sample_volume(sample_), volume);
        Settle();
        double level = Measure(Render(8192)).left;
        EXPECT_NEAR(level / full, volume / 127.0, 0.02);
    }
    AIL_set_sample_volume(sample_, 0);
    Settle();
    EXPECT_EQ(Measure(Render(4096)).peak_left, 0.0);
}

// Half a second of 500 Hz at 22050 Hz over one second gives about 1000 crossings. Setting the
// playback rate to 44100 plays the data twice as fast, which gives about 2000. Two Settle calls
// render four blocks after the rate change, before the measurement.
TEST_F(Loopback, DoubleRateDoublesThePitch) {
    // 500 Hz at 22050 Hz: played at 44100 Hz it becomes 1000 Hz.
    Load(sample_, Pcm_Wav(Sine(500, 22050, 22050, 1), 22050, 1, 16));
    // A freshly loaded sample plays at its file's rate.
    EXPECT_EQ(AIL_sample_playback_rate(sample_), 22050);
    AIL_set_sample_loop_count(sample_, 0);
    AIL_start_sample(sample_);
    Settle();
    int normal = Measure(Render(RATE)).crossings;
    AIL_set_sample_playback_rate(sample_, 44100);
    EXPECT_EQ(AIL_sample_playback_rate(sample_), 44100);
    Settle();
    Settle();
    int doubled = Measure(Render(RATE)).crossings;
    EXPECT_NEAR(normal, 1000, 20);
    EXPECT_NEAR(doubled, 2000, 40);
}

// Each change is followed by Settle before the measurement. Stop gives SMP_STOPPED and silence,
// resume gives SMP_PLAYING and sound again, and end gives SMP_DONE and silence.
TEST_F(Loopback, StoppedAndEndedSamplesAreSilent) {
    Load(sample_, Pcm_Wav(Sine(440, RATE, RATE, 1), RATE, 1, 16));
    AIL_set_sample_loop_count(sample_, 0);
    AIL_start_sample(sample_);
    Settle();
    EXPECT_GT(Measure(Render(2048)).left, 0.1);
    AIL_stop_sample(sample_);
    EXPECT_EQ(AIL_sample_status(sample_), SMP_STOPPED);
    Settle();
    EXPECT_EQ(Measure(Render(4096)).peak_left, 0.0);
    AIL_resume_sample(sample_);
    EXPECT_EQ(AIL_sample_status(sample_), SMP_PLAYING);
    Settle();
    EXPECT_GT(Measure(Render(2048)).left, 0.1);
    AIL_end_sample(sample_);
    EXPECT_EQ(AIL_sample_status(sample_), SMP_DONE);
    Settle();
    EXPECT_EQ(Measure(Render(4096)).peak_left, 0.0);
}

// Counts end callbacks for the loop-count test; the test sets it to 0 before registering the
// callback.
int eos_calls = 0;
void Count_Eos(HSAMPLE) {
    ++eos_calls;
}

TEST_F(Loopback, LoopCountPlaysThatManyPasses) {
    // 100 ms of a constant, twice: 200 ms of sound, then silence and one end callback.
    Load(sample_, Pcm_Wav(Sine(0, RATE, RATE / 10, 1), RATE, 1, 16));
    // 4410 frames at 44100 Hz make a total of 100 ms. A null pointer for the current position asks
    // only for the total.
    S32 total = -1;
    AIL_sample_ms_position(sample_, &total, nullptr);
    EXPECT_EQ(total, 100);
    AIL_set_sample_loop_count(sample_, 2);
    eos_calls = 0;
    AIL_register_EOS_callback(sample_, Count_Eos);
    AIL_set_sample_pan(sample_, 0);
    AIL_start_sample(sample_);
    // Renders half a second. Two passes of 4410 frames end near frame 8820 (RATE / 5). Frame 4510,
    // 100 frames into the second pass, must still hold the constant.
    std::vector<float> out = Render(RATE / 2);
    size_t last = 0;
    for (size_t i = 0; i < out.size() / 2; ++i) {
        if (out[2 * i] != 0) {
            last = i;
        }
    }
    EXPECT_NEAR(double(last), RATE / 5.0, 80.0);
    EXPECT_GT(out[2 * (RATE / 10 + 100)], 0.3f); // still sounding in the second pass
    // One more block after the sound ends: by then the status is SMP_DONE and one callback has
    // come for both passes together.
    Render(BLOCK);
    EXPECT_EQ(AIL_sample_status(sample_), SMP_DONE);
    EXPECT_EQ(eos_calls, 1);

    // Loop count 0 goes on for ever.
    AIL_set_sample_loop_count(sample_, 0);
    // Restarted with loop count 0, the sample still sounds after a full second and still plays,
    // and no further end callback has come.
    AIL_start_sample(sample_);
    Render(RATE);
    EXPECT_GT(Measure(Render(4096)).left, 0.3);
    EXPECT_EQ(AIL_sample_status(sample_), SMP_PLAYING);
    EXPECT_EQ(eos_calls, 1);
}

// 22050 frames of 8-bit stereo at 22050 Hz make 1000 ms. After a jump to 500 ms and a render of
// 100 ms of output, the position should read about 600 ms, within 30.
TEST_F(Loopback, PositionAndUserData) {
    Load(sample_, Pcm_Wav(Sine(440, 22050, 22050, 2), 22050, 2, 8));
    S32 total = 0, current = -1;
    AIL_sample_ms_position(sample_, &total, &current);
    EXPECT_EQ(total, 1000);
    EXPECT_EQ(current, 0);
    AIL_start_sample(sample_);
    AIL_set_sample_ms_position(sample_, 500);
    Render(RATE / 10);
    AIL_sample_ms_position(sample_, &total, &current);
    EXPECT_NEAR(current, 600, 30);
    int owner = 0;
    // A pointer stored as user data in slot 0 reads back unchanged, and slot 99, never set, reads
    // 0.
    AIL_set_sample_user_data(sample_, 0, reinterpret_cast<intptr_t>(&owner));
    EXPECT_EQ(AIL_sample_user_data(sample_, 0), reinterpret_cast<intptr_t>(&owner));
    EXPECT_EQ(AIL_sample_user_data(sample_, 99), 0);
}

// A null handle and MSS_No_Handle behave alike for sample, 3D sample and stream calls. Setters and
// starts return without a visible result, getters give 0, and loading a file returns 0.
TEST_F(Loopback, NoHandleIsANoOp) {
    for (HSAMPLE h : {static_cast<HSAMPLE>(nullptr), MSS_No_Handle<HSAMPLE>()}) {
        AIL_start_sample(h);
        AIL_set_sample_volume(h, 100);
        AIL_set_sample_user_data(h, 0, 5);
        EXPECT_EQ(AIL_sample_volume(h), 0);
        EXPECT_EQ(AIL_sample_user_data(h, 0), 0);
        EXPECT_EQ(AIL_set_named_sample_file(h, "x.wav", "RIFF", 4, 0), 0);
    }
    for (H3DSAMPLE h : {static_cast<H3DSAMPLE>(nullptr), MSS_No_Handle<H3DSAMPLE>()}) {
        AIL_start_3D_sample(h);
        EXPECT_EQ(AIL_3D_sample_length(h), 0u);
    }
    for (HSTREAM h : {static_cast<HSTREAM>(nullptr), MSS_No_Handle<HSTREAM>()}) {
        AIL_start_stream(h);
        AIL_close_stream(h);
        EXPECT_EQ(AIL_stream_volume(h), 0);
    }
}

TEST_F(Loopback, BadFileLeavesTheSampleSilent) {
    // The first 30 bytes of a valid WAV stop inside its headers, so the load returns 0. Eight
    // bytes of text under an .mp3 name fail as well.
    std::string bad = Pcm_Wav(Sine(440, RATE, 100, 1), RATE, 1, 16).substr(0, 30);
    EXPECT_EQ(
        AIL_set_named_sample_file(sample_, "bad.wav", bad.data(), static_cast<U32>(bad.size()), 0),
        0);
    EXPECT_EQ(AIL_set_named_sample_file(sample_, "bad.mp3", "garbage!", 8, 0), 0);
    // Starting a sample whose load failed leaves it SMP_DONE, and the output stays at exactly 0.
    AIL_start_sample(sample_);
    EXPECT_EQ(AIL_sample_status(sample_), SMP_DONE);
    EXPECT_EQ(Measure(Render(2048)).peak_left, 0.0);
}

TEST_F(Loopback, AdpcmSamplePlays) {
    // ADPCM-encoded mono data is decoded and heard on the left.
    Load(sample_, vn::test::Adpcm_Wav(Sine(440, 22050, 22050, 1, 8000), 22050, 1));
    AIL_start_sample(sample_);
    Settle();
    EXPECT_GT(Measure(Render(4096)).left, 0.05);
}

// ---- Streams through the file callbacks ----

int opens = 0;
int closes = 0;
// stdio file callbacks: the FILE* travels inside the uintptr_t handle. opens and closes count the
// calls, so the test can check that a stream opens and closes its file exactly once. A failed
// fopen returns 0, and that makes opening a missing file fail.
U32 Open_File(const char* name, uintptr_t* handle) {
    FILE* f = std::fopen(name, "rb");
    if (f == nullptr) {
        return 0;
    }
    ++opens;
    *handle = reinterpret_cast<uintptr_t>(f);
    return 1;
}
void Close_File(uintptr_t handle) {
    ++closes;
    std::fclose(reinterpret_cast<FILE*>(handle));
}
// origin 0 maps to SEEK_SET, origin 2 to SEEK_END and any other value to SEEK_CUR. The result is
// the new offset from ftell.
S32 Seek_File(uintptr_t handle, S32 offset, U32 origin) {
    FILE* f = reinterpret_cast<FILE*>(handle);
    std::fseek(f, offset, origin == 0 ? SEEK_SET : origin == 2 ? SEEK_END : SEEK_CUR);
    return static_cast<S32>(std::ftell(f));
}
// Returns the number of bytes actually read, which is fewer than asked for at the end of the file.
U32 Read_File(uintptr_t handle, void* buffer, U32 bytes) {
    return static_cast<U32>(std::fread(buffer, 1, bytes, reinterpret_cast<FILE*>(handle)));
}

// Runs twice on the same half second of stereo tone (11025 frames at 22050 Hz): once as 16-bit PCM
// and once as ADPCM. Each is written to a temporary file and read through the callbacks above.
TEST_F(Loopback, StreamPlaysLoopsAndClosesItsFileOnce) {
    vn::test::TempDir dir;
    for (bool adpcm : {false, true}) {
        SCOPED_TRACE(adpcm ? "adpcm" : "pcm");
        auto pcm = Sine(440, 22050, 11025, 2, 8000);
        std::string path =
            dir.Write(adpcm ? "a.wav" : "p.wav",
                      adpcm ? vn::test::Adpcm_Wav(pcm, 22050, 2) : Pcm_Wav(pcm, 22050, 2, 16));
        opens = closes = 0;
        AIL_set_file_callbacks(Open_File, Close_File, Seek_File, Read_File);
        HSTREAM stream = AIL_open_stream_by_sample(driver_, sample_, path.c_str(), 0);
        ASSERT_NE(stream, nullptr) << AIL_last_error();
        EXPECT_EQ(opens, 1);
        S32 total = 0;
        AIL_stream_ms_position(stream, &total, nullptr);
        // 11025 frames at 22050 Hz make 500 ms. ADPCM is allowed 15 ms of slack, while PCM must be
        // within 1 ms.
        EXPECT_NEAR(total, 500, adpcm ? 15 : 1);
        // With this loop block and loop count 0, playback goes on past the file's length. Pan 127
        // puts all of it on the right, so the left must peak at exactly 0.
        AIL_set_stream_loop_block(stream, 0, -1);
        AIL_set_stream_loop_count(stream, 0);
        AIL_set_stream_pan(stream, 127);
        AIL_start_stream(stream);
        Render(RATE); // past the file's length: it loops
        Levels l = Measure(Render(4096));
        EXPECT_GT(l.right, 0.05);
        EXPECT_EQ(l.peak_left, 0.0);
        // Pausing silences the right side, and unpausing brings the sound back.
        AIL_pause_stream(stream, 1);
        Settle();
        EXPECT_EQ(Measure(Render(2048)).peak_right, 0.0);
        AIL_pause_stream(stream, 0);
        Settle();
        EXPECT_GT(Measure(Render(2048)).right, 0.05);
        // The first close closes the file once and silences the stream. A second close of the same
        // handle adds no close.
        AIL_close_stream(stream);
        EXPECT_EQ(closes, 1);
        AIL_close_stream(stream); // already closed: nothing
        EXPECT_EQ(closes, 1);
        Settle();
        EXPECT_EQ(Measure(Render(2048)).peak_right, 0.0);
    }
    // For a missing file Open_File returns 0, and no stream is opened. The callbacks are then
    // cleared.
    EXPECT_EQ(AIL_open_stream_by_sample(driver_, sample_, dir.File("missing.wav").c_str(), 0),
              nullptr);
    AIL_set_file_callbacks(nullptr, nullptr, nullptr, nullptr);
}

// ---- 3D ----

class Loopback3D : public Loopback {
protected:
    // Opens the provider and allocates one 3D sample from it. A failure is reported but the test
    // goes on, and the handle is returned even when it is null.
    H3DSAMPLE Open(HPROVIDER provider) {
        EXPECT_EQ(AIL_open_3D_provider(provider), M3D_NOERR) << AIL_last_error();
        H3DSAMPLE s = AIL_allocate_3D_sample_handle(provider);
        EXPECT_NE(s, nullptr);
        return s;
    }
};

// The three providers are enumerated in this fixed order with handles 1, 2 and 3, and each one
// opens and closes. Exactly one filter is enumerated. Provider 1 is closed by now, so allocating a
// 3D sample from it gives nullptr.
TEST_F(Loopback3D, ProvidersAreListedInOrder) {
    const char* expected[] = {"Miles Fast 2D Positional Audio", "DirectSound3D Hardware Support",
                              "Creative Labs EAX (TM)"};
    HPROENUM cursor = HPROENUM_FIRST;
    HPROVIDER provider = 0;
    const char* name = nullptr;
    int count = 0;
    while (AIL_enumerate_3D_providers(&cursor, &provider, &name)) {
        ASSERT_LT(count, 3);
        EXPECT_STREQ(name, expected[count]);
        EXPECT_EQ(provider, count + 1);
        EXPECT_EQ(AIL_open_3D_provider(provider), M3D_NOERR);
        AIL_close_3D_provider(provider);
        ++count;
    }
    EXPECT_EQ(count, 3);
    cursor = HPROENUM_FIRST;
    HPROVIDER filter = MSS_NO_HANDLE_VALUE;
    EXPECT_EQ(AIL_enumerate_filters(&cursor, &filter, &name), 1);
    EXPECT_NE(filter, MSS_NO_HANDLE_VALUE);
    EXPECT_EQ(AIL_enumerate_filters(&cursor, &filter, &name), 0);
    // 3D samples exist only while their provider is open.
    EXPECT_EQ(AIL_allocate_3D_sample_handle(1), nullptr);
}

// For providers 1 and 2, a source 5 units to the right must be at least four times louder on the
// right, and a source at -5 louder on the left. Straight ahead at z = 5, the two sides must match
// within 5 %.
TEST_F(Loopback3D, RightOfTheListenerIsLouderOnTheRight) {
    std::string file = Pcm_Wav(Sine(440, RATE, RATE, 1), RATE, 1, 16);
    for (HPROVIDER provider : {1, 2}) {
        for (float x : {5.0f, -5.0f}) {
            SCOPED_TRACE(testing::Message() << "provider " << provider << " x " << x);
            H3DSAMPLE s = Open(provider);
            ASSERT_EQ(AIL_set_3D_sample_file(s, file.data(), static_cast<U32>(file.size())), 1);
            AIL_set_3D_sample_distances(s, 100, 1);
            AIL_set_3D_sample_loop_count(s, 0);
            AIL_set_3D_position(s, x, 0, 0);
            AIL_start_3D_sample(s);
            Settle();
            Levels l = Measure(Render(8192));
            double near = x > 0 ? l.right : l.left;
            double far = x > 0 ? l.left : l.right;
            EXPECT_GT(near, 0.01);
            EXPECT_GT(near, 4 * far);
            // Straight ahead: balanced.
            AIL_set_3D_position(s, 0, 0, 5);
            Settle();
            l = Measure(Render(8192));
            EXPECT_NEAR(l.left / l.right, 1.0, 0.05);
            AIL_close_3D_provider(provider);
        }
    }
}

// With the distances set to 100 and 1, moving the source from z = 1 to z = 4 lowers the level to a
// quarter, so the level falls as 1 / distance. Volume 0 must give a peak of exactly 0.
TEST_F(Loopback3D, DistanceAndVolumeLowerTheLevel) {
    std::string file = Pcm_Wav(Sine(440, RATE, RATE, 1), RATE, 1, 8);
    H3DSAMPLE s = Open(2);
    ASSERT_EQ(AIL_set_3D_sample_file(s, file.data(), static_cast<U32>(file.size())), 1);
    // The length counts bytes of data: RATE frames of 8-bit mono are 44100 bytes.
    EXPECT_EQ(AIL_3D_sample_length(s), RATE);
    AIL_set_3D_sample_distances(s, 100, 1);
    AIL_set_3D_sample_loop_count(s, 0);
    AIL_set_3D_position(s, 0, 0, 1);
    AIL_start_3D_sample(s);
    Settle();
    double close = Measure(Render(8192)).left;
    AIL_set_3D_position(s, 0, 0, 4);
    Settle();
    double far = Measure(Render(8192)).left;
    EXPECT_NEAR(far / close, 0.25, 0.02);
    AIL_set_3D_sample_volume(s, 0);
    Settle();
    EXPECT_EQ(Measure(Render(4096)).peak_left, 0.0);
}

// Offsets count bytes: 22050 frames of 16-bit mono are 44100 bytes. 100 ms at 22050 Hz is 2205
// frames, so the offset moves by 4410 bytes from 22050.
TEST_F(Loopback3D, OffsetsAreBytesOfTheData) {
    std::string file = Pcm_Wav(Sine(440, 22050, 22050, 1), 22050, 1, 16);
    H3DSAMPLE s = Open(1);
    ASSERT_EQ(AIL_set_3D_sample_file(s, file.data(), static_cast<U32>(file.size())), 1);
    EXPECT_EQ(AIL_3D_sample_length(s), 44100u);
    AIL_start_3D_sample(s);
    AIL_set_3D_sample_offset(s, 22050);
    EXPECT_EQ(AIL_3D_sample_offset(s), 22050u);
    // 4410 output frames at RATE are 100 ms.
    Render(2205 * 2); // 100 ms
    EXPECT_NEAR(double(AIL_3D_sample_offset(s)), 22050 + 4410, 200);
    // Stereo data is refused.
    std::string stereo = Pcm_Wav(Sine(440, 22050, 100, 2), 22050, 2, 16);
    // A 5-byte buffer, too short to hold a file, is refused as well.
    EXPECT_EQ(AIL_set_3D_sample_file(s, stereo.data(), static_cast<U32>(stereo.size())), 0);
    EXPECT_EQ(AIL_set_3D_sample_file(s, stereo.data(), 5), 0);
}

// Provider 2 turns HRTF on with headphones only when a data set exists for this rate, and closing
// it turns HRTF off again. Provider 1 does not turn it on. A speaker type of -1 leaves the setting
// as it was. When HRTF is available, the test sets provider 2 back to two speakers at the end.
TEST_F(Loopback3D, HeadphonesTurnHrtfOnOnlyForTheSpatialProviders) {
    AIL_set_3D_speaker_type(2, AIL_3D_HEADPHONE);
    EXPECT_EQ(AIL_3D_speaker_type(2), AIL_3D_HEADPHONE);
    AIL_set_3D_speaker_type(2, -1); // ignored
    EXPECT_EQ(AIL_3D_speaker_type(2), AIL_3D_HEADPHONE);
    Open(2);
    bool hrtf_available = MSS_HRTF_Enabled() == 1;
    AIL_close_3D_provider(2);
    EXPECT_EQ(MSS_HRTF_Enabled(), 0);
    AIL_set_3D_speaker_type(1, AIL_3D_HEADPHONE);
    Open(1);
    EXPECT_EQ(MSS_HRTF_Enabled(), 0);
    AIL_close_3D_provider(1);
    if (!hrtf_available) {
        GTEST_SKIP() << "no HRTF data set for this rate";
    }
    AIL_set_3D_speaker_type(2, AIL_3D_2_SPEAKER);
}

// First the effect slots are given up: a filter is attached and removed, and the EAX provider is
// opened, rendered and closed. Then the speaker type of each spatial provider is switched back and
// forth, and playback must go on.
TEST_F(Loopback3D, HeadphonesSwitchAfterEffectsWereReleased) {
    // Effect slots given up first (the EAX provider, a 2D reverb filter): switching the output
    // afterwards once crashed inside the device reset.
    if (MSS_Effects_Available()) {
        HPROENUM cursor = HPROENUM_FIRST;
        HPROVIDER filter = 0;
        ASSERT_TRUE(AIL_enumerate_filters(&cursor, &filter, nullptr));
        AIL_set_sample_processor(sample_, DP_FILTER, filter);
        AIL_set_sample_processor(sample_, DP_FILTER, MSS_NO_HANDLE_VALUE);
        Open(3);
        Render(BLOCK);
        AIL_close_3D_provider(3);
    }
    std::string file = Pcm_Wav(Sine(440, RATE, RATE, 1), RATE, 1, 16);
    for (HPROVIDER provider : {1, 2}) {
        H3DSAMPLE s = Open(provider);
        ASSERT_EQ(AIL_set_3D_sample_file(s, file.data(), static_cast<U32>(file.size())), 1);
        AIL_set_3D_sample_loop_count(s, 0);
        AIL_set_3D_position(s, 5, 0, 0);
        AIL_start_3D_sample(s);
        // The type changes four times while the sample plays at x = 5. Each time the sample must
        // still be playing and at least 1.3 times louder on the right.
        for (S32 type : {AIL_3D_HEADPHONE, AIL_3D_2_SPEAKER, AIL_3D_HEADPHONE, AIL_3D_2_SPEAKER}) {
            SCOPED_TRACE(testing::Message() << "provider " << provider << " type " << type);
            AIL_set_3D_speaker_type(provider, type);
            EXPECT_EQ(AIL_3D_speaker_type(provider), type);
            // HRTF may be missing for this rate; it is never on for the plain provider.
            if (provider == 1 || type != AIL_3D_HEADPHONE) {
                EXPECT_EQ(MSS_HRTF_Enabled(), 0);
            }
            Settle();
            Levels l = Measure(Render(8192));
            EXPECT_EQ(AIL_3D_sample_status(s), SMP_PLAYING);
            EXPECT_GT(l.right, 0.01);
            EXPECT_GT(l.right, 1.3 * l.left);
        }
        // Closing with headphones on turns HRTF off again.
        AIL_set_3D_speaker_type(provider, AIL_3D_HEADPHONE);
        AIL_close_3D_provider(provider);
        EXPECT_EQ(MSS_HRTF_Enabled(), 0);
        AIL_set_3D_speaker_type(provider, AIL_3D_2_SPEAKER);
    }
    // 2D output still plays.
    Load(sample_, Pcm_Wav(Sine(440, RATE, RATE, 1), RATE, 1, 16));
    // With all 3D providers closed, a plain 2D sample still sounds on the left.
    AIL_start_sample(sample_);
    Settle();
    EXPECT_GT(Measure(Render(4096)).left, 0.1);
}

// A 50 ms burst at 700 Hz. The dry part must be heard, then 100 ms more is rendered, and then 250
// ms of tail is measured. Only EAX, provider 3, with effects level 1 leaves a tail. Level 0 and
// provider 2 must stay below 1e-6.
TEST_F(Loopback3D, EffectsSendLeavesAReverbTail) {
    if (!MSS_Effects_Available()) {
        GTEST_SKIP() << "no effects on this output";
    }
    // 50 ms burst; measure 150-400 ms after the start.
    std::string file = Pcm_Wav(Sine(700, RATE, RATE / 20, 1), RATE, 1, 16);
    double tails[4] = {};
    int i = 0;
    for (HPROVIDER provider : {3, 2}) {
        for (float level : {1.0f, 0.0f}) {
            H3DSAMPLE s = Open(provider);
            ASSERT_EQ(AIL_set_3D_sample_file(s, file.data(), static_cast<U32>(file.size())), 1);
            AIL_set_3D_sample_effects_level(s, level);
            AIL_set_3D_position(s, 0, 0, 2);
            AIL_start_3D_sample(s);
            Levels dry = Measure(Render(RATE / 20));
            EXPECT_GT(dry.left, 0.01);
            Render(RATE / 10);
            tails[i++] = Measure(Render(RATE / 4)).left;
            AIL_close_3D_provider(provider);
            Render(RATE); // let any tail die away
        }
    }
    EXPECT_GT(tails[0], 1e-3); // EAX, level 1
    EXPECT_LT(tails[1], 1e-6); // EAX, level 0
    EXPECT_LT(tails[2], 1e-6); // no effects on the plain provider
    EXPECT_LT(tails[3], 1e-6);
}

// The one enumerated filter is attached to a 2D burst with its reverb preferences set. After the
// burst plus two blocks, 100 ms of tail must remain. After the filter is removed and a second of
// output has passed, replaying the burst leaves no tail.
TEST_F(Loopback, ReverbFilterOnA2DSample) {
    if (!MSS_Effects_Available()) {
        GTEST_SKIP() << "no effects on this output";
    }
    HPROENUM cursor = HPROENUM_FIRST;
    HPROVIDER filter = 0;
    const char* name = nullptr;
    ASSERT_TRUE(AIL_enumerate_filters(&cursor, &filter, &name));
    std::string file = Pcm_Wav(Sine(700, RATE, RATE / 20, 1), RATE, 1, 16);
    Load(sample_, file);
    AIL_set_sample_processor(sample_, DP_FILTER, filter);
    float level = 0.3f, reflect = 0.01f, decay = 0.535f;
    AIL_set_filter_sample_preference(sample_, "Reverb level", &level);
    AIL_set_filter_sample_preference(sample_, "Reverb reflect time", &reflect);
    AIL_set_filter_sample_preference(sample_, "Reverb decay time", &decay);
    AIL_start_sample(sample_);
    Render(RATE / 20 + 2 * BLOCK);
    EXPECT_GT(Measure(Render(RATE / 10)).left, 1e-4);
    AIL_set_sample_processor(sample_, DP_FILTER, MSS_NO_HANDLE_VALUE);
    Render(RATE);
    AIL_start_sample(sample_);
    Render(RATE / 20 + 2 * BLOCK);
    EXPECT_LT(Measure(Render(RATE / 10)).left, 1e-6);
}

} // namespace
