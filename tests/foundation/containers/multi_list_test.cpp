/*
 * Tests for ObjectListClass, where one ListMemberClass object can sit in many lists. Each
 * membership takes a node from the shared static MultiListNodePoolClass. The fixture records how
 * many pool nodes are in use before each test and checks the same number afterwards, so any node a
 * test leaves taken makes it fail.
 */
#include "foundation/containers/multi_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Sound : ListMemberClass {
    explicit Sound(int id) : id(id) {}
    int id;
};

std::vector<int> Ids(const ObjectListClass& list) {
    std::vector<int> ids;
    for (ObjectListIteratorClass it(list); !it.Is_Done(); it.Next()) {
        ids.push_back(static_cast<Sound*>(it.Peek_Obj())->id);
    }
    return ids;
}

// Nodes in use in the shared pool: all nodes made, minus those on the free list.
int Nodes_In_Use() {
    return MultiListNodePoolClass::Get_Total_Count() - MultiListNodePoolClass::Get_Free_Count();
}

class MultiListTest : public ::testing::Test {
protected:
    void SetUp() override { in_use_ = Nodes_In_Use(); }
    void TearDown() override { EXPECT_EQ(Nodes_In_Use(), in_use_); }
    int in_use_ = 0;
};

TEST_F(MultiListTest, NewListIsEmptyAndItsIteratorDoneAtOnce) {
    ObjectListClass list;
    EXPECT_TRUE(list.Is_Empty());
    EXPECT_EQ(list.Count(), 0);
    ObjectListIteratorClass it;
    it.Start(list);
    EXPECT_TRUE(it.Is_Done());
    EXPECT_EQ(list.Remove_First(), nullptr);
    EXPECT_EQ(list.Peek_Head(), nullptr);
}

// With the check enabled, Append and Prepend refuse a member the list already holds. Without it,
// the member gets a second node. The loop at the end empties the list so the fixture's node count
// balances.
TEST_F(MultiListTest, CheckedPrependRefusesAMemberAlreadyListed) {
    ObjectListClass list;
    Sound a(1), b(2);
    EXPECT_TRUE(list.Append(&a, true));
    EXPECT_TRUE(list.Prepend(&b, true));
    EXPECT_FALSE(list.Prepend(&a, true));
    EXPECT_FALSE(list.Append(&a, true));
    EXPECT_EQ(Ids(list), (std::vector<int>{2, 1}));
    EXPECT_TRUE(list.Prepend(&a, false)); // unchecked: listed twice
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(list.Count(), 3);
    while (list.Remove_First() != nullptr) {
    }
}

// keep is in all three lists. gone adds one node to each list, three in all, and its destructor
// returns all three and leaves only keep in each list.
TEST_F(MultiListTest, DestroyedMemberLeavesEveryList) {
    ObjectListClass first, second, third;
    Sound keep(1);
    first.Append(&keep, true);
    second.Append(&keep, true);
    third.Append(&keep, true);
    int in_use = Nodes_In_Use();
    {
        auto gone = std::make_unique<Sound>(2);
        first.Append(gone.get(), true);
        second.Prepend(gone.get(), true);
        third.Append(gone.get(), true);
        EXPECT_EQ(Nodes_In_Use(), in_use + 3);
        EXPECT_EQ(first.Count(), 2);
    }
    EXPECT_EQ(Nodes_In_Use(), in_use);
    for (ObjectListClass* list : {&first, &second, &third}) {
        EXPECT_EQ(Ids(*list), (std::vector<int>{1}));
    }
    first.Remove(&keep);
    second.Remove(&keep);
    third.Remove(&keep);
    EXPECT_FALSE(keep.Is_In_Any_List());
}

// a has two nodes. Remove_First returns the head member but removes a's newest node, the one at
// the tail, so the list still reads 1, 2.
TEST_F(MultiListTest, RemoveFirstTakesTheHeadMembersNewestNode) {
    ObjectListClass list;
    Sound a(1), b(2);
    list.Append(&a, false); // older node of a, at the head
    list.Append(&b, false);
    list.Append(&a, false); // newer node of a, at the tail
    EXPECT_EQ(list.Remove_First(), &a);
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2})); // the head node stayed
    EXPECT_TRUE(list.Has_Member(&a));
    EXPECT_EQ(list.Remove_First(), &a);
    EXPECT_FALSE(list.Has_Member(&a));
    EXPECT_EQ(list.Remove_First(), &b);
    EXPECT_EQ(list.Remove_First(), nullptr);
}

// Placing after a member that is in another list fails without taking a node. The checked form
// refuses c once it is listed; the unchecked form adds a second node for c after b.
TEST_F(MultiListTest, PlaceAfter) {
    ObjectListClass list, other;
    Sound a(1), b(2), c(3), outsider(9);
    list.Append(&a, true);
    list.Append(&b, true);
    other.Append(&outsider, true);
    int in_use = Nodes_In_Use();
    EXPECT_FALSE(list.Place_After(&c, &outsider, true)); // not in this list
    EXPECT_EQ(Nodes_In_Use(), in_use);
    EXPECT_TRUE(list.Place_After(&c, &a, true));
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 3, 2}));
    EXPECT_FALSE(list.Place_After(&c, &b, true));
    EXPECT_TRUE(list.Place_After(&c, &b, false));
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 3, 2, 3}));
    while (list.Remove_First() != nullptr) {
    }
    other.Remove(&outsider);
}

// Remove takes out only this list's node for the member and returns false once the member is gone
// from this list.
TEST_F(MultiListTest, RemoveTouchesOnlyThisListsNode) {
    ObjectListClass first, second;
    Sound a(1), b(2);
    first.Append(&a, true);
    second.Append(&b, true);
    second.Append(&a, true);
    EXPECT_TRUE(first.Remove(&a));
    EXPECT_FALSE(first.Remove(&a));
    EXPECT_TRUE(first.Is_Empty());
    EXPECT_EQ(Ids(second), (std::vector<int>{2, 1}));
    EXPECT_TRUE(second.Has_Member(&a));
    EXPECT_FALSE(first.Has_Member(&a));
    second.Remove(&a);
    second.Remove(&b);
}

// Destroying a list returns its nodes and leaves its members in no list. The typed variants only
// cast to Sound.
TEST_F(MultiListTest, ListDestroyedWithMembersLetsThemGo) {
    Sound a(1);
    {
        ObjectListClass list;
        list.Append(&a, true);
    }
    EXPECT_FALSE(a.Is_In_Any_List());
    {
        TypedObjectListClass<Sound> typed;
        typed.Append(&a, true);
        EXPECT_EQ(typed.Peek_Head()->id, 1);
        TypedObjectListIteratorClass<Sound> it(typed);
        EXPECT_EQ(it.Peek_Obj(), &a);
    }
    EXPECT_FALSE(a.Is_In_Any_List());
}

// A copied member starts in no list, and the original's list still counts only one member.
TEST_F(MultiListTest, CopiedMemberStartsInNoList) {
    ObjectListClass list;
    Sound a(1);
    list.Append(&a, true);
    Sound copy(a);
    EXPECT_FALSE(copy.Is_In_Any_List());
    EXPECT_EQ(list.Count(), 1);
    list.Remove(&a);
}

} // namespace
