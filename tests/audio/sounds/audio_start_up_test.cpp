// A program that installs nothing itself: the audio manager alone must give real sounds, and the
// sound classes' save factories and definition creator must be in place.
#include "audio/definitions/sound_definition.h"
#include "audio/definitions/sound_save_records.h"
#include "audio/ov_audio.h"
#include "audio/playable_sound.h"
#include "audio/sounds/positional_sound.h"
#include "foundation/definitions/definition_creator.h"
#include "foundation/saveload/save_load_mgr.h"
#include "math/mathlib/math_lib.h"
#include "mss/mss.h"
#include "tests/audio/loopback_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace SoundSaveChunks;

// The math library is initialized once for the suite. Each test resets the disable flag, the
// open-rate limit and driver emulation, then selects the loopback output at 44100 Hz before any
// manager is made.
class AudioStartUp : public ::testing::Test {
protected:
    static void SetUpTestSuite() { MathLibClass::Init(); }
    void SetUp() override {
        OVAudioClass::Reset_Disable_Test();
        MSS_Set_Max_Open_Rate(0);
        MSS_Set_Next_Driver_Emulated(0);
        MSS_Use_Loopback_Output(44100);
    }
};

// Installs an empty factory first, so the only makers are the ones the manager installs itself.
// The 3D call must then yield a positional sound and the sound-effect call a non-positional one.
// The 3D sound's save factory must also be the one registered with SaveLoadMgrClass under its
// chunk id.
TEST_F(AudioStartUp, FreshManagerMakesReal3DSoundsFromAWav) {
    // Nothing has installed a maker (as at program start).
    OVAudioClass::Set_Sound_Factory(SoundFactoryStruct{});
    audio_test::FakeClock clock;
    auto audio = std::make_unique<OVAudioClass>();
    audio->Initialize(true, 16, 44100);

    const std::string wav = audio_test::Make_Tone_Wav(1, 22050, 500);
    PlayableSoundClass* sound = audio->Create_3D_Sound(
        "start.wav", reinterpret_cast<const uint8_t*>(wav.data()), uint32_t(wav.size()));
    ASSERT_NE(sound, nullptr);
    EXPECT_NE(sound->As_Positional_Sound(), nullptr);
    EXPECT_GT(sound->Get_Duration(), 0u);
    PlayableSoundClass* flat = audio->Create_Sound_Effect(
        "start2d.wav", reinterpret_cast<const uint8_t*>(wav.data()), uint32_t(wav.size()));
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->As_Positional_Sound(), nullptr);

    // The save side is ready as well: the sound names its factory.
    ASSERT_NE(sound->Get_Factory(), nullptr);
    // Looking the factory up by its own chunk id must give back the very same object the sound
    // names.
    EXPECT_EQ(SaveLoadMgrClass::Find_Factory(sound->Get_Factory()->Get_Chunk_Id()),
              sound->Get_Factory());
    flat->Release_Ref();
    sound->Release_Ref();
    audio.reset();
}

// Even the lite manager (constructed with true) registers all seven save factories, each under the
// chunk id it reports. It also registers the definition creator found by class id 0x5000, named
// "Sound", and fills in the logical-sound and from-definition makers.
TEST_F(AudioStartUp, SaveFactoriesAndSoundCreatorAreRegistered) {
    auto audio = std::make_unique<OVAudioClass>(true); // lite: no sound system, no scene
    const uint32_t factories[] = {FACTORY_DEFINITION,      FACTORY_PLAYABLE, FACTORY_REVERB,
                                  FACTORY_POSITIONAL,      FACTORY_EMULATED, FACTORY_LOGICAL_SOUND,
                                  FACTORY_LOGICAL_LISTENER};
    for (uint32_t id : factories) {
        PersistObjectFactoryClass* factory = SaveLoadMgrClass::Find_Factory(id);
        ASSERT_NE(factory, nullptr) << std::hex << id;
        EXPECT_EQ(factory->Get_Chunk_Id(), id);
    }
    DefinitionCreatorClass* creator = DefinitionCreatorListClass::Find_By_Class_Id(0x5000);
    ASSERT_NE(creator, nullptr);
    EXPECT_STREQ(creator->Get_Name(), "Sound");
    EXPECT_NE(OVAudioClass::Get_Sound_Factory().Create_Logical_Sound, nullptr);
    EXPECT_NE(OVAudioClass::Get_Sound_Factory().Create_From_Definition, nullptr);
}

// A maker installed before the manager is kept.
PlayableSoundClass* No_Sound() {
    return nullptr;
}

// A factory installed before the manager exists survives its construction: Create_Positional still
// points to No_Sound, which returns nullptr. The previous factory is restored afterwards, so later
// tests do not inherit it.
TEST_F(AudioStartUp, MakerInstalledBeforeTheManagerIsKept) {
    SoundFactoryStruct own;
    own.Create_Playable = No_Sound;
    own.Create_Positional = No_Sound;
    own.Create_Emulated = No_Sound;
    const SoundFactoryStruct saved = OVAudioClass::Get_Sound_Factory();
    OVAudioClass::Set_Sound_Factory(own);
    {
        OVAudioClass audio(true);
        EXPECT_EQ(OVAudioClass::Get_Sound_Factory().Create_Positional, No_Sound);
    }
    OVAudioClass::Set_Sound_Factory(saved);
}

} // namespace
