// Sound definitions: the sound they make (file name, class by hint, settings, random variation),
// their logical sound, the creator, and creation through the audio manager.
#include "audio/definitions/sound_definition.h"
#include "audio/logical/logical_sound.h"
#include "audio/sounds/positional_sound.h"
#include "foundation/definitions/definition_creator.h"
#include "foundation/definitions/definition_mgr.h"
#include "foundation/files/file_provider.h"
#include "scene_test_support.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Each case pairs a stored name with what Sound_File_Name returns: the text after the last
// backslash, unless the name starts with a drive. "\\b" keeps its leading backslash because the
// name is only two characters long, and "dir\\" shows that a trailing backslash leaves an empty
// name.
TEST(SoundDefinitionName, FolderPartIsCutUnlessTheNameHasADrive) {
    struct Case {
        const char* name;
        const char* used;
    };
    const Case cases[] = {
        {"Sounds\\Ui\\click.wav", "click.wav"},
        {"C:\\Sounds\\click.wav", "C:\\Sounds\\click.wav"},
        {"a\\b", "b"},
        {"\\b", "\\b"}, // two characters: whole
        {"click.wav", "click.wav"},
        {"", ""},
        {"dir\\", ""},
    };
    for (const Case& c : cases) {
        // The stored name goes into the failure message, so a failing row can be identified inside
        // the loop.
        EXPECT_STREQ(SoundDefinitionClass::Sound_File_Name(c.name), c.used) << c.name;
    }
}

// The creator is looked up by class id 0x5000, the same id that the definition it creates reports,
// and the test pins every default of a fresh definition.
TEST(SoundDefinitionCreator, SoundCreatorMakesDefaultDefinitions) {
    DefinitionCreatorClass* creator = DefinitionCreatorListClass::Find_By_Class_Id(0x5000);
    ASSERT_NE(creator, nullptr);
    EXPECT_STREQ(creator->Get_Name(), "Sound");
    EXPECT_TRUE(creator->Is_Displayed());
    std::unique_ptr<DefinitionClass> made(creator->Create());
    auto* definition = dynamic_cast<SoundDefinitionClass*>(made.get());
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->Get_Class_Id(), 0x5000u);
    // 0x30000 is also the outermost chunk id of a saved definition in sound_save_test's
    // DefinitionLayout.
    EXPECT_EQ(definition->Get_Factory()->Get_Chunk_Id(), 0x30000u);
    EXPECT_FLOAT_EQ(definition->Get_Priority(), 0.5f);
    EXPECT_FLOAT_EQ(definition->Get_Volume(), 1.0f);
    EXPECT_FLOAT_EQ(definition->Get_Unnamed_Value(), 0.5f);
    EXPECT_EQ(definition->Get_Loop_Count(), 1);
    EXPECT_FLOAT_EQ(definition->Get_Max_Distance(), 40.0f);
    EXPECT_FLOAT_EQ(definition->Get_Min_Distance(), 20.0f);
    EXPECT_TRUE(definition->Is_3D());
    EXPECT_EQ(definition->Get_Type(), 1);
    EXPECT_FLOAT_EQ(definition->Get_Logical_Notify_Delay(), 2.0f);
    // A radius of -1 is the value that makes the logical sound take the definition's max distance;
    // see the first case of the logical-sound test below.
    EXPECT_FLOAT_EQ(definition->Get_Logical_Drop_Off_Radius(), -1.0f);
    EXPECT_FALSE(definition->Makes_Logical_Sound());
    float floats[3];
    definition->Get_Three_Floats(floats);
    EXPECT_FLOAT_EQ(floats[0], 0.0f);
    EXPECT_FLOAT_EQ(floats[1], 0.75f);
    EXPECT_FLOAT_EQ(floats[2], 0.75f);
}

// Until Set_Logical enables it, Create_Logical_Sound gives null. In the cases, loop count 1 or 3
// makes a single-shot sound and 0 makes a continuous one. A radius of -1 falls back to the max
// distance (55), while 12 and 0 are kept as given.
TEST(SoundDefinitionLogical, LogicalSoundOnlyWhenAskedFor) {
    SoundDefinitionClass definition;
    EXPECT_EQ(definition.Create_Logical_Sound(), nullptr);
    struct Case {
        int loops;
        float radius;
        bool single_shot;
        float expected_radius;
    };
    definition.Set_Max_Distance(55.0f);
    for (Case c :
         {Case{1, -1.0f, true, 55.0f}, Case{0, 12.0f, false, 12.0f}, Case{3, 0.0f, true, 0.0f}}) {
        definition.Set_Loop_Count(c.loops);
        // Type 6 and a delay of 2.5 s; the delay is checked in milliseconds below (2.5 × 1000 =
        // 2500).
        definition.Set_Logical(true, 6, 2.5f, c.radius);
        LogicalSoundClass* sound = definition.Create_Logical_Sound();
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->Get_Type(), 6);
        EXPECT_EQ(sound->Get_Notify_Delay_Ms(), 2500u);
        EXPECT_EQ(sound->Is_Single_Shot(), c.single_shot);
        EXPECT_FLOAT_EQ(sound->Get_Max_Distance(), c.expected_radius);
        // The logical sound is reference-counted, and Create_Logical_Sound hands its reference to
        // the caller.
        sound->Release_Ref();
    }
}

// click.wav is written without a folder, but the definition names it under "Sounds\\Ui\\".
// Creation therefore finds the file only through the cut name that Sound_File_Name gives.
class DefinitionSounds : public scene_test::ManagerFixture {
protected:
    void SetUp() override {
        ManagerFixture::SetUp();
        dir_.Write("click.wav", scene_test::Make_Tone_Wav(1, 22050, 200));
        // The search path needs the trailing "/" because file names are appended to it directly.
        provider_.Set_Search_Path((dir_.Path() + "/").c_str());
        audio_->Set_File_Provider(&provider_);
        definition_.Set_File_Name("Sounds\\Ui\\click.wav");
    }
    void TearDown() override {
        // The provider is detached here, before the base TearDown resets the manager, so the
        // manager holds no pointer to this fixture member.
        audio_->Set_File_Provider(nullptr);
        ManagerFixture::TearDown();
    }
    vn::test::TempDir dir_;
    SearchPathFileProviderClass provider_;
    SoundDefinitionClass definition_;
};

// The hint picks the class only for 3D definitions. Hint 1 gives a plain playable, 2 and 0 a
// positional sound, and 4 an emulated one. A 2D definition gives a plain playable even with hint
// 2.
TEST_F(DefinitionSounds, HintChoosesTheClass) {
    struct Case {
        bool is_3d;
        int hint;
        int class_id;
    };
    for (Case c : {Case{true, 1, PlayableSoundClass::CLASS_PLAYABLE},
                   Case{true, 2, PlayableSoundClass::CLASS_POSITIONAL},
                   Case{true, 0, PlayableSoundClass::CLASS_POSITIONAL},
                   Case{true, 4, PlayableSoundClass::CLASS_EMULATED},
                   Case{false, 2, PlayableSoundClass::CLASS_PLAYABLE}}) {
        definition_.Set_Is_3D(c.is_3d);
        PlayableSoundClass* sound = definition_.Create_Sound(c.hint);
        ASSERT_NE(sound, nullptr) << c.hint;
        EXPECT_EQ(sound->Get_Class_Id(), c.class_id) << c.is_3d << " " << c.hint;
        EXPECT_NE(sound->Peek_Buffer(), nullptr); // click.wav found without its folder
        sound->Release_Ref();
    }
}

TEST_F(DefinitionSounds, SettingsReachTheSound) {
    definition_.Set_Type(3);
    definition_.Set_Priority(0.9f);
    definition_.Set_Loop_Count(4);
    definition_.Set_Max_Distance(70.0f);
    definition_.Set_Min_Distance(7.0f);
    definition_.Set_Start_Offset(0.5f);
    definition_.Set_Exclusive_Slot(12);
    definition_.Set_Volume(0.6f);
    definition_.Set_Pitch_Factor(0.75f);
    // Hint 2 on a 3D definition gives a positional sound, so As_Positional_Sound below is not
    // null.
    PlayableSoundClass* sound = definition_.Create_Sound(2);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->Get_Type(), 3);
    EXPECT_FLOAT_EQ(sound->Get_Priority(), 0.9f);
    EXPECT_EQ(sound->Get_Loop_Count(), 4);
    EXPECT_FLOAT_EQ(sound->Get_Max_Distance(), 70.0f);
    EXPECT_FLOAT_EQ(sound->As_Positional_Sound()->Get_Min_Distance(), 7.0f);
    EXPECT_FLOAT_EQ(sound->Get_Start_Offset(), 0.5f);
    EXPECT_EQ(sound->Get_Exclusive_Slot(), 12);
    EXPECT_EQ(sound->Peek_Definition(), &definition_);
    EXPECT_FLOAT_EQ(sound->Get_Volume(), 0.6f); // no variation: exact
    EXPECT_FLOAT_EQ(sound->Get_Pitch_Factor(), 0.75f);

    // Back into a definition.
    SoundDefinitionClass copy;
    // The copy is preset with a logical sound and a display text. The asserts then show that
    // Initialize_From_Sound turns both off: logical off, radius -1, empty text. The file name it
    // takes is the sound's cut "click.wav", not the definition's folder path.
    copy.Set_Logical(true, 3, 9.0f, 4.0f);
    copy.Set_Display_Text("old");
    copy.Initialize_From_Sound(sound);
    EXPECT_STREQ(copy.Get_File_Name(), "click.wav");
    EXPECT_FLOAT_EQ(copy.Get_Max_Distance(), 70.0f);
    EXPECT_FLOAT_EQ(copy.Get_Min_Distance(), 7.0f);
    EXPECT_EQ(copy.Get_Loop_Count(), 4);
    EXPECT_EQ(copy.Get_Exclusive_Slot(), 12);
    EXPECT_TRUE(copy.Is_3D());
    EXPECT_FALSE(copy.Makes_Logical_Sound());
    EXPECT_FLOAT_EQ(copy.Get_Logical_Drop_Off_Radius(), -1.0f);
    EXPECT_STREQ(copy.Get_Display_Text(), "");
    sound->Release_Ref();
}

// Volume 0.8 with variation 0.1 must land in 0.7..0.9, and pitch 1.0 with variation 0.2 must land
// in 0.8..1.2.
TEST_F(DefinitionSounds, RandomVariationStaysInItsBand) {
    definition_.Set_Volume(0.8f);
    definition_.Set_Volume_Variation(0.1f);
    definition_.Set_Pitch_Factor(1.0f);
    definition_.Set_Pitch_Variation(0.2f);
    // Seeding the C library generator fixes the sequence of the 200 draws for this test.
    std::srand(7);
    // low starts above and high below the band, so the first sound's volume replaces both.
    float low = 1.0f;
    float high = 0.0f;
    for (int i = 0; i < 200; ++i) {
        PlayableSoundClass* sound = definition_.Create_Sound(1);
        ASSERT_NE(sound, nullptr);
        low = std::min(low, sound->Get_Volume());
        high = std::max(high, sound->Get_Volume());
        // The 1e-6 margin allows for float rounding exactly at the band edges.
        EXPECT_GE(sound->Get_Pitch_Factor(), 0.8f - 1e-6f);
        EXPECT_LE(sound->Get_Pitch_Factor(), 1.2f + 1e-6f);
        sound->Release_Ref();
    }
    EXPECT_GE(low, 0.7f - 1e-6f);
    EXPECT_LE(high, 0.9f + 1e-6f);
    // Over 200 draws, volumes below 0.75 and above 0.85 must both appear. This rules out a
    // variation that always returns the same value.
    EXPECT_LT(low, 0.75f); // the band is used, not a single value
    EXPECT_GT(high, 0.85f);

    // Pitch factor 0 gets no variation.
    definition_.Set_Pitch_Factor(0.0f);
    PlayableSoundClass* sound = definition_.Create_Sound(1);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->Get_Pitch_Factor(), 0.0f);
    sound->Release_Ref();
}

// With a 2D definition whose file cannot be found, Create_Sound gives null instead of a sound
// without a buffer.
TEST_F(DefinitionSounds, MissingFileGivesNoSoundForA2DDefinition) {
    definition_.Set_File_Name("Sounds\\missing.wav");
    definition_.Set_Is_3D(false);
    EXPECT_EQ(definition_.Create_Sound(2), nullptr);
}

// The test owns the registered definition. Sounds created from it point at it through
// Peek_Definition, so it is unregistered and deleted only at the end.
TEST_F(DefinitionSounds, ManagerCreatesByIdAndNameAndStartsInstantSounds) {
    auto* definition = new SoundDefinitionClass();
    definition->Set_Name("UI Click");
    // Get_Free_Id(0x5000) gives an id not yet used for this class id, so lookups by id find only
    // this definition.
    definition->Set_Id(DefinitionMgrClass::Get_Free_Id(0x5000));
    definition->Set_File_Name("click.wav");
    definition->Set_Display_Text("Click!");
    definition->Set_Logical(true, 1, 2.0f, 30.0f);
    // Loop count 0 loops for ever, which makes the logical sound continuous rather than
    // single-shot.
    definition->Set_Loop_Count(0);
    DefinitionMgrClass::Register(definition);

    auto* user = new LogicalSoundClass();
    // The arguments are the definition id, the user object, the user value 42 and the class hint
    // 2.
    PlayableSoundClass* by_id = audio_->Create_Sound(definition->Get_Id(), user, 42, 2);
    ASSERT_NE(by_id, nullptr);
    EXPECT_EQ(by_id->Peek_User_Object(), user);
    EXPECT_EQ(by_id->Get_User_Value(), 42u);
    PlayableSoundClass* by_name = audio_->Create_Sound("UI Click", nullptr, 0, 2);
    ASSERT_NE(by_name, nullptr);
    EXPECT_EQ(by_name->Peek_Definition(), definition);

    // announced is static so that the lambda, which captures nothing, can still write to it.
    static std::string announced;
    announced.clear();
    const OVAudioClass::TextCallback remember =
        [](PlayableSoundClass*, const PooledStringClass& text, uintptr_t) { announced = text; };
    audio_->Register_Text_Callback(remember, 0);
    // Create_Instant_Sound places the sound at (1, 0, 0), starts it and puts it in the scene. It
    // returns the sound's id, which is 0 when no sound was made, and the display text reaches the
    // registered callback.
    const uint32_t id =
        audio_->Create_Instant_Sound(definition->Get_Id(), scene_test::At(1, 0, 0), nullptr, 0, 2);
    EXPECT_NE(id, 0u);
    PlayableSoundClass* instant = audio_->Find_Sound_Object(id);
    ASSERT_NE(instant, nullptr);
    EXPECT_TRUE(instant->Is_Playing());
    EXPECT_TRUE(instant->Is_In_Scene());
    EXPECT_EQ(announced, "Click!");
    // Its logical sound (continuous: the definition loops for ever) is in the scene too.
    auto* logical = dynamic_cast<LogicalSoundClass*>(instant->Peek_Logical_Sound());
    ASSERT_NE(logical, nullptr);
    EXPECT_TRUE(logical->Is_In_Scene());
    EXPECT_FALSE(logical->Is_Single_Shot());
    EXPECT_FLOAT_EQ(logical->Get_Max_Distance(), 30.0f);
    EXPECT_TRUE(Scene()->Is_Logical_Sound_In_Scene(logical, false));

    // Stopping the sound takes its continuous logical sound out of the scene; the instant sound
    // itself still has to leave.
    instant->Stop(true);
    EXPECT_FALSE(logical->Is_In_Scene()); // a continuous logical sound leaves with its sound
    instant->Leave_Scene();
    audio_->Remove_Text_Callback(remember);
    by_id->Release_Ref();
    by_name->Release_Ref();
    user->Release_Ref();
    // One frame runs after the releases, before the definition is unregistered and deleted.
    audio_->Frame_Update(10);
    DefinitionMgrClass::Unregister(definition);
    delete definition;
}

} // namespace
