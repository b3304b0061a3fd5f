// The handle wrappers on the loopback output: kinds, the calls each operation makes, the 3D
// millisecond/byte conversion, buffer references and what the mix sounds like.
#include "audio/delayed_release.h"
#include "audio/ov_audio.h"
#include "audio/sound2d_handle.h"
#include "audio/sound3d_handle.h"
#include "audio/sound_buffer.h"
#include "audio/stream_handle.h"
#include "audio_test_support.h"
#include "tests/mss/wav_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr U32 OUTPUT_RATE = 44100;

// Every sequence that touches a sample holds the sound system's lock.
struct Locked {
    Locked() { AIL_lock(); }
    ~Locked() { AIL_unlock(); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
};

// Builds an in-memory WAV of a 440 Hz sine at the given rate, bit depth and channel count, mono by
// default. At 22050 Hz, 22050 frames is one second of data.
std::string Sine_Wav(U32 rate, int bits, U32 frames, int channels = 1) {
    return vn::test::Pcm_Wav(vn::test::Sine(440, rate, frames, channels), rate, channels, bits);
}

// Heap-allocates a buffer and loads the WAV bytes into it. A failed load is recorded as a test
// failure, but the buffer is still returned. The caller starts with one reference, which the tests
// later check as Num_Refs of 1 and drop with Release_Ref.
SoundBufferClass* New_Buffer(const std::string& wav) {
    auto* buffer = new SoundBufferClass();
    EXPECT_TRUE(buffer->Load_From_Memory(reinterpret_cast<const uint8_t*>(wav.data()),
                                         static_cast<uint32_t>(wav.size())));
    return buffer;
}

// Root-mean-square amplitude of each output channel over one render.
struct Levels {
    double left = 0;
    double right = 0;
};

// Pulls the given number of stereo frames from the loopback output into an interleaved buffer and
// expects all of them to be produced. It then takes the RMS of each channel: a left channel that
// holds 0.5 throughout gives left = 0.5. It is only called with a nonzero frame count, since zero
// would divide by zero.
Levels Render(U32 frames) {
    std::vector<float> out(size_t{frames} * 2, 0.0f);
    EXPECT_EQ(MSS_Render_Loopback(out.data(), frames), frames);
    Levels l;
    for (U32 i = 0; i < frames; ++i) {
        l.left += double(out[2 * i]) * out[2 * i];
        l.right += double(out[2 * i + 1]) * out[2 * i + 1];
    }
    l.left = std::sqrt(l.left / frames);
    l.right = std::sqrt(l.right / frames);
    return l;
}

// Each test gets a fresh manager on the loopback output, plus one 2D sample and one 3D sample
// allocated from it. The delayed-release queue, the disable state, the factory, the open rate and
// driver emulation are all reset before the manager exists, so nothing leaks from earlier tests.
class SoundHandle : public ::testing::Test {
protected:
    void SetUp() override {
        delayed_release::Reset_For_Test();
        OVAudioClass::Reset_Disable_Test();
        audio_test::Install_Fake_Factory();
        MSS_Set_Max_Open_Rate(0);
        MSS_Set_Next_Driver_Emulated(0);
        MSS_Use_Loopback_Output(OUTPUT_RATE);
        audio_ = std::make_unique<OVAudioClass>();
        audio_->Initialize(true, 16, static_cast<int>(OUTPUT_RATE));
        // ASSERT in SetUp ends the test before any sample is allocated from a missing driver.
        ASSERT_NE(audio_->Get_Driver(), nullptr);
        Locked lock;
        sample_ = AIL_allocate_sample_handle(audio_->Get_Driver());
        sample3d_ = AIL_allocate_3D_sample_handle(audio_->Get_3D_Provider());
        ASSERT_TRUE(MSS_Is_Handle(sample_));
        ASSERT_TRUE(MSS_Is_Handle(sample3d_));
    }
    // The samples are released under their own lock scope, so the lock is dropped before the
    // manager goes. Resetting the queue afterwards releases any buffer references still waiting. A
    // lock depth of zero confirms that every Locked scope in the test was balanced.
    void TearDown() override {
        {
            Locked lock;
            AIL_release_sample_handle(sample_);
            AIL_release_3D_sample_handle(sample3d_);
        }
        audio_.reset();
        delayed_release::Reset_For_Test();
        EXPECT_EQ(MSS_Lock_Depth(), 0);
    }

    // Turns a sample pointer into the integer form that Set_Miles_Handle takes.
    static intptr_t Handle(const void* h) { return reinterpret_cast<intptr_t>(h); }

    std::unique_ptr<OVAudioClass> audio_;
    HSAMPLE sample_ = nullptr;
    H3DSAMPLE sample3d_ = nullptr;
};

// A display name and a factory, so that one loop body can exercise the 2D, 3D and stream wrappers
// alike.
struct Kind {
    const char* name;
    std::function<SoundHandleBaseClass*()> create;
};

// Built once on first use as a function-local static. Each call to create makes a new heap object
// that the caller owns.
const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"2D", [] { return new Sound2DHandleClass(); }},
        {"3D", [] { return new Sound3DHandleClass(); }},
        {"stream", [] { return new StreamHandleClass(); }},
    };
    return kinds;
}

// Each wrapper returns itself only from its own As_ cast and nullptr from the other two, and all
// three return nullptr from As_Reserved_Handle. After a handle is attached, only the getter that
// matches the kind returns it. The stream wrapper holds the 2D sample, but it reports no stream
// until Initialize opens one.
TEST_F(SoundHandle, EachKindAnswersOnlyItsOwnCasts) {
    Sound2DHandleClass two;
    Sound3DHandleClass three;
    StreamHandleClass stream;
    EXPECT_EQ(two.As_2D_Handle(), &two);
    EXPECT_EQ(two.As_3D_Handle(), nullptr);
    EXPECT_EQ(two.As_Stream_Handle(), nullptr);
    EXPECT_EQ(three.As_3D_Handle(), &three);
    EXPECT_EQ(three.As_2D_Handle(), nullptr);
    EXPECT_EQ(three.As_Stream_Handle(), nullptr);
    EXPECT_EQ(stream.As_Stream_Handle(), &stream);
    EXPECT_EQ(stream.As_2D_Handle(), nullptr);
    EXPECT_EQ(stream.As_3D_Handle(), nullptr);
    for (SoundHandleBaseClass* h :
         std::initializer_list<SoundHandleBaseClass*>{&two, &three, &stream}) {
        EXPECT_EQ(h->As_Reserved_Handle(), nullptr);
    }

    Locked lock;
    two.Set_Miles_Handle(Handle(sample_));
    three.Set_Miles_Handle(Handle(sample3d_));
    stream.Set_Miles_Handle(Handle(sample_));
    EXPECT_EQ(two.Get_Sample(), sample_);
    EXPECT_EQ(two.Get_3D_Sample(), nullptr);
    EXPECT_EQ(two.Get_Stream(), nullptr);
    EXPECT_EQ(three.Get_3D_Sample(), sample3d_);
    EXPECT_EQ(three.Get_Sample(), nullptr);
    EXPECT_EQ(three.Get_Stream(), nullptr);
    EXPECT_EQ(stream.Get_Sample(), sample_);
    EXPECT_EQ(stream.Get_3D_Sample(), nullptr);
    EXPECT_EQ(stream.Get_Stream(), nullptr); // not opened yet
}

// With the no-handle value attached, every setter and Start/Stop/Resume/End leave no trace, and
// every getter reports zero. The one exception is the 3D wrapper's pan, which always reads 64. The
// same buffer is reused across the three kinds.
TEST_F(SoundHandle, WithoutAHandleSettersAreIgnoredAndGettersAnswerZero) {
    SoundBufferClass* buffer = New_Buffer(Sine_Wav(22050, 16, 22050));
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<SoundHandleBaseClass> h(kind.create());
        Locked lock;
        h->Set_Miles_Handle(MSS_NO_HANDLE_VALUE);
        h->Initialize(buffer);
        h->Set_Volume(100);
        h->Set_Pan(10);
        h->Set_Loop_Count(3);
        h->Set_Playback_Rate(11025);
        h->Set_MS_Position(500);
        h->Set_User_Data(1, 1234);
        h->Start();
        h->Stop();
        h->Resume();
        h->End();
        EXPECT_EQ(h->Get_Sample(), nullptr);
        EXPECT_EQ(h->Get_3D_Sample(), nullptr);
        EXPECT_EQ(h->Get_Stream(), nullptr);
        EXPECT_EQ(h->Get_Volume(), 0);
        EXPECT_EQ(h->Get_Pan(), h->As_3D_Handle() != nullptr ? 64 : 0);
        EXPECT_EQ(h->Get_Loop_Count(), 0);
        EXPECT_EQ(h->Get_Playback_Rate(), 0);
        EXPECT_EQ(h->Get_User_Data(1), 0);
        // Seeded with 77 so the checks prove that zeros were written, not that the outputs were
        // left untouched.
        S32 total = 77, current = 77;
        h->Get_MS_Position(&total, &current);
        EXPECT_EQ(total, 0);
        EXPECT_EQ(current, 0);
        // Both output pointers may be null; the call must simply return.
        h->Get_MS_Position(nullptr, nullptr);
    }
    // Drops the reference New_Buffer gave the test.
    buffer->Release_Ref();
}

// Initialize takes one reference on its buffer. Passing the same buffer again adds nothing, and
// switching buffers drops the old reference at once. When the wrapper is destroyed, its current
// reference is queued with delayed_release instead of being dropped, and it is released only when
// the queue is reset.
TEST_F(SoundHandle, WrapperHoldsOneBufferReferenceAndReleasesItLater) {
    SoundBufferClass* first = New_Buffer(Sine_Wav(22050, 16, 2205));
    SoundBufferClass* second = New_Buffer(Sine_Wav(22050, 16, 2205));
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<SoundHandleBaseClass> h(kind.create());
        {
            Locked lock;
            h->Initialize(first);
            // 2 = the test's own reference from New_Buffer plus the wrapper's.
            EXPECT_EQ(first->Num_Refs(), 2);
            h->Initialize(first); // the same buffer again keeps one reference
            EXPECT_EQ(first->Num_Refs(), 2);
            h->Initialize(second);
            EXPECT_EQ(first->Num_Refs(), 1); // dropped at once
            EXPECT_EQ(second->Num_Refs(), 2);
            EXPECT_EQ(h->Peek_Buffer(), second);
        }
        // Destroys the wrapper while the lock is no longer held; its buffer reference moves to the
        // queue.
        h.reset();
        // The sound system may still read it: handed over, not released yet.
        EXPECT_EQ(second->Num_Refs(), 2);
        EXPECT_EQ(delayed_release::Queued_Count(), 1);
        delayed_release::Reset_For_Test(); // releases what is queued
        EXPECT_EQ(second->Num_Refs(), 1);
    }
    // Without a buffer nothing is handed over.
    delete new Sound2DHandleClass();
    EXPECT_EQ(delayed_release::Queued_Count(), 0);
    first->Release_Ref();
    second->Release_Ref();
}

// The 2D wrapper passes volume, pan, user data and position straight to its sample. After
// Initialize the sample is in SMP_DONE. The position check uses one second of 22050 Hz data with
// the playback rate back at 22050, so the total is 1000 ms and a seek to 250 reads back as 250.
TEST_F(SoundHandle, Sound2DDrivesItsSample) {
    SoundBufferClass* buffer = New_Buffer(Sine_Wav(22050, 16, 22050)); // 1 s
    Sound2DHandleClass h;
    {
        Locked lock;
        h.Set_Miles_Handle(Handle(sample_));
        h.Initialize(buffer);
        EXPECT_EQ(AIL_sample_status(sample_), SMP_DONE);
        h.Set_Volume(90);
        h.Set_Pan(20);
        h.Set_Loop_Count(3);
        h.Set_Playback_Rate(11025);
        h.Set_User_Data(2, 4321);
        EXPECT_EQ(h.Get_Volume(), 90);
        EXPECT_EQ(AIL_sample_volume(sample_), 90);
        EXPECT_EQ(h.Get_Pan(), 20);
        EXPECT_EQ(AIL_sample_pan(sample_), 20);
        EXPECT_EQ(h.Get_Loop_Count(), 3);
        EXPECT_EQ(h.Get_Playback_Rate(), 11025);
        EXPECT_EQ(AIL_sample_user_data(sample_, 2), 4321);
        EXPECT_EQ(h.Get_User_Data(2), 4321);
        h.Set_Playback_Rate(22050);
        h.Set_MS_Position(250);
        S32 total = 0, current = 0;
        h.Get_MS_Position(&total, &current);
        EXPECT_NEAR(total, 1000, 1);
        EXPECT_NEAR(current, 250, 1);

        // Start, Stop, Resume and End map to the sample statuses PLAYING, STOPPED, PLAYING and
        // DONE, in that order.
        h.Start();
        EXPECT_EQ(AIL_sample_status(sample_), SMP_PLAYING);
        h.Stop();
        EXPECT_EQ(AIL_sample_status(sample_), SMP_STOPPED);
        h.Resume();
        EXPECT_EQ(AIL_sample_status(sample_), SMP_PLAYING);
        h.End();
        EXPECT_EQ(AIL_sample_status(sample_), SMP_DONE);

        // A fresh Initialize resets what the sample was told.
        h.Initialize(buffer);
        // After re-initialization, the loop count of 1 and pan of 64 replace the earlier 3 and 20.
        EXPECT_EQ(h.Get_Loop_Count(), 1);
        EXPECT_EQ(h.Get_Pan(), 64);
    }
    buffer->Release_Ref();
}

// Checks pan and stop by ear through the mix. Each step renders 4096 frames (about 93 ms at 44100
// Hz) and discards them, so the change has taken effect before the next 4096 frames are measured.
// The four-second buffer outlasts all eight renders.
TEST_F(SoundHandle, Sound2DPanAndStopHeardThroughTheMix) {
    SoundBufferClass* buffer = New_Buffer(Sine_Wav(22050, 16, 22050 * 4));
    Sound2DHandleClass h;
    {
        Locked lock;
        h.Set_Miles_Handle(Handle(sample_));
        h.Initialize(buffer);
        h.Set_Volume(127);
        // Pan 0 is fully left: the right channel stays below 1e-4.
        h.Set_Pan(0);
        h.Start();
    }
    Render(4096);
    Levels left = Render(4096);
    EXPECT_GT(left.left, 0.05);
    EXPECT_LT(left.right, 1e-4);

    {
        Locked lock;
        h.Set_Pan(127);
    }
    Render(4096);
    Levels right = Render(4096);
    EXPECT_LT(right.left, 1e-4);
    EXPECT_GT(right.right, 0.05);

    {
        Locked lock;
        // A stopped sample adds nothing to either channel.
        h.Stop();
    }
    Render(4096);
    Levels stopped = Render(4096);
    EXPECT_LT(stopped.left, 1e-4);
    EXPECT_LT(stopped.right, 1e-4);

    {
        Locked lock;
        h.Resume();
    }
    Render(4096);
    // Resume continues at pan 127, so the sound is heard on the right.
    EXPECT_GT(Render(4096).right, 0.05);
    {
        Locked lock;
        h.End();
    }
    buffer->Release_Ref();
}

// Offset_Of multiplies ms by the bytes per second of mono data and divides by 1000, truncating. An
// odd result is then raised by one so the offset is always even. For example, 1 ms at 11025 Hz
// 8-bit gives 11025 × 1 / 1000 = 11, which is raised to 12. Get_MS_Position applies the inverse
// with truncation: 44144 × 1000 / 44100 = 1000.99, which becomes 1000.
TEST_F(SoundHandle, Sound3DConvertsMillisecondsToEvenByteOffsets) {
    struct Case {
        U32 rate;
        int bits;
        U32 ms;
        U32 offset;
    };
    const Case cases[] = {
        {22050, 16, 1001, 44144}, // 44144.1 truncated, even
        {22050, 8, 1001, 22072},  // 22072.05 truncated, even
        {11025, 8, 1, 12},        // 11.025 -> 11, odd, raised
        {22050, 16, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz " << c.bits << " bits " << c.ms);
        // Two seconds of data so the offset lies inside.
        SoundBufferClass* buffer = New_Buffer(Sine_Wav(c.rate, c.bits, c.rate * 2));
        EXPECT_EQ(Sound3DHandleClass::Offset_Of(buffer, c.ms), c.offset);
        Sound3DHandleClass h;
        {
            Locked lock;
            h.Set_Miles_Handle(Handle(sample3d_));
            h.Initialize(buffer);
            h.Set_MS_Position(c.ms);
            EXPECT_EQ(AIL_3D_sample_offset(sample3d_), c.offset);
            // The test data is mono, so bytes per second is rate × bits / 8.
            const U32 bytes_per_second = c.rate * c.bits / 8;
            S32 total = -1, current = -1;
            h.Get_MS_Position(&total, &current);
            EXPECT_EQ(current, S32(c.offset * 1000 / bytes_per_second));
            EXPECT_EQ(total, S32(AIL_3D_sample_length(sample3d_) * 1000 / bytes_per_second));
            EXPECT_NEAR(total, 2000, 1);
            // Either output pointer may be null on its own.
            h.Get_MS_Position(nullptr, &current);
            h.Get_MS_Position(&total, nullptr);
        }
        buffer->Release_Ref();
    }
}

// A buffer whose format could not be read reports rate 0, and a null buffer has no format at all.
// Both conversions then answer 0 rather than dividing by zero, and the 3D wrapper reports 0 for
// both total and current.
TEST_F(SoundHandle, Sound3DPositionsWithoutAFormatAreZeroAndLongOnesDoNotOverflow) {
    // Unanalysable data: rate and bits 0, no division by zero.
    SoundBufferClass* unknown = New_Buffer(std::string(64, '\xff'));
    ASSERT_EQ(unknown->Get_Rate(), 0);
    EXPECT_EQ(Sound3DHandleClass::Offset_Of(unknown, 1000), 0u);
    EXPECT_EQ(Sound3DHandleClass::Ms_Of(unknown, 5000), 0);
    EXPECT_EQ(Sound3DHandleClass::Offset_Of(nullptr, 1000), 0u);
    EXPECT_EQ(Sound3DHandleClass::Ms_Of(nullptr, 5000), 0);
    {
        Sound3DHandleClass h;
        Locked lock;
        h.Set_Miles_Handle(Handle(sample3d_));
        h.Initialize(unknown);
        h.Set_MS_Position(1000);
        S32 total = -1, current = -1;
        h.Get_MS_Position(&total, &current);
        EXPECT_EQ(total, 0);
        EXPECT_EQ(current, 0);
    }
    unknown->Release_Ref();

    // 100 s of 44.1 kHz 16-bit: ms x bytes per second exceeds 32 bits.
    SoundBufferClass* header = New_Buffer(Sine_Wav(44100, 16, 16));
    EXPECT_EQ(Sound3DHandleClass::Offset_Of(header, 100000), 8820000u);
    EXPECT_EQ(Sound3DHandleClass::Ms_Of(header, 8820000), 100000);
    header->Release_Ref();
}

// The 3D wrapper passes volume and user data to its 3D sample and stores the loop count and
// playback rate. Setting a loop count of 0 reads back as 0. Pan has no effect: it always reads 64.
TEST_F(SoundHandle, Sound3DDrivesIts3DSample) {
    SoundBufferClass* buffer = New_Buffer(Sine_Wav(22050, 16, 22050));
    Sound3DHandleClass h;
    {
        Locked lock;
        h.Set_Miles_Handle(Handle(sample3d_));
        h.Initialize(buffer);
        EXPECT_GT(AIL_3D_sample_length(sample3d_), 0u);
        h.Set_Volume(70);
        h.Set_Loop_Count(0);
        h.Set_Playback_Rate(44100);
        h.Set_User_Data(3, 99);
        h.Set_Pan(5); // ignored
        EXPECT_EQ(h.Get_Pan(), 64);
        EXPECT_EQ(h.Get_Volume(), 70);
        EXPECT_EQ(AIL_3D_sample_volume(sample3d_), 70);
        EXPECT_EQ(h.Get_Loop_Count(), 0);
        EXPECT_EQ(h.Get_Playback_Rate(), 44100);
        EXPECT_EQ(h.Get_User_Data(3), 99);
        EXPECT_EQ(AIL_3D_user_data(sample3d_, 3), 99);

        h.Start();
        EXPECT_EQ(AIL_3D_sample_status(sample3d_), SMP_PLAYING);
        h.Stop();
        EXPECT_EQ(AIL_3D_sample_status(sample3d_), SMP_STOPPED);
        h.Resume();
        EXPECT_EQ(AIL_3D_sample_status(sample3d_), SMP_PLAYING);
        h.End();
        EXPECT_EQ(AIL_3D_sample_status(sample3d_), SMP_DONE);
    }
    buffer->Release_Ref();
}

// Adds a temporary directory, so stream tests can write and name real files.
class StreamHandle : public SoundHandle {
protected:
    vn::test::TempDir dir_;
};

// A three-second stereo WAV is written to disk and opened as a stream through the 2D sample.
// Volume reads back from the stream, but user data is stored on the sample. Stop only pauses: the
// stream stays open and is not playing. End closes the stream, after which the volume reads 0, a
// second End does nothing, and the sample stays attached.
TEST_F(StreamHandle, OpensPlaysAndClosesTheStream) {
    const std::string path = dir_.Write("music.wav", Sine_Wav(22050, 16, 22050 * 3, 2));
    StreamSoundBufferClass* buffer = new StreamSoundBufferClass();
    buffer->Set_Filename(path.c_str());
    StreamHandleClass h;
    {
        Locked lock;
        h.Set_Miles_Handle(Handle(sample_));
        h.Initialize(buffer);
        HSTREAM stream = h.Get_Stream();
        ASSERT_NE(stream, nullptr);
        h.Set_Volume(100);
        h.Set_Pan(0);
        h.Set_Loop_Count(2);
        h.Set_Playback_Rate(22050);
        h.Set_MS_Position(500);
        h.Set_User_Data(0, 555);
        EXPECT_EQ(h.Get_Volume(), 100);
        EXPECT_EQ(AIL_stream_volume(stream), 100);
        EXPECT_EQ(h.Get_Pan(), 0);
        EXPECT_EQ(h.Get_Loop_Count(), 2);
        EXPECT_EQ(h.Get_Playback_Rate(), 22050);
        EXPECT_EQ(AIL_sample_user_data(sample_, 0), 555); // on the sample
        EXPECT_EQ(h.Get_User_Data(0), 555);
        S32 total = 0, current = 0;
        h.Get_MS_Position(&total, &current);
        EXPECT_NEAR(total, 3000, 1);
        // Stream seeking is checked within 30 ms, looser than the 1 ms allowed for samples.
        EXPECT_NEAR(current, 500, 30);

        h.Start();
        EXPECT_EQ(AIL_stream_status(stream), SMP_PLAYING);
    }
    // One discarded render, then one measured. The pan of 0 puts the tone on the left only.
    Render(4096);
    Levels playing = Render(4096);
    EXPECT_GT(playing.left, 0.02);
    EXPECT_LT(playing.right, 1e-4);
    {
        Locked lock;
        h.Stop(); // a pause
        EXPECT_NE(AIL_stream_status(h.Get_Stream()), SMP_PLAYING);
    }
    Render(4096);
    Levels paused = Render(4096);
    EXPECT_LT(paused.left, 1e-4);
    {
        Locked lock;
        h.Resume();
        EXPECT_EQ(AIL_stream_status(h.Get_Stream()), SMP_PLAYING);
        h.End();
        EXPECT_EQ(h.Get_Stream(), nullptr);
        EXPECT_EQ(h.Get_Volume(), 0);
        h.End(); // nothing left to close
        EXPECT_EQ(h.Get_Stream(), nullptr);
        EXPECT_EQ(h.Get_Sample(), sample_);
    }
    buffer->Release_Ref();
}

// When the file cannot be opened, no stream exists. Stream-backed setters and getters then do
// nothing and answer 0, while user data still goes through the sample. Initialize(nullptr) drops
// the buffer reference at once, so the test's own reference is the only one left while the wrapper
// still exists.
TEST_F(StreamHandle, FailedOpenLeavesNoStream) {
    StreamSoundBufferClass* missing = new StreamSoundBufferClass();
    missing->Set_Filename(dir_.File("absent.wav").c_str());
    StreamHandleClass h;
    {
        Locked lock;
        h.Set_Miles_Handle(Handle(sample_));
        h.Initialize(missing);
        EXPECT_EQ(h.Get_Stream(), nullptr);
        h.Start();
        h.Set_Volume(50);
        EXPECT_EQ(h.Get_Volume(), 0);
        EXPECT_EQ(h.Get_Loop_Count(), 0);
        h.End();
        // User data still reaches the sample.
        h.Set_User_Data(1, 8);
        EXPECT_EQ(h.Get_User_Data(1), 8);
        // Without a buffer no stream is opened.
        h.Initialize(nullptr);
        EXPECT_EQ(h.Get_Stream(), nullptr);
        EXPECT_EQ(h.Peek_Buffer(), nullptr);
    }
    EXPECT_EQ(missing->Num_Refs(), 1);
    missing->Release_Ref();
}

} // namespace
