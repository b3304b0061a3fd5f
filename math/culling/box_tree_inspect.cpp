// Inspecting the box tree: node counts, depth, node boxes, the bounds update, and the node cursor.

#include "math/culling/box_tree_culler.h"

#include "math/culling/box_tree_walk.h"
#include "math/culling/culler_links.h"

#include <cstdlib>

namespace {

struct DepthItem {
    BoxTreeNodeStruct* Node;
    int32_t Depth;
};

} // namespace

// Counts by following child pointers rather than the table, so the result stays right while the
// table is stale. Rebuild_Node_Table uses it to size the table.
int32_t BoxTreeCullerClass::Get_Node_Count() const {
    if (Root == nullptr) {
        return 0;
    }
    int32_t count = 0;
    BoxTreeWalk::StackClass<BoxTreeNodeStruct*> pending;
    pending.Push(Root);
    while (!pending.Is_Empty()) {
        BoxTreeNodeStruct* node = pending.Pop();
        ++count;
        if (node->Front != nullptr) {
            pending.Push(node->Front);
        }
        if (node->Back != nullptr) {
            pending.Push(node->Back);
        }
    }
    return count;
}

// The root counts as depth 1, so a lone root gives 1 and a null root gives 0.
int32_t BoxTreeCullerClass::Get_Tree_Depth() const {
    if (Root == nullptr) {
        return 0;
    }
    int32_t depth = 0;
    BoxTreeWalk::StackClass<DepthItem> pending;
    pending.Push(DepthItem{Root, 1});
    while (!pending.Is_Empty()) {
        const DepthItem item = pending.Pop();
        if (item.Depth > depth) {
            depth = item.Depth;
        }
        if (item.Node->Front != nullptr) {
            pending.Push(DepthItem{item.Node->Front, item.Depth + 1});
        }
        if (item.Node->Back != nullptr) {
            pending.Push(DepthItem{item.Node->Back, item.Depth + 1});
        }
    }
    return depth;
}

void BoxTreeCullerClass::Get_Node_Box(int32_t index, CenterBoxClass& box) const {
    // Out-of-range indices give the root's box.
    if (index < 0 || index >= NodeCount) {
        box = Root->Box;
        return;
    }
    box = NodeTable[index]->Box;
}

// Keeps each node's current box (unless it is point-sized) and only grows it.
void BoxTreeCullerClass::Update_Bounds() {
    Fit_Bounds(false);
}

// Discards each node's own box, so a node with nothing below it is reset to a point box at the
// origin.
void BoxTreeCullerClass::Recompute_Bounds() {
    Fit_Bounds(true);
}

// Children before parents: the node table backwards. A point-sized box (all extents 0) is left
// out where it is a node's own starting box or an empty child's cleared box, but an object's
// point-sized cull box, and a child holding objects, still count, so that every node box holds
// what is filed below it.
void BoxTreeCullerClass::Fit_Bounds(bool from_empty) {
    if (NodeCount == 0) {
        return;
    }
    // held[i] counts the objects filed in node i's subtree. It lets a point-sized child that holds
    // objects still count toward its parent's bounds.
    int32_t* held =
        static_cast<int32_t*>(std::calloc(static_cast<size_t>(NodeCount), sizeof(int32_t)));
    if (held == nullptr) {
        return;
    }
    // Walking the table backwards finishes every child before its parent, because preorder
    // numbering gives children higher indices.
    for (int32_t i = NodeCount - 1; i >= 0; --i) {
        BoxTreeNodeStruct* node = NodeTable[i];
        CornerBoxClass bounds;
        bounds.Init_Empty();
        bool any = false;
        if (!from_empty && !BoxTreeWalk::Is_Point_Box(node->Box)) {
            BoxTreeWalk::Add_Box(bounds, node->Box);
            any = true;
        }
        BoxTreeNodeStruct* children[2] = {node->Front, node->Back};
        for (BoxTreeNodeStruct* child : children) {
            if (child == nullptr) {
                continue;
            }
            held[i] += held[child->Index];
            // Example: an empty leaf left with a cleared point box is skipped, while a leaf
            // holding one object with a point cull box is added.
            if (held[child->Index] > 0 || !BoxTreeWalk::Is_Point_Box(child->Box)) {
                BoxTreeWalk::Add_Box(bounds, child->Box);
                any = true;
            }
        }
        for (Cullable* obj = node->Objects; obj != nullptr; obj = Next_In_Node(obj)) {
            BoxTreeWalk::Add_Box(bounds, obj->Get_Cull_Box());
            ++held[i];
            any = true;
        }
        if (any) {
            node->Box = BoxTreeWalk::Box_From_Corners(bounds.Min, bounds.Max);
        } else if (from_empty) {
            node->Box = CenterBoxClass(Float3Class(0, 0, 0), Float3Class(0, 0, 0));
        }
    }
    std::free(held);
}

BoxTreeNodeStruct* BoxTreeIteratorClass::Current() {
    // Validate runs first, so an index made stale by a table rebuild falls back to the root
    // instead of yielding null.
    Validate();
    return Tree.Peek_Node(Index);
}

void BoxTreeIteratorClass::Validate() {
    if (Index < 0 || Index >= Tree.Get_Node_Table_Count()) {
        Index = 0;
    }
}

void BoxTreeIteratorClass::Get_Box(CenterBoxClass& box) const {
    // Does not validate the index; Get_Node_Box falls back to the root's box instead.
    Tree.Get_Node_Box(Index, box);
}

bool BoxTreeIteratorClass::To_Parent() {
    BoxTreeNodeStruct* node = Current();
    if (node == nullptr || node->Parent == nullptr) {
        return false;
    }
    // Moves by the node's stored Index, which is right only while the table matches the last
    // Rebuild_Node_Table.
    Index = node->Parent->Index;
    return true;
}

bool BoxTreeIteratorClass::To_Sibling() {
    BoxTreeNodeStruct* node = Current();
    if (node == nullptr || node->Parent == nullptr) {
        return false;
    }
    BoxTreeNodeStruct* parent = node->Parent;
    // A node whose parent has only one child has no sibling.
    if (parent->Front == nullptr || parent->Back == nullptr) {
        return false;
    }
    Index = (parent->Front == node ? parent->Back : parent->Front)->Index;
    return true;
}

bool BoxTreeIteratorClass::Has_Front_Child() {
    BoxTreeNodeStruct* node = Current();
    return node != nullptr && node->Front != nullptr;
}

bool BoxTreeIteratorClass::Has_Back_Child() {
    BoxTreeNodeStruct* node = Current();
    return node != nullptr && node->Back != nullptr;
}

bool BoxTreeIteratorClass::To_Front_Child() {
    BoxTreeNodeStruct* node = Current();
    if (node == nullptr || node->Front == nullptr) {
        return false;
    }
    Index = node->Front->Index;
    return true;
}

bool BoxTreeIteratorClass::To_Back_Child() {
    BoxTreeNodeStruct* node = Current();
    if (node == nullptr || node->Back == nullptr) {
        return false;
    }
    Index = node->Back->Index;
    return true;
}
