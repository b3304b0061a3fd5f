/*
 * Tests for IntrusiveListClass, a doubly linked list whose links live inside each object through
 * the IntrusiveListNodeClass base. Each node records the list that owns it. Destroying a node
 * unlinks it, destroying a list clears its nodes' owners, and adding a node to a second list moves
 * it there.
 */
#include "foundation/containers/intrusive_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Database : IntrusiveListNodeClass {
    explicit Database(int id) : id(id) {}
    int id;
};

// Walks from the head along Peek_Next. The cast is valid because every node in these tests is a
// Database.
std::vector<int> Ids(const IntrusiveListClass& list) {
    std::vector<int> ids;
    for (IntrusiveListNodeClass* node = list.Peek_Head(); node != nullptr;
         node = node->Peek_Next()) {
        ids.push_back(static_cast<Database*>(node)->id);
    }
    return ids;
}

// Unlinking from the middle, head or tail repairs the neighbours' links and the list's head and
// tail. Unlinking a node that is in no list changes nothing.
TEST(IntrusiveList, AddAndUnlinkAtEveryPosition) {
    IntrusiveListClass list;
    Database a(1), b(2), c(3), d(4);
    for (Database* db : {&a, &b, &c, &d}) {
        list.Add(db);
        EXPECT_EQ(db->Peek_Owner(), &list);
    }
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 3, 4}));
    list.Unlink(&b); // middle
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(b.Peek_Owner(), nullptr);
    list.Unlink(&a); // head
    EXPECT_EQ(list.Peek_Head(), &c);
    EXPECT_EQ(c.Peek_Previous(), nullptr);
    list.Unlink(&d); // tail
    EXPECT_EQ(list.Peek_Tail(), &c);
    EXPECT_EQ(c.Peek_Next(), nullptr);
    list.Unlink(&b); // in no list: nothing
    list.Unlink(&c); // the only one
    EXPECT_EQ(list.Peek_Head(), nullptr);
    EXPECT_EQ(list.Peek_Tail(), nullptr);
    EXPECT_TRUE(list.Is_Empty());
}

// A node destroyed while listed removes itself, and the list's tail falls back to the survivor.
TEST(IntrusiveList, ObjectsLeaveTheirListWhenDestroyed) {
    IntrusiveListClass list;
    Database keep(1);
    list.Add(&keep);
    {
        Database gone(2);
        list.Add(&gone);
        EXPECT_EQ(Ids(list), (std::vector<int>{1, 2}));
    }
    EXPECT_EQ(Ids(list), (std::vector<int>{1}));
    EXPECT_EQ(list.Peek_Tail(), &keep);
}

// The list's destructor clears the owner, so the later delete of the node must not reach the
// destroyed list.
TEST(IntrusiveList, ListDestroyedFirstLetsItsObjectsGo) {
    auto survivor = std::make_unique<Database>(7);
    {
        IntrusiveListClass list;
        list.Add(survivor.get());
    }
    EXPECT_EQ(survivor->Peek_Owner(), nullptr);
    survivor.reset(); // must not touch the dead list
}

// Adding a node to a second list takes it out of the first. Unlink on the wrong list still removes
// the node, through its recorded owner.
TEST(IntrusiveList, AddingToAnotherListMovesTheObject) {
    IntrusiveListClass first, second;
    Database a(1), b(2);
    first.Add(&a);
    first.Add(&b);
    second.Add(&a);
    EXPECT_EQ(Ids(first), (std::vector<int>{2}));
    EXPECT_EQ(Ids(second), (std::vector<int>{1}));
    first.Unlink(&a); // asks the owner
    EXPECT_TRUE(second.Is_Empty());
}

} // namespace
