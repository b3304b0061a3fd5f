#pragma once
// Walking the profile tree: a child iterator that can step down and up, and a depth-first
// walker over every node.

#include "foundation/profiler/profile_node.h"

#include <cstdint>

class ProfileIteratorClass {
public:
    // Starts at the node's first child.
    explicit ProfileIteratorClass(ProfileNodeClass* node);

    void First();
    void Next();
    bool Is_Done() const { return CurrentChild == nullptr; }

    // The current child becomes the node; starts at its first child. Nothing when done.
    void Enter_Child();
    // The child at index (from 0) becomes the node and is returned; past the end the current
    // child is null, the node stays and null is returned.
    ProfileNodeClass* Enter_Child(int32_t index);
    // Moves to the parent when there is one; restarts at the node's first child either way.
    void Enter_Parent();

    ProfileNodeClass* Get_Node() const { return Node; }
    ProfileNodeClass* Get_Current_Child() const { return CurrentChild; }

private:
    ProfileNodeClass* Node;
    ProfileNodeClass* CurrentChild;
};

class ProfileTreeWalkerClass {
public:
    explicit ProfileTreeWalkerClass(ProfileNodeClass* root) : Root(root), NextNode(root) {}

    void Reset() { NextNode = Root; }
    // The next node in pre-order (null at the end), advancing past it.
    ProfileNodeClass* Next();
    bool Is_Done() const { return NextNode == nullptr; }

private:
    ProfileNodeClass* Root;
    ProfileNodeClass* NextNode;
};
