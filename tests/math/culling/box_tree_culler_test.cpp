// The box tree: insertion and its box rule, rebuilds and the split search, the tree built from a
// box list, and the gathers' own rules.

#include "culling_test_support.h"

#include "math/culling/box_tree_culler.h"
#include "math/culling/culler_links.h"
#include "math/mathlib/float_bits.h"
#include "win32/runtime/crt.h"

#include <gtest/gtest.h>

#include <memory>

using namespace culltest;

namespace {

// A tree with its own objects; the tree holds the only references.
class BoxTreeTest : public ::testing::Test {
protected:
    // Creates an object whose id is its index in objects_ and that reports its destruction through
    // deleted_. It is linked at node_index, where -1 files it by its box. A successful link
    // returns 2. Release_Ref drops the creator's reference, leaving the tree's, so objects_ holds
    // borrowed pointers that stay valid only while linked.
    TestObject* Add(const CenterBoxClass& box, int32_t node_index = -1) {
        TestObject* obj = new TestObject(static_cast<int>(objects_.size()), &deleted_);
        obj->Set_Cull_Box(box);
        EXPECT_EQ(2, tree_.Link_Object(obj, node_index));
        obj->Release_Ref();
        objects_.push_back(obj);
        return obj;
    }
    // The object's cull link is a TreeNodeEntryClass, and its Node is the node holding the object.
    BoxTreeNodeStruct* Node_Of(const Cullable* obj) {
        return static_cast<TreeNodeEntryClass*>(obj->Get_Cull_Link())->Node;
    }
    // Compares centre and extent per axis with float tolerance.
    static void Expect_Box(const CenterBoxClass& expected, const CenterBoxClass& box) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(expected.Center[k], box.Center[k]) << "centre " << k;
            EXPECT_FLOAT_EQ(expected.Extent[k], box.Extent[k]) << "extent " << k;
        }
    }

    // Counts destroyed TestObjects through the pointer each one is given.
    int deleted_ = 0;
    BoxTreeCullerClass tree_;
    std::vector<Cullable*> objects_;
};

TEST_F(BoxTreeTest, NewTreeIsALoneClearedRoot) {
    // A new tree is one root with depth 1, no objects, and a zero box at the origin.
    EXPECT_EQ(1, tree_.Get_Node_Count());
    EXPECT_EQ(1, tree_.Get_Tree_Depth());
    EXPECT_EQ(0, tree_.Get_Object_Count());
    EXPECT_EQ(1, tree_.Get_Statistics().NodeCount);
    Expect_Box(Box(0, 0, 0, 0, 0, 0), tree_.Get_Root_Box());
}

TEST_F(BoxTreeTest, InsertionIntoAnEmptyLeafTakesTheBoxAndASecondObjectGrowsIt) {
    // The first object's box is taken as is. The second grows the root to the union: x from 0 to
    // 6, so centre 3 and extent 3.
    Add(Box(1, 2, 3, 1, 1, 1));
    Expect_Box(Box(1, 2, 3, 1, 1, 1), tree_.Get_Root_Box());
    Add(Box(5, 2, 3, 1, 1, 1));
    Expect_Box(Box(3, 2, 3, 3, 1, 1), tree_.Get_Root_Box());
    EXPECT_EQ(2, tree_.Get_Object_Count());
}

class RebuildSmallTest : public BoxTreeTest, public ::testing::WithParamInterface<int> {};

// With 0, 1 or 2 objects a rebuild makes no split. For two objects centred at x = 0 and x = 10
// with extent 1, the root spans -1 to 11, so centre 5 and extent 6.
TEST_P(RebuildSmallTest, TwoOrFewerObjectsStayInTheRoot) {
    for (int i = 0; i < GetParam(); ++i) {
        Add(Box(float(10 * i), 0, 0, 1, 2, 3));
    }
    tree_.Rebalance_Tree();
    EXPECT_EQ(1, tree_.Get_Node_Count());
    EXPECT_EQ(GetParam(), tree_.Get_Object_Count());
    const CenterBoxClass expected[] = {Box(0, 0, 0, 0, 0, 0), Box(0, 0, 0, 1, 2, 3),
                                       Box(5, 0, 0, 6, 2, 3)};
    Expect_Box(expected[GetParam()], tree_.Get_Root_Box());
    for (Cullable* obj : objects_) {
        EXPECT_EQ(tree_.Peek_Root(), Node_Of(obj));
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, RebuildSmallTest, ::testing::Values(0, 1, 2));

TEST_F(BoxTreeTest, ObjectsWithOneCentreAreNotSplit) {
    for (int i = 0; i < 6; ++i) {
        // All six share the centre (4, 4, 4), so no plane separates them. The root box is the
        // largest, with x extent 6.
        Add(Box(4, 4, 4, 1 + float(i), 1, 1));
    }
    tree_.Rebalance_Tree();
    EXPECT_EQ(1, tree_.Get_Node_Count());
    Expect_Box(Box(4, 4, 4, 6, 1, 1), tree_.Get_Root_Box());
}

TEST_F(BoxTreeTest, RebuildLeavesAtMostTwoObjectsPerLeafInsideTheirNodeBoxes) {
    std::mt19937 rng(5);
    // crt is seeded before each rebuild so the built tree is repeatable, as
    // TheSameSeedBuildsTheSameTree checks.
    crt::Srand(5);
    for (int i = 0; i < 300; ++i) {
        Add(Random_Box(rng, 200));
    }
    tree_.Rebalance_Tree();
    EXPECT_GT(tree_.Get_Node_Count(), 100);
    EXPECT_EQ(tree_.Get_Node_Count(), tree_.Get_Statistics().NodeCount);
    // Every table entry's Index must match its slot. After a rebuild, objects lie inside their
    // node's box, a leaf holds at most two, and inner nodes hold none.
    for (int32_t i = 0; i < tree_.Get_Node_Table_Count(); ++i) {
        BoxTreeNodeStruct* node = tree_.Peek_Node(i);
        EXPECT_EQ(i, node->Index);
        int count = 0;
        for (Cullable* obj = node->Objects; obj != nullptr;
             obj = static_cast<TreeNodeEntryClass*>(obj->Get_Cull_Link())->Next) {
            ++count;
            EXPECT_EQ(SIDE_BACK, Classify_Box_In_Box(node->Box, obj->Get_Cull_Box()));
        }
        if (node->Front == nullptr && node->Back == nullptr) {
            EXPECT_LE(count, 2);
        } else {
            EXPECT_EQ(0, count);
        }
    }
}

TEST(BoxTreeRebuildTest, TheSameSeedBuildsTheSameTree) {
    auto build = [](std::vector<float>& centres) {
        BoxTreeCullerClass tree;
        std::vector<std::unique_ptr<TestObject>> objects;
        std::mt19937 rng(11);
        for (int i = 0; i < 100; ++i) {
            objects.push_back(std::make_unique<TestObject>(i));
            objects.back()->Set_Cull_Box(Random_Box(rng, 100));
            // Link_Object without Release_Ref, so ownership stays with the unique_ptr.
            tree.Link_Object(objects.back().get());
        }
        // Two builds with the same object boxes and the same crt seed must produce identical node
        // centres in table order.
        crt::Srand(77);
        tree.Rebalance_Tree();
        for (int32_t i = 0; i < tree.Get_Node_Table_Count(); ++i) {
            centres.push_back(tree.Peek_Node(i)->Box.Center.x);
        }
        // Every object is unlinked before the lambda returns, since objects is destroyed before
        // tree.
        for (auto& obj : objects) {
            tree.Unlink_Object(obj.get());
        }
    };
    std::vector<float> first;
    std::vector<float> second;
    build(first);
    build(second);
    EXPECT_GT(first.size(), 30u);
    EXPECT_EQ(first, second);
}

TEST(SplitSearchTest, ACentreOnThePlaneCountsBehindIt) {
    PodGrowArrayClass<CenterBoxClass> boxes;
    // The split is x = 0. A centre at or within the tolerance of the plane counts behind, so three
    // boxes fall behind and one in front. The front bounds start at 0.01 - 1 = -0.99. The back
    // bounds reach x = -4 from the box at -3 and y = 6 from the box at y = 5.
    boxes.Add(Box(0, 0, 0, 1, 1, 1));          // on the plane
    boxes.Add(Box(0.0000005f, 5, 0, 1, 1, 1)); // within the tolerance
    boxes.Add(Box(0.01f, 0, 0, 1, 1, 1));      // in front
    boxes.Add(Box(-3, 0, 0, 1, 1, 1));         // behind
    SplitChoiceStruct choice;
    Box_Tree_Evaluate_Split(boxes, AxisPlaneClass(0, 0.0f), choice);
    EXPECT_EQ(1, choice.FrontCount);
    EXPECT_EQ(3, choice.BackCount);
    EXPECT_FLOAT_EQ(-0.99f, choice.FrontBounds.Min.x);
    EXPECT_FLOAT_EQ(-4.0f, choice.BackBounds.Min.x);
    EXPECT_FLOAT_EQ(6.0f, choice.BackBounds.Max.y);
    // 1 x (2 x 2 x 2) + 3 x (5.0000005 x 7 x 2)
    EXPECT_NEAR(8.0f + 3.0f * 5.0000005f * 7.0f * 2.0f, choice.Cost, 1e-3f);
}

TEST(SplitSearchTest, NoSeparatingPlaneLeavesTheCostAtMax) {
    PodGrowArrayClass<CenterBoxClass> boxes;
    for (int i = 0; i < 5; ++i) {
        boxes.Add(Box(1, 1, 1, float(i + 1), 1, 1));
    }
    SplitChoiceStruct best;
    // With one shared centre no candidate plane separates the boxes, so the cost stays at
    // FloatConst::MAX.
    Box_Tree_Choose_Split(boxes, best);
    EXPECT_EQ(FloatConst::MAX, best.Cost);
    // A fresh choice has no counts, axis 0, and empty bounds whose Min starts at FloatConst::MAX.
    SplitChoiceStruct fresh;
    EXPECT_EQ(0, fresh.FrontCount);
    EXPECT_EQ(0, fresh.Plane.Axis);
    EXPECT_EQ(FloatConst::MAX, fresh.FrontBounds.Min.x);
}

TEST(SplitSearchTest, PointSizedBoxesStillGetChildBoxesThatHoldThem) {
    BoxTreeCullerClass tree;
    std::vector<std::unique_ptr<TestObject>> objects;
    for (int i = 0; i < 8; ++i) {
        objects.push_back(std::make_unique<TestObject>(i));
        // Zero-extent boxes at distinct points: x = 3i, with y alternating between 0 and 1.
        objects.back()->Set_Cull_Box(Box(float(i * 3), float(i % 2), 0, 0, 0, 0));
        tree.Link_Object(objects.back().get());
    }
    crt::Srand(3);
    tree.Rebalance_Tree();
    for (auto& obj : objects) {
        BoxTreeNodeStruct* node = static_cast<TreeNodeEntryClass*>(obj->Get_Cull_Link())->Node;
        EXPECT_EQ(SIDE_BACK, Classify_Box_In_Box(node->Box, obj->Get_Cull_Box()));
        // The collected list is cleared before each gather. Each point must find only its own
        // object.
        tree.Clear_Collected();
        EXPECT_EQ(1, tree.Gather_At_Point(obj->Get_Cull_Box().Center));
    }
    for (auto& obj : objects) {
        tree.Unlink_Object(obj.get());
    }
}

TEST_F(BoxTreeTest, LinkAtAnIndexKeepsTheNodeBoxAndBadIndexesAreRefused) {
    for (int i = 0; i < 6; ++i) {
        Add(Box(float(i * 20), 0, 0, 1, 1, 1));
    }
    tree_.Rebalance_Tree();
    const int32_t last = tree_.Get_Node_Table_Count() - 1;
    const CenterBoxClass before = tree_.Peek_Node(last)->Box;
    // Linking at an index files the object straight into that node, at the head of its list. The
    // node box is not grown, even though this box lies far outside it.
    TestObject* far = Add(Box(1000, 1000, 1000, 1, 1, 1), last);
    EXPECT_EQ(tree_.Peek_Node(last), Node_Of(far));
    EXPECT_EQ(far, tree_.Peek_Node(last)->Objects);
    Expect_Box(before, tree_.Peek_Node(last)->Box);
    EXPECT_EQ(7, tree_.Get_Object_Count());

    TestObject stray;
    // An index below -1, or one past the table, is refused with 0 and leaves the object with no
    // culler.
    EXPECT_EQ(0, tree_.Link_Object(&stray, -2));
    EXPECT_EQ(0, tree_.Link_Object(&stray, last + 1));
    EXPECT_EQ(nullptr, stray.Get_Culler());
}

TEST_F(BoxTreeTest, InsertionDescendsIntoTheChildThatHoldsTheObject) {
    for (int i = 0; i < 8; ++i) {
        Add(Box(float(i * 20), 0, 0, 2, 2, 2));
    }
    crt::Srand(9);
    // The small box sits inside the first object's region. The big one spans x from -130 to 270,
    // wider than any child.
    tree_.Rebalance_Tree();
    // A small object next to the first one lands in a leaf, not the root.
    TestObject* small = Add(Box(0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f));
    BoxTreeNodeStruct* node = Node_Of(small);
    EXPECT_NE(tree_.Peek_Root(), node);
    EXPECT_EQ(SIDE_BACK, Classify_Box_In_Box(node->Box, small->Get_Cull_Box()));
    // One that spans everything stays at the root, which grows to hold it.
    TestObject* big = Add(Box(70, 0, 0, 200, 5, 5));
    EXPECT_EQ(tree_.Peek_Root(), Node_Of(big));
    EXPECT_EQ(SIDE_BACK, Classify_Box_In_Box(tree_.Get_Root_Box(), big->Get_Cull_Box()));
}

TEST_F(BoxTreeTest, ObjectMovedRefilesFromTheRoot) {
    for (int i = 0; i < 8; ++i) {
        Add(Box(float(i * 20), 0, 0, 2, 2, 2));
    }
    tree_.Rebalance_Tree();
    Cullable* obj = objects_[0];
    // After the box changes, a point gather finds the object only at its new place, while the
    // count stays 8.
    obj->Set_Cull_Box(Box(500, 500, 500, 1, 1, 1));
    EXPECT_EQ(8, tree_.Get_Object_Count());
    tree_.Clear_Collected();
    EXPECT_EQ(1, tree_.Gather_At_Point(Float3Class(500, 500, 500)));
    EXPECT_EQ(obj, tree_.First_Collected());
    tree_.Clear_Collected();
    EXPECT_EQ(0, tree_.Gather_At_Point(Float3Class(0, 0, 0)));
}

TEST_F(BoxTreeTest, APointOnAFaceIsGathered) {
    Add(Box(0, 0, 0, 1, 2, 3));
    Add(Box(10, 0, 0, 1, 1, 1));
    Add(Box(20, 0, 0, 1, 1, 1));
    tree_.Rebalance_Tree();
    tree_.Clear_Collected();
    // (1, 2, -3) is a corner of the first box, so boundaries are inclusive. 1.001 on x lies just
    // outside.
    EXPECT_EQ(1, tree_.Gather_At_Point(Float3Class(1, 2, -3)));
    EXPECT_EQ(objects_[0], tree_.First_Collected());
    tree_.Clear_Collected();
    EXPECT_EQ(0, tree_.Gather_At_Point(Float3Class(1.001f, 0, 0)));
}

TEST_F(BoxTreeTest, ATreeInsideTheViewVolumeIsPushedWithoutObjectTests) {
    for (int i = 0; i < 6; ++i) {
        Add(Box(float(i * 3 - 8), 0, 0, 1, 1, 1));
    }
    tree_.Rebalance_Tree();
    // Filed at the root without touching its box, far outside the volume: only the
    // whole-subtree shortcut pushes it.
    TestObject* outside = Add(Box(0, 5000, 0, 1, 1, 1), 0);
    // The camera sits at y = -100 looking at the origin, and the volume reaches 1000 deep. The
    // object at y = 5000 lies beyond it, as the ASSERT confirms, yet all 7 are gathered because
    // the whole root box is inside the volume.
    Mat34Class camera;
    camera.Set_Camera_Look_At(Float3Class(0, -100, 0), Float3Class(0, 0, 0), 0);
    ViewVolumeClass volume;
    volume.Init(camera, Float2Class(-1, -1), Float2Class(1, 1), -1, -1000);
    ASSERT_EQ(SIDE_FRONT, ShapeTestClass::Classify(volume, outside->Get_Cull_Box()));
    tree_.Clear_Collected();
    EXPECT_EQ(7, tree_.Gather_In_View_Volume(volume));
    // A box query holding the whole tree takes the same shortcut.
    tree_.Clear_Collected();
    EXPECT_EQ(7, tree_.Gather_In_Box(Box(0, 0, 0, 50, 50, 50)));
}

TEST_F(BoxTreeTest, GathersListObjectsNodeFirstThenBackThenFront) {
    for (int i = 0; i < 5; ++i) {
        Add(Box(float(i * 10), 0, 0, 1, 1, 1));
    }
    tree_.Rebalance_Tree();
    tree_.Clear_Collected();
    // The query box holds the whole root box, so objects are listed without being tested.
    tree_.Gather_In_Box(Box(20, 0, 0, 100, 100, 100)); // the root is inside: no tests
    std::vector<Cullable*> expected;
    // Walk order node, back subtree, front subtree; the list is that order reversed.
    std::vector<BoxTreeNodeStruct*> pending = {tree_.Peek_Root()};
    while (!pending.empty()) {
        BoxTreeNodeStruct* node = pending.back();
        pending.pop_back();
        for (Cullable* obj = node->Objects; obj != nullptr;
             obj = static_cast<TreeNodeEntryClass*>(obj->Get_Cull_Link())->Next) {
            // Inserting at the front reverses the walk order.
            expected.insert(expected.begin(), obj);
        }
        // Front is pushed before Back, so Back's subtree pops and is walked first.
        if (node->Front) {
            pending.push_back(node->Front);
        }
        if (node->Back) {
            pending.push_back(node->Back);
        }
    }
    EXPECT_EQ(expected, Collected(tree_));
}

TEST_F(BoxTreeTest, RemovingEveryObjectKeepsTheNodeBoxes) {
    for (int i = 0; i < 10; ++i) {
        Add(Box(float(i * 10), 0, 0, 1, 1, 1));
    }
    tree_.Rebalance_Tree();
    std::vector<CenterBoxClass> boxes;
    for (int32_t i = 0; i < tree_.Get_Node_Table_Count(); ++i) {
        boxes.push_back(tree_.Peek_Node(i)->Box);
    }
    for (Cullable* obj : objects_) {
        // Unlinking drops the tree's only reference, so each object is destroyed, ten in all. The
        // node boxes stay as they were, and gathers find nothing.
        tree_.Unlink_Object(obj);
    }
    EXPECT_EQ(10, deleted_);
    EXPECT_EQ(0, tree_.Get_Object_Count());
    for (int32_t i = 0; i < tree_.Get_Node_Table_Count(); ++i) {
        Expect_Box(boxes[static_cast<size_t>(i)], tree_.Peek_Node(i)->Box);
    }
    tree_.Clear_Collected();
    EXPECT_EQ(0, tree_.Gather_In_Box(Box(0, 0, 0, 1000, 1000, 1000)));
    EXPECT_EQ(0, tree_.Gather_At_Point(Float3Class(0, 0, 0)));
    // objects_ now points at destroyed objects, so it is emptied.
    objects_.clear();
}

TEST_F(BoxTreeTest, TreeInBoundsFilesEveryObjectInTheDeepestNodeThatHoldsIt) {
    std::mt19937 rng(21);
    for (int i = 0; i < 60; ++i) {
        Add(Random_Box(rng, 100));
    }
    PodGrowArrayClass<CenterBoxClass> boxes;
    for (int x = 0; x < 4; ++x) {
        for (int y = 0; y < 4; ++y) {
            // A 4 × 4 grid of columns, each 50 wide, tiling x and y from -100 to 100.
            boxes.Add(Box(float(x * 50 - 75), float(y * 50 - 75), 0, 25, 25, 100));
        }
    }
    crt::Srand(4);
    tree_.Rebalance_Tree_In_Bounds(Box(0, 0, 0, 100, 100, 100), boxes);
    // The box list is consumed and left empty, and the root extents become FloatConst::MAX.
    EXPECT_EQ(0, boxes.Get_Count());
    EXPECT_EQ(60, tree_.Get_Object_Count());
    EXPECT_GT(tree_.Get_Node_Count(), 1);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(FloatConst::MAX, tree_.Get_Root_Box().Extent[k]);
    }
    // Each object's node holds its box while neither child does, so the object sits in the deepest
    // node that can hold it.
    for (Cullable* obj : objects_) {
        BoxTreeNodeStruct* node = Node_Of(obj);
        ASSERT_NE(nullptr, node);
        EXPECT_EQ(SIDE_BACK, Classify_Box_In_Box(node->Box, obj->Get_Cull_Box()));
        for (BoxTreeNodeStruct* child : {node->Front, node->Back}) {
            if (child != nullptr) {
                EXPECT_NE(SIDE_BACK, Classify_Box_In_Box(child->Box, obj->Get_Cull_Box()));
            }
        }
    }
    // The root stays +FLT_MAX when more objects arrive at it.
    Add(Box(5000, 0, 0, 10, 10, 10));
    // The new object does not shrink the root: its extent stays at MAX and its centre remains
    // finite.
    EXPECT_EQ(FloatConst::MAX, tree_.Get_Root_Box().Extent.x);
    EXPECT_TRUE(std::isfinite(tree_.Get_Root_Box().Center.x));
}

} // namespace
