/*
 * Checks morph animations, which pick poses of another animation by key frame and blend between
 * neighbouring keys. A model-file fixture loads an uncompressed pose source and a morph built on
 * it. The tests cover evaluation between keys, a save and reload round trip, incomplete channels
 * that fall back to the rest pose, text import and keys added by hand. Each test reads the hand's
 * X through Hand_X, so wherever a single pose plays, the value is the pose number times 10.
 */
#include "../anim_fixtures.h"
#include "engine/animation/morph_anim.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "math/quaternion/quat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using model_file::Builder;

// Arm.Poses moves the hand 0, 10, 20, 30 along X at frames 0-3; Arm.Face plays poses of it.
class MorphAnimTest : public anim_fixtures::ModelFileTest {
protected:
    void SetUp() override {
        ModelFileTest::SetUp();
        Load(Builder().Uncompressed("Poses", "Arm", 4, 30, {{0, 3, 1, 0, 2, {0, 10, 20, 30}}}));
        // Face has 20 frames at 15 fps and one channel over Arm.Poses with keys (frame, pose) =
        // (0, 1), (10, 3), (20, 0); its pivot map sends all three pivots to channel 0.
        Load(Builder().Morph("Face", "Arm", 20, 15.0f, {{"Arm.Poses", {{0, 1}, {10, 3}, {20, 0}}}},
                             {0, 0, 0}));
    }
    // Reads only the X of pivot 2, the hand, at a frame that may be fractional.
    float Hand_X(const HAnimClass* anim, float frame) {
        Float3Class t;
        anim->Get_Translation(t, 2, frame);
        return t.x;
    }
};

TEST_F(MorphAnimTest, PlaysPosesBetweenKeys) {
    auto face = Anim("Arm.Face");
    ASSERT_NE(face->get(), nullptr);
    // Duration is the frame count over the rate: 20 / 15 seconds.
    EXPECT_FLOAT_EQ((*face)->Get_Duration(), 20.0f / 15.0f);
    EXPECT_FLOAT_EQ(Hand_X(face->get(), -1.0f), 10.0f); // before 0: the first key's pose
    EXPECT_FLOAT_EQ(Hand_X(face->get(), 0.0f), 10.0f);
    // Frame 5 is halfway from key (0, pose 1) to key (10, pose 3): 10 + 0.5 × (30 − 10) = 20.
    EXPECT_FLOAT_EQ(Hand_X(face->get(), 5.0f), 20.0f);
    // Halfway from pose 3 at frame 10 to pose 0 at frame 20: 30 + 0.5 × (0 − 30) = 15.
    EXPECT_FLOAT_EQ(Hand_X(face->get(), 15.0f), 15.0f);
    EXPECT_FLOAT_EQ(Hand_X(face->get(), 20.0f), 0.0f); // the last key, fraction 0
    // After the query at frame 20, frame 7.5 falls in the first key span again: 10 + 0.75 × (30 −
    // 10) = 25.
    EXPECT_FLOAT_EQ(Hand_X(face->get(), 7.5f),
                    25.0f); // after a jump back, the cache still finds key 0
    EXPECT_TRUE((*face)->Get_Visibility(2, 3.0f));
}

TEST_F(MorphAnimTest, SaveWritesWhatLoadReads) {
    auto face = Anim("Arm.Face");
    auto* morph = static_cast<MorphAnimClass*>(face->get());
    MemoryFileClass file;
    ChunkWriterClass writer(&file);
    ASSERT_EQ(morph->Save(writer), 0);
    // Reads back through a fresh memory file over the written bytes, so Load sees only what Save
    // produced.
    MemoryFileClass saved(file.Get_Bytes());
    ChunkReaderClass reader(&saved);
    // Load is called with the reader already inside the outer animation chunk.
    ASSERT_TRUE(reader.Enter_Chunk());
    EXPECT_EQ(reader.Get_Chunk_Id(), MorphAnimClass::ANIM_CHUNK);
    MorphAnimClass copy;
    ASSERT_EQ(copy.Load(reader), 0);
    EXPECT_STREQ(copy.Get_Name(), "Arm.Face");
    EXPECT_EQ(copy.Get_Frame_Count(), 20);
    EXPECT_EQ(copy.Get_Channel_Count(), 1);
    EXPECT_EQ(copy.Peek_Keys(0).Get_Count(), 3);
    // The reloaded copy resolves Arm.Poses again by name, so it evaluates like the original.
    EXPECT_FLOAT_EQ(Hand_X(&copy, 15.0f), 15.0f);
}

// Missing poses, empty key lists, stray map entries and extra channels load and evaluate to the
// rest pose.
TEST_F(MorphAnimTest, IncompleteChannelsEvaluateToTheRestPose) {
    // Pivot map {1, 7, 0}: pivot 0 takes channel 1, which has no keys; pivot 1 names a channel 7
    // that does not exist; pivot 2 takes channel 0, whose pose animation Arm.Missing is not
    // loaded.
    Load(Builder().Morph("Bad", "Arm", 5, 30.0f, {{"Arm.Missing", {{0, 1}}}, {"Arm.Poses", {}}},
                         {1, 7, 0}));
    auto bad = Anim("Arm.Bad");
    ASSERT_NE(bad->get(), nullptr);
    EXPECT_EQ(Hand_X(bad->get(), 1.0f), 0.0f);
    QuatClass q;
    (*bad)->Get_Rotation(q, 1, 1.0f);
    EXPECT_EQ(q.w, 1.0f);
    (*bad)->Get_Rotation(q, 0, 1.0f);
    EXPECT_EQ(q.w, 1.0f);
    // The stray map entry 7 reads back as -1, meaning no channel.
    EXPECT_EQ(static_cast<MorphAnimClass*>(bad->get())->Get_Pivot_Channel(1), -1);

    // A short pivot map leaves the rest channel 0; a header that claims no channel skips the
    // channel chunks.
    model_file::Builder extra;
    // Built by hand so that a channel container and a pivot-map chunk exist while the header
    // claims no channel.
    extra.Begin(0x2C0)
        .Chunk(0x2C1, model_file::Record()
                          .U32(0)
                          .Name("Extra", 16)
                          .Name("Arm", 16)
                          .U32(5)
                          .F32(30)
                          .U32(0)
                          .Bytes)
        .Begin(0x2C2)
        .Chunk(0x2C3, {'A', 'r', 'm'})
        .Chunk(0x2C4, {})
        .End()
        .Chunk(0x2C5, model_file::Record().U32(0).Bytes)
        .End();
    Load(extra);
    auto loaded = Anim("Arm.Extra");
    ASSERT_NE(loaded->get(), nullptr);
    EXPECT_EQ(static_cast<MorphAnimClass*>(loaded->get())->Get_Channel_Count(), 0);
    EXPECT_EQ(Hand_X(loaded->get(), 1.0f), 0.0f);
}

TEST_F(MorphAnimTest, ImportText) {
    // The header row names one channel, Poses, on the tree passed in, and each later row gives a
    // frame and then its pose. The row "10,,3" still yields frame 10 with pose 3. The row "12"
    // adds no key but sets the frame count to 12 + 1 = 13.
    const std::string text = "label,Poses\n0,2\n10,,3\n12\n";
    MemoryFileClass file(std::vector<uint8_t>(text.begin(), text.end()));
    MorphAnimClass morph;
    ASSERT_EQ(morph.Import_Text("Arm", file), 0);
    ASSERT_EQ(morph.Get_Channel_Count(), 1);
    ASSERT_EQ(morph.Peek_Keys(0).Get_Count(), 2);
    EXPECT_EQ(morph.Peek_Keys(0).Get_Key(1).Frame, 10u);
    EXPECT_EQ(morph.Peek_Keys(0).Get_Key(1).Pose, 3u);
    EXPECT_EQ(morph.Get_Frame_Count(), 13);
    // The hand, pivot 2, maps to the one imported channel.
    EXPECT_EQ(morph.Get_Pivot_Channel(2), 0);

    MemoryFileClass unknown(std::vector<uint8_t>(text.begin(), text.end()));
    // Arm.Poses exists only under tree Arm, so importing under Leg fails with 1 and leaves no
    // channels.
    EXPECT_EQ(morph.Import_Text("Leg", unknown), 1);
    EXPECT_EQ(morph.Get_Channel_Count(), 0);
}

TEST_F(MorphAnimTest, CreateFromPoses) {
    MorphAnimClass morph;
    // A null pose array is refused with 1.
    EXPECT_EQ(morph.Create_From_Poses(1, nullptr), 1);
    HAnimClass* poses[1] = {Manager->Get_HAnim("Arm.Poses")};
    ASSERT_EQ(morph.Create_From_Poses(1, poses), 0);
    // On channel 0, frame 0 plays pose 3 and frame 8 plays pose 1. Frame 4 is halfway: 30 + 0.5 ×
    // (10 − 30) = 20. The frame count follows the last key frame, 8.
    morph.Add_Key(0, 0, 3);
    morph.Add_Key(0, 8, 1);
    EXPECT_EQ(morph.Get_Frame_Count(), 8);
    EXPECT_FLOAT_EQ(Hand_X(&morph, 4.0f), 20.0f);
    // With no keys left, the frame count drops to 0 and the hand returns to rest.
    morph.Clear_Keys();
    EXPECT_EQ(morph.Get_Frame_Count(), 0);
    EXPECT_EQ(Hand_X(&morph, 4.0f), 0.0f);
}

} // namespace
