// Culled objects, the collection list, the link pools, the reference rule and the box-in-box
// classification.

#include "culling_test_support.h"

#include "math/culling/box_tree_culler.h"
#include "math/culling/culler_links.h"
#include "math/culling/grid_culler.h"

#include <gtest/gtest.h>

using namespace culltest;

namespace {

// Counts the re-filings it is asked for.
class CountingCuller : public CullerClass {
public:
    // Adds one to Moves on each call and reports 0. The tests reach it only through Set_Cull_Box
    // on a linked object, so Moves counts the re-filings that were asked for.
    int32_t Object_Moved(Cullable*) override {
        ++Moves;
        return 0;
    }
    int Moves = 0;
};

// A fresh object holds one reference, has neither a link nor a culler, and starts with a box
// centred at the origin with extent 1 on every axis.
TEST(CullableTest, NewObjectHasOneReferenceNoCullerAndTheUnitBox) {
    TestObject obj;
    EXPECT_EQ(1, obj.Num_Refs());
    EXPECT_EQ(nullptr, obj.Get_Culler());
    EXPECT_EQ(nullptr, obj.Get_Cull_Link());
    const CenterBoxClass& box = obj.Get_Cull_Box();
    EXPECT_EQ(0.0f, box.Center.x);
    EXPECT_EQ(0.0f, box.Center.y);
    EXPECT_EQ(0.0f, box.Center.z);
    EXPECT_EQ(1.0f, box.Extent.x);
    EXPECT_EQ(1.0f, box.Extent.y);
    EXPECT_EQ(1.0f, box.Extent.z);
    obj.Set_Culler(nullptr); // no link: nothing happens
    EXPECT_EQ(nullptr, obj.Get_Cull_Link());
}

// Set_Cull_Box always stores the box. It calls Object_Moved only when the object has a link with a
// non-null culler and the second argument is false.
TEST(CullableTest, SetCullBoxRefilesOnlyALinkedObjectThatWasNotJustLoaded) {
    CountingCuller culler;
    TestObject obj;
    obj.Set_Cull_Box(Box(1, 2, 3, 4, 5, 6));
    EXPECT_EQ(2.0f, obj.Get_Cull_Box().Center.y);
    EXPECT_EQ(6.0f, obj.Get_Cull_Box().Extent.z);

    // The culler given to the link is what Get_Culler reports once the link is attached to the
    // object.
    TreeNodeEntryClass* link = new TreeNodeEntryClass(&culler);
    ASSERT_NE(nullptr, link);
    obj.Set_Cull_Link(link);
    EXPECT_EQ(&culler, obj.Get_Culler());
    // Passing true still replaces the box (centre y goes from 2 to 0) but leaves Moves at 0.
    obj.Set_Cull_Box(Box(0, 0, 0, 1, 1, 1), true);
    EXPECT_EQ(0, culler.Moves);
    EXPECT_EQ(0.0f, obj.Get_Cull_Box().Center.y);
    // Without the flag, the linked object triggers exactly one Object_Moved.
    obj.Set_Cull_Box(Box(7, 0, 0, 1, 1, 1));
    EXPECT_EQ(1, culler.Moves);
    // A link whose culler was cleared (the object is being removed) asks nobody.
    obj.Set_Culler(nullptr);
    obj.Set_Cull_Box(Box(8, 0, 0, 1, 1, 1));
    EXPECT_EQ(1, culler.Moves);
    // The link is detached before it is freed, so obj no longer points at it afterwards.
    obj.Set_Cull_Link(nullptr);
    delete link;
}

// Push_Collected puts each object at the head of the list. Pushing a then b reads b, a, and adding
// c reads c, b, a. All three lookups answer null when the list is empty or when they are given
// null.
TEST(CollectionListTest, PushesToTheFrontAndAccumulatesWithoutAClear) {
    CountingCuller culler;
    TestObject a, b, c;
    EXPECT_EQ(nullptr, culler.First_Collected());
    EXPECT_EQ(nullptr, culler.Next_Collected(nullptr));
    // Get_Next_Collected is static, so it walks the list starting from an object alone, without
    // the culler.
    EXPECT_EQ(nullptr, CullerClass::Get_Next_Collected(nullptr));
    culler.Push_Collected(&a);
    culler.Push_Collected(&b);
    EXPECT_EQ((std::vector<Cullable*>{&b, &a}), Collected(culler));
    culler.Push_Collected(&c);
    EXPECT_EQ((std::vector<Cullable*>{&c, &b, &a}), Collected(culler));
    EXPECT_EQ(&a, CullerClass::Get_Next_Collected(&b));
    culler.Clear_Collected();
    EXPECT_EQ(nullptr, culler.First_Collected());
}

// A gather adds to the front of the list and never clears it. The second gather's hit (far_away)
// comes before the first one's (near_origin), and each call returns only its own count, here 1.
TEST(CollectionListTest, TwoGathersWithoutAClearListTheSecondGathersObjectsFirst) {
    GridCullerClass grid;
    TestObject near_origin, far_away;
    near_origin.Set_Cull_Box(Box(0, 0, 0, 1, 1, 1));
    far_away.Set_Cull_Box(Box(50, 50, 50, 1, 1, 1));
    grid.Link_Object(&near_origin);
    grid.Link_Object(&far_away);
    // The list is emptied first, so it holds only the pushes of the two gathers below.
    grid.Clear_Collected();
    EXPECT_EQ(1, grid.Gather_At_Point(Float3Class(0, 0, 0)));
    EXPECT_EQ(1, grid.Gather_At_Point(Float3Class(50, 50, 50)));
    EXPECT_EQ((std::vector<Cullable*>{&far_away, &near_origin}), Collected(grid));
    // Both objects live on the stack, so they are unlinked before the scope ends and the grid
    // keeps no pointer to them.
    grid.Unlink_Object(&near_origin);
    grid.Unlink_Object(&far_away);
}

// One classification case. Name becomes the test name, and Side is the expected result of
// Classify_Box_In_Box(A, B).
struct BoxCase {
    const char* Name;
    CenterBoxClass A;
    CenterBoxClass B;
    int32_t Side;
};

class ClassifyBoxInBoxTest : public ::testing::TestWithParam<BoxCase> {};

// By these cases, a B wholly outside A gives SIDE_FRONT and a B wholly inside A, equal boxes
// included, gives SIDE_BACK. Any other overlap gives SIDE_SPAN, and bounds count as inclusive. For
// example, in touching_faces A ends at x = 1 where B begins, so the result is SPAN and not FRONT.
// In sticks_out, B spans 2.5..4.5 against A's -4..4, which is also SPAN.
TEST_P(ClassifyBoxInBoxTest, GivesTheSide) {
    EXPECT_EQ(GetParam().Side, Classify_Box_In_Box(GetParam().A, GetParam().B));
}

// The name generator uses each case's Name, so a failure names the geometry that broke.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassifyBoxInBoxTest,
    ::testing::Values(
        BoxCase{"apart_on_x", Box(0, 0, 0, 1, 1, 1), Box(3, 0, 0, 1, 1, 1), SIDE_FRONT},
        BoxCase{"apart_on_z_only", Box(0, 0, 0, 1, 1, 1), Box(0, 0, -2.5f, 1, 1, 1), SIDE_FRONT},
        BoxCase{"touching_faces", Box(0, 0, 0, 1, 1, 1), Box(2, 0, 0, 1, 1, 1), SIDE_SPAN},
        BoxCase{"equal", Box(1, 2, 3, 1, 2, 3), Box(1, 2, 3, 1, 2, 3), SIDE_BACK},
        BoxCase{"inside", Box(0, 0, 0, 4, 4, 4), Box(1, -1, 2, 1, 1, 1), SIDE_BACK},
        BoxCase{"inside_touching_a_face", Box(0, 0, 0, 4, 4, 4), Box(3, 0, 0, 1, 1, 1), SIDE_BACK},
        BoxCase{"sticks_out", Box(0, 0, 0, 4, 4, 4), Box(3.5f, 0, 0, 1, 1, 1), SIDE_SPAN},
        BoxCase{"holds_the_other", Box(0, 0, 0, 1, 1, 1), Box(0, 0, 0, 4, 4, 4), SIDE_SPAN}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return info.param.Name; });

// Takes links until the pool has no free entry, then takes one more. That last take must add one
// block of 256 entries and leave 255 of them free. For example, a total of 256 becomes 512.
// Deleting every link then returns all of them, so free equals total at the end. That final check
// holds only if no other link of this kind is alive.
template <typename Link> void Expect_A_Second_Block_After_256(const char* what) {
    SCOPED_TRACE(what);
    CountingCuller culler;
    std::vector<Link*> links;
    // Empty the free list, then one more take adds a block.
    while (Link::Get_Pool_Free_Count() > 0) {
        links.push_back(new Link(&culler));
    }
    const int32_t total = Link::Get_Pool_Total_Count();
    links.push_back(new Link(&culler));
    EXPECT_EQ(total + 256, Link::Get_Pool_Total_Count());
    EXPECT_EQ(255, Link::Get_Pool_Free_Count());
    for (Link* link : links) {
        delete link;
    }
    EXPECT_EQ(Link::Get_Pool_Total_Count(), Link::Get_Pool_Free_Count());
}

// A link built with a null culler starts with null Node and Next. The pool total is a multiple of
// 256 because the pool grows one 256-entry block at a time.
TEST(LinkPoolTest, TheTwoHundredFiftySeventhLinkTakesASecondBlock) {
    TreeNodeEntryClass* first = new TreeNodeEntryClass(nullptr);
    EXPECT_EQ(nullptr, first->Node);
    EXPECT_EQ(nullptr, first->Next);
    EXPECT_EQ(0, TreeNodeEntryClass::Get_Pool_Total_Count() % 256);
    delete first;
    Expect_A_Second_Block_After_256<TreeNodeEntryClass>("tree links");
    Expect_A_Second_Block_After_256<GridCellEntryClass>("grid links");
}

// A new grid link records its culler, starts with Cell -1 (the overflow list, as the test name
// says) and is in no chain.
TEST(LinkPoolTest, ANewGridLinkStartsInTheOverflowList) {
    CountingCuller culler;
    GridCellEntryClass* link = new GridCellEntryClass(&culler);
    EXPECT_EQ(&culler, link->Culler);
    EXPECT_EQ(-1, link->Cell);
    EXPECT_EQ(nullptr, link->Prev);
    EXPECT_EQ(nullptr, link->Next);
    CullerEntryClass* base = link;
    // The free count is taken before the delete so the check can see the entry return to
    // GridCellEntryClass's own pool, even though it is deleted through the base type.
    const int32_t free = GridCellEntryClass::Get_Pool_Free_Count();
    delete base; // the deleting destructor puts it back in its own pool
    EXPECT_EQ(free + 1, GridCellEntryClass::Get_Pool_Free_Count());
}

// Link_Object returns the new reference count, 2 here. It returns 0 and takes no reference when
// the object is already linked, whether to the other system or to the same one. Unlink_Object
// drops that reference, and the object is deleted if it was the last one.
TEST(ReferenceRuleTest, LinkingTakesAReferenceAndUnlinkingReleasesIt) {
    int deleted = 0;
    BoxTreeCullerClass tree;
    GridCullerClass grid;
    // The second constructor argument counts destructions, so the deleted variable shows when each
    // object dies.
    TestObject* kept = new TestObject(1, &deleted);
    TestObject* handed_over = new TestObject(2, &deleted);
    EXPECT_EQ(2, tree.Link_Object(kept));
    EXPECT_EQ(&tree, kept->Get_Culler());
    // An object sits in one culling system at a time.
    EXPECT_EQ(0, grid.Link_Object(kept));
    // Linking again into the same tree is refused too, and the count stays at 2.
    EXPECT_EQ(0, tree.Link_Object(kept));
    EXPECT_EQ(2, kept->Num_Refs());

    EXPECT_EQ(2, grid.Link_Object(handed_over));
    handed_over->Release_Ref(); // the grid now holds the only reference
    EXPECT_EQ(0, deleted);
    // Unlinking drops the last reference, so handed_over is destroyed inside this call.
    grid.Unlink_Object(handed_over);
    EXPECT_EQ(1, deleted);

    // Unlinking clears the culler, gives back the tree's reference and leaves the tree empty. Only
    // the test's own reference remains.
    tree.Unlink_Object(kept);
    EXPECT_EQ(nullptr, kept->Get_Culler());
    EXPECT_EQ(1, kept->Num_Refs());
    EXPECT_EQ(0, tree.Get_Object_Count());
    kept->Release_Ref();
    EXPECT_EQ(2, deleted);
}

// The twenty objects are released right after linking, so the two systems hold the only
// references. Destroying the systems at the closing brace must delete all of them.
TEST(ReferenceRuleTest, DestroyingACullingSystemReleasesWhatItStillHolds) {
    int deleted = 0;
    {
        BoxTreeCullerClass tree;
        GridCullerClass grid;
        for (int i = 0; i < 10; ++i) {
            TestObject* a = new TestObject(i, &deleted);
            TestObject* b = new TestObject(i, &deleted);
            // The centres run along x from -200 (i = 0) to 160 (i = 9) in steps of 40, and the z
            // extents grow from 1 to 10.
            a->Set_Cull_Box(Box(float(i * 40 - 200), 0, 0, 1, 1, 1 + float(i)));
            b->Set_Cull_Box(a->Get_Cull_Box());
            tree.Link_Object(a);
            grid.Link_Object(b);
            a->Release_Ref();
            b->Release_Ref();
        }
        // Rebuilding moves objects between nodes without dropping any reference, which the next
        // check confirms.
        tree.Rebalance_Tree();
        EXPECT_EQ(0, deleted);
    }
    EXPECT_EQ(20, deleted);
}

// Delete_Object ignores null. Given a fresh object, it destroys that object.
TEST(ReferenceRuleTest, DeleteObjectOfNullDoesNothing) {
    RefCountedClass::Delete_Object(nullptr);
    int deleted = 0;
    RefCountedClass::Delete_Object(new TestObject(0, &deleted));
    EXPECT_EQ(1, deleted);
}

} // namespace
