/*
 * ProfileIteratorClass holds a node and one of its children, stepping the child along the sibling
 * chain and re-rooting at a child or at the parent. ProfileTreeWalkerClass hands out nodes in
 * pre-order without recursion, climbing parents to find the next sibling.
 */
#include "foundation/profiler/profile_iterators.h"

ProfileIteratorClass::ProfileIteratorClass(ProfileNodeClass* node)
    : Node(node), CurrentChild(node != nullptr ? node->Get_First_Child() : nullptr) {}

void ProfileIteratorClass::First() {
    CurrentChild = Node != nullptr ? Node->Get_First_Child() : nullptr;
}

void ProfileIteratorClass::Next() {
    if (CurrentChild != nullptr) {
        CurrentChild = CurrentChild->Get_Next_Sibling();
    }
}

void ProfileIteratorClass::Enter_Child() {
    if (CurrentChild == nullptr) {
        return;
    }
    Node = CurrentChild;
    CurrentChild = Node->Get_First_Child();
}

ProfileNodeClass* ProfileIteratorClass::Enter_Child(int32_t index) {
    CurrentChild = Node != nullptr ? Node->Get_First_Child() : nullptr;
    // A negative index skips the loop, so the check below still rejects it instead of entering the
    // first child.
    for (int32_t i = 0; CurrentChild != nullptr && i < index; ++i) {
        CurrentChild = CurrentChild->Get_Next_Sibling();
    }
    if (index < 0 || CurrentChild == nullptr) {
        CurrentChild = nullptr;
        return nullptr;
    }
    Node = CurrentChild;
    CurrentChild = Node->Get_First_Child();
    return Node;
}

void ProfileIteratorClass::Enter_Parent() {
    if (Node != nullptr && Node->Get_Parent() != nullptr) {
        Node = Node->Get_Parent();
    }
    First();
}

ProfileNodeClass* ProfileTreeWalkerClass::Next() {
    ProfileNodeClass* node = NextNode;
    if (node == nullptr) {
        return nullptr;
    }
    if (node->Get_First_Child() != nullptr) {
        NextNode = node->Get_First_Child();
    } else {
        ProfileNodeClass* step = node;
        // With no child, climb until an ancestor has a later sibling; if none does, step becomes
        // null and the walk ends.
        while (step != nullptr && step->Get_Next_Sibling() == nullptr) {
            step = step->Get_Parent();
        }
        NextNode = step != nullptr ? step->Get_Next_Sibling() : nullptr;
    }
    return node;
}
