// Stored audio settings: the 13 registry values, the default volumes of "OVAudio.ini", the
// disable switch, and a stored rate of 0.
#include "audio/ov_audio.h"
#include "audio_test_support.h"
#include "foundation/registry/registry_key.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Tests how the audio manager stores and reads its settings: thirteen registry values under a
// sound key, volumes kept as whole percentages and clamped on read, and on/off flags that are true
// only for a stored 1. It also covers default volumes taken from an "OVAudio.ini" in the working
// folder or under "Data", a separate "Disabled" value whose answer is cached until reset, and
// applying stored settings to open the output. Every test starts with the ini files removed and
// all values cleared from both keys. Load fills a Settings whose fields start at sentinel values,
// so any field the loader leaves unset shows up.
constexpr const char* SOUND_KEY = "Software\\Orvane Studios\\Valdrenn\\Sound";
// A second key, so that saving and applying can be checked on a key other than the default one.
constexpr const char* TEST_KEY = "Software\\Orvane Studios\\Valdrenn\\SoundTest";

// Volumes and speaker type start at -1, so any value the loader fails to write differs from every
// real default.
struct Settings {
    PooledStringClass device;
    bool stereo = false;
    int bits = 0;
    int hertz = 0;
    bool sound = false, music = false, dialog = false, cinematic = false;
    float sound_volume = -1, music_volume = -1, dialog_volume = -1, cinematic_volume = -1;
    int speaker = -1;
};

// Passes the fields in the loader's parameter order: device, stereo, bits, rate, then the sound,
// music, dialog and cinematic flags and volumes, then speaker type.
bool Load(OVAudioClass& audio, const char* key, Settings& s) {
    return audio.Load_Registry_Settings(key, s.device, s.stereo, s.bits, s.hertz, s.sound, s.music,
                                        s.dialog, s.cinematic, s.sound_volume, s.music_volume,
                                        s.dialog_volume, s.cinematic_volume, s.speaker);
}

void Remove_Key_Values(const char* path) {
    RegistryKeyClass key(path, true);
    // Clears every value, so the next load falls back to defaults.
    key.Remove_All_Values();
}

class AudioSettings : public ::testing::Test {
protected:
    void SetUp() override {
        // Both places the default volumes can come from are removed, so one test's ini cannot leak
        // into the next.
        std::filesystem::remove("OVAudio.ini");
        std::filesystem::remove_all("Data");
        Remove_Key_Values(SOUND_KEY);
        Remove_Key_Values(TEST_KEY);
    }
    void TearDown() override {
        std::filesystem::remove("OVAudio.ini");
        std::filesystem::remove_all("Data");
    }
};

TEST_F(AudioSettings, FreshKeyReadsDocumentedDefaults) {
    OVAudioClass audio(true);
    Settings s;
    ASSERT_TRUE(Load(audio, SOUND_KEY, s));
    EXPECT_STREQ(s.device, "");
    EXPECT_TRUE(s.stereo);
    EXPECT_EQ(s.bits, 16);
    EXPECT_EQ(s.hertz, 44100);
    EXPECT_TRUE(s.sound && s.music && s.dialog && s.cinematic);
    // These match the no-file row of the ini test: 31, 43, 50 and 100 percent.
    EXPECT_FLOAT_EQ(s.music_volume, 0.31f);
    EXPECT_FLOAT_EQ(s.sound_volume, 0.43f);
    EXPECT_FLOAT_EQ(s.dialog_volume, 0.50f);
    EXPECT_FLOAT_EQ(s.cinematic_volume, 1.00f);
    EXPECT_EQ(s.speaker, 0);
    // Loading from a missing key creates it.
    EXPECT_TRUE(RegistryKeyClass::Key_Exists(SOUND_KEY));
}

TEST_F(AudioSettings, SaveWritesThirteenValuesInOrder) {
    OVAudioClass audio(true);
    for (const char* key_path : {SOUND_KEY, TEST_KEY}) {
        // Flags and volumes run sound, music, dialog, cinematic, so this saves sound off, music
        // on, dialog off and cinematic on, with volumes of 0.29, 0.5, 1.0 and 0.0.
        ASSERT_TRUE(audio.Save_Registry_Settings(key_path, "Creative Labs EAX (TM)", false, 8,
                                                 22050, false, true, false, true, 0.29f, 0.5f, 1.0f,
                                                 0.0f, 3));
        RegistryKeyClass key(key_path);
        struct Names {
            std::vector<std::string> list;
            void Add(const PooledStringClass& name) { list.emplace_back(name.Peek_Buffer()); }
        } names;
        key.List_Value_Names(names);
        const std::vector<std::string> expected = {
            "device name",   "stereo",        "bits",           "hertz",
            "music enabled", "sound enabled", "dialog enabled", "cinematic enabled",
            "music volume",  "sound volume",  "dialog volume",  "cinematic volume",
            "speaker type"};
        // Values are written in a fixed order, with music ahead of sound.
        EXPECT_EQ(names.list, expected);
        char device[256];
        EXPECT_STREQ(key.Read_String("device name", device, sizeof(device), "?"),
                     "Creative Labs EAX (TM)");
        struct Dword {
            const char* name;
            DWORD value;
        };
        // Volumes are stored as truncated percentages: 0.29f times 100 falls just below 29 and
        // stores 28.
        const Dword values[] = {{"stereo", 0},
                                {"bits", 8},
                                {"hertz", 22050},
                                {"music enabled", 1},
                                {"sound enabled", 0},
                                {"dialog enabled", 0},
                                {"cinematic enabled", 1},
                                {"music volume", 50},
                                {"sound volume", 28},
                                {"dialog volume", 100},
                                {"cinematic volume", 0},
                                {"speaker type", 3}};
        for (const Dword& v : values) {
            // 12345 comes back only for a missing value, so it marks a value that was never
            // written.
            EXPECT_EQ(key.Read_Dword(v.name, 12345), v.value) << key_path << " " << v.name;
        }
    }
}

TEST_F(AudioSettings, StoredValuesAreClampedAndFlagsNeedExactlyOne) {
    struct Case {
        DWORD stored;
        float volume;
        bool flag;
    };
    // Volumes are clamped to 0..100 percent: 250 gives 1.0, and -5 gives 0.0, so the stored word
    // is read as signed. Flags are true only for exactly 1, so 2 and 100 read false.
    const Case cases[] = {
        {250, 1.0f, false}, {static_cast<DWORD>(-5), 0.0f, false},
        {1, 0.01f, true},   {2, 0.02f, false},
        {0, 0.0f, false},   {100, 1.0f, false},
    };
    for (const Case& c : cases) {
        {
            // Scoped so the writing key object is gone before the load.
            RegistryKeyClass key(TEST_KEY, true);
            key.Write_Dword("music volume", c.stored);
            key.Write_Dword("cinematic volume", c.stored);
            key.Write_Dword("sound enabled", c.stored);
            key.Write_Dword("stereo", c.stored);
        }
        OVAudioClass audio(true);
        Settings s;
        ASSERT_TRUE(Load(audio, TEST_KEY, s));
        EXPECT_FLOAT_EQ(s.music_volume, c.volume) << c.stored;
        EXPECT_FLOAT_EQ(s.cinematic_volume, c.volume) << c.stored;
        EXPECT_EQ(s.sound, c.flag) << c.stored;
        EXPECT_EQ(s.stereo, c.flag) << c.stored;
    }
}

TEST_F(AudioSettings, RoundTripTruncatesVolumes) {
    OVAudioClass audio(true);
    // Saves sound on, music off, dialog on and cinematic off, with volumes of 0.29, 0.999, 0.5 and
    // 40.
    ASSERT_TRUE(audio.Save_Registry_Settings(SOUND_KEY, "DirectSound3D Hardware Support", true, 16,
                                             44100, true, false, true, false, 0.29f, 0.999f, 0.5f,
                                             40.0f, 1));
    Settings s;
    ASSERT_TRUE(Load(audio, SOUND_KEY, s));
    EXPECT_STREQ(s.device, "DirectSound3D Hardware Support");
    // 0.29 stores 28 and reads 0.28, and 0.999 stores 99, so a round trip can lose up to a
    // hundredth.
    EXPECT_FLOAT_EQ(s.sound_volume, 0.28f);
    EXPECT_FLOAT_EQ(s.music_volume, 0.99f);
    EXPECT_FLOAT_EQ(s.dialog_volume, 0.5f);
    EXPECT_FLOAT_EQ(s.cinematic_volume, 1.0f); // stored 4000
    EXPECT_FALSE(s.music);
    EXPECT_FALSE(s.cinematic);
    EXPECT_EQ(s.speaker, 1);
}

void Write_Text(const std::string& path, const std::string& text) {
    // A bare file name has an empty parent path, so the current folder is used in its place.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path().empty()
                                            ? "."
                                            : std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

TEST_F(AudioSettings, DefaultVolumesComeFromTheIniFile) {
    struct Case {
        const char* file;
        const char* text;
        int music, sound, dialog, cinematic;
    };
    // The root ini sets music to 10, clamps sound 150 to 100 and dialog -3 to 0, and leaves
    // cinematic at 100. The one under Data sets music 77 and cinematic 5, with the rest at their
    // defaults.
    const Case cases[] = {
        {nullptr, "", 31, 43, 50, 100},
        {"OVAudio.ini", "[Default Volume]\nMUSIC_VOLUME=10\nSOUND_VOLUME=150\nDIALOG_VOLUME=-3\n",
         10, 100, 0, 100},
        {"Data/OVAudio.ini", "[Default Volume]\nMUSIC_VOLUME=77\nCINEMATIC_VOLUME=5\n", 77, 43, 50,
         5},
    };
    for (const Case& c : cases) {
        // Called again for each case to remove the previous case's file and clear the keys.
        SetUp();
        if (c.file != nullptr) {
            Write_Text(c.file, c.text);
        }
        OVAudioClass audio(true);
        int music = -1, sound = -1, dialog = -1, cinematic = -1;
        audio.Get_Default_Volumes(music, sound, dialog, cinematic);
        EXPECT_EQ(music, c.music) << (c.file ? c.file : "none");
        EXPECT_EQ(sound, c.sound);
        EXPECT_EQ(dialog, c.dialog);
        EXPECT_EQ(cinematic, c.cinematic);
        Settings s;
        ASSERT_TRUE(Load(audio, SOUND_KEY, s));
        // With the key cleared, the loaded music volume is the ini default as a fraction, so 77
        // gives 0.77.
        EXPECT_FLOAT_EQ(s.music_volume, c.music * 0.01f);
    }
}

TEST_F(AudioSettings, DisabledValueSwitchesAudioOff) {
    struct Case {
        DWORD stored;
        bool disabled;
    };
    // Only a stored 1 disables audio; 2 and 0 leave it on.
    for (const Case& c : {Case{1, true}, Case{2, false}, Case{0, false}}) {
        {
            // The switch lives under its own key, apart from the settings keys.
            RegistryKeyClass key("SOFTWARE\\Orvane\\OVAudio", true);
            key.Write_Dword("Disabled", c.stored);
        }
        // The answer is cached, so it is reset before each case's manager is built, and the
        // factory and loopback output are set up again.
        OVAudioClass::Reset_Disable_Test();
        audio_test::Install_Fake_Factory();
        MSS_Use_Loopback_Output(44100);
        {
            OVAudioClass audio(false);
            EXPECT_EQ(audio.Is_Audio_Disabled(), c.disabled);
            audio.Initialize(true, 16, 44100);
            EXPECT_EQ(audio.Get_Driver() == nullptr, c.disabled);
            // With audio on, even a missing file returns a sound object; with audio off, no sound
            // is made.
            PlayableSoundClass* sound = audio.Create_3D_Sound("missing.wav", 2);
            EXPECT_EQ(sound == nullptr, c.disabled);
            if (sound != nullptr) {
                sound->Release_Ref();
            }
            // The answer holds for the process even when the value changes.
            RegistryKeyClass key("SOFTWARE\\Orvane\\OVAudio", true);
            key.Write_Dword("Disabled", c.disabled ? 0 : 1);
            EXPECT_EQ(audio.Is_Audio_Disabled(), c.disabled);
            audio.Shutdown();
        }
        EXPECT_EQ(MSS_Lock_Depth(), 0);
    }
    // Removing the value and resetting the cache keeps later tests from starting disabled.
    RegistryKeyClass("SOFTWARE\\Orvane\\OVAudio", true).Remove_Value("Disabled");
    OVAudioClass::Reset_Disable_Test();
}

TEST_F(AudioSettings, StoredRateOfZeroFailsTheOpenWithoutCrashing) {
    {
        RegistryKeyClass key(TEST_KEY, true);
        // Only the rate is stored; every other setting loads at its default.
        key.Write_Dword("hertz", 0);
    }
    OVAudioClass::Reset_Disable_Test();
    MSS_Use_Loopback_Output(44100);
    OVAudioClass audio(false);
    // Apply still returns true even though the open failed at rate 0.
    EXPECT_TRUE(audio.Apply_Registry_Settings(TEST_KEY));
    EXPECT_EQ(audio.Get_Driver(), nullptr);
    // The failed open reports rate 0 and no handles, and leaves the output unlocked.
    EXPECT_EQ(audio.Get_Playback_Rate(), 0u);
    EXPECT_EQ(audio.Get_2D_Sample_Count(), 0);
    EXPECT_EQ(MSS_Lock_Depth(), 0);
    // The manager can still open afterwards with a nonzero rate.
    EXPECT_EQ(audio.Open_2D_Device(true, 16, 22050), 1);
    EXPECT_EQ(MSS_Lock_Depth(), 0);
}

TEST_F(AudioSettings, ApplyOpensStoredFormatProviderAndSpeakerType) {
    OVAudioClass::Reset_Disable_Test();
    MSS_Use_Loopback_Output(44100);
    OVAudioClass audio(false);
    // Saves a lower-case provider name, mono at 22050, everything on, sound volume 0.5, music 0.25
    // and speaker type 1.
    ASSERT_TRUE(audio.Save_Registry_Settings(TEST_KEY, "miles fast 2d positional audio", false, 16,
                                             22050, true, true, true, true, 0.5f, 0.25f, 1.0f, 1.0f,
                                             1));
    audio.Initialize(TEST_KEY);
    EXPECT_NE(audio.Get_Driver(), nullptr);
    EXPECT_EQ(audio.Get_Playback_Rate(), 22050u);
    EXPECT_FALSE(audio.Get_Playback_Stereo());
    // The provider name is reported as it was stored, in lower case.
    EXPECT_STREQ(audio.Get_3D_Provider_Name(), "miles fast 2d positional audio");
    EXPECT_EQ(audio.Get_Speaker_Type(), 1);
    // The speaker type is also set on the open provider.
    EXPECT_EQ(AIL_3D_speaker_type(audio.Get_3D_Provider()), 1);
    EXPECT_FLOAT_EQ(audio.Get_Music_Volume(), 0.25f);
    EXPECT_FLOAT_EQ(audio.Get_Base_Music_Volume(), 0.25f);
    EXPECT_FLOAT_EQ(audio.Get_Sound_Effects_Volume(), 0.5f);
    EXPECT_NE(audio.Get_Filter(), -1);
    EXPECT_EQ(MSS_Lock_Depth(), 0);

    // Saving the manager's own settings names the open provider as listed.
    ASSERT_TRUE(audio.Save_Registry_Settings(SOUND_KEY));
    Settings s;
    ASSERT_TRUE(Load(audio, SOUND_KEY, s));
    // The device name is written in the listed spelling, not the lower-case one it was opened
    // with.
    EXPECT_STREQ(s.device, "Miles Fast 2D Positional Audio");
    EXPECT_EQ(s.hertz, 22050);
    EXPECT_FALSE(s.stereo);
    EXPECT_EQ(s.speaker, 1);
}

} // namespace
