/*
 * Checks attachment model definitions: a named base model plus a list of models hung on its bones.
 * They are read from a 0x600 chunk holding header, list and info sub-chunks. The fixture registers
 * a solid loader before loading the "Gun" solid and a "Robot" hierarchical model over "Arm" with
 * no parts of its own. The tests cover building the base with its attachments, taking a definition
 * back from a built object, byte-exact save after load, the name cut on save, and which malformed
 * chunks are refused.
 */
#include "../anim_fixtures.h"
#include "../lod_model_files.h"
#include "engine/lod/lod_hierarchy_obj.h"
#include "engine/objects/attachment_model.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "foundation/files/memory_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using lod_files::Builder;
using lod_files::Record;

// The arm-shaped "Robot" (no models of its own) and a "Gun" to hang on it.
class AttachmentTest : public anim_fixtures::ModelFileTest {
protected:
    void SetUp() override {
        ModelFileTest::SetUp();
        // Registered before Load so the "Gun" record is read. The loader is a fixture field, so it
        // lives as long as the test.
        Manager->Register_Prototype_Loader(&Solids);
        Builder file;
        lod_files::Solid(file, "Gun", 50, 1.0f);
        file.HModel(0x40000, "Robot", "Arm", {});
        Load(file);
    }
    lod_files::SolidLoader Solids;
};

TEST_F(AttachmentTest, CreatesTheBaseWithItsAttachments) {
    Builder file;
    lod_files::Attachment(file, "Armed", "Robot",
                          {{"Gun", "Hand"}, {"Gun", "NoBone"}, {"Ghost", "Hand"}}, 25, 1);
    Load(file);
    RenderObjectClass* armed = Manager->Create_Render_Obj("Armed");
    ASSERT_NE(armed, nullptr);
    auto* robot = dynamic_cast<LodHierarchyObjClass*>(armed);
    ASSERT_NE(robot, nullptr);
    EXPECT_STREQ(robot->Get_Name(), "Armed");
    EXPECT_STREQ(robot->Get_Base_Model_Name(), "Robot");
    EXPECT_NE(robot->Get_Flags() & RenderObjectClass::AGGREGATES_FOLLOW_LOD, 0u);
    // An unknown bone name gives the root; a model that cannot be made is skipped.
    ASSERT_EQ(robot->Get_Aggregate_Count(), 2);
    // The gun on Hand is at bone 2; the unknown bone resolved to 0.
    EXPECT_EQ(robot->Get_Aggregate_Bone(0), 2);
    EXPECT_EQ(robot->Get_Aggregate_Bone(1), 0);
    // With the robot at the origin, the gun on the hand sits at the hand's offset (1, 2, 0).
    anim_fixtures::Expect_Translation(robot->Peek_Aggregate(0)->Get_Transform(), 1, 2, 0);

    // A definition taken from the object records what the base model lacks.
    AttachmentModelDefClass taken(armed);
    EXPECT_STREQ(taken.Get_Name(), "Armed");
    EXPECT_STREQ(taken.Get_Base_Model_Name(), "Robot");
    EXPECT_EQ(taken.Get_Class_Id(), 25u);
    EXPECT_TRUE(taken.Aggregates_Follow_Lod());
    ASSERT_EQ(taken.Get_Attachment_Count(), 2);
    // The definition lists the attachments in reverse order: entry 0 is the one placed on the
    // root, and entry 1 is the gun on Hand.
    EXPECT_STREQ(taken.Get_Attachment(0).BoneName, "Root");
    EXPECT_STREQ(taken.Get_Attachment(1).ModelName, "Gun");
    EXPECT_STREQ(taken.Get_Attachment(1).BoneName, "Hand");
    armed->Release_Ref();

    // The file already holds "Armed"; this appends a definition whose base "Nothing" does not
    // exist, so nothing can be built.
    lod_files::Attachment(file, "NoBase", "Nothing", {{"Gun", "Hand"}});
    Load(file);
    EXPECT_EQ(Manager->Create_Render_Obj("NoBase"), nullptr);
}

TEST_F(AttachmentTest, SavesWhatItLoadsAndCutsTheName) {
    Builder file;
    lod_files::Attachment(file, "Armed", "Robot", {{"Gun", "Hand"}, {"Gun", "Root"}}, 25, 1);
    AttachmentModelDefClass definition;
    // Load_From returns 0 on success, and saving must reproduce the same bytes.
    ASSERT_EQ(lod_files::Load_From(definition, file.Bytes()), 0);
    EXPECT_EQ(lod_files::Save_To(definition), file.Bytes());

    AttachmentModelDefClass copy(definition);
    copy.Set_Name(std::string(20, 'N').c_str());
    AttachmentModelDefClass reloaded;
    ASSERT_EQ(lod_files::Load_From(reloaded, lod_files::Save_To(copy)), 0);
    // The header's name field is 16 bytes (see the Name("A", 16) below), so a 20-character name
    // keeps 15 characters plus the NUL.
    EXPECT_EQ(std::string(reloaded.Get_Name()), std::string(15, 'N'));
    EXPECT_EQ(reloaded.Get_Version(), AttachmentModelDefClass::VERSION);
    EXPECT_EQ(reloaded.Get_Attachment_Count(), 2);
}

TEST_F(AttachmentTest, MalformedChunks) {
    // Result is what Load_From returns: 2 for a refused chunk, 0 for an accepted one.
    struct Case {
        const char* Name;
        Builder File;
        int Result;
    };
    std::vector<Case> cases;
    cases.push_back({"short header", Builder(), 2});
    // The header is a U32 plus a 16-byte name, 20 bytes, so 19 is one short.
    cases.back().File.Begin(0x600).Chunk(0x601, std::vector<uint8_t>(19, 'A')).End();
    cases.push_back({"more records counted than present", Builder(), 2});
    // The list head counts 3 records, but only one follows.
    cases.back()
        .File.Begin(0x600)
        .Chunk(0x601, Record().U32(0).Name("A", 16).Bytes)
        .Chunk(0x602, Record().Name("Robot", 32).U32(3).Name("Gun", 32).Name("Hand", 32).Bytes)
        .End();
    cases.push_back({"short list head", Builder(), 2});
    // The list head is a 32-byte name plus a U32 count, 36 bytes, so 35 is one short.
    cases.back().File.Begin(0x600).Chunk(0x602, std::vector<uint8_t>(35, 'R')).End();
    cases.push_back({"short info", Builder(), 2});
    cases.back().File.Begin(0x600).Chunk(0x604, std::vector<uint8_t>(19, 0)).End();
    cases.push_back({"ignored and unknown chunks", Builder(), 0});
    // Chunks 0x603 and 0x6FF are skipped, and a header whose 16-byte name has no NUL is still
    // accepted.
    cases.back()
        .File.Begin(0x600)
        .Chunk(0x603, {1, 2, 3, 4})
        .Chunk(0x6FF, {9})
        .Chunk(0x601, Record().U32(0).Name(std::string(16, 'L'), 16).Bytes)
        .End();
    for (Case& c : cases) {
        AttachmentModelDefClass definition;
        EXPECT_EQ(lod_files::Load_From(definition, c.File.Bytes()), c.Result) << c.Name;
        const int before = Manager->Get_Prototype_Count();
        Load(c.File);
        // The manager gains a prototype exactly when Load_From accepted the chunk.
        EXPECT_EQ(Manager->Get_Prototype_Count(), before + (c.Result == 0 ? 1 : 0)) << c.Name;
    }
    // A file without a header makes no prototype: it would have no name.
    Builder nameless;
    // A list with no 0x601 header.
    nameless.Begin(0x600).Chunk(0x602, Record().Name("Robot", 32).U32(0).Bytes).End();
    const int before = Manager->Get_Prototype_Count();
    Load(nameless);
    EXPECT_EQ(Manager->Get_Prototype_Count(), before);
}

} // namespace
