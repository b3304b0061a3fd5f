/*
 * Tests compressed animations built in memory by the model-file builder. It covers keyed channels
 * interpolated between keys, jump keys, and the key search under shuffled access, along with delta
 * channels decoded through the shared scale table and visibility bit channels. An unknown flavor
 * falls back to the rest pose, and a set of malformed chunks are either refused or read as neutral
 * values.
 */
#include "../anim_fixtures.h"
#include "engine/animation/compressed_anim.h"
#include "math/quaternion/quat.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using anim_fixtures::Expect_Translation;
using model_file::Builder;
using model_file::Pack_Deltas;

// OR'd into a key's frame number; the keyed test expects the value to hold until that key's frame
// instead of blending toward it.
constexpr uint32_t JUMP = 0x80000000u;

class CompressedAnimTest : public anim_fixtures::ModelFileTest {};

TEST_F(CompressedAnimTest, KeyedChannelsInterpolateAndJump) {
    const float s = anim_fixtures::HALF_SQRT2;
    // In these channels the third number picks what is driven: here 0 reads back as X, 1 as Y and
    // 6 as rotation. The hand's X keys are 0, 10 and a jump to 50 at frame 20. The bit channel is
    // expected to hide the hand before frame 5, show it up to frame 8 and hide it after.
    Load(Builder().Keyed("Key", "Arm", 21, 30,
                         {{2, 1, 0, {0, 10, 20 | JUMP}, {0, 10, 50}},
                          // The shoulder turns a further quarter about Z by frame 10.
                          {1, 4, 6, {0, 10}, {0, 0, 0, 1, 0, 0, s, s}},
                          {1, 1, 1, {0}, {7}}},
                         {{2, {0, 5 | JUMP, 8}}}));
    auto key = Anim("Arm.Key");
    ASSERT_NE(key->get(), nullptr);
    Float3Class t;
    (*key)->Get_Translation(t, 2, 5.0f);
    // Frame 5 lies half way between keys 0 and 10, so the value is 5.
    EXPECT_FLOAT_EQ(t.x, 5.0f);
    // Key 20 jumps: frames 10 to 19 hold 10.
    (*key)->Get_Translation(t, 2, 15.5f);
    EXPECT_FLOAT_EQ(t.x, 10.0f);
    (*key)->Get_Translation(t, 2, 20.0f);
    EXPECT_FLOAT_EQ(t.x, 50.0f);
    // One key: the same value everywhere.
    (*key)->Get_Translation(t, 1, 17.0f);
    EXPECT_FLOAT_EQ(t.y, 7.0f);
    EXPECT_FALSE((*key)->Get_Visibility(2, 2.0f));
    EXPECT_TRUE((*key)->Get_Visibility(2, 6.0f));
    EXPECT_FALSE((*key)->Get_Visibility(2, 9.0f));

    // At frame 10 the shoulder (turned a quarter about Z at rest) moves 7 along its Y, which
    // is world -X, and turns a further quarter; the hand's rest offset 2 and its animated 10
    // then point along world -X.
    HTree* arm = Arm();
    arm->Anim_Update(Mat34Class::IDENTITY, key->get(), 10.0f);
    // The shoulder ends at 1 - 7 = -6 on X. The hand lies 2 + 10 = 12 further along the shoulder's
    // X, which now points along -X after the half turn in total: -6 - 12 = -18.
    Expect_Translation(arm->Get_Transform(1), -6, 0, 0);
    Expect_Translation(arm->Get_Transform(2), -18, 0, 0);

    // Half way through the turn, an eighth turn about Z (the table slerp is close to exact).
    QuatClass half;
    (*key)->Get_Rotation(half, 1, 5.0f);
    // An eighth turn is π/4, and a quaternion uses half of that, π/8 ≈ 0.3927, so z = sin(π/8) and
    // w = cos(π/8).
    EXPECT_NEAR(half.z, std::sin(0.3926991f), 1e-3f);
    EXPECT_NEAR(half.w, std::cos(0.3926991f), 1e-3f);
}

TEST_F(CompressedAnimTest, KeySearchMatchesAcrossAccessOrders) {
    // Each key's value equals its frame, so the channel reads back the frame itself.
    Load(Builder().Keyed("Many", "Arm", 100, 30,
                         {{2, 1, 0, {0, 3, 7, 20, 50, 99}, {0, 3, 7, 20, 50, 99}}}));
    auto many = Anim("Arm.Many");
    ASSERT_NE(many->get(), nullptr);
    Float3Class t;
    // The channel is the identity function of the frame between its keys.
    for (float frame : {0.0f, 1.0f, 2.0f, 60.0f, 55.0f, 3.0f, 99.0f, 98.5f, 6.0f, 21.0f}) {
        (*many)->Get_Translation(t, 2, frame);
        EXPECT_NEAR(t.x, frame, 1e-4f) << frame;
    }
}

TEST_F(CompressedAnimTest, DeltaChannelDecodesAlikeOnEveryPath) {
    // Step 23 from the table, deltas cycling -8..7 over 50 frames.
    std::vector<int> deltas;
    // 49 deltas for 50 frames, since frame 0 is the start value 1.0 itself.
    for (int i = 0; i < 49; ++i) {
        deltas.push_back(i % 16 - 8);
    }
    Load(Builder().Delta("Delta", "Arm", 50, 30,
                         {{50, 2, 1, 0, 0.5f, Pack_Deltas(1.0f, 23, deltas)}}));
    auto delta = Anim("Arm.Delta");
    ASSERT_NE(delta->get(), nullptr);
    std::vector<float> expected(50);
    expected[0] = 1.0f;
    for (int j = 1; j < 50; ++j) {
        // Each frame adds its delta times table[23] times the channel scale 0.5 to the frame
        // before.
        expected[j] = expected[j - 1] + static_cast<float>(deltas[j - 1]) *
                                            DeltaTrackClass::Delta_Scale_Table()[23] * 0.5f;
    }
    Float3Class t;
    // Out-of-order and repeated frames check that decoding from any position gives the same
    // running sum.
    for (int frame : {0, 1, 2, 5, 3, 49, 0, 10, 40, 12, 13, 30}) {
        (*delta)->Get_Translation(t, 2, static_cast<float>(frame));
        EXPECT_FLOAT_EQ(t.x, expected[frame]) << frame;
    }
    (*delta)->Get_Translation(t, 2, 60.0f);
    // Frames past the end hold the last value, and 49.5 does not blend toward frame 0.
    EXPECT_FLOAT_EQ(t.x, expected[49]);
    (*delta)->Get_Translation(t, 2, 48.5f);
    EXPECT_NEAR(t.x, (expected[48] + expected[49]) * 0.5f, 1e-5f);
    (*delta)->Get_Translation(t, 2, 49.5f);
    EXPECT_FLOAT_EQ(t.x, expected[49]);
}

TEST_F(CompressedAnimTest, DeltaNibblesAndTable) {
    const float* table = DeltaTrackClass::Delta_Scale_Table();
    EXPECT_FLOAT_EQ(table[16], 1.0f);
    EXPECT_FLOAT_EQ(table[7], 0.1f);
    EXPECT_NEAR(table[255], 1.0f - std::sin(89.625f * 0.0174532930f), 1e-6f);
    // Nibble 0x8 is -8, 0x7 is +7 (step 24: table 16 + 8).
    Load(
        Builder().Delta("Nib", "Arm", 3, 30, {{3, 2, 1, 0, 1.0f, Pack_Deltas(0.0f, 16, {-8, 7})}}));
    auto nib = Anim("Arm.Nib");
    ASSERT_NE(nib->get(), nullptr);
    Float3Class t;
    (*nib)->Get_Translation(t, 2, 1.0f);
    // With a start of 0 and a scale of 1, frame 1 is 0 - 8 = -8 and frame 2 is -8 + 7 = -1.
    EXPECT_FLOAT_EQ(t.x, -8.0f);
    (*nib)->Get_Translation(t, 2, 2.0f);
    EXPECT_FLOAT_EQ(t.x, -1.0f);
}

TEST_F(CompressedAnimTest, UnknownFlavorGivesTheRestPose) {
    // Flavor 2 is one the loader does not decode, followed by 16 bytes of 0xFF. The animation
    // still loads but drives nothing.
    Load(Builder()
             .Begin(0x280)
             .Chunk(0x281, Builder::Compressed_Header("F2", "Arm", 5, 30, 2))
             .Chunk(0x282, std::vector<uint8_t>(16, 0xFF))
             .End());
    auto f2 = Anim("Arm.F2");
    ASSERT_NE(f2->get(), nullptr);
    // Starting from 9s shows that the call overwrote q with the identity.
    QuatClass q(9, 9, 9, 9);
    (*f2)->Get_Rotation(q, 1, 1.0f);
    EXPECT_EQ(q.w, 1.0f);
    Mat34Class m;
    (*f2)->Get_Transform(m, 1, 1.0f);
    Expect_Translation(m, 0, 0, 0);
    EXPECT_EQ(m[0].x, 1.0f);
}

TEST_F(CompressedAnimTest, MalformedChannels) {
    // Every case builds an "Arm.A" file and states whether it should load. Those that load must
    // read back neutral values: X translation 0, rotation w 1, and the hand visible.
    std::vector<LoadCase> cases;
    auto add = [&](const char* name, bool loads) -> Builder& {
        return Add_Case(cases, name, loads);
    };
    // A keyed channel with no keys leaves only an 8-byte header, and is refused.
    add("keyed header of 8 bytes", false).Keyed("A", "Arm", 5, 30, {{2, 1, 0, {}, {}}});
    add("keyed count 0", true)
        .Begin(0x280)
        .Chunk(0x281, Builder::Compressed_Header("A", "Arm", 5, 30, 0))
        .Chunk(0x282, model_file::Record().U32(0).U16(2).U8(1).U8(0).U32(0).Bytes)
        .End();
    // A key count of 1000 would run past the chunk's end.
    add("keys longer than the chunk", false)
        .Begin(0x280)
        .Chunk(0x281, Builder::Compressed_Header("A", "Arm", 5, 30, 0))
        .Chunk(0x282, model_file::Record().U32(1000).U16(2).U8(1).U8(0).U32(0).F32(1).Bytes)
        .End();
    // Loads, but a single float is not read as a rotation, so the rotation stays the identity.
    add("rotation of one float", true).Keyed("A", "Arm", 5, 30, {{1, 1, 6, {0}, {1}}});
    add("vector length 0", false).Keyed("A", "Arm", 5, 30, {{1, 0, 0, {0}, {}}});
    // 40 frames need 39 deltas, and only 2 are packed.
    add("delta data short", false)
        .Delta("A", "Arm", 40, 30, {{40, 2, 1, 0, 1.0f, Pack_Deltas(0.0f, 16, {1, 2})}});
    add("delta frame count 0", false)
        .Delta("A", "Arm", 5, 30, {{0, 2, 1, 0, 1.0f, Pack_Deltas(0.0f, 16, {})}});
    add("bit channel of 0 keys", true)
        .Begin(0x280)
        .Chunk(0x281, Builder::Compressed_Header("A", "Arm", 5, 30, 0))
        .Chunk(0x283, model_file::Record().U32(0).U16(2).U8(0).U8(0).U32(0).Bytes)
        .End();
    // One byte short of the 44-byte header.
    add("header short", false).Begin(0x280).Chunk(0x281, std::vector<uint8_t>(43, 0)).End();
    // The table is reset before each case, so every case loads its own "Arm.A" instead of finding
    // the previous case's one.
    Check_Load_Cases(cases, [](const LoadCase& c, HAnimClass* anim) {
        Float3Class t;
        QuatClass q;
        anim->Get_Translation(t, 2, 1.0f);
        anim->Get_Rotation(q, 1, 1.0f);
        EXPECT_EQ(t.x, 0.0f) << c.Name;
        EXPECT_EQ(q.w, 1.0f) << c.Name;
        EXPECT_TRUE(anim->Get_Visibility(2, 1.0f)) << c.Name;
    });
}

} // namespace
