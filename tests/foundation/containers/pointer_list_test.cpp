/*
 * Tests for PointerListClass, a singly linked list of object pointers. Its nodes come from the
 * shared static ListNodePoolClass, which grows in blocks of 256. The tests check that head and
 * tail stay right under placement, removal and copying in other lists, that null objects take no
 * node, that released nodes are reused, and how the pool frees its blocks at exit, in a child
 * process.
 */
#include "foundation/containers/pointer_list.h"
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Item {
    int id;
};

// Collects the ids by walking the list with its iterator.
std::vector<int> Ids(const PointerListClass<Item>& list) {
    std::vector<int> ids;
    for (PointerListIteratorClass<Item> it(list); !it.Is_Done(); it.Next()) {
        ids.push_back(it.Peek_Obj()->id);
    }
    return ids;
}

// Six items whose ids match their index in the array.
class PointerListTest : public ::testing::Test {
protected:
    Item items[6] = {{0}, {1}, {2}, {3}, {4}, {5}};
};

// Prepend_List copies the source's nodes in order ahead of the existing ones and leaves the source
// unchanged. Into an empty list, the last copy must become the tail, or the next Append would
// misplace its item. An empty source returns false.
TEST_F(PointerListTest, PrependListIntoAnEmptyListSetsTheTail) {
    PointerListClass<Item> source;
    source.Append(&items[1]);
    source.Append(&items[2]);
    source.Append(&items[3]);
    PointerListClass<Item> list;
    ASSERT_TRUE(list.Prepend_List(source));
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.Peek_Tail_Node()->Object, &items[3]);
    list.Append(&items[4]);
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Ids(source), (std::vector<int>{1, 2, 3})); // the source is not changed

    PointerListClass<Item> front;
    front.Append(&items[0]);
    ASSERT_TRUE(front.Prepend_List(source));
    EXPECT_EQ(Ids(front), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(front.Peek_Tail_Node()->Object, &items[0]);

    PointerListClass<Item> empty;
    EXPECT_FALSE(list.Prepend_List(empty));
    EXPECT_FALSE(list.Append_List(empty));
}

// Each self-copy duplicates the list as it stood, so it terminates: 2 items become 4, then 8.
TEST_F(PointerListTest, ListsAddedToThemselvesEnd) {
    PointerListClass<Item> list;
    list.Append(&items[1]);
    list.Append(&items[2]);
    ASSERT_TRUE(list.Append_List(list));
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 1, 2}));
    ASSERT_TRUE(list.Prepend_List(list));
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 1, 2, 1, 2, 1, 2}));
    EXPECT_EQ(list.Count(), 8);
}

// A null reference places at the head, placing after the tail makes a new tail, and placing before
// the head prepends. A reference that is not in the list, or a null object, returns false and
// leaves the list unchanged.
TEST_F(PointerListTest, PlaceBeforeAndAfter) {
    PointerListClass<Item> list;
    list.Append(&items[1]);
    list.Append(&items[2]);
    EXPECT_TRUE(list.Place_After(&items[0], nullptr)); // a null reference puts it at the head
    EXPECT_EQ(Ids(list), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(list.Place_After(&items[3], &items[2])); // after the tail: a new tail
    EXPECT_EQ(list.Peek_Tail_Node()->Object, &items[3]);
    EXPECT_TRUE(list.Place_After(&items[4], &items[1]));
    EXPECT_EQ(Ids(list), (std::vector<int>{0, 1, 4, 2, 3}));
    EXPECT_TRUE(list.Place_Before(&items[5], &items[2]));
    EXPECT_TRUE(list.Place_Before(&items[5], &items[0])); // before the head: prepended
    EXPECT_EQ(Ids(list), (std::vector<int>{5, 0, 1, 4, 5, 2, 3}));

    Item stranger{9};
    EXPECT_FALSE(list.Place_Before(&items[1], &stranger));
    EXPECT_FALSE(list.Place_After(&items[1], &stranger));
    EXPECT_FALSE(list.Place_Before(nullptr, &items[1]));
    EXPECT_EQ(Ids(list), (std::vector<int>{5, 0, 1, 4, 5, 2, 3}));
}

// Item 1 appears twice. Remove_Last returns it but unlinks the node nearer the head, so the list
// reads 2, 1 and the tail still holds item 1.
TEST_F(PointerListTest, RemoveLastOfADuplicateTakesTheNodeNearerTheHead) {
    PointerListClass<Item> list;
    list.Append(&items[1]);
    list.Append(&items[2]);
    list.Append(&items[1]);
    EXPECT_EQ(list.Remove_Last(), &items[1]);
    EXPECT_EQ(Ids(list), (std::vector<int>{2, 1}));
    EXPECT_EQ(list.Peek_Tail_Node()->Object, &items[1]);
}

// On an empty list, removals return null or false. Removing the tail moves the tail back to item
// 2, so the next Append lands after it. Emptying the list clears the tail, and a Prepend then sets
// it again.
TEST_F(PointerListTest, RemovalKeepsHeadAndTailRight) {
    PointerListClass<Item> list;
    EXPECT_EQ(list.Remove_First(), nullptr);
    EXPECT_EQ(list.Remove_Last(), nullptr);
    EXPECT_FALSE(list.Remove(&items[0]));
    for (int i = 0; i < 4; ++i) {
        list.Append(&items[i]);
    }
    EXPECT_TRUE(list.Remove(&items[3])); // the tail moves back
    EXPECT_EQ(list.Peek_Tail_Node()->Object, &items[2]);
    list.Append(&items[5]);
    EXPECT_EQ(Ids(list), (std::vector<int>{0, 1, 2, 5}));
    EXPECT_FALSE(list.Remove(&items[4]));
    EXPECT_FALSE(list.Remove(nullptr));
    EXPECT_EQ(list.Remove_First(), &items[0]);
    EXPECT_EQ(list.Remove_Last(), &items[5]);
    EXPECT_EQ(list.Remove_First(), &items[1]);
    EXPECT_EQ(list.Remove_First(), &items[2]);
    EXPECT_TRUE(list.Is_Empty());
    EXPECT_EQ(list.Peek_Tail_Node(), nullptr);
    list.Prepend(&items[3]);
    EXPECT_EQ(list.Peek_Tail_Node()->Object, &items[3]);
}

// Null objects are refused before any node is taken, so neither pool count moves.
TEST_F(PointerListTest, NullObjectsAreRefusedWithoutTakingNodes) {
    int free_before = ListNodePoolClass::Get_Free_Count();
    int total_before = ListNodePoolClass::Get_Total_Count();
    PointerListClass<Item> list;
    EXPECT_FALSE(list.Append(nullptr));
    EXPECT_FALSE(list.Prepend(nullptr));
    EXPECT_FALSE(list.Place_After(nullptr, nullptr));
    EXPECT_EQ(ListNodePoolClass::Get_Free_Count(), free_before);
    EXPECT_EQ(ListNodePoolClass::Get_Total_Count(), total_before);
}

// The pool's total is always a multiple of 256. Using up every free node and then one more adds
// exactly one block: total + 256 nodes with 255 free. A node released and then allocated again
// comes back at the same address, without growing the pool.
TEST_F(PointerListTest, NodesComeBackToThePoolAndAreReused) {
    int total_before = ListNodePoolClass::Get_Total_Count();
    {
        PointerListClass<Item> list;
        list.Append(&items[0]);
        int total = ListNodePoolClass::Get_Total_Count();
        EXPECT_EQ(total % 256, 0);
        EXPECT_GE(total, 256);
        int free_now = ListNodePoolClass::Get_Free_Count();
        // Taking every free node, then one more, makes exactly one new block.
        for (int i = 0; i < free_now; ++i) {
            list.Append(&items[1]);
        }
        EXPECT_EQ(ListNodePoolClass::Get_Free_Count(), 0);
        EXPECT_EQ(ListNodePoolClass::Get_Total_Count(), total);
        list.Append(&items[2]);
        EXPECT_EQ(ListNodePoolClass::Get_Total_Count(), total + 256);
        EXPECT_EQ(ListNodePoolClass::Get_Free_Count(), 255);
        list.Remove_All();
        EXPECT_TRUE(list.Is_Empty());
        EXPECT_EQ(ListNodePoolClass::Get_Free_Count(), total + 256);
    }
    int total = ListNodePoolClass::Get_Total_Count();
    EXPECT_GE(total, total_before);
    // A release followed by an allocation reuses the released node.
    PointerListClass<Item> list;
    list.Append(&items[0]);
    const ListNodeStruct* node = list.Peek_Head_Node();
    list.Remove_First();
    list.Append(&items[1]);
    EXPECT_EQ(list.Peek_Head_Node(), node);
    EXPECT_EQ(ListNodePoolClass::Get_Total_Count(), total);
}

// The exit routine never frees blocks under a list that still holds nodes: such a list (a
// static destroyed after the routine ran) gives its nodes back into valid memory.
TEST(ListNodePool, ExitRoutineFreesOnlyAnIdlePool) {
    // The child's return value names the step that failed: 1 if blocks were freed under a list
    // still holding a node, 2 if they stayed after that list was deleted, 3 if the pool no longer
    // serves afterwards. The result reports whether the child exited and with what code.
    auto result = vn::test::Run_In_Child([] {
        Item item{1};
        auto* held = new PointerListClass<Item>;
        held->Append(&item);
        ListNodePoolClass::Free_All_Blocks();
        if (ListNodePoolClass::Get_Total_Count() == 0) {
            return 1;
        }
        delete held; // nodes go back into blocks that are still there
        ListNodePoolClass::Free_All_Blocks();
        if (ListNodePoolClass::Get_Total_Count() != 0) {
            return 2;
        }
        ListNodePoolClass::Free_All_Blocks(); // a second call does nothing
        PointerListClass<Item> later;         // and the pool still serves
        if (!later.Append(&item) || later.Count() != 1) {
            return 3;
        }
        return 0;
    });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exit_code, 0);
}

// A default pool makes 256 nodes per block, handed out in address order: the first Allocate leaves
// 255 free, and the 257th adds a second block. A released node is the next one handed out.
// Free_All_Blocks returns false while any node is out, true once it frees an idle pool, and false
// again when there is nothing left to free.
TEST(NodePool, FirstNodeMakesABlockAnd257thASecond) {
    struct Node {
        void* a;
        void* b;
    };
    NodePoolClass<Node> pool;
    EXPECT_EQ(pool.Get_Total_Count(), 0);
    std::vector<Node*> taken;
    taken.push_back(pool.Allocate());
    EXPECT_EQ(pool.Get_Total_Count(), 256);
    EXPECT_EQ(pool.Get_Free_Count(), 255);
    for (int i = 1; i < 256; ++i) {
        taken.push_back(pool.Allocate());
    }
    EXPECT_EQ(pool.Get_Total_Count(), 256);
    // Nodes of one block come out in address order.
    EXPECT_EQ(taken[1], taken[0] + 1);
    taken.push_back(pool.Allocate());
    EXPECT_EQ(pool.Get_Total_Count(), 512);
    pool.Release(taken[7]);
    EXPECT_EQ(pool.Allocate(), taken[7]);

    // Blocks are not freed while nodes are in use; once every node is back they are.
    EXPECT_FALSE(pool.Free_All_Blocks());
    EXPECT_EQ(pool.Get_Total_Count(), 512);
    NodePoolClass<Node> idle;
    idle.Release(idle.Allocate());
    EXPECT_TRUE(idle.Free_All_Blocks());
    EXPECT_EQ(idle.Get_Total_Count(), 0);
    EXPECT_FALSE(idle.Free_All_Blocks()); // a second call does nothing
    for (Node* node : taken) {
        pool.Release(node);
    }
    EXPECT_TRUE(pool.Free_All_Blocks());
}

} // namespace
