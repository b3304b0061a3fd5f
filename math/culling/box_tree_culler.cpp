// Filing objects in the box tree: linking, unlinking, insertion from the root and the node table.

#include "math/culling/box_tree_culler.h"

#include "math/culling/box_tree_walk.h"
#include "math/culling/culler_links.h"
#include "math/shapes/side_codes.h"

#include <cstdlib>

namespace {

// Callers pass only objects whose cull link was created by a box tree, so the cast can read the
// link's Node and Next fields.
TreeNodeEntryClass* Tree_Link(const Cullable* obj) {
    return static_cast<TreeNodeEntryClass*>(obj->Get_Cull_Link());
}

// Extent is used as the half-size on each axis, so extents 1, 2, 3 give 2·4·6 = 48. The factor 8
// is the same for every node, so comparing two volumes gives the same order without it.
float Volume(const BoxTreeNodeStruct* node) {
    return node->Box.Extent.x * node->Box.Extent.y * node->Box.Extent.z * 8.0f;
}

// A null child never contains anything. SIDE_BACK from Classify_Box_In_Box(node box, box) is read
// as the node box wholly holding box.
bool Contains(const BoxTreeNodeStruct* node, const CenterBoxClass& box) {
    return node != nullptr && Classify_Box_In_Box(node->Box, box) == SIDE_BACK;
}

} // namespace

// The table is built before Reset_Statistics because the statistics copy NodeCount. With the lone
// cleared root, both counts become 1.
BoxTreeCullerClass::BoxTreeCullerClass()
    : Root(BoxTreeNodeStruct::Take_Cleared()), ObjectCount(0), NodeCount(0), NodeTable(nullptr),
      Stats{0, 0, 0, 0} {
    Rebuild_Node_Table();
    Reset_Statistics();
}

BoxTreeCullerClass::~BoxTreeCullerClass() {
    for (int32_t i = 0; i < NodeCount; ++i) {
        // Unlink_Object removes the head of this node's list each time, so the loop ends once the
        // list is empty. Each object's tree reference is released before any node is returned.
        while (NodeTable[i]->Objects != nullptr) {
            Unlink_Object(NodeTable[i]->Objects);
        }
    }
    Return_Subtree(Root);
    Root = nullptr;
    std::free(NodeTable);
    NodeTable = nullptr;
    NodeCount = 0;
}

Cullable* BoxTreeCullerClass::Next_In_Node(const Cullable* obj) {
    return Tree_Link(obj)->Next;
}

int32_t BoxTreeCullerClass::Link_Object(Cullable* obj, int32_t node_index) {
    if (obj == nullptr || obj->Get_Cull_Link() != nullptr || Root == nullptr || node_index < -1 ||
        node_index >= NodeCount) {
        return 0;
    }
    // A fresh link has no node until one of the branches below files it.
    TreeNodeEntryClass* link = new TreeNodeEntryClass(this);
    if (link == nullptr) {
        return 0;
    }
    obj->Set_Cull_Link(link);
    // Both branches raise ObjectCount exactly once: Insert_From_Root raises it itself. An explicit
    // index puts obj at the front of that node's list and leaves the node's box as it is.
    if (node_index == -1) {
        Insert_From_Root(obj);
    } else {
        BoxTreeNodeStruct* node = NodeTable[node_index];
        link->Node = node;
        link->Next = node->Objects;
        node->Objects = obj;
        ++ObjectCount;
    }
    // The result is the reference count after the tree takes its reference.
    return obj->Add_Ref();
}

int32_t BoxTreeCullerClass::Link_Object_At_Node(BoxTreeNodeStruct* node, Cullable* obj) {
    if (node == nullptr || obj == nullptr || obj->Get_Cull_Link() != nullptr) {
        return 0;
    }
    TreeNodeEntryClass* link = new TreeNodeEntryClass(this);
    if (link == nullptr) {
        return 0;
    }
    obj->Set_Cull_Link(link);
    // File_At_Node grows the node box to take obj, unlike the explicit-index path of Link_Object.
    File_At_Node(node, obj);
    ++ObjectCount;
    return obj->Add_Ref();
}

void BoxTreeCullerClass::Unlink_Object(Cullable* obj) {
    if (obj == nullptr || obj->Get_Culler() != this) {
        return;
    }
    // The object leaves its node's list while the link still holds Next, which the list needs for
    // relinking. The link is cleared from obj before Release_Ref, because that call may delete
    // obj.
    Remove_From_Node(obj);
    TreeNodeEntryClass* link = Tree_Link(obj);
    link->Culler = nullptr;
    delete link;
    obj->Set_Cull_Link(nullptr);
    --ObjectCount;
    obj->Release_Ref();
}

int32_t BoxTreeCullerClass::Object_Moved(Cullable* obj) {
    if (obj == nullptr || obj->Get_Culler() != this) {
        return 0;
    }
    // The count drops here and Insert_From_Root raises it again, so a move leaves ObjectCount
    // unchanged. The existing link is kept and refiled.
    Remove_From_Node(obj);
    --ObjectCount;
    Insert_From_Root(obj);
    return 0;
}

// Descends while some child wholly holds the object's box, trying the smaller-volume child first.
// Example: Back has volume 48 and Front has 8, so Front is tried first; on equal volumes Back is
// tried first. The object is filed at the last node reached, and that node's box is grown if
// needed.
void BoxTreeCullerClass::Insert_From_Root(Cullable* obj) {
    const CenterBoxClass& box = obj->Get_Cull_Box();
    BoxTreeNodeStruct* node = Root;
    for (;;) {
        BoxTreeNodeStruct* first = node->Back;
        BoxTreeNodeStruct* other = node->Front;
        // With no Back child, Front becomes the first choice and the null Back becomes the
        // fallback.
        if (first == nullptr || (other != nullptr && Volume(other) < Volume(first))) {
            first = node->Front;
            other = node->Back;
        }
        if (Contains(first, box)) {
            node = first;
        } else if (Contains(other, box)) {
            node = other;
        } else {
            break;
        }
    }
    File_At_Node(node, obj);
    ++ObjectCount;
}

void BoxTreeCullerClass::File_At_Node(BoxTreeNodeStruct* node, Cullable* obj) {
    TreeNodeEntryClass* link = Tree_Link(obj);
    link->Node = node;
    link->Next = node->Objects;
    node->Objects = obj;
    const CenterBoxClass& box = obj->Get_Cull_Box();
    // Next is null only if the list was empty before this push. An empty leaf therefore takes the
    // object's box exactly instead of growing a stale box.
    if (link->Next == nullptr && node->Front == nullptr && node->Back == nullptr) {
        node->Box = box;
        return;
    }
    // A box that already holds the object stays as it is (a root of +FLT_MAX stays finite).
    if (Classify_Box_In_Box(node->Box, box) == SIDE_BACK) {
        return;
    }
    // The union of the old node box and the object box, rebuilt as a centre and extent box.
    CornerBoxClass bounds;
    bounds.Init_Empty();
    BoxTreeWalk::Add_Box(bounds, node->Box);
    BoxTreeWalk::Add_Box(bounds, box);
    node->Box = BoxTreeWalk::Box_From_Corners(bounds.Min, bounds.Max);
}

// Unlinks obj from its node's singly linked list: the head case is direct, otherwise a scan finds
// the predecessor. ObjectCount is left to the callers. An object with no node is left alone.
void BoxTreeCullerClass::Remove_From_Node(Cullable* obj) {
    TreeNodeEntryClass* link = Tree_Link(obj);
    BoxTreeNodeStruct* node = link->Node;
    if (node == nullptr) {
        return;
    }
    if (node->Objects == obj) {
        node->Objects = link->Next;
    } else {
        // The scan stops at the predecessor. If obj is not in the list, nothing changes apart from
        // the link reset below.
        for (Cullable* at = node->Objects; at != nullptr; at = Tree_Link(at)->Next) {
            TreeNodeEntryClass* at_link = Tree_Link(at);
            if (at_link->Next == obj) {
                at_link->Next = link->Next;
                break;
            }
        }
    }
    // Clearing Node and Next lets the same link be filed again, as Object_Moved does.
    link->Node = nullptr;
    link->Next = nullptr;
}

// Only nodes are returned; objects still listed in them are not unlinked here.
void BoxTreeCullerClass::Return_Subtree(BoxTreeNodeStruct* node) {
    if (node == nullptr) {
        return;
    }
    // Children go back before their parent.
    BoxTreeWalk::StackClass<BoxTreeNodeStruct*> pending;
    BoxTreeWalk::StackClass<BoxTreeNodeStruct*> order;
    pending.Push(node);
    while (!pending.Is_Empty()) {
        BoxTreeNodeStruct* at = pending.Pop();
        // The order stack receives every parent before its children, so popping it returns the
        // children first.
        order.Push(at);
        if (at->Front != nullptr) {
            pending.Push(at->Front);
        }
        if (at->Back != nullptr) {
            pending.Push(at->Back);
        }
    }
    while (!order.Is_Empty()) {
        BoxTreeNodeStruct::Return(order.Pop());
    }
}

// Table entries are numbered in preorder, so every child's Index is greater than its parent's.
// Fit_Bounds and the iterator rely on this. If the allocation fails, NodeCount stays 0 and
// Peek_Node returns null for every index.
void BoxTreeCullerClass::Rebuild_Node_Table() {
    std::free(NodeTable);
    NodeTable = nullptr;
    NodeCount = 0;
    const int32_t count = Get_Node_Count();
    if (count == 0) {
        return;
    }
    NodeTable = static_cast<BoxTreeNodeStruct**>(
        std::malloc(sizeof(BoxTreeNodeStruct*) * static_cast<size_t>(count)));
    if (NodeTable == nullptr) {
        return;
    }
    // Preorder: node, front subtree, back subtree.
    BoxTreeWalk::StackClass<BoxTreeNodeStruct*> pending;
    pending.Push(Root);
    while (!pending.Is_Empty() && NodeCount < count) {
        BoxTreeNodeStruct* node = pending.Pop();
        node->Index = NodeCount;
        NodeTable[NodeCount++] = node;
        if (node->Back != nullptr) {
            pending.Push(node->Back);
        }
        if (node->Front != nullptr) {
            pending.Push(node->Front);
        }
    }
}

void BoxTreeCullerClass::Reset_Statistics() {
    // Call after Rebuild_Node_Table so that the copied node count is current.
    Stats.NodeCount = NodeCount;
    Stats.NodesAccepted = 0;
    Stats.NodesTriviallyAccepted = 0;
    Stats.NodesRejected = 0;
}

BoxTreeNodeStruct* BoxTreeCullerClass::Peek_Node(int32_t index) const {
    // Stale or negative indices give null rather than reading outside the table.
    if (index < 0 || index >= NodeCount) {
        return nullptr;
    }
    return NodeTable[index];
}
