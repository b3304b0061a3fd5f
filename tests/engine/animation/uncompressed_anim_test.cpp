/*
 * Checks uncompressed animations, which store per-frame values for each channel of a pivot over a
 * frame range, loaded through the model-file fixture onto the three-pivot Arm tree. The tests
 * cover sampling at whole and fractional frames with wrap-around, the rounding of the frame split,
 * and channels whose range starts late. They also cover an older layout, malformed chunks that are
 * refused or dropped, blending and combo sets, a single-pivot evaluation that must match the full
 * update, and name collisions. Expected hand positions add the animated X to the rest position,
 * which the tree turns onto world Y.
 */
#include "../anim_fixtures.h"
#include "engine/animation/anim_blend_set.h"
#include "engine/animation/pivot_weights.h"
#include "engine/animation/uncompressed_anim.h"
#include "math/quaternion/quat.h"

#include <gtest/gtest.h>

namespace {

using anim_fixtures::Expect_Translation;
using model_file::Builder;

class UncompressedAnimTest : public anim_fixtures::ModelFileTest {
protected:
    // Arm.Wave: 4 frames at 30 fps; the hand moves 0, 1, 2, 3 along its X and is hidden at
    // frame 1.
    void SetUp() override {
        ModelFileTest::SetUp();
        // Channel fields are first frame, last frame, values per frame, kind, pivot and then the
        // values; the second list is a visibility channel.
        Load(Builder().Uncompressed("Wave", "Arm", 4, 30, {{0, 3, 1, 0, 2, {0, 1, 2, 3}}},
                                    {{0, 3, 0, 2, 1, {0xD}}}));
    }
};

TEST_F(UncompressedAnimTest, PosesAtWholeAndHalfFrames) {
    auto wave = Anim("Arm.Wave");
    ASSERT_NE(wave->get(), nullptr);
    EXPECT_EQ((*wave)->Get_Pivot_Count(), 3);
    EXPECT_FLOAT_EQ((*wave)->Get_Duration(), 4.0f / 30.0f);
    HTree* arm = Arm();
    struct Case {
        float Frame;
        float HandY; // the hand's X offset turned onto world Y
    } cases[] = {{0.0f, 2.0f},
                 {2.0f, 4.0f},
                 {2.5f, 4.5f},
                 {3.0f, 5.0f},
                 // Between the last frame and the frame count: towards frame 0.
                 {3.5f, 3.5f}};
    // Rest Y is 2, since frame 0 gives offset 0. At frame 3.5 the split gives frame 3, next frame
    // 0 and fraction 0.5, so X = 3 + 0.5 × (0 − 3) = 1.5 and Y = 3.5.
    for (const Case& c : cases) {
        arm->Anim_Update(Mat34Class::IDENTITY, wave->get(), c.Frame);
        Expect_Translation(arm->Get_Transform(2), 1, c.HandY, 0);
    }
    // Visibility comes from the bit channel at frame 1, where the hand is hidden.
    arm->Anim_Update(Mat34Class::IDENTITY, wave->get(), 1.0f);
    EXPECT_FALSE(arm->Get_Visibility(2));
    arm->Anim_Update(Mat34Class::IDENTITY, wave->get(), 2.0f);
    EXPECT_TRUE(arm->Get_Visibility(2));
}

TEST_F(UncompressedAnimTest, FrameSplitRoundsTiesToEven) {
    // 0.5 lands on frame 0, not 1.
    EXPECT_EQ(Split_Frame(0.5f, 10).Frame, 0);
    EXPECT_EQ(Split_Frame(3.0f, 10).Frame, 3);
    EXPECT_EQ(Split_Frame(3.0f, 10).Fraction, 0.0f);
    // At 9.2 of 10 frames, the next frame wraps to 0.
    EXPECT_EQ(Split_Frame(9.2f, 10).Next, 0);
    // A frame whose shifted value is exactly k + 0.5 rounds to the even neighbour.
    int ties = 0;
    for (float half : {2.5f, 3.5f}) {
        // Adds just under half a frame and keeps the case only if float arithmetic gets the half
        // back exactly, so that the input truly sits on a tie.
        const float frame = half + 0.499999f;
        if (frame - 0.499999f == half) {
            EXPECT_EQ(Split_Frame(frame, 10).Frame % 2, 0) << frame;
            ++ties;
        }
    }
    // Fails if every candidate was skipped, since the test would then pass without checking a
    // single tie.
    EXPECT_GT(ties, 0);
}

TEST_F(UncompressedAnimTest, ChannelsOutsideTheirRangeGiveZeroAndIdentity) {
    // Both channels cover frames 2 to 3 on pivot 1: a Y channel holding 5 and 6, and a four-float
    // rotation channel holding two quaternions.
    Load(Builder().Uncompressed(
        "Part", "Arm", 10, 30,
        {{2, 3, 1, 1, 1, {5, 6}}, {2, 3, 4, 6, 1, {0, 0, 1, 0, 0, 0, 1, 0}}}));
    auto part = Anim("Arm.Part");
    ASSERT_NE(part->get(), nullptr);
    Float3Class t;
    QuatClass q;
    (*part)->Get_Translation(t, 1, 0.0f);
    // Frame 0 lies before the channels' first frame, so the translation is zero and the rotation
    // is identity.
    EXPECT_EQ(t, Float3Class(0, 0, 0));
    (*part)->Get_Rotation(q, 1, 0.0f);
    EXPECT_EQ(q.w, 1.0f);
    (*part)->Get_Translation(t, 1, 2.0f);
    // At frame 2 the first Y value, 5, applies; X stays 0 because there is no X channel.
    EXPECT_EQ(t, Float3Class(0, 5, 0));
    EXPECT_TRUE((*part)->Has_Y_Channel(1));
    EXPECT_FALSE((*part)->Has_X_Channel(1));
    EXPECT_TRUE((*part)->Has_Rotation_Channel(1));
}

TEST_F(UncompressedAnimTest, OldLayoutMovesChannelsUpOnePivot) {
    // The last Builder argument is the header version; with it, a channel written for pivot 1
    // lands on pivot 2.
    Load(Builder().Uncompressed("Old", "Arm", 2, 30, {{0, 1, 1, 0, 1, {7, 7}}}, {}, 0x20000));
    auto old = Anim("Arm.Old");
    ASSERT_NE(old->get(), nullptr);
    EXPECT_TRUE((*old)->Has_X_Channel(2));
    EXPECT_FALSE((*old)->Has_X_Channel(1));
}

// Bad headers and channels: refused (no animation) or the channel dropped.
TEST_F(UncompressedAnimTest, MalformedChannels) {
    std::vector<LoadCase> cases;
    auto add = [&](const char* name, bool loads) -> Builder& {
        // Each case gets a Builder recorded under its label, together with whether the load should
        // produce an animation.
        return Add_Case(cases, name, loads);
    };
    // A header chunk of 40 zero bytes is refused.
    add("header of 40 bytes", false).Begin(0x200).Chunk(0x201, std::vector<uint8_t>(40, 0)).End();
    add("unknown tree", false).Uncompressed("A", "Leg", 2, 30, {});
    // First frame 3 comes after last frame 1.
    add("last before first", false).Uncompressed("A", "Arm", 2, 30, {{3, 1, 1, 0, 1, {}}});
    add("channel of 12 bytes", false).Uncompressed("A", "Arm", 2, 30, {{0, 0, 1, 0, 1, {}}});
    // Four frames need four values, but only two are given.
    add("values missing", false).Uncompressed("A", "Arm", 2, 30, {{0, 3, 1, 0, 1, {1, 2}}});
    add("bits missing", false)
        .Begin(0x200)
        .Chunk(0x201, Builder::Anim_Header(0x40000, "A", "Arm", 2, 30))
        .Chunk(0x203, model_file::Record().U16(0).U16(20).U16(0).U16(1).U8(0).Bytes)
        .End();
    // An unknown kind drops the channel, but the animation still loads.
    add("kind 7", true).Uncompressed("A", "Arm", 2, 30, {{0, 0, 1, 7, 1, {1}}});
    add("kind 65535", true).Uncompressed("A", "Arm", 2, 30, {{0, 0, 1, 65535, 1, {1}}});
    add("rotation of one float", true).Uncompressed("A", "Arm", 2, 30, {{0, 0, 1, 6, 1, {1}}});
    // Pivot 9 lies past Arm's three pivots.
    add("pivot out of range", true).Uncompressed("A", "Arm", 2, 30, {{0, 0, 1, 0, 9, {1}}});
    add("duplicate kind", true)
        .Uncompressed("A", "Arm", 2, 30, {{0, 0, 1, 0, 1, {1}}, {0, 0, 1, 0, 1, {2}}});
    // Runs only on the cases that loaded. Pivot 1 must stay at rest, except with a duplicate kind,
    // where the later channel's value 2 replaces the first one's 1.
    Check_Load_Cases(cases, [](const LoadCase& c, HAnimClass* anim) {
        Float3Class t;
        QuatClass q;
        anim->Get_Translation(t, 1, 0.0f);
        anim->Get_Rotation(q, 1, 0.0f);
        EXPECT_EQ(q.w, 1.0f) << c.Name;
        EXPECT_EQ(t.x, std::string(c.Name) == "duplicate kind" ? 2.0f : 0.0f) << c.Name;
    });
}

TEST_F(UncompressedAnimTest, BlendAndComboOfTwoAnimations) {
    Load(Builder().Uncompressed("Two", "Arm", 1, 30, {{0, 0, 1, 0, 2, {2}}}));
    Load(Builder().Uncompressed("Four", "Arm", 1, 30, {{0, 0, 1, 0, 2, {4}}}));
    auto two = Anim("Arm.Two");
    auto four = Anim("Arm.Four");
    ASSERT_NE(two->get(), nullptr);
    ASSERT_NE(four->get(), nullptr);
    HTree* arm = Arm();
    // Weight 0.5 between X values 2 and 4 gives 3; added to rest Y 2, the hand reaches Y 5.
    arm->Blend_Update(Mat34Class::IDENTITY, two->get(), 0, four->get(), 0, 0.5f);
    Expect_Translation(arm->Get_Transform(2), 1, 5, 0);

    AnimBlendSetClass set(2);
    set.Set_Animation(0, two->get());
    set.Set_Animation(1, four->get());
    set.Set_Weight(0, 0.5f);
    set.Set_Weight(1, 0.5f);
    arm->Combo_Update(Mat34Class::IDENTITY, &set);
    Expect_Translation(arm->Get_Transform(2), 1, 5, 0);

    // One entry of weight 0.5 moves the hand by half its animated translation.
    set.Set_Animation(1, nullptr);
    // With the second animation removed, X = 0.5 × 2 = 1, so Y = 2 + 1 = 3.
    arm->Combo_Update(Mat34Class::IDENTITY, &set);
    Expect_Translation(arm->Get_Transform(2), 1, 3, 0);

    // Pivot weights made for a smaller tree leave the hand out.
    PivotWeightsClass* weights = new PivotWeightsClass;
    weights->Add(1.0f);
    weights->Add(1.0f);
    // The two weights cover only pivots 0 and 1, so the hand, pivot 2, gets no motion and stays at
    // Y 2. The test drops its own reference right after, yet Combo_Update still uses the weights
    // through the set.
    set.Set_Pivot_Weights(0, weights);
    weights->Release_Ref();
    arm->Combo_Update(Mat34Class::IDENTITY, &set);
    Expect_Translation(arm->Get_Transform(2), 1, 2, 0);
}

TEST_F(UncompressedAnimTest, SimpleEvaluateMatchesAnimUpdate) {
    auto wave = Anim("Arm.Wave");
    HTree* arm = Arm();
    Mat34Class object = Mat34Class::IDENTITY;
    object.Set_Translation(Float3Class(0, 0, 1));
    // Fractional frames, including 3.9 past the last frame, compare the single-pivot path with the
    // full update under an object transform raised along Z.
    for (float frame : {0.0f, 0.7f, 1.5f, 2.25f, 3.9f}) {
        arm->Anim_Update(object, wave->get(), frame);
        Mat34Class out;
        ASSERT_TRUE(arm->Simple_Evaluate_Pivot(wave->get(), 2, frame, object, out));
        const Float3Class a = out.Get_Translation();
        Expect_Translation(arm->Get_Transform(2), a.x, a.y, a.z);
    }
}

TEST_F(UncompressedAnimTest, FirstAnimationOfANameWins) {
    // A later animation named Arm.Wave with 9 frames is ignored, and the table keeps the 4-frame
    // original.
    Load(Builder().Uncompressed("Wave", "Arm", 9, 30, {}));
    auto wave = Anim("Arm.Wave");
    EXPECT_EQ((*wave)->Get_Frame_Count(), 4);
}

} // namespace
