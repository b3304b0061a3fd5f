/*
 * Builds tree chunks in memory with the model-file builder, loads them into an HTree and checks
 * both the loaded pivots and the transforms that Base_Update poses from them. Load_Tree wraps the
 * bytes in a memory file, enters the single outer chunk and passes the reader to HTree::Load. Load
 * returns 0 for a loaded tree and 1 for a refused one. Each test loads before it poses, because
 * Base_Update fills the transforms that Get_Transform reads. Bone capture, scaling and the
 * derived-tree factories are checked through those posed transforms or through each pivot's base
 * transform.
 */
#include "../anim_fixtures.h"
#include "engine/animation/anim_blend_set.h"
#include "engine/animation/uncompressed_anim.h"
#include "engine/hierarchy/htree.h"
#include "foundation/chunks/chunk_reader.h"
#include "math/quaternion/quat.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using anim_fixtures::Expect_Translation;
using model_file::Builder;
using model_file::PivotSpec;

// Loads one tree chunk from the builder's bytes.
int Load_Tree(HTree& tree, const Builder& builder) {
    MemoryFileClass file(builder.Bytes());
    ChunkReaderClass reader(&file);
    // A file whose outer chunk can't be entered reports -1, a value no test here expects from
    // Load, so a broken fixture can never pass as a refusal.
    if (!reader.Enter_Chunk()) {
        return -1;
    }
    const int result = tree.Load(reader);
    // Leave_Chunk follows the load whatever it returned, so the reader ends balanced even when
    // Load refuses partway.
    reader.Leave_Chunk();
    return result;
}

TEST(HTreeLoad, NewFormatKeepsPivotsAndPosesTheRestPose) {
    HTree tree;
    ASSERT_EQ(Load_Tree(tree, Builder().Tree("Arm", 0x40000, anim_fixtures::Arm_Pivots())), 0);
    EXPECT_STREQ(tree.Get_Name(), "Arm");
    ASSERT_EQ(tree.Get_Pivot_Count(), 3);
    // Parents are kept per pivot: the hand, 2, hangs from the shoulder, 1.
    EXPECT_EQ(tree.Get_Parent_Index(2), 1);
    EXPECT_EQ(tree.Get_Bone_Index("HAND"), 2);
    // A name the tree lacks gives 0, the root's index, rather than a separate miss value.
    EXPECT_EQ(tree.Get_Bone_Index("Foot"), 0);

    tree.Base_Update(Mat34Class::IDENTITY);
    // The shoulder's quarter turn about Z carries the hand's offset from +X to +Y.
    Expect_Translation(tree.Get_Transform(1), 1, 0, 0);
    Expect_Translation(tree.Get_Transform(2), 1, 2, 0);
    // Row 1 of a quarter turn about Z is (1, 0, 0), so x = 1 shows the hand carries the shoulder's
    // rotation as well as its offset.
    EXPECT_NEAR(tree.Get_Transform(2)[1].x, 1.0f, 1e-6f);
}

TEST(HTreeLoad, OldFormatAddsTheRootAndShiftsParents) {
    HTree tree;
    const std::vector<PivotSpec> stored = {
        {"A", -1, {1, 0, 0}, {0, 0, 0, 1}},
        {"B", 0, {0, 1, 0}, {0, 0, 0, 1}},
        {"C", 1, {0, 0, 1}, {0, 0, 0, 1}},
    };
    // Loaded with 0x20000, the three stored records come back as four pivots, with a root placed
    // first.
    ASSERT_EQ(Load_Tree(tree, Builder().Tree("Old", 0x20000, stored)), 0);
    ASSERT_EQ(tree.Get_Pivot_Count(), 4);
    EXPECT_STREQ(tree.Get_Bone_Name(0), "RootTransform");
    EXPECT_EQ(tree.Get_Parent_Index(1), 0);
    // Every stored parent moves up by one: C's stored 1 becomes 2, and A's -1 becomes the new
    // root, 0.
    EXPECT_EQ(tree.Get_Parent_Index(3), 2);
    tree.Base_Update(Mat34Class::IDENTITY);
    // With identity rotations the offsets simply add: (1,0,0) + (0,1,0) + (0,0,1) = (1,1,1).
    Expect_Translation(tree.Get_Transform(3), 1, 1, 1);
}

// Malformed trees are refused and left empty, or load safely.
TEST(HTreeLoad, MalformedTreesAreRefused) {
    const PivotSpec root = {"Root", -1, {0, 0, 0}, {0, 0, 0, 1}};
    struct Case {
        const char* Name;
        Builder File;
    };
    std::vector<Case> cases;
    cases.push_back({"count 0", Builder()});
    cases.back().File.Tree("T", 0x40000, {}, 0);
    cases.push_back({"old count 0xFFFFFFFF", Builder()});
    // A stored count of 0xFFFFFFFF plus the added root would wrap a 32-bit count to 0; the load
    // must still be refused.
    cases.back().File.Tree("T", 0x20000, {root}, 0xFFFFFFFFLL);
    cases.push_back({"count 3 without pivots", Builder()});
    cases.back().File.Tree("T", 0x40000, {}, 3);
    cases.push_back({"parent after child", Builder()});
    cases.back().File.Tree("T", 0x40000,
                           {root, {"A", 2, {}, {0, 0, 0, 1}}, {"B", 0, {}, {0, 0, 0, 1}}});
    cases.push_back({"parent is itself", Builder()});
    cases.back().File.Tree("T", 0x40000, {root, {"A", 1, {}, {0, 0, 0, 1}}});
    cases.push_back({"parent out of range", Builder()});
    cases.back().File.Tree("T", 0x40000, {root, {"A", 1000, {}, {0, 0, 0, 1}}});
    cases.push_back({"count larger than the records", Builder()});
    // A count of 3 over two records leaves the third pivot with nothing to read.
    cases.back().File.Tree("T", 0x40000, {root, root}, 3);
    cases.push_back({"header short", Builder()});
    cases.back().File.Begin(0x100).Chunk(0x101, std::vector<uint8_t>(35, 0)).End();
    cases.push_back({"pivots before header", Builder()});
    cases.back().File.Begin(0x100).Chunk(0x102, std::vector<uint8_t>(60, 0)).End();
    // Every case must return 1, leave the pivot count at 0 and still survive Base_Update on the
    // empty tree.
    for (Case& c : cases) {
        HTree tree;
        EXPECT_EQ(Load_Tree(tree, c.File), 1) << c.Name;
        EXPECT_EQ(tree.Get_Pivot_Count(), 0) << c.Name;
        tree.Base_Update(Mat34Class::IDENTITY);
    }
}

TEST(HTreeLoad, NamesWithoutTerminatorsAreCut) {
    HTree tree;
    // Sixteen 'N's leave no room for a terminator; both the tree name and the bone name come back
    // as 15 characters.
    const std::string long_name(16, 'N');
    ASSERT_EQ(
        Load_Tree(tree, Builder().Tree(long_name, 0x40000, {{long_name, -1, {}, {0, 0, 0, 1}}})),
        0);
    EXPECT_EQ(std::string(tree.Get_Name()), std::string(15, 'N'));
    EXPECT_EQ(std::string(tree.Get_Bone_Name(0)), std::string(15, 'N'));
}

TEST(HTree, ScaleAffectsBaseAndAnimatedTranslations) {
    HTree tree;
    ASSERT_EQ(Load_Tree(tree, Builder().Tree("Arm", 0x40000, anim_fixtures::Arm_Pivots())), 0);
    tree.Scale(1.0f);
    EXPECT_EQ(tree.Get_Scale(), 1.0f);
    tree.Scale(2.0f);
    EXPECT_EQ(tree.Get_Scale(), 2.0f);
    tree.Base_Update(Mat34Class::IDENTITY);
    // Both offsets double, so the rest pose (1,2,0) becomes (2,4,0). Create_Resized gives the same
    // pose at (2,2,2) below.
    Expect_Translation(tree.Get_Transform(2), 2, 4, 0);
}

TEST(HTree, CaptureStepAndVisibility) {
    HTree tree;
    ASSERT_EQ(Load_Tree(tree, Builder().Tree("Arm", 0x40000, anim_fixtures::Arm_Pivots())), 0);
    Mat34Class control = Mat34Class::IDENTITY;
    control.Set_Translation(Float3Class(0, 0, 5));
    // A control set on an uncaptured bone reads back with zero translation. The pose after
    // Capture_Bone shows the +5 in Z being applied even though it was set before capture.
    tree.Control_Bone(2, control, false);
    EXPECT_FALSE(tree.Is_Bone_Captured(2));
    Mat34Class out;
    tree.Get_Bone_Control(2, out);
    Expect_Translation(out, 0, 0, 0);
    tree.Capture_Bone(2);
    tree.Base_Update(Mat34Class::IDENTITY);
    // A quarter turn about Z leaves Z unchanged, so this +5 can't tell local from world space; the
    // next step can.
    Expect_Translation(tree.Get_Transform(2), 1, 2, 5);

    // World-space translation: added unrotated (the shoulder's turn does not apply).
    control.Set_Translation(Float3Class(3, 0, 0));
    tree.Control_Bone(2, control, true);
    tree.Base_Update(Mat34Class::IDENTITY);
    // Passed through the shoulder's quarter turn, +3 in X would become +3 in Y and give (1,5,0).
    // (4,2,0) rules that out.
    Expect_Translation(tree.Get_Transform(2), 4, 2, 0);
    // Releasing the bone drops the control, and the pose returns to the rest value (1,2,0).
    tree.Release_Bone(2);
    tree.Base_Update(Mat34Class::IDENTITY);
    Expect_Translation(tree.Get_Transform(2), 1, 2, 0);
}

TEST(HTree, CopyPointsParentsIntoTheCopy) {
    auto tree = std::make_unique<HTree>();
    ASSERT_EQ(Load_Tree(*tree, Builder().Tree("Arm", 0x40000, anim_fixtures::Arm_Pivots())), 0);
    HTree copy(*tree);
    // The original is freed before the copy poses, so a parent link still pointing into it would
    // be read after free.
    tree.reset();
    copy.Base_Update(Mat34Class::IDENTITY);
    Expect_Translation(copy.Get_Transform(2), 1, 2, 0);
}

TEST(HTree, SimpleEvaluateWithoutAnimationMatchesBaseUpdate) {
    HTree tree;
    ASSERT_EQ(Load_Tree(tree, Builder().Tree("Arm", 0x40000, anim_fixtures::Arm_Pivots())), 0);
    Mat34Class object = Mat34Class::IDENTITY;
    object.Set_Translation(Float3Class(0, 0, 7));
    tree.Base_Update(object);
    Mat34Class out;
    ASSERT_TRUE(tree.Simple_Evaluate_Pivot(2, object, out));
    Expect_Translation(out, 1, 2, 7);
    // Index 3 is past the three pivots: the call returns false and sets out to a matrix with zero
    // translation.
    EXPECT_FALSE(tree.Simple_Evaluate_Pivot(3, object, out));
    Expect_Translation(out, 0, 0, 0);
}

TEST(HTree, DerivedTrees) {
    HTree a;
    HTree b;
    ASSERT_EQ(Load_Tree(a, Builder().Tree("Arm", 0x40000, anim_fixtures::Arm_Pivots())), 0);
    auto pivots = anim_fixtures::Arm_Pivots();
    // The second tree's hand offset goes from 2 to 4 in X.
    pivots[2].T[0] = 4;
    ASSERT_EQ(Load_Tree(b, Builder().Tree("Arm", 0x40000, pivots)), 0);

    const float weights[2] = {0.5f, 0.5f};
    const HTree* trees[2] = {&a, &b};
    std::unique_ptr<HTree> weighted(HTree::Create_Weighted(2, weights, trees));
    ASSERT_NE(weighted, nullptr);
    // Equal weights average the hand's X: 0.5 x 2 + 0.5 x 4 = 3.
    EXPECT_NEAR(weighted->Peek_Pivot(2).BaseTransform.Get_Translation().x, 3.0f, 1e-6f);

    std::unique_ptr<HTree> blended(HTree::Create_Blended(&a, &b, &b, 0.5f, 0.0f));
    ASSERT_NE(blended, nullptr);
    // |a| = 0.5, |b| = 0: (0.5 * (2 + 0.5 * 2)) / 0.5 = 3.
    EXPECT_NEAR(blended->Peek_Pivot(2).BaseTransform.Get_Translation().x, 3.0f, 1e-6f);

    std::unique_ptr<HTree> bilinear(HTree::Create_Bilinear(&a, &b, &a, &b, 1.0f, 1.0f));
    ASSERT_NE(bilinear, nullptr);
    // With both factors at 1, the result is the fourth tree, b, whose hand X is 4.
    EXPECT_NEAR(bilinear->Peek_Pivot(2).BaseTransform.Get_Translation().x, 4.0f, 1e-6f);

    a.Base_Update(Mat34Class::IDENTITY);
    std::unique_ptr<HTree> resized(HTree::Create_Resized(&a, Float3Class(2, 2, 2)));
    ASSERT_NE(resized, nullptr);
    // The resized tree poses the hand at twice a's offsets, (2,4,0).
    resized->Base_Update(Mat34Class::IDENTITY);
    Expect_Translation(resized->Get_Transform(2), 2, 4, 0);
}

} // namespace
