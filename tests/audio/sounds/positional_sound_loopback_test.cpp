// Positional and emulated 3D sounds through the loopback output: left/right balance, culling
// beyond the maximum distance, the sound-system axis mapping, the distance fade, the emulated
// pan by the fast sine table and the Doppler switch.
#include "audio/sound_handle.h"
#include "audio/sounds/emulated_sound.h"
#include "audio/sounds/listener.h"
#include "sound_test_support.h"

#include <cmath>

namespace {

using sound_test::At;
using sound_test::Balance;
using sound_test::FakeClock;
using sound_test::Make_Tone_Wav;
using sound_test::Measure;

constexpr float PI = 3.14159265358979f;

class PositionalSound : public sound_test::SoundFixture {
protected:
    // An endless tone entered into the scene at the position, listener at the origin.
    PlayableSoundClass* Start_At(const Mat34Class& where, int hint = 0) {
        // The listener goes back to the identity before each sound is made, because the cases
        // below move it and the placement of each new sound depends on where the listener is.
        Scene()->Set_Listener_Transform(Mat34Class::IDENTITY);
        // Hint 4 picks the emulated variant, which the emulated tests reach through
        // As_Emulated_Sound; it is also given its own file name, so the two variants never share a
        // file.
        PlayableSoundClass* sound = Create_3D(hint == 4 ? "tone_em.wav" : "tone3d.wav",
                                              Make_Tone_Wav(1, 22050, 1000), hint);
        EXPECT_NE(sound, nullptr);
        // A loop count of 0 keeps the tone going, so every Measure below hears sound however many
        // frames have passed.
        sound->Set_Loop_Count(0);
        // Max 100 and min 1 set the scale that the culling, fade and distance tests count against,
        // for example the cull at 150 and the fade start at 85.
        sound->Set_Max_Distance(100.0f);
        sound->As_Positional_Sound()->Set_Min_Distance(1.0f);
        sound->Set_Transform(where);
        sound->Enter_Scene(true);
        // One frame update lets the scene place the sound and, unless it is culled, give it a
        // handle; the callers then test Peek_Handle straight away.
        audio_->Frame_Update(0);
        return sound;
    }
    // Two frames: the sound re-places its proxy in the first, the scene culls by it next.
    void Move(PlayableSoundClass* sound, const Mat34Class& where) {
        sound->Set_Transform(where);
        // Each frame advances the fake clock by 50 ms, so one Move is 100 ms of play; the Doppler
        // test relies on that step size.
        for (int frame = 0; frame < 2; ++frame) {
            FakeClock::Advance(50);
            audio_->Frame_Update(0);
        }
    }
    // Leaving the scene comes before the last Release_Ref, so the scene is not left pointing at a
    // sound that has been freed.
    static void Finish(PlayableSoundClass* sound) {
        sound->Leave_Scene();
        sound->Release_Ref();
    }
};

TEST_F(PositionalSound, BalanceFollowsTheSideOfTheListener) {
    struct Case {
        const char* where;
        Float3Class position;
        // Engine -Y is the listener's right, so the "right" case sits at y = -10.
        int side; // -1 left louder, 1 right louder, 0 balanced
    };
    const Case cases[] = {
        {"right", {0, -10, 0}, 1},
        {"left", {0, 10, 0}, -1},
        {"ahead", {10, 0, 0}, 0},
        {"behind", {-10, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        PlayableSoundClass* sound = Start_At(At(c.position.x, c.position.y, c.position.z));
        ASSERT_NE(sound->Peek_Handle(), nullptr) << c.where;
        const Balance b = Measure(4096);
        EXPECT_GT(b.left + b.right, 0.01) << c.where;
        if (c.side > 0) {
            // The louder side must be more than four times the quieter one, so a small leak into
            // the other channel still passes.
            EXPECT_GT(b.right, 4 * b.left) << c.where;
        } else if (c.side < 0) {
            EXPECT_GT(b.left, 4 * b.right) << c.where;
        } else {
            // For the ahead and behind cases, the relative difference (|L-R| / (L+R)) must stay
            // under 5%.
            EXPECT_LT(std::fabs(b.left - b.right) / (b.left + b.right), 0.05) << c.where;
        }
        Finish(sound);
    }
}

TEST_F(PositionalSound, MovingAcrossSwingsTheBalance) {
    PlayableSoundClass* sound = Start_At(At(5, 10, 0));
    // The starting value -2 is below any swing, which lies in [-1, 1], so the first comparison
    // always passes.
    double previous = -2.0;
    int steps = 0;
    // The y values 10, 5, 0, -5, -10 give exactly five steps, moving the sound from the listener's
    // left to its right at x = 5.
    for (float y = 10.0f; y >= -10.0f; y -= 5.0f) {
        Move(sound, At(5, y, 0));
        const Balance b = Measure(4096);
        // The swing runs from -1 (all left) to 1 (all right); it must rise at every step and end
        // above 0.5 at y = -10.
        const double swing = (b.right - b.left) / (b.right + b.left);
        EXPECT_GT(swing, previous) << y;
        previous = swing;
        ++steps;
    }
    EXPECT_EQ(steps, 5);
    EXPECT_GT(previous, 0.5);
    Finish(sound);
}

TEST_F(PositionalSound, BeyondTheMaximumDistanceItIsCulledAndSilent) {
    // At 150 the sound is past its maximum distance of 100, so it is culled when it enters the
    // scene: it has no handle, its priority is zero and the output is exactly silent.
    PlayableSoundClass* sound = Start_At(At(150, 0, 0));
    EXPECT_TRUE(sound->Is_Culled());
    EXPECT_EQ(sound->Peek_Handle(), nullptr);
    EXPECT_EQ(sound->Get_Effective_Priority(), 0.0f);
    Balance b = Measure(4096);
    EXPECT_EQ(b.left + b.right, 0.0);

    Move(sound, At(20, 0, 0));
    EXPECT_FALSE(sound->Is_Culled());
    EXPECT_NE(sound->Peek_Handle(), nullptr);
    b = Measure(4096);
    EXPECT_GT(b.left + b.right, 0.01);

    // A distance of 130 is past the maximum again; the sound loses its handle but stays in the
    // playing state, so it can be heard again if it comes back within range.
    Move(sound, At(0, 130, 0));
    EXPECT_TRUE(sound->Is_Culled());
    EXPECT_EQ(sound->Peek_Handle(), nullptr);
    EXPECT_EQ(sound->Get_State(), PlayableSoundClass::STATE_PLAYING); // plays on by the clock
    b = Measure(4096);
    EXPECT_EQ(b.left + b.right, 0.0);
    Finish(sound);
}

TEST_F(PositionalSound, EnginePositionsMapToTheSoundSystemAxes) {
    struct Case {
        Mat34Class listener;
        Float3Class sound;
        Float3Class expected;
    };
    // After the Z90 turn the listener at (1,1,0) faces engine +Y, so its right points along engine
    // +X.
    Mat34Class turned = Mat34Class::ROTATE_Z90; // the listener faces engine +Y
    turned.Set_Translation(Float3Class(1, 1, 0));
    const Case cases[] = {
        {Mat34Class::IDENTITY, {10, 0, 0}, {0, 0, 10}},  // ahead -> z
        {Mat34Class::IDENTITY, {0, 10, 0}, {-10, 0, 0}}, // left -> -x
        {Mat34Class::IDENTITY, {0, 0, 10}, {0, 10, 0}},  // up -> y
        {Mat34Class::IDENTITY, {0, -3, 4}, {3, 4, 0}},
        {turned, {1, 11, 0}, {0, 0, 10}}, // ahead of the turned listener
        {turned, {11, 1, 0}, {10, 0, 0}}, // its right
    };
    for (const Case& c : cases) {
        PlayableSoundClass* sound = Start_At(At(c.sound.x, c.sound.y, c.sound.z));
        // The listener is moved only after the sound is placed, so the extra frame update is what
        // sends the new relative position to the sample.
        Scene()->Set_Listener_Transform(c.listener);
        audio_->Frame_Update(0);
        ASSERT_NE(sound->Peek_Handle(), nullptr);
        H3DSAMPLE sample = sound->Peek_Handle()->Get_3D_Sample();
        ASSERT_NE(sample, nullptr);
        F32 x = 0, y = 0, z = 0;
        // The reading comes from the sample itself, so these cases check the axes the sound system
        // actually receives, in that system's own space.
        AIL_3D_position(sample, &x, &y, &z);
        EXPECT_NEAR(x, c.expected.x, 1e-4f);
        EXPECT_NEAR(y, c.expected.y, 1e-4f);
        EXPECT_NEAR(z, c.expected.z, 1e-4f);
        Finish(sound);
    }
}

TEST_F(PositionalSound, OrientationIsTheSoundsXAndZAxesMapped) {
    Mat34Class rotated = Mat34Class::ROTATE_Z90; // X axis along engine +Y (left)
    rotated.Set_Translation(Float3Class(10, 0, 0));
    PlayableSoundClass* sound = Start_At(rotated);
    H3DSAMPLE sample = sound->Peek_Handle()->Get_3D_Sample();
    F32 f[3], u[3];
    // The sound's X axis now points along engine +Y (left), which maps to sound -x; its Z axis
    // stays engine up, which maps to sound +y.
    AIL_3D_orientation(sample, &f[0], &f[1], &f[2], &u[0], &u[1], &u[2]);
    const float face[3] = {-1, 0, 0};
    const float up[3] = {0, 1, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(f[i], face[i], 1e-5f);
        EXPECT_NEAR(u[i], up[i], 1e-5f);
    }
    Finish(sound);
}

TEST_F(PositionalSound, DistanceFadeRunsFromEightyFivePercentToTheMaximum) {
    PlayableSoundClass* made = Start_At(At(10, 0, 0));
    PositionalSoundClass* sound = made->As_Positional_Sound();
    sound->Set_Volume(0.8f);
    struct Case {
        float distance;
        float current;
    };
    // The fade runs from 85 to 100. At 92.5, halfway, the volume is 0.8 × 0.5 = 0.4. The 120 case
    // reads 0 because the 100 case already left it there, and 50 brings back the full 0.8.
    const Case cases[] = {{80, 0.8f}, {92.5f, 0.4f}, {100, 0.0f}, {120, 0.0f}, {50, 0.8f}};
    for (const Case& c : cases) {
        // Only the listener moves; the sound stays at the origin, so the distance is simply
        // c.distance.
        sound->Set_Listener_Transform(At(-c.distance, 0, 0));
        sound->Set_Transform(At(0, 0, 0));
        sound->Update_Distance_Fade();
        EXPECT_NEAR(sound->Get_Current_Volume(), c.current, 1e-5f) << c.distance;
    }
    // Beyond the maximum the volume is left as it was.
    sound->Set_Listener_Transform(At(-90, 0, 0));
    sound->Update_Distance_Fade();
    const float at_90 = sound->Get_Current_Volume();
    sound->Set_Listener_Transform(At(-150, 0, 0));
    sound->Update_Distance_Fade();
    EXPECT_EQ(sound->Get_Current_Volume(), at_90);
    Finish(made);
}

TEST_F(PositionalSound, DistancesReachTheSampleWithAMinimumOfOne) {
    PlayableSoundClass* made = Start_At(At(10, 0, 0));
    PositionalSoundClass* sound = made->As_Positional_Sound();
    H3DSAMPLE sample = sound->Peek_Handle()->Get_3D_Sample();
    struct Case {
        float minimum;
        float sent;
    };
    // A minimum below 1 reaches the sample as 1, but Get_Min_Distance still returns the value that
    // was set, so the clamp only applies to what is sent.
    for (Case c : {Case{0.5f, 1.0f}, Case{0.0f, 1.0f}, Case{1.0f, 1.0f}, Case{30.0f, 30.0f}}) {
        sound->Set_Min_Distance(c.minimum);
        F32 max = 0, min = 0;
        AIL_3D_sample_distances(sample, &max, &min);
        EXPECT_EQ(min, c.sent);
        EXPECT_EQ(max, 100.0f);
        EXPECT_EQ(sound->Get_Min_Distance(), c.minimum);
    }
    Finish(made);
}

TEST_F(PositionalSound, FastDistanceIsTheSameInEveryAxisOrder) {
    const Float3Class origin(0, 0, 0);
    // The points are permutations and sign flips of 1, 2, 3, so any result that depends on axis
    // order or sign would show up here.
    const Float3Class orders[] = {{1, 2, 3},   {3, 2, 1},  {2, 1, 3},
                                  {-2, 3, -1}, {3, -1, 2}, {1, 3, 2}};
    for (const Float3Class& p : orders) {
        // The expected 3.9375 is the approximation's own value, not the true length sqrt(14) ≈
        // 3.742, so the test pins the method exactly.
        EXPECT_FLOAT_EQ(PositionalSoundClass::Fast_Distance(origin, p), 3.9375f);
        EXPECT_FLOAT_EQ(PositionalSoundClass::Fast_Distance(p, origin), 3.9375f);
    }
}

TEST_F(PositionalSound, DopplerStaysOffWhileTheSwitchIsOff) {
    // The Doppler switch is class-wide, so this test depends on no earlier test having left it on.
    ASSERT_FALSE(PositionalSoundClass::Is_Doppler_Switch_On());
    PlayableSoundClass* made = Start_At(At(10, 10, 0));
    PositionalSoundClass* sound = made->As_Positional_Sound();
    H3DSAMPLE sample = sound->Peek_Handle()->Get_3D_Sample();
    const S32 rate = AIL_3D_sample_playback_rate(sample);
    // The y values 10, 6, 2, -2, -6 give five moves past the listener; with the switch off,
    // neither pitch, velocity nor playback rate may change.
    for (float y = 10; y > -10; y -= 4) {
        Move(made, At(10, y, 0));
    }
    EXPECT_EQ(sound->Get_Pitch_Factor(), 1.0f);
    EXPECT_EQ(sound->Get_Velocity(), Float3Class(0, 0, 0));
    EXPECT_EQ(AIL_3D_sample_playback_rate(sample), rate);
    Finish(made);
}

TEST_F(PositionalSound, DopplerSwitchedOnRaisesThePitchOfAnApproachingSound) {
    struct Case {
        float from;
        float to;
        bool higher;
    };
    for (Case c : {Case{50, 40, true}, Case{40, 50, false}}) {
        // The switch is turned on before the sound is made and off again right after the move, so
        // the class-wide setting does not carry into other tests.
        PositionalSoundClass::Set_Doppler_Switch(true);
        PlayableSoundClass* made = Start_At(At(c.from, 0, 0));
        PositionalSoundClass* sound = made->As_Positional_Sound();
        sound->Set_Doppler_Limits(0.5f, 2.0f, 10.0f);
        Move(made, At(c.to, 0, 0));
        PositionalSoundClass::Set_Doppler_Switch(false);
        if (c.higher) {
            EXPECT_GT(sound->Get_Pitch_Factor(), 1.0f);
        } else {
            EXPECT_LT(sound->Get_Pitch_Factor(), 1.0f);
        }
        // One step moves the pitch by at most 50 ms x 0.05 x 0.03003003.
        EXPECT_LE(std::fabs(sound->Get_Pitch_Factor() - 1.0f), 0.0751f);
        Finish(made);
    }
}

TEST_F(PositionalSound, TestDialogRoundTripSurvivesASoundThatEndedOnItsOwn) {
    Scene()->Set_Listener_Transform(Mat34Class::IDENTITY);
    // Hint 2 gives a plain positional sound, as the class-id check confirms. The tone plays once,
    // since no loop count is set.
    PlayableSoundClass* sound = Create_3D("short3d.wav", Make_Tone_Wav(1, 22050, 300), 2);
    ASSERT_NE(sound, nullptr);
    ASSERT_EQ(sound->Get_Class_Id(), PlayableSoundClass::CLASS_POSITIONAL);
    sound->Enter_Scene(true);
    sound->Set_Max_Distance(100.0f);
    // A minimum equal to the maximum leaves the sound at full level anywhere inside the 100 range.
    sound->As_Positional_Sound()->Set_Min_Distance(100.0f);
    bool heard = false;
    // The sound circles the listener at radius 10, stepping 0.6 rad per 100 ms tick, and the loop
    // stops once the sound ends, or after 10 ticks.
    for (int tick = 0; tick < 10 && sound->Is_Playing(); ++tick) {
        const float angle = 0.6f * float(tick);
        sound->Set_Transform(At(10.0f * std::cos(angle), 10.0f * std::sin(angle), 0.0f));
        FakeClock::Advance(100);
        audio_->Frame_Update(0);
        heard = heard || sound->Peek_Handle() != nullptr;
    }
    EXPECT_TRUE(heard);
    EXPECT_FALSE(sound->Is_Playing());
    EXPECT_FALSE(sound->Is_In_Scene()); // it left when its only pass ended
    // The sound has already left the scene by itself; calling Leave_Scene again, then releasing it
    // and running one more frame, must all pass without trouble.
    sound->Leave_Scene();
    sound->Release_Ref();
    audio_->Frame_Update(0);
}

TEST_F(PositionalSound, EmulatedSoundPansByTheSineTable) {
    struct Case {
        const char* where;
        Float3Class position;
        S32 pan;
    };
    // The pan runs 0 (left) to 127 (right), and centre is 63. Ahead, behind and at the listener
    // all give centre, so only the left-right offset matters.
    const Case cases[] = {
        {"right", {0, -10, 0}, 127},        {"left", {0, 10, 0}, 0},
        {"ahead", {10, 0, 0}, 63},          {"behind", {-10, 0, 0}, 63},
        {"at the listener", {0, 0, 0}, 63},
    };
    for (const Case& c : cases) {
        PlayableSoundClass* sound = Start_At(At(c.position.x, c.position.y, c.position.z), 4);
        ASSERT_NE(sound->As_Emulated_Sound(), nullptr);
        // The extra frame lets the emulated sound work out its pan from the listener before the
        // sample is read.
        audio_->Frame_Update(0);
        ASSERT_NE(sound->Peek_Handle(), nullptr) << c.where;
        HSAMPLE sample = sound->Peek_Handle()->Get_Sample();
        EXPECT_EQ(AIL_sample_pan(sample), c.pan) << c.where;
        // Get_Pan is the sample's pan scaled to [0, 1], so centre reads 63 / 127, not 0.5.
        EXPECT_EQ(sound->Get_Pan(), float(c.pan) / 127.0f);
        const Balance b = Measure(4096);
        // Only full left or full right must silence the other channel; centred cases check the pan
        // value alone.
        if (c.pan == 127) {
            EXPECT_EQ(b.left, 0.0) << c.where;
            EXPECT_GT(b.right, 0.01) << c.where;
        } else if (c.pan == 0) {
            EXPECT_EQ(b.right, 0.0) << c.where;
            EXPECT_GT(b.left, 0.01) << c.where;
        }
        Finish(sound);
    }
}

TEST_F(PositionalSound, EmulatedVolumeFallsFromMinimumToMaximumDistance) {
    PlayableSoundClass* made = Start_At(At(10, 0, 0), 4);
    auto* sound = made->As_Emulated_Sound();
    sound->Set_Min_Distance(20.0f);
    HSAMPLE sample = sound->Peek_Handle()->Get_Sample();
    struct Case {
        float distance;
        S32 volume;
    };
    // Between min 20 and max 100 the volume falls in a straight line. At 60, halfway, 127 × 0.5 =
    // 63.5, which gives 63; it is 127 at or below the minimum and 0 at or past the maximum.
    for (Case c : {Case{10, 127}, Case{20, 127}, Case{60, 63}, Case{100, 0}, Case{140, 0}}) {
        sound->Set_Distance_Volume(c.distance);
        EXPECT_EQ(AIL_sample_volume(sample), c.volume) << c.distance;
    }
    Finish(made);
}

TEST(FastSine, NegativeAnglesReadInsideTheTable) {
    // Init is called first, before Fast_Sin is read.
    MathLibClass::Init();
    struct Case {
        float theta;
        float sine;
    };
    const Case cases[] = {{0, 0},   {PI / 2, 1},      {-PI / 2, -1}, {PI, 0},
                          {-PI, 0}, {-PI / 6, -0.5f}, {3 * PI, 0},   {-7 * PI / 2, 1}};
    for (const Case& c : cases) {
        EXPECT_NEAR(EmulatedPositionalSoundClass::Fast_Sin(c.theta), c.sine, 1e-3f) << c.theta;
    }
    // NaN must give 0.
    EXPECT_EQ(EmulatedPositionalSoundClass::Fast_Sin(std::nanf("")), 0.0f);
}

TEST(PositionalListener, PlaysNothingAndAnswersNeutrally) {
    auto* listener = new PositionalListenerClass();
    EXPECT_EQ(listener->Get_Class_Id(), PlayableSoundClass::CLASS_LISTENER);
    EXPECT_EQ(listener->As_Listener(), listener);
    EXPECT_FALSE(listener->Pause());
    EXPECT_FALSE(listener->Resume());
    EXPECT_FALSE(listener->Stop(true));
    EXPECT_EQ(listener->Get_State(), PlayableSoundClass::STATE_STOPPED);
    listener->Set_Min_Distance(5.0f);
    // The listener ignores the minimum distance and always reports 0.
    EXPECT_EQ(listener->Get_Min_Distance(), 0.0f);
    listener->On_Listener_Set();
    EXPECT_EQ(listener->Peek_Handle(), nullptr);
    listener->Release_Ref();
}

} // namespace
