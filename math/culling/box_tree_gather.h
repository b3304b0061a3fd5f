#pragma once
// The walk every box-tree gather shares. From the root, a node is first tested against the query:
// a miss skips its subtree; a node wholly inside has its objects and both subtrees pushed without
// tests; otherwise its objects are tested in list order, then the back and the front child are
// visited. The plane mask is the view-volume gather's record of planes already settled.

#include "math/culling/box_tree_culler.h"
#include "math/culling/box_tree_walk.h"
#include "math/culling/culler_links.h"

#include <cstdint>

namespace BoxTreeGather {

enum NodeResult { NODE_OUTSIDE, NODE_PARTIAL, NODE_INSIDE };

struct ItemStruct {
    BoxTreeNodeStruct* Node;
    int32_t Mask;
};

inline Cullable* Next_In_Node(const Cullable* obj) {
    return static_cast<TreeNodeEntryClass*>(obj->Get_Cull_Link())->Next;
}

// Pushes every object of node and its subtrees: node, back subtree, front subtree.
inline void Collect_All(CullerClass& culler, BoxTreeNodeStruct* start, int32_t& count) {
    BoxTreeWalk::StackClass<BoxTreeNodeStruct*> pending;
    pending.Push(start);
    while (!pending.Is_Empty()) {
        BoxTreeNodeStruct* node = pending.Pop();
        for (Cullable* obj = node->Objects; obj != nullptr; obj = Next_In_Node(obj)) {
            culler.Push_Collected(obj);
            ++count;
        }
        if (node->Front != nullptr) {
            pending.Push(node->Front);
        }
        if (node->Back != nullptr) {
            pending.Push(node->Back);
        }
    }
}

// node_test (node box, mask by reference) -> NodeResult; object_test (cull box) -> bool.
template <typename NodeTest, typename ObjectTest>
int32_t Walk(CullerClass& culler, BoxTreeNodeStruct* root, NodeTest node_test,
             ObjectTest object_test) {
    int32_t count = 0;
    if (root == nullptr) {
        return 0;
    }
    BoxTreeWalk::StackClass<ItemStruct> pending;
    pending.Push(ItemStruct{root, 0});
    while (!pending.Is_Empty()) {
        ItemStruct item = pending.Pop();
        BoxTreeNodeStruct* node = item.Node;
        const NodeResult result = node_test(node->Box, item.Mask);
        if (result == NODE_OUTSIDE) {
            continue;
        }
        if (result == NODE_INSIDE) {
            Collect_All(culler, node, count);
            continue;
        }
        for (Cullable* obj = node->Objects; obj != nullptr; obj = Next_In_Node(obj)) {
            if (object_test(obj->Get_Cull_Box())) {
                culler.Push_Collected(obj);
                ++count;
            }
        }
        if (node->Front != nullptr) {
            pending.Push(ItemStruct{node->Front, item.Mask});
        }
        if (node->Back != nullptr) {
            pending.Push(ItemStruct{node->Back, item.Mask});
        }
    }
    return count;
}

} // namespace BoxTreeGather
