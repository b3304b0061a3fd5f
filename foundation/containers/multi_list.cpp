/*
 * Each membership is one pooled node linked twice: into the list's ring around its self-linked
 * sentinel, and onto the front of the member's chain through Member_Next. Adding allocates the
 * node, pushes it onto the chain and then splices it into the ring. Removing unhooks it from the
 * chain, then from the ring, and returns it to the pool. Destroying a list or a member drains its
 * nodes this way.
 */
#include "foundation/containers/multi_list.h"

#include "foundation/containers/node_pool.h"

#include <atomic>
#include <cstdlib>

namespace {

// Constant-initialised, so lists and members built by other files' static constructors can already
// take nodes.
constinit NodePoolClass<MultiListNodeStruct> Pool;
std::atomic<bool> Exit_Registered{false};

void Free_At_Exit() {
    MultiListNodePoolClass::Free_All_Blocks();
}

// Evaluated during this file's dynamic initialisation only to call Init_Static; the value is
// unused.
const bool POOL_REGISTERED = (MultiListNodePoolClass::Init_Static(), true);

// Takes the node out of the list's ring and gives it back.
void Unlink_And_Release(MultiListNodeStruct* node) {
    // Only the ring is touched, so callers take the node off its member's chain themselves first.
    node->Previous->Next = node->Next;
    node->Next->Previous = node->Previous;
    Pool.Release(node);
}

} // namespace

void MultiListNodePoolClass::Init_Static() {
    // With exchange, only the first caller registers the exit handler, however often Init_Static
    // runs.
    if (!Exit_Registered.exchange(true)) {
        std::atexit(Free_At_Exit);
    }
}

void MultiListNodePoolClass::Free_All_Blocks() {
    Pool.Free_All_Blocks();
}

int MultiListNodePoolClass::Get_Free_Count() {
    return Pool.Get_Free_Count();
}

int MultiListNodePoolClass::Get_Total_Count() {
    return Pool.Get_Total_Count();
}

ListMemberClass::~ListMemberClass() {
    while (First_Node != nullptr) {
        MultiListNodeStruct* node = First_Node;
        // The chain advances before the node goes back to the pool.
        First_Node = node->Member_Next;
        Unlink_And_Release(node);
    }
}

// The sentinel's Previous and Next point to itself, which is the empty ring; its Member is null.
ObjectListClass::ObjectListClass() : Sentinel{&Sentinel, &Sentinel, nullptr, nullptr, nullptr} {}

ObjectListClass::~ObjectListClass() {
    while (Remove_First() != nullptr) {
    }
}

MultiListNodeStruct* ObjectListClass::Find_Node(const ListMemberClass* member,
                                                MultiListNodeStruct** chain_previous) const {
    MultiListNodeStruct* previous = nullptr;
    // The chain is newest first, so the first node belonging to this list is the newest one.
    // chain_previous is set to null when that node heads the chain.
    for (MultiListNodeStruct* node = member->First_Node; node != nullptr;
         node = node->Member_Next) {
        if (node->List == this) {
            if (chain_previous != nullptr) {
                *chain_previous = previous;
            }
            return node;
        }
        previous = node;
    }
    return nullptr;
}

bool ObjectListClass::Has_Member(const ListMemberClass* member) const {
    return Find_Node(member, nullptr) != nullptr;
}

int ObjectListClass::Count() const {
    int count = 0;
    for (const MultiListNodeStruct* node = Sentinel.Next; node != &Sentinel; node = node->Next) {
        ++count;
    }
    return count;
}

MultiListNodeStruct* ObjectListClass::New_Node(ListMemberClass* member) {
    MultiListNodeStruct* node = Pool.Allocate();
    if (node == nullptr) {
        return nullptr;
    }
    node->Previous = nullptr;
    node->Next = nullptr;
    node->Member = member;
    node->Member_Next = member->First_Node;
    member->First_Node = node;
    node->List = this;
    return node;
}

// after->Next is read before it is overwritten. Appending after the tail sets the sentinel's
// Previous to the node, which makes it the new tail.
void ObjectListClass::Link_After(MultiListNodeStruct* node, MultiListNodeStruct* after) {
    node->Previous = after;
    node->Next = after->Next;
    after->Next->Previous = node;
    after->Next = node;
}

bool ObjectListClass::Prepend(ListMemberClass* member, bool check) {
    if (check && Has_Member(member)) {
        return false;
    }
    MultiListNodeStruct* node = New_Node(member);
    if (node == nullptr) {
        return false;
    }
    Link_After(node, &Sentinel);
    return true;
}

bool ObjectListClass::Append(ListMemberClass* member, bool check) {
    if (check && Has_Member(member)) {
        return false;
    }
    MultiListNodeStruct* node = New_Node(member);
    if (node == nullptr) {
        return false;
    }
    Link_After(node, Sentinel.Previous);
    return true;
}

bool ObjectListClass::Place_After(ListMemberClass* member, ListMemberClass* existing, bool check) {
    if (check && Has_Member(member)) {
        return false;
    }
    // The existing member is looked up before allocating, so a missing one costs no node.
    MultiListNodeStruct* existing_node = Find_Node(existing, nullptr);
    if (existing_node == nullptr) {
        return false;
    }
    MultiListNodeStruct* node = New_Node(member);
    if (node == nullptr) {
        return false;
    }
    Link_After(node, existing_node);
    return true;
}

bool ObjectListClass::Remove(ListMemberClass* member) {
    MultiListNodeStruct* chain_previous = nullptr;
    MultiListNodeStruct* node = Find_Node(member, &chain_previous);
    if (node == nullptr) {
        return false;
    }
    if (chain_previous != nullptr) {
        chain_previous->Member_Next = node->Member_Next;
    } else {
        member->First_Node = node->Member_Next;
    }
    Unlink_And_Release(node);
    return true;
}

ListMemberClass* ObjectListClass::Remove_First() {
    if (Is_Empty()) {
        return nullptr;
    }
    ListMemberClass* member = Sentinel.Next->Member;
    Remove(member);
    return member;
}
