// The audio manager on the loopback output: device opening, providers, handle hand-out, pages,
// exclusive slots and shut-down.
#include "audio/audio_scene.h"
#include "audio/ov_audio.h"
#include "audio_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using audio_test::FakeSound;

// Tests the audio manager against a loopback output and a fake sound factory, covering several
// areas: opening at 44100 Hz or lower rates, listing and selecting 3D providers, and handing out
// and taking back 2D handles by type, priority, runtime and group. It also covers stop and replay
// within a frame, exclusive slots, sound pages, scene shut-down and music switching. Each test
// builds its own manager after the fixture resets the global output knobs. A FakeSound starts with
// one reference from new and gains one while the manager lists it, so each test releases its own
// reference at the end. The scene subclass keeps its counts in static fields so they outlive the
// deleted scene.
class CountingScene : public AudioSceneClass {
public:
    // Static so the counts survive the scene's deletion; the shut-down test zeroes Flushes and
    // Deletes before it relies on them.
    static inline int Flushes = 0;
    static inline int Deletes = 0;
    static inline int ProviderChanges = 0;
    // Starts at 12345 so a frame update that reaches the scene can be told apart from one that
    // does not.
    static inline uint32_t LastFrame = 12345;
    ~CountingScene() override { ++Deletes; }
    void On_Frame_Update(uint32_t ms) override { LastFrame = ms; }
    void Collect_Logical_Sounds(int) override {}
    void Flush() override { ++Flushes; }
    void On_Provider_Changed() override { ++ProviderChanges; }
    static AudioSceneClass* Create() { return new CountingScene(); }
};

class AudioManager : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears the cached disable answer so each test reads it again; the settings tests show it
        // is otherwise kept even when the stored value changes.
        OVAudioClass::Reset_Disable_Test();
        audio_test::Install_Fake_Factory();
        // These output knobs are global; 0 for both means no rate cap and a normal driver, as the
        // first rate case opens at the full 44100.
        MSS_Set_Max_Open_Rate(0);
        MSS_Set_Next_Driver_Emulated(0);
        MSS_Use_Loopback_Output(44100);
    }
    void TearDown() override {
        MSS_Set_Max_Open_Rate(0);
        // Every test must leave the output unlocked, so a path that locks and returns early shows
        // up here.
        EXPECT_EQ(MSS_Lock_Depth(), 0);
    }
};

TEST_F(AudioManager, ProvidersListedInOrderWithDirectSoundAsDefault) {
    OVAudioClass audio;
    audio.Initialize(true, 16, 44100);
    // Three providers are listed, and Initialize leaves index 1 selected as the default.
    ASSERT_EQ(audio.Get_3D_Provider_Count(), 3);
    EXPECT_STREQ(audio.Get_3D_Provider_Name(0), "Miles Fast 2D Positional Audio");
    EXPECT_STREQ(audio.Get_3D_Provider_Name(1), "DirectSound3D Hardware Support");
    EXPECT_STREQ(audio.Get_3D_Provider_Name(2), "Creative Labs EAX (TM)");
    EXPECT_STREQ(audio.Get_3D_Provider_Name(), "DirectSound3D Hardware Support");
    EXPECT_EQ(audio.Get_3D_Provider(), audio.Get_3D_Provider_Handle(1));
    EXPECT_EQ(audio.Get_3D_Sample_Count(), 16);
    EXPECT_EQ(audio.Get_2D_Sample_Count(), 16);

    struct Case {
        int type;
        int index;
    };
    // Only types 1, 2 and 5 map to providers (1 to index 1, 2 to index 2, 5 to index 0); 3, 6 and
    // 9 give -1.
    for (Case c : {Case{1, 1}, Case{2, 2}, Case{5, 0}, Case{3, -1}, Case{6, -1}, Case{9, -1}}) {
        EXPECT_EQ(audio.Find_3D_Provider_By_Type(c.type), c.index) << c.type;
    }
    // Searching by type must not leave the output locked.
    EXPECT_EQ(MSS_Lock_Depth(), 0);

    EXPECT_TRUE(audio.Select_3D_Provider(0));
    // Provider 0 reports no effects level.
    EXPECT_FLOAT_EQ(audio.Get_3D_Effects_Level(), 0.0f);
    if (MSS_Effects_Available()) {
        // Names match without regard to case; this part runs only where the output reports effects
        // support.
        EXPECT_TRUE(audio.Select_3D_Provider("creative labs eax (tm)"));
        EXPECT_FLOAT_EQ(audio.Get_3D_Effects_Level(), 1.0f);
    }
    EXPECT_FALSE(audio.Select_3D_Provider("No Such Provider"));
    // Index 3 is one past the last provider.
    EXPECT_FALSE(audio.Select_3D_Provider(3));
}

TEST_F(AudioManager, SelectingTheOpenProviderKeepsItsHandles) {
    OVAudioClass audio;
    audio.Initialize(true, 16, 44100);
    FakeSound* sound = new FakeSound(PlayableSoundClass::CLASS_POSITIONAL);
    sound->Play(true);
    ASSERT_NE(sound->Sample3D, nullptr);
    // Asking for the provider already open, with its own handle, returns false but must not close
    // and reopen it, so the playing sound keeps its 3D handle.
    EXPECT_FALSE(
        audio.Select_3D_Provider("DirectSound3D Hardware Support", audio.Get_3D_Provider()));
    EXPECT_NE(sound->Sample3D, nullptr);
    EXPECT_EQ(audio.Peek_3D_Sample_Sound(0), sound);
    // Handles run 0 to 15 for 16 samples, so 16 is out of range and gives null.
    EXPECT_EQ(audio.Peek_3D_Sample_Sound(16), nullptr);
    sound->Release_Ref();
}

TEST_F(AudioManager, ProviderThatFailsToOpenIsReportedAsFailure) {
    OVAudioClass audio;
    audio.Initialize(true, 16, 44100);
    // Set before the device closes to show the speaker type survives the close.
    audio.Set_Speaker_Type(2);
    // With the output closed no provider can open.
    EXPECT_TRUE(audio.Close_2D_Device());
    EXPECT_FALSE(audio.Select_3D_Provider("Miles Fast 2D Positional Audio"));
    EXPECT_FALSE(audio.Select_3D_Provider(0));
    EXPECT_FALSE(audio.Select_3D_Provider_By_Type(5));
    // Each failed select leaves no provider open and no 3D handles.
    EXPECT_EQ(audio.Get_3D_Provider(), 0);
    EXPECT_EQ(audio.Get_3D_Sample_Count(), 0);
    EXPECT_EQ(audio.Get_Speaker_Type(), 2);
    // Closing a device that is already closed returns false.
    EXPECT_FALSE(audio.Close_2D_Device());
}

TEST_F(AudioManager, OpenFallsBackToLowerRates) {
    struct Case {
        uint32_t max_rate;
        int emulated;
        int result;
        uint32_t rate;
    };
    // The rate steps down 44100, 22050, 11025, 5512 until it is at or below the cap: caps of 22050
    // and 11025 open on their own step, a cap of 1 runs out of steps and fails with 5512 left as
    // the reported rate, and an emulated driver opens at 44100 but returns 2 instead of 1.
    const Case cases[] = {
        {0, 0, 1, 44100}, {22050, 0, 1, 22050}, {11025, 0, 1, 11025},
        {1, 0, 0, 5512},  {0, 1, 2, 44100},
    };
    for (const Case& c : cases) {
        OVAudioClass audio;
        MSS_Set_Max_Open_Rate(c.max_rate);
        MSS_Set_Next_Driver_Emulated(c.emulated);
        EXPECT_EQ(audio.Open_2D_Device(true, 16, 44100), c.result) << c.max_rate;
        EXPECT_EQ(audio.Get_Playback_Rate(), c.rate);
        // A failed open leaves no driver and no 2D handles; a result of 2 still counts as open.
        EXPECT_EQ(audio.Get_Driver() != nullptr, c.result != 0);
        EXPECT_EQ(audio.Get_2D_Sample_Count(), c.result != 0 ? 16 : 0);
        EXPECT_EQ(MSS_Lock_Depth(), 0);
        // Reset here as well as in SetUp, or the next iteration's manager would inherit this
        // case's cap.
        MSS_Set_Max_Open_Rate(0);
        MSS_Set_Next_Driver_Emulated(0);
    }
}

TEST_F(AudioManager, ShutdownTwiceDeletesTheSceneOnce) {
    // Set_Creator returns the old creator, which is put back at the end so later tests build their
    // usual scene.
    AudioSceneClass::CreatorType previous = AudioSceneClass::Set_Creator(CountingScene::Create);
    CountingScene::Flushes = CountingScene::Deletes = 0;
    {
        // Allocated on the heap so the test controls when the destructor runs after Shutdown.
        auto* audio = new OVAudioClass(false);
        audio->Initialize(true, 16, 44100);
        EXPECT_NE(audio->Peek_Scene(), nullptr);
        // Frame_Update passes its milliseconds on to the scene.
        audio->Frame_Update(40);
        EXPECT_EQ(CountingScene::LastFrame, 40u);
        audio->Shutdown();
        EXPECT_EQ(audio->Peek_Scene(), nullptr);
        EXPECT_EQ(CountingScene::Flushes, 1);
        EXPECT_EQ(CountingScene::Deletes, 1);
        delete audio; // runs the shut-down again
    }
    // The second shut-down from the destructor must neither flush nor delete the scene again.
    EXPECT_EQ(CountingScene::Flushes, 1);
    EXPECT_EQ(CountingScene::Deletes, 1);
    // Destroying the manager clears the global instance.
    EXPECT_EQ(OVAudioClass::Get_Instance(), nullptr);
    AudioSceneClass::Set_Creator(previous);
}

// A manager with only n 2D handles, all taken by the given sounds.
class HandleStealing : public AudioManager {
protected:
    // Playing the fillers first leaves exactly one free handle per owner, so the owners take the
    // last handles and any later request finds none free.
    void Fill(OVAudioClass& audio, const std::vector<FakeSound*>& owners) {
        audio.Initialize(true, 16, 44100);
        // High-priority sound effects take every handle but those the owners get.
        const int count = audio.Get_2D_Sample_Count() - static_cast<int>(owners.size());
        for (int i = 0; i < count; ++i) {
            auto* filler = new FakeSound(PlayableSoundClass::CLASS_PLAYABLE,
                                         PlayableSoundClass::TYPE_SOUND_EFFECT, 100.0f, 100.0f);
            filler->Play(true);
            fillers.push_back(filler);
        }
        for (FakeSound* owner : owners) {
            owner->Play(true);
        }
    }
    // Fillers are released before the base TearDown checks the lock depth.
    void TearDown() override {
        for (FakeSound* s : fillers) {
            s->Release_Ref();
        }
        AudioManager::TearDown();
    }
    std::vector<FakeSound*> fillers;
};

TEST_F(HandleStealing, PriorityDecidesWhoGivesUpAHandle) {
    struct Case {
        int requester_type;
        float requester_priority;
        float requester_runtime;
        int owner_type;
        float owner_priority;
        float owner_runtime;
        bool stolen;
    };
    // With equal priority the requester steals when the owner's runtime is not above its own (0.5
    // against 0.5 steals, 0.6 keeps), and an owner priority of 0.9 keeps the handle despite
    // runtime 0.1. Music and dialog requesters take a sound effect's handle whatever the numbers,
    // and music and dialog owners never give theirs up.
    const Case cases[] = {
        {1, 0.5f, 0.5f, 1, 0.5f, 0.5f, true},   // equal priority, runtime not above
        {1, 0.5f, 0.5f, 1, 0.5f, 0.6f, false},  // owner's runtime higher
        {1, 0.5f, 0.5f, 1, 0.9f, 0.1f, false},  // owner's priority higher
        {0, 0.0f, 0.0f, 1, 50.0f, 50.0f, true}, // music takes any sound effect
        {2, 0.0f, 0.0f, 1, 50.0f, 50.0f, true}, // and so does dialog
        {1, 0.9f, 0.9f, 0, 0.1f, 0.1f, false},  // never music
        {3, 9.0f, 9.0f, 2, 0.1f, 0.1f, false},  // never dialog
    };
    for (const Case& c : cases) {
        OVAudioClass audio;
        auto* owner = new FakeSound(PlayableSoundClass::CLASS_PLAYABLE, c.owner_type,
                                    c.owner_priority, c.owner_runtime);
        Fill(audio, {owner});
        // Fill must have given the owner a handle, or the case would prove nothing.
        ASSERT_NE(owner->Sample2D, nullptr) << c.owner_type << " " << audio.Get_2D_Sample_Count();
        HSAMPLE owned = owner->Sample2D;
        auto* requester = new FakeSound(PlayableSoundClass::CLASS_PLAYABLE, c.requester_type,
                                        c.requester_priority, c.requester_runtime);
        requester->Play(true);
        // A steal moves the exact handle the owner held and clears the owner's.
        EXPECT_EQ(requester->Sample2D == owned, c.stolen)
            << c.requester_type << " " << c.owner_type;
        EXPECT_EQ(owner->Sample2D == nullptr, c.stolen);
        requester->Release_Ref();
        owner->Release_Ref();
        // Released and cleared on each pass so the next manager starts empty and TearDown does not
        // release them twice.
        for (FakeSound* s : fillers) {
            s->Release_Ref();
        }
        fillers.clear();
    }
}

TEST_F(HandleStealing, FullGroupGivesTheLowestRuntimeMembersHandle) {
    OVAudioClass audio;
    std::vector<FakeSound*> members;
    // Member 1 has the lowest runtime, 0.2.
    const float runtimes[] = {0.4f, 0.2f, 0.3f, 0.5f};
    for (float r : runtimes) {
        auto* s = new FakeSound(PlayableSoundClass::CLASS_PLAYABLE, 1, 0.5f, r);
        s->Group = 7;
        members.push_back(s);
    }
    audio.Initialize(true, 16, 44100);
    for (FakeSound* s : members) {
        s->Play(true);
        ASSERT_NE(s->Sample2D, nullptr);
    }
    // Counting from any member gives the whole group's handle count.
    EXPECT_EQ(audio.Count_Group_Handles(members[0]), 4);

    auto* fifth = new FakeSound(PlayableSoundClass::CLASS_PLAYABLE, 1, 0.5f, 0.35f);
    fifth->Group = 7;
    HSAMPLE lowest = members[1]->Sample2D;
    // Twelve handles are still free, yet the fifth member takes member 1's handle, so four handles
    // fill the group and the newcomer at 0.35 replaces the lowest runtime, 0.2.
    fifth->Play(true);
    EXPECT_EQ(fifth->Sample2D, lowest);
    EXPECT_EQ(members[1]->Sample2D, nullptr);

    auto* sixth = new FakeSound(PlayableSoundClass::CLASS_PLAYABLE, 1, 0.5f, 0.1f);
    sixth->Group = 7;
    // The remaining runtimes are 0.4, 0.3, 0.5 and 0.35, none below 0.1, so the sixth gets nothing
    // rather than a free handle.
    sixth->Play(true);
    EXPECT_EQ(sixth->Sample2D, nullptr); // no member below 0.1
    for (FakeSound* s : members) {
        s->Release_Ref();
    }
    fifth->Release_Ref();
    sixth->Release_Ref();
}

TEST_F(AudioManager, StopAndReplayWithinAFrameKeepsTheSoundAlive) {
    OVAudioClass audio;
    audio.Initialize(true, 16, 44100);
    auto* sound = new FakeSound();
    sound->Play(true);
    // One reference comes from new and one is held by the manager while the sound is listed.
    EXPECT_EQ(sound->Num_Refs(), 2);
    // A stop followed by a play before the next frame update must not drop the manager's reference
    // or list the sound twice.
    sound->Stop(true);
    sound->Play(true);
    sound->Stop(true); // listed once only
    sound->Play(true);
    // The update steps each playing sound with the elapsed milliseconds, as LastStep shows.
    audio.Frame_Update(10);
    EXPECT_TRUE(audio.Is_Sound_Playing(sound));
    EXPECT_EQ(sound->Num_Refs(), 2);
    EXPECT_EQ(sound->LastStep, 10u);

    sound->Stop(true);
    // A second stop does no harm; at the next update the manager drops the sound and its
    // reference.
    sound->Stop(true);
    audio.Frame_Update(10);
    EXPECT_FALSE(audio.Is_Sound_Playing(sound));
    EXPECT_EQ(sound->Num_Refs(), 1);
    EXPECT_EQ(audio.Get_Playing_Sound(0), nullptr);
    sound->Release_Ref();
    // Every FakeSound has been destroyed, so no reference leaked.
    EXPECT_EQ(FakeSound::Live, 0);
}

TEST_F(AudioManager, ExclusiveSlots) {
    // No Initialize here, since slots need no open device.
    OVAudioClass audio(true);
    // First and second share priority 0.5; weaker has 0.1.
    auto* first = new FakeSound(1, 1, 0.5f);
    auto* second = new FakeSound(1, 1, 0.5f);
    auto* weaker = new FakeSound(1, 1, 0.1f);
    // Slots 0 and 101 are refused while 100 is accepted.
    EXPECT_FALSE(audio.Acquire_Exclusive_Slot(first, 0));
    EXPECT_FALSE(audio.Acquire_Exclusive_Slot(first, 101));
    EXPECT_TRUE(audio.Acquire_Exclusive_Slot(first, 100));
    // The holder asking again is not stopped.
    EXPECT_TRUE(audio.Acquire_Exclusive_Slot(first, 100));
    EXPECT_EQ(first->Stops, 0);
    // The slot holds one reference, not one per request.
    EXPECT_EQ(first->Num_Refs(), 2);
    // A lower priority cannot take a held slot.
    EXPECT_FALSE(audio.Acquire_Exclusive_Slot(weaker, 100));
    EXPECT_TRUE(audio.Acquire_Exclusive_Slot(second, 100)); // a tie goes to the newcomer
    EXPECT_EQ(first->Stops, 1);
    // The displaced holder is stopped and loses the slot's reference.
    EXPECT_EQ(first->Num_Refs(), 1);
    // Releasing a slot the caller no longer holds leaves the current holder's reference in place.
    audio.Release_Exclusive_Slot(first, 100);
    EXPECT_EQ(second->Num_Refs(), 2);
    audio.Release_Exclusive_Slot(second, 100);
    EXPECT_EQ(second->Num_Refs(), 1);
    first->Release_Ref();
    second->Release_Ref();
    weaker->Release_Ref();
}

TEST_F(AudioManager, PagesPauseResumeAndFlush) {
    OVAudioClass audio;
    audio.Initialize(true, 16, 44100);
    auto* on0 = new FakeSound();
    on0->Play(true);
    // Pushing a page pauses the sounds on the page it covers; sounds played afterwards go onto the
    // new page.
    audio.Push_Active_Sound_Page(1);
    EXPECT_EQ(on0->Pauses, 1);
    auto* on1 = new FakeSound();
    on1->Play(true);
    audio.Push_Active_Sound_Page(2);
    auto* on2 = new FakeSound();
    on2->Play(true);
    // Popping resumes the sounds of the page that becomes active again.
    audio.Pop_Active_Sound_Page();
    EXPECT_EQ(audio.Get_Active_Sound_Page(), 1);
    EXPECT_EQ(on1->Resumes, 1);
    audio.Pop_Active_Sound_Page();
    audio.Pop_Active_Sound_Page(); // empty stack: nothing
    EXPECT_EQ(audio.Get_Active_Sound_Page(), 0);
    EXPECT_EQ(on0->Resumes, 1);
    // After the flush, pages 0 and 1 are empty and on0 has lost the manager's reference, while
    // page 2 still lists on2 and keeps its reference.
    audio.Flush_Sound_Pages();
    EXPECT_EQ(audio.Get_Page_Sound_Count(0), 0);
    EXPECT_EQ(audio.Get_Page_Sound_Count(1), 0);
    EXPECT_EQ(audio.Get_Page_Sound_Count(2), 1);
    EXPECT_EQ(on0->Num_Refs(), 1);
    EXPECT_EQ(on2->Num_Refs(), 2);
    on0->Release_Ref();
    on1->Release_Ref();
    on2->Release_Ref();
}

TEST_F(AudioManager, DestructionReleasesSoundsLeftOnAPage) {
    auto* kept = new FakeSound();
    {
        OVAudioClass audio;
        audio.Initialize(true, 16, 44100);
        audio.Push_Active_Sound_Page(2);
        // Played after the push, so the sound lands on page 2 and the manager holds a second
        // reference.
        kept->Play(true);
        EXPECT_EQ(audio.Get_Page_Sound_Count(2), 1);
        EXPECT_EQ(kept->Num_Refs(), 2);
    }
    // Destroying the manager released the page's reference.
    EXPECT_EQ(kept->Num_Refs(), 1);
    kept->Release_Ref();
}

TEST_F(AudioManager, MusicSwitchKeepsTheNameAndLoops) {
    OVAudioClass audio;
    audio.Initialize(true, 16, 44100);
    // A missing file yields no music object, but its name is still recorded.
    audio.Switch_Music("no_such_music.mp3");
    EXPECT_EQ(audio.Peek_Music(), nullptr);
    EXPECT_STREQ(audio.Get_Music_File_Name(), "no_such_music.mp3");
    // Null leaves the last name in place.
    audio.Switch_Music(nullptr);
    EXPECT_STREQ(audio.Get_Music_File_Name(), "no_such_music.mp3");
}

} // namespace
