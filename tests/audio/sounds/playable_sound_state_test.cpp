// The playable sound on a manager with the loopback output: level conversion at the sample,
// the play-state machine by the engine clock, loops, fades, handle rebinding, buffers, scene
// membership, exclusive slots and the reverb companion.
#include "audio/sound_buffer.h"
#include "audio/sound_handle.h"
#include "audio/sounds/emulated_sound.h"
#include "audio/sounds/reverb_sound.h"
#include "audio/sounds/sound_event_sink.h"
#include "foundation/threads/millisecond_clock.h"
#include "sound_test_support.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

using sound_test::FakeClock;
using sound_test::Make_Tone_Wav;

// Counts the start and end reports a sound sends to its registered sink.
class EndSink : public SoundEventSinkClass {
public:
    void Sound_Started(SoundObjectBaseClass*) override { ++Started; }
    void Sound_Ended(SoundObjectBaseClass*) override { ++Ended; }
    int Started = 0;
    int Ended = 0;
};

class PlayableSound : public sound_test::SoundFixture {
protected:
    // A 2D sound of a one-second tone, unculled so that it holds a sample.
    PlayableSoundClass* New_Heard_Sound(const char* name = "tone.wav") {
        // The caller owns the returned reference. Unculling makes the sound take a handle, so its
        // sample can be inspected.
        PlayableSoundClass* sound = Create_2D(name, Make_Tone_Wav(1, 22050, 1000));
        EXPECT_NE(sound, nullptr);
        sound->Set_Culled(false);
        EXPECT_NE(sound->Peek_Handle(), nullptr);
        return sound;
    }
    static HSAMPLE Sample_Of(PlayableSoundClass* sound) {
        // Gives nullptr when the sound holds no handle, for example while paused or culled.
        return sound->Peek_Handle() != nullptr ? sound->Peek_Handle()->Get_Sample() : nullptr;
    }
    // Reads the current millisecond position straight from the sound's sample. The -1 seed stays
    // visible if nothing is written.
    static S32 Sample_Position(PlayableSoundClass* sound) {
        S32 total = 0;
        S32 current = -1;
        AIL_sample_ms_position(Sample_Of(sound), &total, &current);
        return current;
    }
};

// A level is clamped to [0, 1], with NaN treated as 0, then multiplied by 127 and truncated: 0.5 ×
// 127 = 63.5 gives 63. Pan reads back from that level, so a pan of 0.5 returns 63/127. Volume is
// stored clamped but not truncated. With the effects category at 0.5, the sample gets 1.0 × 0.5 ×
// 127 = 63.5, which truncates to 63, while the sound's own volume stays 1.0.
TEST_F(PlayableSound, LevelsReachTheSampleTimes127Truncated) {
    PlayableSoundClass* sound = New_Heard_Sound();
    HSAMPLE sample = Sample_Of(sound);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float value;
        float stored;
        S32 level;
    };
    const Case pans[] = {{0.5f, 0.5f, 63},  {0.0f, 0.0f, 0},  {1.0f, 1.0f, 127},
                         {1.5f, 1.0f, 127}, {-0.2f, 0.0f, 0}, {nan, 0.0f, 0}};
    for (const Case& c : pans) {
        sound->Set_Pan(c.value);
        EXPECT_EQ(AIL_sample_pan(sample), c.level) << c.value;
        EXPECT_FLOAT_EQ(sound->Get_Pan(), float(c.level) / 127.0f) << c.value;
    }
    const Case volumes[] = {
        {1.0f, 1.0f, 127}, {0.5f, 0.5f, 63}, {1.5f, 1.0f, 127}, {-0.2f, 0.0f, 0}, {nan, 0.0f, 0}};
    for (const Case& c : volumes) {
        sound->Set_Volume(c.value);
        EXPECT_EQ(sound->Get_Current_Volume(), c.stored) << c.value;
        EXPECT_EQ(AIL_sample_volume(sample), c.level) << c.value;
    }
    // The category volume scales what a playing sound's sample gets, not its own volume.
    sound->Set_Volume(1.0f);
    sound->Play(true);
    audio_->Set_Sound_Effects_Volume(0.5f);
    EXPECT_EQ(AIL_sample_volume(sample), 63);
    EXPECT_EQ(sound->Get_Current_Volume(), 1.0f);
    sound->Release_Ref();
}

// Follows the engine clock. Play, then 100 ms later a second Play, which neither restarts nor
// reports again. Pausing 200 ms later records a position of 300 and gives up the handle. Resuming
// 5000 ms later starts the new sample at 300, because paused time is not counted. Stop clears the
// position, start time and handle without sending an end report. The manager drops the sound from
// its playing set only at the next Frame_Update.
TEST_F(PlayableSound, PauseResumeAndStopFollowTheStateTable) {
    PlayableSoundClass* sound = New_Heard_Sound();
    EndSink sink;
    sound->Set_Event_Sink(3, &sink);
    EXPECT_EQ(sound->Get_Duration(), 1000u);

    EXPECT_TRUE(sound->Play(true));
    EXPECT_EQ(sound->Get_State(), PlayableSoundClass::STATE_PLAYING);
    EXPECT_EQ(sink.Started, 1);
    EXPECT_TRUE(audio_->Is_Sound_Playing(sound));
    const uint32_t start = sound->Get_Start_Time();

    // Playing again does not restart.
    FakeClock::Advance(100);
    EXPECT_TRUE(sound->Play(true));
    EXPECT_EQ(sound->Get_Start_Time(), start);
    EXPECT_EQ(sink.Started, 1);

    FakeClock::Advance(200);
    EXPECT_TRUE(sound->Pause());
    EXPECT_EQ(sound->Get_State(), PlayableSoundClass::STATE_PAUSED);
    EXPECT_EQ(sound->Get_Play_Position(), 300u);
    EXPECT_EQ(sound->Peek_Handle(), nullptr);
    EXPECT_FALSE(sound->Pause());

    FakeClock::Advance(5000);
    EXPECT_TRUE(sound->Resume());
    EXPECT_FALSE(sound->Resume());
    EXPECT_EQ(sound->Get_State(), PlayableSoundClass::STATE_PLAYING);
    ASSERT_NE(sound->Peek_Handle(), nullptr);
    EXPECT_NEAR(Sample_Position(sound), 300, 1);
    EXPECT_EQ(AIL_sample_status(Sample_Of(sound)), SMP_PLAYING);

    EXPECT_TRUE(sound->Stop(true));
    EXPECT_FALSE(sound->Stop(true));
    EXPECT_EQ(sound->Get_State(), PlayableSoundClass::STATE_STOPPED);
    EXPECT_EQ(sound->Get_Play_Position(), 0u);
    EXPECT_EQ(sound->Get_Start_Time(), 0u);
    EXPECT_EQ(sound->Peek_Handle(), nullptr);
    EXPECT_EQ(sink.Ended, 0); // a stop is not an end
    audio_->Frame_Update(0);
    EXPECT_FALSE(audio_->Is_Sound_Playing(sound));
    sound->Release_Ref();
}

// However many times Play and Stop alternate within one frame, the page holds a single extra
// reference. The next Frame_Update drops it once, and a further update drops nothing more.
TEST_F(PlayableSound, StopPlayStopInOneFrameDropsThePageReferenceOnce) {
    PlayableSoundClass* sound = New_Heard_Sound();
    const int refs = sound->Num_Refs();
    sound->Play(true);
    sound->Stop(true);
    sound->Play(true);
    sound->Stop(true);
    sound->Play(true);
    sound->Stop(true);
    EXPECT_EQ(sound->Num_Refs(), refs + 1); // the page's
    audio_->Frame_Update(0);
    EXPECT_FALSE(audio_->Is_Sound_Playing(sound));
    EXPECT_EQ(sound->Num_Refs(), refs);
    audio_->Frame_Update(0);
    EXPECT_EQ(sound->Num_Refs(), refs);
    sound->Release_Ref();
}

// Three passes of a one-second tone. After 2500 ms, two whole passes are done, one loop is left
// and the position is 2500 − 2000 = 500. At 3100 ms the last pass is over, so the sound stops and
// reports one end.
TEST_F(PlayableSound, LoopsCountDownByWholePassesAndTheLastOneEnds) {
    PlayableSoundClass* sound = New_Heard_Sound();
    EndSink sink;
    sound->Set_Event_Sink(2, &sink);
    sound->Set_Loop_Count(3);
    sound->Play(true);
    FakeClock::Advance(2500);
    sound->On_Frame_Update(0);
    EXPECT_EQ(sound->Get_Loops_Left(), 1);
    EXPECT_EQ(sound->Get_Play_Position(), 500u);
    EXPECT_EQ(sound->Get_State(), PlayableSoundClass::STATE_PLAYING);

    FakeClock::Advance(600);
    sound->On_Frame_Update(0);
    EXPECT_EQ(sound->Get_State(), PlayableSoundClass::STATE_STOPPED);
    EXPECT_EQ(sink.Ended, 1);
    sound->Release_Ref();
}

// With endless looping, the frame update does not touch the play position. When the sound takes a
// new sample, the start point is worked out from the elapsed time: 2300 mod 1000 = 300. The sample
// is also given loop count 0.
TEST_F(PlayableSound, EndlessLoopKeepsItsPositionUntilItRebinds) {
    PlayableSoundClass* sound = New_Heard_Sound();
    sound->Set_Loop_Count(0);
    sound->Play(true);
    FakeClock::Advance(2300);
    sound->On_Frame_Update(0);
    EXPECT_EQ(sound->Get_Play_Position(), 0u); // left alone by the frame update
    EXPECT_EQ(sound->Get_State(), PlayableSoundClass::STATE_PLAYING);

    // Culled and unculled again: the new sample starts at the elapsed time modulo the duration.
    sound->Set_Culled(true);
    EXPECT_EQ(sound->Peek_Handle(), nullptr);
    sound->Set_Culled(false);
    ASSERT_NE(sound->Peek_Handle(), nullptr);
    EXPECT_EQ(sound->Get_Play_Position(), 300u);
    EXPECT_NEAR(Sample_Position(sound), 300, 1);
    EXPECT_EQ(AIL_sample_loop_count(Sample_Of(sound)), 0);
    sound->Release_Ref();
}

// Four passes; after 1400 ms one pass is done, leaving 3. Time keeps running while the sound is
// culled, so it rebinds at 1600 ms, which is position 600. The new sample gets the 3 remaining
// loops, pan 0.25 × 127 = 31.75 → 31, volume 63, a playing status, and the sound pointer in
// user-data slot 0.
TEST_F(PlayableSound, RebindRestoresPositionLoopsAndLevels) {
    PlayableSoundClass* sound = New_Heard_Sound();
    sound->Set_Loop_Count(4);
    sound->Set_Pan(0.25f);
    sound->Set_Volume(0.5f);
    sound->Play(true);
    FakeClock::Advance(1400);
    sound->On_Frame_Update(0);
    EXPECT_EQ(sound->Get_Loops_Left(), 3);
    sound->Set_Culled(true);
    FakeClock::Advance(200);
    sound->Set_Culled(false);
    HSAMPLE sample = Sample_Of(sound);
    ASSERT_NE(sample, nullptr);
    EXPECT_NEAR(Sample_Position(sound), 600, 1);
    EXPECT_EQ(AIL_sample_loop_count(sample), 3);
    EXPECT_EQ(AIL_sample_pan(sample), 31);
    EXPECT_EQ(AIL_sample_volume(sample), 63);
    EXPECT_EQ(AIL_sample_status(sample), SMP_PLAYING);
    EXPECT_EQ(AIL_sample_user_data(sample, 0), reinterpret_cast<intptr_t>(sound));
    sound->Release_Ref();
}

TEST_F(PlayableSound, SeekAndStartOffsetStayInsideTheDuration) {
    PlayableSoundClass* sound = New_Heard_Sound();
    // A start offset of 0.25 of 1000 ms begins playback at 250.
    sound->Set_Start_Offset(0.25f);
    sound->Play(true);
    EXPECT_EQ(sound->Get_Play_Position(), 250u);
    EXPECT_NEAR(Sample_Position(sound), 250, 1);
    // A seek to exactly the duration lies outside it and is ignored. A fraction of 0.5 seeks to
    // 500 and moves the start time back by 500 ms, so the position and the clock agree.
    sound->Seek(1000); // at the duration: ignored
    EXPECT_EQ(sound->Get_Play_Position(), 250u);
    sound->Seek_Fraction(0.5f);
    EXPECT_EQ(sound->Get_Play_Position(), 500u);
    EXPECT_EQ(sound->Get_Start_Time(), MillisecondClockClass::Get_Milliseconds() - 500);
    sound->Release_Ref();
}

// A fade advances by the sync step each frame update. Fading in to 0.8 over 1000 ms with 250 ms
// steps adds 0.8 × 250 / 1000 = 0.2 per update. Fading out over 500 ms takes 0.4 per update, so
// the second update reaches 0 and stops the sound. The fade mode returns to FADE_NONE when a fade
// ends.
TEST_F(PlayableSound, FadesStepByTheSyncTime) {
    PlayableSoundClass* sound = New_Heard_Sound();
    sound->Set_Loop_Count(0);
    sound->Set_Volume(0.8f);
    sound->Fade_In(1000);
    EXPECT_EQ(sound->Get_State(), PlayableSoundClass::STATE_PLAYING);
    EXPECT_EQ(sound->Get_Current_Volume(), 0.0f);
    sound_test::Sync_Step() = 250;
    const float expected_in[] = {0.2f, 0.4f, 0.6f, 0.8f};
    for (float v : expected_in) {
        sound->On_Frame_Update(0);
        EXPECT_NEAR(sound->Get_Current_Volume(), v, 1e-6f);
    }
    EXPECT_EQ(sound->Get_Fade_Mode(), PlayableSoundClass::FADE_NONE);

    sound->Fade_Out(500);
    sound->On_Frame_Update(0);
    EXPECT_NEAR(sound->Get_Current_Volume(), 0.4f, 1e-6f);
    sound->On_Frame_Update(0);
    EXPECT_EQ(sound->Get_State(), PlayableSoundClass::STATE_STOPPED);
    EXPECT_EQ(sound->Get_Fade_Mode(), PlayableSoundClass::FADE_NONE);

    // Zero-length fades finish at the next step, whatever the step.
    sound_test::Sync_Step() = 0;
    sound->Fade_In(0);
    sound->On_Frame_Update(0);
    EXPECT_EQ(sound->Get_Current_Volume(), 0.8f);
    sound->Fade_Out(0);
    sound->On_Frame_Update(0);
    EXPECT_EQ(sound->Get_State(), PlayableSoundClass::STATE_STOPPED);
    sound->Release_Ref();
}

// Swapping the buffer while playing releases two references on the old buffer, the sound's and its
// old sample's. The sound restarts on the new buffer at the current time, with the new duration
// and file name, and keeps playing. The test's own reference to old (from Get_Buffer) is dropped
// only at the end.
TEST_F(PlayableSound, SetBufferWhilePlayingRestartsOnTheNewBuffer) {
    PlayableSoundClass* sound = New_Heard_Sound();
    sound->Set_Loop_Count(0);
    sound->Play(true);
    FakeClock::Advance(400);
    const std::string wav = Make_Tone_Wav(1, 22050, 200);
    SoundBufferClass* other = audio_->Create_Sound_Buffer(
        reinterpret_cast<const uint8_t*>(wav.data()), uint32_t(wav.size()), "short.wav", false);
    ASSERT_NE(other, nullptr);
    SoundBufferClass* old = sound->Get_Buffer();
    const int old_refs = old->Num_Refs();
    sound->Set_Buffer(other);
    EXPECT_EQ(sound->Peek_Buffer(), other);
    EXPECT_EQ(old->Num_Refs(), old_refs - 2); // the sound's and its old sample's
    EXPECT_EQ(sound->Get_State(), PlayableSoundClass::STATE_PLAYING);
    EXPECT_EQ(sound->Get_Start_Time(), MillisecondClockClass::Get_Milliseconds());
    EXPECT_EQ(sound->Get_Duration(), 200u);
    ASSERT_NE(sound->Peek_Handle(), nullptr);
    EXPECT_EQ(AIL_sample_status(Sample_Of(sound)), SMP_PLAYING);
    EXPECT_STREQ(sound->Get_File_Name(), "short.wav");
    // Stopped without a report, so it stays on its page.
    audio_->Frame_Update(0);
    EXPECT_TRUE(audio_->Is_Sound_Playing(sound));
    old->Release_Ref();
    other->Release_Ref();
    sound->Release_Ref();
}

// Runs once for a 2D sound (-1) and for 3D sounds with hints 0 and 4. Entering the scene with true
// starts playback. Leaving stops the sound and clears its proxy, and leaving again changes
// nothing. After a scene flush the sound already reports that it is out of the scene, so a later
// Leave_Scene has nothing to undo.
TEST_F(PlayableSound, LeavingTheSceneTwiceOrAfterAFlushIsHarmless) {
    for (int hint : {-1, 0, 4}) {
        PlayableSoundClass* sound =
            hint < 0 ? Create_2D("tone.wav", Make_Tone_Wav(1, 22050, 1000))
                     : Create_3D("tone3d.wav", Make_Tone_Wav(1, 22050, 1000), hint);
        ASSERT_NE(sound, nullptr);
        sound->Set_Max_Distance(100.0f);
        sound->Enter_Scene(true);
        EXPECT_TRUE(sound->Is_In_Scene()) << hint;
        EXPECT_NE(sound->Get_Scene_Proxy(), nullptr);
        EXPECT_TRUE(Scene()->Is_Sound_In_Scene(sound));
        EXPECT_EQ(sound->Get_State(), PlayableSoundClass::STATE_PLAYING);
        sound->Leave_Scene();
        EXPECT_FALSE(sound->Is_In_Scene());
        EXPECT_EQ(sound->Get_Scene_Proxy(), nullptr);
        EXPECT_EQ(sound->Get_State(), PlayableSoundClass::STATE_STOPPED);
        sound->Leave_Scene();
        EXPECT_FALSE(sound->Is_In_Scene());

        // A flush lets the sound go; it knows it is no longer in a scene.
        sound->Enter_Scene(true);
        ASSERT_TRUE(sound->Is_In_Scene());
        Scene()->Flush();
        EXPECT_FALSE(sound->Is_In_Scene()) << hint;
        sound->Leave_Scene();
        sound->Release_Ref();
    }
}

// A 500 ms sound checked 600 ms after it starts. The frame update that finds the last pass over
// stops the sound, takes it out of the scene and reports one end. The manager's playing set drops
// it at the next update.
TEST_F(PlayableSound, LastPassEndsLeavesTheSceneAndReports) {
    PlayableSoundClass* sound = Create_3D("end.wav", Make_Tone_Wav(1, 22050, 500));
    ASSERT_NE(sound, nullptr);
    EndSink sink;
    sound->Set_Event_Sink(2, &sink);
    sound->Set_Max_Distance(100.0f);
    sound->Enter_Scene(true);
    audio_->Frame_Update(0);
    ASSERT_TRUE(sound->Is_Playing());
    FakeClock::Advance(600);
    audio_->Frame_Update(0);
    EXPECT_EQ(sound->Get_State(), PlayableSoundClass::STATE_STOPPED);
    EXPECT_FALSE(sound->Is_In_Scene());
    EXPECT_EQ(sink.Ended, 1);
    audio_->Frame_Update(0);
    EXPECT_FALSE(audio_->Is_Sound_Playing(sound));
    sound->Release_Ref();
}

// Two sounds share slot 5. The one with priority 0.9 takes it, and the one with 0.3 is refused and
// stays stopped. The holder playing again keeps its original start time, and once it stops, the
// slot is free for the lower-priority sound.
TEST_F(PlayableSound, ExclusiveSlotGoesToTheHigherPriority) {
    PlayableSoundClass* low = New_Heard_Sound("a.wav");
    PlayableSoundClass* high = New_Heard_Sound("b.wav");
    low->Set_Exclusive_Slot(5);
    high->Set_Exclusive_Slot(5);
    low->Set_Priority(0.3f);
    high->Set_Priority(0.9f);
    EXPECT_TRUE(high->Play(true));
    EXPECT_FALSE(low->Play(true));
    EXPECT_EQ(low->Get_State(), PlayableSoundClass::STATE_STOPPED);
    // The holder playing again keeps the slot and is not restarted.
    const uint32_t start = high->Get_Start_Time();
    FakeClock::Advance(10);
    EXPECT_TRUE(high->Play(true));
    EXPECT_EQ(high->Get_Start_Time(), start);
    // A stop frees the slot.
    high->Stop(true);
    EXPECT_TRUE(low->Play(true));
    low->Release_Ref();
    high->Release_Ref();
}

// Playing this 3D sound creates a reverb companion that takes its place. The sound gives up its
// handle, and the companion plays the same buffer on its own handle. The filter is only compared
// when the manager's filter is not -1. While the companion exists, unculling gives the sound no
// handle. Each frame update passes volume and pause on to the companion, and Remove_Reverb gives
// the handle back to the sound.
TEST_F(PlayableSound, ReverbCompanionPlaysInTheSoundsPlace) {
    PlayableSoundClass* sound = Create_3D("wet.wav", Make_Tone_Wav(1, 22050, 1000), 4);
    ASSERT_NE(sound->As_Emulated_Sound(), nullptr);
    sound->Set_Loop_Count(0);
    sound->Set_Culled(false);
    sound->Play(true);
    ASSERT_NE(sound->Peek_Handle(), nullptr);
    ReverbSoundClass* reverb = sound->Get_Reverb();
    ASSERT_NE(reverb, nullptr);
    EXPECT_EQ(sound->Get_Reverb(), reverb);
    EXPECT_EQ(sound->Peek_Handle(), nullptr);
    EXPECT_EQ(reverb->Get_Class_Id(), PlayableSoundClass::CLASS_EMULATED);
    EXPECT_EQ(reverb->Get_Reverb_Kind(), 7);
    EXPECT_EQ(reverb->Get_State(), PlayableSoundClass::STATE_PLAYING);
    EXPECT_EQ(reverb->Peek_Buffer(), sound->Peek_Buffer());
    ASSERT_NE(reverb->Peek_Handle(), nullptr);
    if (audio_->Get_Filter() != -1) {
        EXPECT_EQ(reverb->Get_Filter(), audio_->Get_Filter());
    }
    // Unculling does not take the sample back while the companion plays.
    sound->Set_Culled(true);
    sound->Set_Culled(false);
    EXPECT_EQ(sound->Peek_Handle(), nullptr);
    // Each frame the companion follows the sound.
    sound->Set_Volume(0.25f);
    sound->On_Frame_Update(0);
    EXPECT_EQ(reverb->Get_Volume() <= 0.25f, true);
    sound->Pause();
    sound->On_Frame_Update(0);
    EXPECT_EQ(reverb->Get_State(), PlayableSoundClass::STATE_PAUSED);
    EXPECT_EQ(reverb->Peek_Handle(), nullptr);
    sound->Resume();
    sound->Remove_Reverb();
    EXPECT_EQ(sound->Peek_Reverb(), nullptr);
    EXPECT_NE(sound->Peek_Handle(), nullptr);
    sound->Release_Ref();
}

// Copy construction keeps distances, the static and doppler flags, loops, pan, position and the
// shared buffer. It assigns a new ID and starts culled.
TEST_F(PlayableSound, CopyTakesSettingsAndAttachmentWithANewId) {
    PlayableSoundClass* made = Create_3D("copy.wav", Make_Tone_Wav(1, 22050, 1000));
    auto* source = made->As_Positional_Sound();
    ASSERT_NE(source, nullptr);
    source->Set_Min_Distance(7.0f);
    source->Set_Max_Distance(70.0f);
    source->Set_Static(true);
    source->Set_Doppler_Enabled(false);
    source->Set_Loop_Count(2);
    source->Set_Pan(0.25f);
    source->Set_Transform(sound_test::At(1, 2, 3));
    auto* copy = new PositionalSoundClass(*source);
    EXPECT_NE(copy->Get_ID(), source->Get_ID());
    EXPECT_EQ(copy->Get_Min_Distance(), 7.0f);
    EXPECT_EQ(copy->Get_Max_Distance(), 70.0f);
    EXPECT_TRUE(copy->Is_Static());
    EXPECT_FALSE(copy->Is_Doppler_Enabled());
    EXPECT_EQ(copy->Get_Loop_Count(), 2);
    EXPECT_EQ(copy->Get_Pan(), 0.25f);
    EXPECT_EQ(copy->Get_Position(), Float3Class(1, 2, 3));
    EXPECT_EQ(copy->Peek_Buffer(), source->Peek_Buffer());
    EXPECT_TRUE(copy->Is_Culled());
    copy->Release_Ref();
    made->Release_Ref();
}

} // namespace

// To_Miles_Level clamps to [0, 1], with NaN giving 0, then multiplies by 127 and truncates. So
// 1e30 gives 127, −1e30 gives 0, and 0.5 gives 63.
TEST(PlayableLevels, MilesLevelStaysInItsRange) {
    struct Case {
        float value;
        int32_t level;
    };
    const Case cases[] = {
        {0.0f, 0},    {0.5f, 63}, {1.0f, 127}, {1.5f, 127},
        {1e30f, 127}, {-1.0f, 0}, {-1e30f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(PlayableSoundClass::To_Miles_Level(c.value), c.level) << c.value;
    }
}
