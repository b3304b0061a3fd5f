/*
 * Tests the animation blend set, its entries and their shared pool, using the arm fixture. Covered
 * are weight normalization with and without per-pivot weight tables, motion weights, bone-name
 * weight maps, how the pool grows and recycles, and two threads sharing the pool. Each fixture
 * test first loads the arm tree through the base SetUp, then adds "Arm.Move". Anim() keeps each
 * animation's reference until the test ends.
 */
#include "../anim_fixtures.h"
#include "engine/animation/anim_blend_set.h"
#include "engine/animation/pivot_weights.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

using model_file::Builder;

class AnimBlendSetTest : public anim_fixtures::ModelFileTest {
protected:
    void SetUp() override {
        ModelFileTest::SetUp();
        // "Move" is 2 frames at 30 a second, with a single channel holding the values 1 and 2,
        // built the same way as the fixture's long arm animation.
        Load(Builder().Uncompressed("Move", "Arm", 2, 30, {{0, 1, 1, 0, 2, {1, 2}}}));
    }
};

TEST_F(AnimBlendSetTest, NormalizeWeights) {
    auto move = Anim("Arm.Move");
    struct Case {
        float A;
        float B;
        float WantA;
        float WantB;
    } cases[] = {{2, 2, 0.5f, 0.5f}, {0.99995f, 0.00003f, 0.99995f, 0.00003f}, {1, -1, 1, -1}};
    for (const Case& c : cases) {
        AnimBlendSetClass set(2);
        set.Set_Animation(0, move->get());
        set.Set_Animation(1, move->get());
        set.Set_Weight(0, c.A);
        set.Set_Weight(1, c.B);
        EXPECT_TRUE(set.Normalize());
        EXPECT_FLOAT_EQ(set.Get_Weight(0), c.WantA);
        EXPECT_FLOAT_EQ(set.Get_Weight(1), c.WantB);
    }
}

TEST_F(AnimBlendSetTest, NormalizePivotWeights) {
    auto move = Anim("Arm.Move");
    AnimBlendSetClass set(2);
    // One weight for each of the tree's three pivots: root, shoulder, hand.
    PivotWeightsClass* weights = new PivotWeightsClass;
    for (float w : {3.0f, 1.0f, 1.0f}) {
        weights->Add(w);
    }
    PivotWeightsClass* other = new PivotWeightsClass;
    other->Add(1.0f); // shorter than the tree: pivots past it count 0
    for (int i = 0; i < 2; ++i) {
        set.Set_Animation(i, move->get());
    }
    set.Set_Pivot_Weights(0, weights);
    set.Set_Pivot_Weights(1, other);
    // Pivot 1 sums to 1 + 0 (the short table counts 0 there), so nothing is rescaled. The short
    // table is not extended by the call.
    EXPECT_TRUE(set.Normalize());
    EXPECT_FLOAT_EQ((*weights)[0], 3.0f); // the root is never rescaled
    EXPECT_FLOAT_EQ((*weights)[1], 1.0f);
    EXPECT_EQ(other->Get_Count(), 1);

    // One table shared by two entries is scaled once per entry holding it.
    (*weights)[1] = 0.25f;
    set.Set_Pivot_Weights(1, weights);
    EXPECT_TRUE(set.Normalize());
    // Both entries now hold the table, so pivot 1 sums to 0.25 + 0.25 = 0.5. Each holding entry
    // scales it by 1/0.5, giving 0.25 × 2 × 2 = 1.
    EXPECT_FLOAT_EQ((*weights)[1], 0.25f * 2.0f * 2.0f);

    // A mix of entries with and without pivot weights is refused.
    set.Set_Pivot_Weights(1, nullptr);
    EXPECT_FALSE(set.Normalize());
    // Both tables were made with new and are handed back here by reference count, not deleted.
    weights->Release_Ref();
    other->Release_Ref();
}

TEST_F(AnimBlendSetTest, MotionWeightsAndBoneWeightMap) {
    auto move = Anim("Arm.Move");
    AnimBlendEntryClass entry(true);
    entry.Set_Animation(move->get());
    // The expected table gives 0 to the root and shoulder and 1 to the hand, one value for each
    // pivot of the tree.
    entry.Make_Motion_Weights();
    ASSERT_NE(entry.PivotWeights, nullptr);
    ASSERT_EQ(entry.PivotWeights->Get_Count(), 3);
    EXPECT_EQ((*entry.PivotWeights)[0], 0.0f);
    EXPECT_EQ((*entry.PivotWeights)[1], 0.0f);
    EXPECT_EQ((*entry.PivotWeights)[2], 1.0f);

    BoneWeightMapClass map;
    map.Add_Bone_Weight("hand", 0.2f);
    map.Add_Bone_Weight("Nothing", 0.1f);
    map.Add_Bone_Weight("HAND", 0.7f);
    // Names match pivots regardless of case, and the first match wins: "hand" gives 0.2 and the
    // later "HAND" 0.7 is ignored. "Nothing" matches no pivot and is dropped. Pivots no name
    // reaches keep 1, and the count follows the tree (3), not the number of names added.
    map.Resolve(*Arm());
    ASSERT_EQ(map.Get_Count(), 3);
    EXPECT_FLOAT_EQ(map[0], 1.0f);
    EXPECT_FLOAT_EQ(map[1], 1.0f);
    EXPECT_FLOAT_EQ(map[2], 0.2f);
    EXPECT_EQ(map.As_Bone_Weight_Map(), &map);
}

TEST_F(AnimBlendSetTest, PoolGrowsByBlocksAndRecycles) {
    const int total = AnimBlendEntryClass::Get_Pool_Total_Count();
    const int free_before = AnimBlendEntryClass::Get_Pool_Free_Count();
    {
        // Asking for one entry more than the pool has free forces exactly one new block.
        AnimBlendSetClass set(free_before + 1);
        EXPECT_EQ(AnimBlendEntryClass::Get_Pool_Total_Count(),
                  total + AnimBlendEntryClass::BLOCK_SIZE);
        set.Set_Frame(0, 4.0f);
        set.Set_Frame(0, 6.0f);
        // Setting a frame keeps the frame it replaces as the previous one.
        EXPECT_EQ(set.Get_Previous_Frame(0), 4.0f);
    }
    // Destroying the set returns every entry it took, so the whole new block ends up free.
    EXPECT_EQ(AnimBlendEntryClass::Get_Pool_Free_Count(),
              free_before + AnimBlendEntryClass::BLOCK_SIZE);

    // A caller-owned entry stays with the caller.
    AnimBlendEntryClass own(true);
    {
        AnimBlendSetClass set(0);
        set.Add(&own);
        // The caller-owned entry leaves the set without entering the pool, so the free count stays
        // where the first block left it.
        set.Release_Entries();
        EXPECT_EQ(set.Get_Count(), 0);
    }
    EXPECT_EQ(AnimBlendEntryClass::Get_Pool_Free_Count(),
              free_before + AnimBlendEntryClass::BLOCK_SIZE);
}

// Two threads taking and giving back entries: the counts balance (under a thread sanitizer an
// entry handed to both threads shows as a race on its weight).
TEST(AnimBlendPool, TwoThreadsShareThePool) {
    const int free_before = AnimBlendEntryClass::Get_Pool_Free_Count();
    const int total_before = AnimBlendEntryClass::Get_Pool_Total_Count();
    auto work = [] {
        for (int i = 0; i < 20000; ++i) {
            AnimBlendEntryClass* a = AnimBlendEntryClass::Acquire();
            AnimBlendEntryClass* b = AnimBlendEntryClass::Acquire();
            a->Weight = 2.0f;
            AnimBlendEntryClass::Give_Back(a);
            AnimBlendEntryClass::Give_Back(b);
        }
    };
    std::thread one(work);
    std::thread two(work);
    one.join();
    two.join();
    const int grown = AnimBlendEntryClass::Get_Pool_Total_Count() - total_before;
    EXPECT_EQ(AnimBlendEntryClass::Get_Pool_Free_Count(), free_before + grown);
    // Each thread holds at most two entries at once, so at most four are out together, and the
    // pool never needs more than one new block. Free rising by exactly the growth shows every
    // entry came back.
    EXPECT_LE(grown, AnimBlendEntryClass::BLOCK_SIZE);
}

} // namespace
