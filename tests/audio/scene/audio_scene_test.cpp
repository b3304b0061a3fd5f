// The audio scene: culling by reach, the two listeners, runtime priority, the lifetime of
// removed sounds, flushing, and the hearing test of logical sounds and listeners.
#include "audio/audio_scene.h"
#include "audio/logical/logical_listener.h"
#include "audio/logical/logical_sound.h"
#include "audio/scene/audible_sound_info.h"
#include "audio/scene/culled_sound.h"
#include "audio/sounds/listener.h"
#include "audio/sounds/positional_sound.h"
#include "audio/sounds/sound_event_sink.h"
#include "audio/sounds/sound_id_registry.h"
#include "scene_test_support.h"
#include "tests/audio/audio_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using scene_test::At;
using scene_test::FakeClock;

// The fixture owns each sound made through Sound_At. TearDown takes each one out of the scene and
// drops its reference before the manager is torn down. tone_ is a one-second mono tone at 22050
// Hz.
class SceneTest : public scene_test::ManagerFixture {
protected:
    void SetUp() override {
        ManagerFixture::SetUp();
        ASSERT_NE(Scene(), nullptr);
        tone_ = scene_test::Make_Tone_Wav(1, 22050, 1000);
    }
    void TearDown() override {
        for (PlayableSoundClass* s : sounds_) {
            s->Leave_Scene();
            s->Release_Ref();
        }
        sounds_.clear();
        ManagerFixture::TearDown();
    }
    // A provider 3D sound at (x, y, z) with the reach, owned by the fixture.
    PlayableSoundClass* Sound_At(float x, float y, float z, float reach,
                                 const char* name = "tone.wav") {
        PlayableSoundClass* sound = Create_3D(name, tone_);
        EXPECT_NE(sound, nullptr);
        sound->Set_Loop_Count(0);
        sound->Set_Max_Distance(reach);
        sound->Set_Transform(At(x, y, z));
        sounds_.push_back(sound);
        return sound;
    }
    // Culled sounds are kept out of this list, so membership shows which sounds passed the last
    // reach test.
    bool In_Audible_List(PlayableSoundClass* sound) const {
        return Scene()->Peek_Audible_List().Has_Member(sound);
    }

    std::string tone_;
    std::vector<PlayableSoundClass*> sounds_;
};

TEST_F(SceneTest, FastDistanceIsOrderFree) {
    const Float3Class origin(0, 0, 0);
    const Float3Class cases[] = {{1, 2, 3}, {3, 2, 1}, {2, -3, 1}, {-1, 3, -2}};
    // Fast_Distance takes the largest absolute component, plus 11/32 of the middle one and a
    // quarter of the smallest. For every arrangement and sign of 1, 2 and 3 this gives 3 + 2 x
    // 11/32 + 1/4 = 3.9375, against a true distance near 3.742.
    for (const Float3Class& p : cases) {
        EXPECT_FLOAT_EQ(AudioSceneClass::Fast_Distance(origin, p), 3.9375f);
    }
}

TEST_F(SceneTest, SoundsBeyondReachStayCulledAndSilent) {
    struct Case {
        float x;
        bool culled;
    };
    // Main listener at the origin, reach 100.
    for (Case c : {Case{50.0f, false}, Case{99.0f, false}, Case{150.0f, true}}) {
        // With reach 100, y = 50 and 99 are heard. y = 150 is culled: no handle, no audible
        // record, runtime priority 0 and silent output, yet the sound still counts as playing.
        PlayableSoundClass* sound = Sound_At(0.0f, c.x, 0.0f, 100.0f);
        sound->Enter_Scene(true);
        audio_->Frame_Update(10);
        EXPECT_EQ(sound->Is_Culled(), c.culled) << c.x;
        EXPECT_EQ(sound->Peek_Handle() != nullptr, !c.culled) << c.x;
        EXPECT_EQ(In_Audible_List(sound), !c.culled) << c.x;
        EXPECT_TRUE(sound->Is_Playing()) << c.x; // culled sounds play on by the clock
        const scene_test::Balance b = scene_test::Measure();
        if (c.culled) {
            EXPECT_EQ(b.left + b.right, 0.0) << c.x;
            EXPECT_EQ(sound->Get_Runtime_Priority(), 0.0f);
        } else {
            EXPECT_GT(b.left + b.right, 1e-5) << c.x; // faded near the edge, never silent
        }
        sound->Leave_Scene();
    }
}

TEST_F(SceneTest, AddTestIsStrictAndFrameTestIsNot) {
    // Exactly at its reach: culled when added, heard at the next frame update.
    PlayableSoundClass* sound = Sound_At(100.0f, 0.0f, 0.0f, 100.0f);
    // Add_Sound treats a distance equal to the reach as out of reach, so the sound is culled and
    // not started. The frame update counts the same distance as in reach.
    Scene()->Add_Sound(sound, false);
    EXPECT_TRUE(sound->Is_Culled());
    EXPECT_FALSE(sound->Is_Playing());
    Scene()->On_Frame_Update(0);
    EXPECT_FALSE(sound->Is_Culled());
    EXPECT_TRUE(In_Audible_List(sound));
}

TEST_F(SceneTest, SoundAddedWithinReachStartsEvenWithoutTheStartFlag) {
    PlayableSoundClass* near_sound = Sound_At(10.0f, 0.0f, 0.0f, 100.0f);
    PlayableSoundClass* far_sound = Sound_At(500.0f, 0.0f, 0.0f, 100.0f);
    // The near sound is started by the add itself even with the start flag false, while the far
    // one is culled and left stopped.
    Scene()->Add_Sound(near_sound, false);
    Scene()->Add_Sound(far_sound, false);
    EXPECT_TRUE(near_sound->Is_Playing());
    EXPECT_FALSE(near_sound->Is_Culled());
    EXPECT_FALSE(far_sound->Is_Playing());
    EXPECT_TRUE(far_sound->Is_Culled());
    // A second add of a sound in the scene changes nothing.
    CulledSoundClass* proxy = near_sound->Get_Scene_Proxy();
    Scene()->Add_Sound(near_sound, true);
    EXPECT_EQ(near_sound->Get_Scene_Proxy(), proxy);
    EXPECT_EQ(Scene()->Peek_Dynamic_List().Count(), 2);
}

TEST_F(SceneTest, RuntimePriorityFollowsTheFastDistance) {
    struct Case {
        Float3Class at;
        float expected;
    };
    // Runtime priority is 1 minus the fast distance over the reach, so at 25 of 100 it is 0.75,
    // and near the edge it falls towards 0.
    const Case cases[] = {
        {{0, 0, 0}, 1.0f},               // fast distance 0
        {{25, 0, 0}, 0.75f},             // 1 - 25/100
        {{30, 40, 0}, 1.0f - 0.503125f}, // 40 + 30 x 11/32 = 50.3125
        {{99.9f, 0, 0}, 0.001f},         // at the edge of its reach
    };
    for (const Case& c : cases) {
        PlayableSoundClass* sound = Sound_At(c.at.x, c.at.y, c.at.z, 100.0f);
        sound->Enter_Scene(true);
        Scene()->On_Frame_Update(0);
        EXPECT_NEAR(sound->Get_Runtime_Priority(), c.expected, 1e-4f);
        sound->Leave_Scene();
    }
}

TEST_F(SceneTest, AudibleRecordsReturnToThePool) {
    // Seventy sounds on a 7 by 10 grid are all within reach 50 of the origin; the farthest is at
    // fast distance 9 + 6 x 11/32, about 11.1. Each needs an audible record during the update.
    // Afterwards every record is back in the pool, and the second update reuses them without
    // growing it.
    for (int i = 0; i < 70; ++i) { // more than one block
        Sound_At(float(i % 7), float(i / 7), 0.0f, 50.0f)->Enter_Scene(false);
    }
    Scene()->On_Frame_Update(0);
    const int total = AudibleSoundInfoClass::Get_Total_Count();
    EXPECT_GE(total, 2 * AudibleSoundInfoClass::RECORDS_PER_BLOCK);
    EXPECT_EQ(AudibleSoundInfoClass::Get_Free_Count(), total);
    Scene()->On_Frame_Update(0);
    EXPECT_EQ(AudibleSoundInfoClass::Get_Total_Count(), total); // no new block the second time
}

TEST_F(SceneTest, TwoListenersAreMergedNearestWins) {
    auto* second = new PositionalListenerClass();
    second->Set_Transform(At(1000.0f, 0.0f, 0.0f));
    Scene()->Set_2nd_Listener(second);
    EXPECT_EQ(Scene()->Peek_2nd_Listener(), second);

    PlayableSoundClass* by_second = Sound_At(1010.0f, 0.0f, 0.0f, 50.0f);
    PlayableSoundClass* by_main = Sound_At(0.0f, 20.0f, 0.0f, 50.0f);
    PlayableSoundClass* nobody = Sound_At(500.0f, 0.0f, 0.0f, 50.0f);
    // Both listeners in reach: the second is nearer.
    PlayableSoundClass* both = Sound_At(600.0f, 0.0f, 0.0f, 800.0f);
    // Both in reach at the same distance: the main listener's record is kept.
    PlayableSoundClass* tie = Sound_At(500.0f, 0.0f, 0.0f, 800.0f);
    // The second listener is at x 1000. by_second is 10 from it and 1010 from the main listener,
    // and nobody is 500 from both, beyond reach 50. both is 600 from the main listener and 400
    // from the second, and tie is 500 from each.
    for (PlayableSoundClass* s : {by_second, by_main, nobody, both, tie}) {
        s->Enter_Scene(true);
    }
    audio_->Frame_Update(10);

    const Float3Class main_at = Scene()->Get_Listener_Transform().Get_Translation();
    const Float3Class second_at = second->Get_Transform().Get_Translation();
    struct Case {
        PlayableSoundClass* sound;
        bool heard;
        Float3Class listener;
    };
    for (Case c :
         {Case{by_second, true, second_at}, Case{by_main, true, main_at},
          Case{nobody, false, main_at}, Case{both, true, second_at}, Case{tie, true, main_at}}) {
        EXPECT_EQ(!c.sound->Is_Culled(), c.heard);
        EXPECT_EQ(In_Audible_List(c.sound), c.heard);
        if (c.heard) {
            // Which listener heard a sound is read from the x of the listener transform recorded
            // on it.
            EXPECT_EQ(c.sound->Peek_Listener_Transform().Get_Translation().x, c.listener.x);
        }
    }
    Scene()->Set_2nd_Listener(nullptr);
    EXPECT_EQ(Scene()->Peek_2nd_Listener(), nullptr);
    audio_->Frame_Update(10);
    // With the second listener gone, by_second is 1010 from the only listener and is culled.
    EXPECT_TRUE(by_second->Is_Culled()); // only the main listener now
    EXPECT_FALSE(by_main->Is_Culled());
    second->Release_Ref();
}

TEST_F(SceneTest, MovingListenerCullsAndUnculls) {
    PlayableSoundClass* sound = Sound_At(0.0f, 0.0f, 0.0f, 30.0f);
    sound->Enter_Scene(true);
    audio_->Frame_Update(10);
    EXPECT_FALSE(sound->Is_Culled());
    // Moving the listener 40 away, past the reach of 30, culls the sound and frees its handle. At
    // 10 away it is heard again and gets a handle back.
    Scene()->Set_Listener_Position(Float3Class(0.0f, 40.0f, 0.0f));
    audio_->Frame_Update(10);
    EXPECT_TRUE(sound->Is_Culled());
    EXPECT_EQ(sound->Peek_Handle(), nullptr);
    EXPECT_FALSE(In_Audible_List(sound));
    Scene()->Set_Listener_Position(Float3Class(0.0f, 10.0f, 0.0f));
    audio_->Frame_Update(10);
    EXPECT_FALSE(sound->Is_Culled());
    EXPECT_NE(sound->Peek_Handle(), nullptr);
}

TEST_F(SceneTest, RemovedSoundStaysAliveForTheReleaseDelay) {
    PlayableSoundClass* sound = Sound_At(5.0f, 0.0f, 0.0f, 100.0f);
    // Taking it out of sounds_ keeps TearDown from releasing it, so the Release_Ref below drops
    // the test's last reference.
    sounds_.pop_back(); // released by hand below
    const uint32_t id = sound->Get_ID();
    sound->Enter_Scene(true);
    audio_->Frame_Update(10);
    CulledSoundClass* proxy = sound->Get_Scene_Proxy();
    ASSERT_NE(proxy, nullptr);
    sound->Leave_Scene();
    EXPECT_FALSE(sound->Is_In_Scene());
    EXPECT_EQ(sound->Get_Scene_Proxy(), nullptr);
    EXPECT_FALSE(Scene()->Peek_Dynamic_List().Has_Member(proxy));
    audio_->Frame_Update(10); // the manager drops its page reference
    sound->Release_Ref();
    // The proxy waits in the release queue without the sound; the scene holds the sound and
    // drops it at the first frame update after the delay, on the frame update's thread.
    EXPECT_EQ(proxy->Peek_Sound(), nullptr);
    EXPECT_EQ(Scene()->Get_Departed_Count(), 1);
    EXPECT_EQ(SoundIDRegistryClass::Find(id), sound);
    // The 1999 and 1 ms steps straddle the 2000 ms delay. After it the pass frees the proxy, but
    // the sound stays registered under its ID until the next frame update drops the scene's hold.
    FakeClock::Advance(1999);
    delayed_release::Run_One_Pass();
    audio_->Frame_Update(10);
    EXPECT_EQ(SoundIDRegistryClass::Find(id), sound);
    FakeClock::Advance(1);
    delayed_release::Run_One_Pass(); // the proxy goes
    EXPECT_EQ(SoundIDRegistryClass::Find(id), sound);
    audio_->Frame_Update(10);
    EXPECT_EQ(SoundIDRegistryClass::Find(id), nullptr);
    EXPECT_EQ(Scene()->Get_Departed_Count(), 0);
}

// A sound that notes its destruction and takes a partner out of the scene as it goes.
class DepartingSound : public audio_test::FakeSound {
public:
    // Each instance appends its name to the shared string when destroyed, so a test can read the
    // order of destruction.
    DepartingSound(char name, std::string& destroyed) : Name(name), Destroyed(destroyed) {
        Set_Max_Distance(0.0f); // out of the listener's reach: never played
    }
    ~DepartingSound() override {
        Destroyed += Name;
        if (Partner != nullptr) {
            // This runs while the scene is releasing departed sounds, so the partner's removal
            // adds to the departed list during that release.
            Partner->Peek_Scene()->Remove_Sound(Partner, false);
        }
    }
    char Name;
    std::string& Destroyed;
    SoundObjectBaseClass* Partner = nullptr;
};

TEST_F(SceneTest, DepartedSoundsDueTogetherGoInOneFrameInTheirOrder) {
    std::string destroyed;
    AudioSceneClass* scene = Scene();
    std::vector<DepartingSound*> sounds;
    for (char name : std::string("abcde")) {
        auto* sound = new DepartingSound(name, destroyed);
        scene->Add_Sound(sound, false);
        sound->Release_Ref(); // the scene holds it now
        sounds.push_back(sound);
    }
    sounds[0]->Partner = sounds[4]; // a's destructor takes e out of the scene
    for (int i = 0; i < 3; ++i) {
        scene->Remove_Sound(sounds[i], false);
    }
    // a, b and c depart at time 0, and d departs 1000 ms later.
    FakeClock::Advance(1000);
    scene->Remove_Sound(sounds[3], false);
    EXPECT_EQ(scene->Get_Departed_Count(), 4);

    // At PROXY_RELEASE_DELAY, a, b and c are due. Destroying a removes e at that moment, so e is
    // due a full delay later, behind d, which is due 1000 ms after the first three. The two later
    // 1000 ms steps release d and then e.
    FakeClock::Advance(AudioSceneClass::PROXY_RELEASE_DELAY - 1000);
    audio_->Frame_Update(10);
    // a, b and c were due; e left with a and waits its own delay behind d.
    EXPECT_EQ(destroyed, "abc");
    EXPECT_EQ(scene->Get_Departed_Count(), 2);
    FakeClock::Advance(1000);
    audio_->Frame_Update(10);
    EXPECT_EQ(destroyed, "abcd");
    FakeClock::Advance(1000);
    audio_->Frame_Update(10);
    EXPECT_EQ(destroyed, "abcde");
    EXPECT_EQ(scene->Get_Departed_Count(), 0);
}

TEST_F(SceneTest, DeletedSceneReleasesEveryDepartedSound) {
    std::string destroyed;
    auto* scene = new AudioSceneClass();
    for (char name : std::string("xyz")) {
        auto* sound = new DepartingSound(name, destroyed);
        scene->Add_Sound(sound, false);
        sound->Release_Ref();
        scene->Remove_Sound(sound, false);
    }
    EXPECT_EQ(scene->Get_Departed_Count(), 3);
    // Deleting the scene releases its departed sounds at once, without the delay, in the order
    // they were removed.
    delete scene;
    EXPECT_EQ(destroyed, "xyz");
}

// A game keeps only the IDs of its sounds and looks them up every frame while they leave the
// scene and the release thread releases their proxies: no sound it finds is freed meanwhile.
TEST_F(SceneTest, SoundsFoundByIdAreNotFreedByTheReleaseThread) {
    std::atomic<bool> done{false};
    // Runs passes without pause, so proxies are released on another thread while this thread looks
    // sounds up.
    std::thread release_thread([&] {
        while (!done.load()) {
            delayed_release::Run_One_Pass();
        }
    });
    constexpr int SOUNDS = 20;
    constexpr int ROUNDS = 20;
    int found = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        std::vector<uint32_t> ids;
        for (int i = 0; i < SOUNDS; ++i) {
            PlayableSoundClass* sound = Create_3D("tone.wav", tone_);
            ASSERT_NE(sound, nullptr);
            sound->Set_Loop_Count(0);
            sound->Set_Transform(At(float(i), 0.0f, 0.0f));
            sound->Enter_Scene(true);
            ids.push_back(sound->Get_ID());
            sound->Release_Ref(); // the scene and the page hold it now
        }
        audio_->Frame_Update(10);
        for (uint32_t id : ids) {
            if (PlayableSoundClass* sound = audio_->Find_Sound_Object(id)) {
                sound->Leave_Scene();
            }
        }
        audio_->Frame_Update(10); // the page lets the stopped sounds go
        FakeClock::Advance(AudioSceneClass::PROXY_RELEASE_DELAY);
        // The proxies are due: look the sounds up while the release thread takes them.
        for (int pass = 0; pass < 50; ++pass) {
            for (uint32_t id : ids) {
                if (PlayableSoundClass* sound = audio_->Find_Sound_Object(id)) {
                    // Each lookup must find a stopped sound with its own ID. The final total
                    // requires all 20 sounds to be found in each of the 50 passes of every round.
                    found += sound->Get_ID() == id && !sound->Is_Playing();
                }
            }
        }
        audio_->Frame_Update(10); // the departed sounds go, on this thread
        for (uint32_t id : ids) {
            // Only the frame update on this thread drops the scene's hold, after which no ID
            // resolves.
            EXPECT_EQ(audio_->Find_Sound_Object(id), nullptr) << round;
        }
    }
    done = true;
    release_thread.join();
    EXPECT_EQ(found, ROUNDS * SOUNDS * 50);
}

TEST_F(SceneTest, StaticSoundsLiveInTheTree) {
    PlayableSoundClass* sound = Sound_At(20.0f, 0.0f, 0.0f, 100.0f);
    // A static sound goes into the static list, not the dynamic one, and leaving removes it from
    // there.
    sound->As_Positional_Sound()->Set_Static(true);
    sound->Enter_Scene(true);
    EXPECT_EQ(Scene()->Peek_Static_List().Count(), 1);
    EXPECT_EQ(Scene()->Peek_Dynamic_List().Count(), 0);
    EXPECT_TRUE(Scene()->Is_Sound_In_Scene(sound));
    audio_->Frame_Update(10);
    EXPECT_FALSE(sound->Is_Culled());
    sound->Leave_Scene();
    EXPECT_EQ(Scene()->Peek_Static_List().Count(), 0);
    EXPECT_FALSE(Scene()->Is_Sound_In_Scene(sound));
}

TEST_F(SceneTest, FlushEmptiesTheSceneAndSoundsForgetIt) {
    PlayableSoundClass* moving = Sound_At(5.0f, 0.0f, 0.0f, 100.0f);
    PlayableSoundClass* fixed = Sound_At(6.0f, 0.0f, 0.0f, 100.0f);
    fixed->As_Positional_Sound()->Set_Static(true);
    moving->Enter_Scene(true);
    fixed->Enter_Scene(true);
    auto* logical = new LogicalSoundClass();
    logical->Enter_Scene(true);
    auto* listener = new LogicalListenerClass();
    listener->Enter_Scene(true);

    // Flush takes out and stops every playable and logical sound, static or not, and empties the
    // audible and continuous lists. Logical listeners stay in the scene.
    Scene()->Flush();
    for (PlayableSoundClass* s : {moving, fixed}) {
        EXPECT_FALSE(s->Is_In_Scene());
        EXPECT_FALSE(s->Is_Playing());
        s->Leave_Scene(); // nothing to leave any more
    }
    EXPECT_FALSE(logical->Is_In_Scene());
    EXPECT_TRUE(Scene()->Peek_Dynamic_List().Is_Empty());
    EXPECT_TRUE(Scene()->Peek_Static_List().Is_Empty());
    EXPECT_TRUE(Scene()->Peek_Continuous_List().Is_Empty());
    EXPECT_TRUE(Scene()->Peek_Audible_List().Is_Empty());
    EXPECT_TRUE(listener->Is_In_Scene()); // logical listeners stay
    logical->Release_Ref();

    // Deleting the scene (the manager's shut-down) leaves the listener outside any scene.
    audio_->Shutdown();
    EXPECT_FALSE(listener->Is_In_Scene());
    listener->Leave_Scene();
    // Only the test's own reference is left, so the scene gave back the one it held on the
    // listener.
    EXPECT_EQ(listener->Num_Refs(), 1);
    listener->Release_Ref();
}

TEST_F(SceneTest, ProviderChangeKeepsTheSceneWorking) {
    PlayableSoundClass* sound = Sound_At(5.0f, 0.0f, 0.0f, 100.0f);
    sound->Enter_Scene(true);
    audio_->Frame_Update(10);
    // The 3D provider is switched by name while the sound plays; the sound stays unculled and is
    // still heard on the left channel.
    ASSERT_TRUE(audio_->Select_3D_Provider("Miles Fast 2D Positional Audio"));
    audio_->Frame_Update(10);
    EXPECT_FALSE(sound->Is_Culled());
    EXPECT_GT(scene_test::Measure().left, 0.0);
}

TEST_F(SceneTest, RePartitionKeepsSoundsFindable) {
    PlayableSoundClass* sound = Sound_At(700.0f, 0.0f, 0.0f, 50.0f);
    sound->Enter_Scene(true);
    // After re-partitioning, the sound at x 700 and the listener moved to 690 are 10 apart, within
    // reach 50, so the sound is still found and heard.
    Scene()->Re_Partition(Float3Class(0, -100, -100), Float3Class(1000, 100, 100));
    EXPECT_FLOAT_EQ(Scene()->Get_Bounds_Max().x, 1000.0f);
    Scene()->Set_Listener_Position(Float3Class(690.0f, 0.0f, 0.0f));
    audio_->Frame_Update(10);
    EXPECT_FALSE(sound->Is_Culled());
}

TEST_F(SceneTest, ProxyBoxFollowsTheSound) {
    CulledSoundClass* proxy = new CulledSoundClass();
    CenterBoxClass box = proxy->Compute_Cull_Box();
    EXPECT_EQ(box.Extent.x, 0.0f); // no sound: no reach
    PlayableSoundClass* sound = Sound_At(1.0f, 2.0f, 3.0f, 25.0f);
    proxy->Set_Sound(sound);
    EXPECT_EQ(proxy->Peek_Sound(), sound);
    box = proxy->Compute_Cull_Box();
    // The box is centred on the sound's position and extends by its reach along each axis.
    EXPECT_FLOAT_EQ(box.Center.y, 2.0f);
    EXPECT_FLOAT_EQ(box.Extent.z, 25.0f);
    proxy->Set_Transform(At(9.0f, 8.0f, 7.0f)); // moves the sound
    EXPECT_FLOAT_EQ(sound->Get_Position().x, 9.0f);
    EXPECT_FLOAT_EQ(proxy->Get_Cull_Box().Center.z, 7.0f);
    const int refs = sound->Num_Refs();
    proxy->Release_Ref(); // the proxy's reference on the sound goes with it
    EXPECT_EQ(sound->Num_Refs(), refs - 1);
}

TEST_F(SceneTest, DeletedSceneLeavesNoSoundPointingAtIt) {
    auto* scene = new AudioSceneClass();
    PlayableSoundClass* sound = Sound_At(1.0f, 0.0f, 0.0f, 25.0f);
    auto* logical = new LogicalSoundClass();
    scene->Add_Sound(sound, true);
    scene->Add_Logical_Sound(logical, false);
    EXPECT_TRUE(sound->Is_In_Scene());
    EXPECT_TRUE(logical->Is_In_Scene());
    // Deleting the scene takes both kinds of sound out and clears the playable sound's proxy, so
    // the later Leave_Scene calls have nothing to do.
    delete scene;
    EXPECT_FALSE(sound->Is_In_Scene());
    EXPECT_EQ(sound->Get_Scene_Proxy(), nullptr);
    EXPECT_FALSE(logical->Is_In_Scene());
    sound->Leave_Scene();
    logical->Leave_Scene();
    logical->Release_Ref();
}

// ---- Logical sounds ----

class HeardCounter : public SoundEventSinkClass {
public:
    // Records each notification in arrival order, which the turn-taking tests compare against
    // listener order.
    void Logical_Sound_Heard(LogicalListenerClass* listener, LogicalSoundClass* sound) override {
        heard.push_back({listener, sound});
    }
    struct Event {
        LogicalListenerClass* listener;
        LogicalSoundClass* sound;
    };
    std::vector<Event> heard;
};

class LogicalTest : public SceneTest {
protected:
    // Listeners and logical sounds made here are kept in objects_ and released before the base
    // fixture's sounds.
    void TearDown() override {
        for (SoundObjectBaseClass* o : objects_) {
            o->Leave_Scene();
            o->Release_Ref();
        }
        objects_.clear();
        SceneTest::TearDown();
    }
    LogicalListenerClass* Listener_At(float x, float scale = 1.0f) {
        auto* listener = new LogicalListenerClass();
        listener->Set_Position(Float3Class(x, 0.0f, 0.0f));
        listener->Set_Radius_Scale(scale);
        listener->Set_Event_Sink(SoundObjectBaseClass::EVENT_LOGICAL_SOUND_HEARD, &sink_);
        listener->Enter_Scene(true);
        objects_.push_back(listener);
        return listener;
    }
    // Shadows SceneTest::Sound_At with a logical sound at (x, 0, 0) of the given radius.
    LogicalSoundClass* Sound_At(float x, float radius, bool single_shot) {
        auto* sound = new LogicalSoundClass();
        sound->Set_Position(Float3Class(x, 0.0f, 0.0f));
        sound->Set_Max_Distance(radius);
        sound->Set_Single_Shot(single_shot);
        sound->Enter_Scene(true);
        objects_.push_back(sound);
        return sound;
    }
    HeardCounter sink_;
    std::vector<SoundObjectBaseClass*> objects_;
};

TEST_F(LogicalTest, RadiusScaleDecidesWhoHears) {
    struct Case {
        float distance;
        bool heard;
    };
    // Radius 10 scaled by 2 gives 20: a sound at exactly 20 is heard, and one at 20.5 is not.
    for (Case c : {Case{20.0f, true}, Case{20.5f, false}, Case{5.0f, true}}) {
        sink_.heard.clear();
        LogicalListenerClass* listener = Listener_At(0.0f, 2.0f);
        LogicalSoundClass* sound = Sound_At(c.distance, 10.0f, true);
        Scene()->Collect_Logical_Sounds(-1);
        EXPECT_EQ(sink_.heard.size(), c.heard ? 1u : 0u) << c.distance;
        if (c.heard) {
            EXPECT_EQ(sink_.heard[0].listener, listener);
            EXPECT_EQ(sink_.heard[0].sound, sound);
        }
        listener->Leave_Scene();
        sound->Leave_Scene();
    }
}

TEST_F(LogicalTest, ContinuousSoundIsHeardOncePerNotifyDelay) {
    FakeClock::Set(0);
    MillisecondClockClass::Reset();
    Listener_At(0.0f);
    LogicalSoundClass* sound = Sound_At(1.0f, 10.0f, false);
    EXPECT_FLOAT_EQ(sound->Get_Notify_Delay(), 2.0f);
    struct Step {
        DWORD now;
        size_t heard;
    };
    // A notification needs strictly more than the 2000 ms delay since the last one, and the first
    // is counted from 0. So 2000 is not enough and 2500 is heard; 4500 is exactly 2000 later and
    // not heard, while 4501 is.
    for (Step s : {Step{2000, 0}, Step{2500, 1}, Step{4000, 1}, Step{4500, 1}, Step{4501, 2}}) {
        FakeClock::Set(s.now);
        Scene()->Collect_Logical_Sounds(1);
        EXPECT_EQ(sink_.heard.size(), s.heard) << s.now;
    }
    // Leaving resets the time of the last notification.
    sound->Leave_Scene();
    EXPECT_EQ(sound->Get_Last_Notify_Time(), 0u);
    sound->Enter_Scene(true);
    // Only 99 ms after the notification at 4501, yet heard, because leaving set the last time back
    // to 0.
    FakeClock::Set(4600);
    Scene()->Collect_Logical_Sounds(1);
    EXPECT_EQ(sink_.heard.size(), 3u);
}

TEST_F(LogicalTest, NotifyDelayIsKeptInMilliseconds) {
    LogicalSoundClass sound;
    sound.Set_Notify_Delay(2.5f);
    EXPECT_EQ(sound.Get_Notify_Delay_Ms(), 2500u);
    EXPECT_FLOAT_EQ(sound.Get_Notify_Delay(), 2.5f);
}

TEST_F(LogicalTest, AtMostFourListenersPerCallTakingTurns) {
    std::vector<LogicalListenerClass*> listeners;
    for (int i = 0; i < 6; ++i) {
        listeners.push_back(Listener_At(float(i)));
    }
    LogicalSoundClass* sound = Sound_At(0.0f, 100.0f, true);
    // Asking for 7 still stops at four listeners, taken in list order.
    Scene()->Collect_Logical_Sounds(7);
    ASSERT_EQ(sink_.heard.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sink_.heard[i].listener, listeners[i]);
    }
    EXPECT_TRUE(sound->Is_In_Scene()); // two listeners have not heard it yet
    // The next call starts where this one stopped.
    sink_.heard.clear();
    // Resumes at listener 4. Once all six listeners have tested the single-shot sound, it leaves
    // the scene.
    Scene()->Collect_Logical_Sounds(2);
    ASSERT_EQ(sink_.heard.size(), 2u);
    EXPECT_EQ(sink_.heard[0].listener, listeners[4]);
    EXPECT_EQ(sink_.heard[1].listener, listeners[5]);
    EXPECT_FALSE(sound->Is_In_Scene());
    // 0 processes nobody.
    sink_.heard.clear();
    Scene()->Collect_Logical_Sounds(0);
    EXPECT_TRUE(sink_.heard.empty());
}

TEST_F(LogicalTest, TwoListenersKeepTheirOrder) {
    LogicalListenerClass* a = Listener_At(0.0f);
    LogicalListenerClass* b = Listener_At(1.0f);
    Scene()->Collect_Logical_Sounds(4);
    const ObjectListClass& list = Scene()->Peek_Logical_Listener_List();
    // Collecting keeps the listener list in the order the listeners entered, without rotating it.
    EXPECT_EQ(list.Peek_Head(), static_cast<ListMemberClass*>(a));
    EXPECT_EQ(list.Peek_Tail(), static_cast<ListMemberClass*>(b));
}

TEST_F(LogicalTest, SingleShotLeavesOnceEveryListenerWasTested) {
    Listener_At(0.0f);
    Listener_At(1.0f);
    Scene()->Collect_Logical_Sounds(2); // both listeners stamped
    LogicalSoundClass* once = Sound_At(0.0f, 50.0f, true);
    LogicalSoundClass* always = Sound_At(0.0f, 50.0f, false);
    EXPECT_TRUE(Scene()->Is_Logical_Sound_In_Scene(once, true));
    Scene()->Collect_Logical_Sounds(1);
    EXPECT_TRUE(once->Is_In_Scene()); // one listener of two tested so far
    Scene()->Collect_Logical_Sounds(1);
    EXPECT_FALSE(once->Is_In_Scene());
    EXPECT_FALSE(Scene()->Is_Logical_Sound_In_Scene(once, true));
    EXPECT_TRUE(always->Is_In_Scene());
    // The scene's list reference went with it; the one its proxy held stays with the scene
    // until the first frame update after the release delay.
    EXPECT_EQ(once->Num_Refs(), 2);
    FakeClock::Advance(AudioSceneClass::PROXY_RELEASE_DELAY);
    delayed_release::Run_One_Pass();
    // The pass after the delay frees the proxy but not the scene's hold on the sound, which only
    // the frame update gives back. The remaining reference is the test's, in objects_.
    EXPECT_EQ(once->Num_Refs(), 2);
    Scene()->On_Frame_Update(0);
    EXPECT_EQ(once->Num_Refs(), 1);
}

TEST_F(LogicalTest, ListenerLeavingTwiceIsHarmless) {
    LogicalListenerClass* listener = Listener_At(0.0f);
    listener->Leave_Scene();
    listener->Leave_Scene();
    EXPECT_TRUE(Scene()->Peek_Logical_Listener_List().Is_Empty());
    // The second Leave_Scene changes nothing; the scene's reference is given back only once,
    // leaving the test's.
    EXPECT_EQ(listener->Num_Refs(), 1);
}

TEST_F(LogicalTest, DefinitionSoundBringsItsLogicalSound) {
    auto* sound = new LogicalSoundClass();
    // A logical sound keeps only the translation: the position is (3, 4, 5), and Get_Transform
    // rebuilds an identity rotation around it.
    sound->Set_Transform(At(3.0f, 4.0f, 5.0f));
    EXPECT_FLOAT_EQ(sound->Get_Position().y, 4.0f);
    const Mat34Class m = sound->Get_Transform();
    EXPECT_FLOAT_EQ(m.Row[0].x, 1.0f);
    EXPECT_FLOAT_EQ(m.Row[2].w, 5.0f);
    EXPECT_FALSE(sound->Is_Culled());
    EXPECT_EQ(sound->As_Playable_Sound(), nullptr);
    sound->Release_Ref();
}

TEST(LogicalNotify, OncePerDelayAcrossTheClocksWrap) {
    LogicalSoundClass sound;
    sound.Set_Notify_Delay(2.0f);
    struct Step {
        uint32_t now;
        bool heard;
    };
    const Step steps[] = {
        {0xFFFFF000u, true},                           // 4096 ms before the wrap
        {0xFFFFF000u + 2000u, false},                  // within the delay
        {0xFFFFF000u + 2001u, true},  {0x1000u, true}, // 6 s on, after the wrap
        {0x1000u + 1500u, false},     {0x1000u + 2001u, true},
    };
    for (const Step& s : steps) {
        // Elapsed time is an unsigned difference, so the step from 0xFFFFF7D1 to 0x1000 counts as
        // 6191 ms, over the delay.
        EXPECT_EQ(sound.Allow_Notify(s.now), s.heard) << std::hex << s.now;
    }
    sound.Set_Single_Shot(true);
    // A single-shot sound is allowed 1 ms after the last notification, so the delay no longer
    // applies to it.
    EXPECT_TRUE(sound.Allow_Notify(0x1000u + 2002u));
}

} // namespace
