/*
 * Tests the static animation sound table. It parses "frame,sound[,mode]" values, loads sections
 * from "ovmanimsound.ini" or an INIClass into lists keyed by animation name, and finds lists and
 * bone names by an animation's name regardless of case. It also plays, through a player, the
 * sounds whose frames were crossed since the previous update. The table and the player are
 * process-wide, so TearDown releases the table and clears the player after every test. A load is
 * ignored while a table is already loaded.
 */
#include "engine/animation/anim_sound_table.h"
#include "engine/animation/hanim.h"
#include "foundation/ini/ini.h"
#include "math/matrix/mat34.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// An animation that only reports a chosen name, enough for the table's lookups by name.
class NamedAnim : public HAnimClass {
public:
    explicit NamedAnim(const char* name) : Name(name) {}
    const char* Get_Name() const override { return Name.c_str(); }

private:
    std::string Name;
};

// Records every call in order as "3D:" or "2D:" plus the sound name, so a test can compare the
// exact sequence; the transform is ignored.
class RecordingPlayer : public AnimSoundPlayerClass {
public:
    void Play_3D_Sound(const char* sound_name, const Mat34Class&) override {
        Played.push_back(std::string("3D:") + sound_name);
    }
    void Play_2D_Sound(const char* sound_name) override {
        Played.push_back(std::string("2D:") + sound_name);
    }
    std::vector<std::string> Played;
};

// Writes a file into the working folder (each test program has its own) and removes it after.
class WorkingFile {
public:
    // If the file cannot be opened nothing is written, and the code under test sees a missing
    // file.
    WorkingFile(const char* name, const std::string& text) : Name(name) {
        FILE* file = std::fopen(name, "wb");
        if (file != nullptr) {
            std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
        }
    }
    ~WorkingFile() { std::remove(Name.c_str()); }

private:
    std::string Name;
};

class AnimSoundTableTest : public ::testing::Test {
protected:
    void TearDown() override {
        AnimSoundTableClass::Release();
        AnimSoundTableClass::Set_Player(nullptr);
    }
};

// "Tree.Walk" and "TREE.WALK" are separate sections in the file but name the same animation.
// "bonename" is not the bone key, since the key is matched case-sensitively. "Bad" and "Bad2" do
// not parse, and "OnlyBone" has a bone but no sound.
const char* const FIXTURE = "[Tree.Walk]\n"
                            "BoneName=Bip01 Head\n"
                            "Step1=10,step_a\n"
                            "Step2=12, door_open ,2\n"
                            "Step3=12,,creak\n"
                            "bonename=15,wood\n"
                            "Bad=only_a_name\n"
                            "Bad2=1,2,3,4\n"
                            "Step4=20,thud,1\n"
                            "Step5=21,late\n"
                            "[OnlyBone]\n"
                            "BoneName=Spine\n"
                            "[TREE.WALK]\n"
                            "Hop=3,hop\n"
                            "[Plain.Anim]\n"
                            "S=5,click\n";

struct ParseCase {
    const char* value;
    bool defines;
    int frame;
    const char* sound;
    bool is_2d;
};

TEST(AnimSoundEntryParse, ValueForms) {
    // The rows show the accepted forms. Spaces around the sound are trimmed, and a mode of 2 marks
    // a 2D sound while 1 or none gives 3D. An empty frame reads as 0 and negative frames are kept.
    // A value with no sound, or with four filled fields, defines nothing.
    const ParseCase cases[] = {
        {"12,door_open", true, 12, "door_open", false},
        {"12, door_open ,2", true, 12, "door_open", true},
        {"12,,door_open", true, 12, "door_open", false},
        {"12,door_open,1", true, 12, "door_open", false},
        {"12,door_open,,2", true, 12, "door_open", true},
        {",door_open", true, 0, "door_open", false},
        {"-4,back", true, -4, "back", false},
        {"door_open", false, 0, "", false},
        {"12,", false, 0, "", false},
        {"", false, 0, "", false},
        {"1,2,3,4", false, 0, "", false},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.value);
        AnimSoundEntryClass entry;
        // ASSERT stops at the first row whose result is wrong, so the field checks never read an
        // entry that was not filled.
        ASSERT_EQ(AnimSoundTableClass::Parse_Entry(c.value, entry), c.defines);
        if (c.defines) {
            EXPECT_EQ(entry.Frame, c.frame);
            EXPECT_STREQ(entry.Sound_Name, c.sound);
            EXPECT_EQ(entry.Is_2D, c.is_2d);
        }
    }
}

TEST_F(AnimSoundTableTest, LoadsSectionsKeysAndBones) {
    WorkingFile file("ovmanimsound.ini", FIXTURE);
    // A null path reads "ovmanimsound.ini" from the working folder.
    AnimSoundTableClass::Load(nullptr);
    // OnlyBone defines no sound and is discarded.
    EXPECT_EQ(AnimSoundTableClass::Get_List_Count(), 3);

    NamedAnim walk("tree.walk");
    // Both spellings are entered; the later section is the one found.
    const AnimSoundListClass* list = AnimSoundTableClass::Get_List(&walk);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Get_Count(), 1);
    EXPECT_STREQ(list->Get_Entry(0)->Sound_Name, "hop");
    // The section found, TREE.WALK, has no BoneName, so the bone name falls back to "root".
    EXPECT_STREQ(AnimSoundTableClass::Get_Bone_Name(&walk), "root");

    NamedAnim only_bone("OnlyBone");
    // A name with no list, and a null animation, both give null rather than the "root" default.
    EXPECT_EQ(AnimSoundTableClass::Get_Bone_Name(&only_bone), nullptr);
    EXPECT_EQ(AnimSoundTableClass::Get_Bone_Name(nullptr), nullptr);
    NamedAnim plain("PLAIN.anim");
    EXPECT_STREQ(AnimSoundTableClass::Get_Bone_Name(&plain), "root");
}

TEST_F(AnimSoundTableTest, BoneKeyIsCaseSensitiveAndEntriesKeepFileOrder) {
    INIClass ini;
    ini.Put_String("Tree.Walk", "BoneName", "Bip01 Head");
    ini.Put_String("Tree.Walk", "A", "10,step_a");
    // Written in the lower-case spelling, this is an ordinary sound at frame 15 and not a second
    // bone key.
    ini.Put_String("Tree.Walk", "bonename", "15,wood");
    ini.Put_String("Tree.Walk", "B", "12, door_open ,2");
    AnimSoundTableClass::Load_From_INI(ini);
    const AnimSoundListClass* list = AnimSoundTableClass::Find_List("TREE.WALK");
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->Bone_Name, "Bip01 Head");
    ASSERT_EQ(list->Get_Count(), 3);
    EXPECT_STREQ(list->Get_Entry(0)->Sound_Name, "step_a");
    EXPECT_STREQ(list->Get_Entry(1)->Sound_Name, "wood");
    EXPECT_EQ(list->Get_Entry(1)->Frame, 15);
    EXPECT_TRUE(list->Get_Entry(2)->Is_2D);
}

// Sounds fire on the half-open frame range after the previous frame up to the current one. From 10
// to 20 that means 12 and 20 play, 10 is excluded as already played, and 21 is past the range.
TEST_F(AnimSoundTableTest, TriggersFramesInHalfOpenRange) {
    INIClass ini;
    ini.Put_String("Anim.A", "S1", "10,at_ten");
    ini.Put_String("Anim.A", "S2", "12,door,2");
    ini.Put_String("Anim.A", "S3", "20,at_twenty");
    ini.Put_String("Anim.A", "S4", "21,past");
    AnimSoundTableClass::Load_From_INI(ini);
    NamedAnim anim("anim.a");
    RecordingPlayer player;
    const Mat34Class& transform = Mat34Class::IDENTITY;

    // Without a player nothing plays and the previous frame comes back.
    EXPECT_EQ(AnimSoundTableClass::Trigger_Sounds(&anim, 10.0f, 20.0f, transform), 10.0f);

    AnimSoundTableClass::Set_Player(&player);
    // A null animation plays nothing and hands back the previous frame.
    EXPECT_EQ(AnimSoundTableClass::Trigger_Sounds(nullptr, 10.0f, 20.0f, transform), 10.0f);
    EXPECT_EQ(AnimSoundTableClass::Trigger_Sounds(&anim, 10.0f, 20.0f, transform), 20.0f);
    EXPECT_EQ(player.Played, (std::vector<std::string>{"2D:door", "3D:at_twenty"}));

    // The same frame again plays nothing.
    player.Played.clear();
    EXPECT_EQ(AnimSoundTableClass::Trigger_Sounds(&anim, 20.0f, 20.0f, transform), 20.0f);
    EXPECT_TRUE(player.Played.empty());

    NamedAnim other("Anim.B");
    // An animation with no list hands back its previous frame, 0, not the 30 asked for.
    EXPECT_EQ(AnimSoundTableClass::Trigger_Sounds(&other, 0.0f, 30.0f, transform), 0.0f);
    EXPECT_TRUE(player.Played.empty());
}

TEST_F(AnimSoundTableTest, EntriesOutOfFrameOrderPlayOnce) {
    INIClass ini;
    ini.Put_String("Anim.A", "Late", "15,late");
    ini.Put_String("Anim.A", "Early", "12,early");
    AnimSoundTableClass::Load_From_INI(ini);
    NamedAnim anim("Anim.A");
    RecordingPlayer player;
    AnimSoundTableClass::Set_Player(&player);

    const float stored =
        AnimSoundTableClass::Trigger_Sounds(&anim, 10.0f, 16.0f, Mat34Class::IDENTITY);
    // From 10 to 16 both sounds play, in file order. The frame returned is 15, the latest sound
    // frame played, not the 16 asked for.
    EXPECT_EQ(stored, 15.0f);
    // A second update within the same frame (render, then a bone query) plays nothing again.
    AnimSoundTableClass::Trigger_Sounds(&anim, stored, 16.0f, Mat34Class::IDENTITY);
    // From 15 to 16 neither 12 nor 15 lies in the range, so the second call adds nothing.
    EXPECT_EQ(player.Played, (std::vector<std::string>{"3D:late", "3D:early"}));
}

TEST_F(AnimSoundTableTest, LoadOnceUntilReleased) {
    {
        WorkingFile file("ovmanimsound.ini", "[A.B]\nS=1,one\n");
        AnimSoundTableClass::Load(nullptr);
    }
    EXPECT_EQ(AnimSoundTableClass::Get_List_Count(), 1);
    {
        WorkingFile file("ovmanimsound.ini", "[C.D]\nS=1,one\n[E.F]\nS=2,two\n");
        AnimSoundTableClass::Load(nullptr);
        // The second file is ignored because a table is already loaded.
        EXPECT_EQ(AnimSoundTableClass::Get_List_Count(), 1);
        AnimSoundTableClass::Release();
        EXPECT_EQ(AnimSoundTableClass::Get_List_Count(), 0);
        EXPECT_EQ(AnimSoundTableClass::Find_List("A.B"), nullptr);
        AnimSoundTableClass::Load(nullptr);
    }
    // After Release the next Load reads the file again, now giving two lists.
    EXPECT_EQ(AnimSoundTableClass::Get_List_Count(), 2);
    EXPECT_NE(AnimSoundTableClass::Find_List("e.f"), nullptr);
}

TEST_F(AnimSoundTableTest, MissingOrMalformedFileLeavesTableEmpty) {
    AnimSoundTableClass::Load("no_such_animsound.ini");
    EXPECT_EQ(AnimSoundTableClass::Get_List_Count(), 0);

    // The explicit length keeps the leading NUL byte in the string. What follows adds a
    // 5000-character line and a key made only of commas under "[S]".
    std::string garbage("\x00\xff[\n=\n[]]]\n;;\n=1,2\n[x\n", 20);
    garbage += std::string(5000, 'A') + "\n[S]\nK=" + std::string(3000, ',') + "\n";
    WorkingFile file("garbage.ini", garbage);
    AnimSoundTableClass::Load("garbage.ini");
    // The comma-only value defines no sound, so no list named "S" is made.
    EXPECT_EQ(AnimSoundTableClass::Find_List("S"), nullptr);
}

} // namespace
