// Rebuilding the box tree: the split search, the partition of the objects, and the shape built
// from a list of boxes.

#include "math/culling/box_tree_culler.h"

#include "math/classify/shape_classify.h"
#include "math/culling/box_tree_walk.h"
#include "math/culling/culler_links.h"
#include "math/mathlib/float_bits.h"
#include "win32/runtime/crt.h"

#include <cfloat>

namespace {

// Cap on the random face planes tried per split: a list of n boxes gets min(n, 300) tries, so 5
// boxes get 5 and 1000 boxes get 300.
constexpr int MAX_SAMPLED_PLANES = 300;
// Added to every half size of a child built by Partition, so the child box reaches slightly past
// the boxes of the objects filed in it.
constexpr float CHILD_MARGIN = 0.0001f;

// The cast holds only for objects filed in a box tree, whose links are TreeNodeEntryClass entries.
TreeNodeEntryClass* Tree_Link(const Cullable* obj) {
    return static_cast<TreeNodeEntryClass*>(obj->Get_Cull_Link());
}

// Empty bounds (only point-sized boxes on that side) count as no volume.
float Volume(const CornerBoxClass& bounds) {
    if (bounds.Min.x > bounds.Max.x) {
        return 0.0f;
    }
    return (bounds.Max.x - bounds.Min.x) * (bounds.Max.y - bounds.Min.y) *
           (bounds.Max.z - bounds.Min.z);
}

bool In_Front(const AxisPlaneClass& plane, const Float3Class& point) {
    return ShapeTestClass::Classify(plane, point) == SIDE_FRONT;
}

AxisPlaneClass Face_Plane(const CenterBoxClass& box, int side) {
    // Sides 0..5 give axis side / 2, with even sides the max face and odd sides the min face; side
    // 3 of a box with centre y 2 and half size 1 gives the plane y = 1.
    const int axis = side / 2;
    const float d =
        (side % 2 == 0) ? box.Center[axis] + box.Extent[axis] : box.Center[axis] - box.Extent[axis];
    return AxisPlaneClass(axis, d);
}

void Try_Plane(const PodGrowArrayClass<CenterBoxClass>& boxes, const AxisPlaneClass& plane,
               SplitChoiceStruct& best) {
    // A fresh choice for each plane, because Box_Tree_Evaluate_Split adds to the counts and bounds
    // it is given rather than resetting them.
    SplitChoiceStruct choice;
    Box_Tree_Evaluate_Split(boxes, plane, choice);
    if (choice.Cost < best.Cost) {
        best = choice;
    }
}

} // namespace

SplitChoiceStruct::SplitChoiceStruct()
    : Cost(FloatConst::MAX), FrontCount(0), BackCount(0), Plane(0, 0.0f) {
    FrontBounds.Init_Empty();
    BackBounds.Init_Empty();
}

void Box_Tree_Evaluate_Split(const PodGrowArrayClass<CenterBoxClass>& boxes,
                             const AxisPlaneClass& plane, SplitChoiceStruct& choice) {
    // choice must come in with zero counts and empty bounds, as the constructor leaves it.
    choice.Plane = plane;
    for (int i = 0; i < boxes.Get_Count(); ++i) {
        const CenterBoxClass& box = boxes[i];
        const bool front = In_Front(plane, box.Center);
        CornerBoxClass& bounds = front ? choice.FrontBounds : choice.BackBounds;
        ++(front ? choice.FrontCount : choice.BackCount);
        // Point-sized boxes count towards a side but add no bounds, so a side holding only points
        // has empty bounds and zero volume.
        if (!BoxTreeWalk::Is_Point_Box(box)) {
            BoxTreeWalk::Add_Box(bounds, box);
        }
    }
    // A plane with every centre on one side separates nothing and is marked unusable.
    if (choice.FrontCount == 0 || choice.BackCount == 0) {
        choice.Cost = FloatConst::MAX;
        return;
    }
    // Cost sums count times bounds volume for each side: 3 front boxes in volume 8 and 2 back
    // boxes in volume 1 cost 3 * 8 + 2 * 1 = 26.
    choice.Cost = static_cast<float>(choice.FrontCount) * Volume(choice.FrontBounds) +
                  static_cast<float>(choice.BackCount) * Volume(choice.BackBounds);
}

void Box_Tree_Choose_Split(const PodGrowArrayClass<CenterBoxClass>& boxes,
                           SplitChoiceStruct& best) {
    // best always starts over at the unusable mark, so an empty list or a search where every plane
    // failed leaves Cost at FloatConst::MAX.
    best = SplitChoiceStruct();
    const int n = boxes.Get_Count();
    if (n <= 0) {
        return;
    }
    const int tries = n < MAX_SAMPLED_PLANES ? n : MAX_SAMPLED_PLANES;
    for (int t = 0; t < tries; ++t) {
        const int r1 = crt::Rand();
        const int r2 = crt::Rand();
        Try_Plane(boxes, Face_Plane(boxes[r1 % n], r2 % 6), best);
    }
    // Any usable sampled plane ends the search; the full scan below runs only when every sample
    // failed.
    if (best.Cost != FloatConst::MAX) {
        return;
    }
    // Fallback over all 6n face planes; if all centres coincide, every plane puts them on one side
    // and Cost stays at the mark.
    for (int i = 0; i < n; ++i) {
        for (int side = 0; side < 6; ++side) {
            Try_Plane(boxes, Face_Plane(boxes[i], side), best);
        }
    }
}

void BoxTreeCullerClass::Rebalance_Tree() {
    // Taken before anything moves, so when no node can be had the tree is left as it was.
    BoxTreeNodeStruct* top = BoxTreeNodeStruct::Take_Cleared();
    if (top == nullptr) {
        return;
    }
    // Table order is root, front subtree, back subtree.
    for (int32_t i = 0; i < NodeCount; ++i) {
        BoxTreeNodeStruct* node = NodeTable[i];
        while (node->Objects != nullptr) {
            Cullable* obj = node->Objects;
            node->Objects = Tree_Link(obj)->Next;
            File_At_Node(top, obj);
        }
    }
    // The old nodes go back only after their object lists were emptied into top.
    Return_Subtree(Root);
    Root = top;
    Partition(Root);
    Rebuild_Node_Table();
    Reset_Statistics();
}

void BoxTreeCullerClass::Partition(BoxTreeNodeStruct* start) {
    BoxTreeWalk::StackClass<BoxTreeNodeStruct*> pending;
    pending.Push(start);
    PodGrowArrayClass<CenterBoxClass> boxes;
    while (!pending.Is_Empty()) {
        BoxTreeNodeStruct* node = pending.Pop();
        int count = 0;
        for (Cullable* obj = node->Objects; obj != nullptr; obj = Tree_Link(obj)->Next) {
            ++count;
        }
        if (count <= 2) {
            continue;
        }
        boxes.Remove_All();
        for (Cullable* obj = node->Objects; obj != nullptr; obj = Tree_Link(obj)->Next) {
            boxes.Add(obj->Get_Cull_Box(), count);
        }
        SplitChoiceStruct split;
        Box_Tree_Choose_Split(boxes, split);
        // No plane separates the centres, so the node stays a leaf holding all its objects.
        if (split.Cost == FloatConst::MAX) {
            continue;
        }
        BoxTreeNodeStruct* front = BoxTreeNodeStruct::Take_Cleared();
        BoxTreeNodeStruct* back = BoxTreeNodeStruct::Take_Cleared();
        // Both children are needed; on a failure neither is kept, and since no object has moved
        // yet the node stays a leaf.
        if (front == nullptr || back == nullptr) {
            BoxTreeNodeStruct::Return(front);
            BoxTreeNodeStruct::Return(back);
            continue;
        }
        // The child bounds also take in point-sized boxes, which the split's bounds leave out.
        CornerBoxClass front_bounds;
        CornerBoxClass back_bounds;
        front_bounds.Init_Empty();
        back_bounds.Init_Empty();
        while (node->Objects != nullptr) {
            Cullable* obj = node->Objects;
            TreeNodeEntryClass* link = Tree_Link(obj);
            node->Objects = link->Next;
            // Same test and same centres as the split's evaluation, so the objects divide as the
            // split counted them.
            const bool in_front = In_Front(split.Plane, obj->Get_Cull_Box().Center);
            BoxTreeNodeStruct* child = in_front ? front : back;
            BoxTreeWalk::Add_Box(in_front ? front_bounds : back_bounds, obj->Get_Cull_Box());
            link->Node = child;
            link->Next = child->Objects;
            child->Objects = obj;
        }
        BoxTreeNodeStruct* children[2] = {front, back};
        const CornerBoxClass* bounds[2] = {&front_bounds, &back_bounds};
        for (int c = 0; c < 2; ++c) {
            BoxTreeNodeStruct* child = children[c];
            if (child->Objects == nullptr) {
                BoxTreeNodeStruct::Return(child);
                continue;
            }
            // Box_From_Corners rounds the half sizes outward before the margin is added.
            child->Box = BoxTreeWalk::Box_From_Corners(bounds[c]->Min, bounds[c]->Max);
            child->Box.Extent += Float3Class(CHILD_MARGIN, CHILD_MARGIN, CHILD_MARGIN);
            child->Parent = node;
            (c == 0 ? node->Front : node->Back) = child;
        }
        // The front subtree is partitioned before the back one.
        if (node->Back != nullptr) {
            pending.Push(node->Back);
        }
        if (node->Front != nullptr) {
            pending.Push(node->Front);
        }
    }
}

void BoxTreeCullerClass::Rebalance_Tree_In_Bounds(const CenterBoxClass& bounds,
                                                  PodGrowArrayClass<CenterBoxClass>& boxes) {
    // holder parks every object while the new shape is built; root becomes the new tree.
    BoxTreeNodeStruct* holder = BoxTreeNodeStruct::Take_Cleared();
    BoxTreeNodeStruct* root = BoxTreeNodeStruct::Take_Cleared();
    if (holder == nullptr || root == nullptr) {
        BoxTreeNodeStruct::Return(holder);
        BoxTreeNodeStruct::Return(root);
        // The caller's list comes back empty on this path too, as from every return of
        // Build_From_Boxes.
        boxes.Remove_All();
        return;
    }
    for (int32_t i = 0; i < NodeCount; ++i) {
        BoxTreeNodeStruct* node = NodeTable[i];
        while (node->Objects != nullptr) {
            Cullable* obj = node->Objects;
            TreeNodeEntryClass* link = Tree_Link(obj);
            node->Objects = link->Next;
            // Each link now names holder, so no object points at an old node once Return_Subtree
            // runs.
            link->Node = holder;
            link->Next = holder->Objects;
            holder->Objects = obj;
        }
    }
    Return_Subtree(Root);
    Root = root;
    // The shape comes from the given boxes alone; the objects are filed into it afterwards.
    Build_From_Boxes(Root, bounds, boxes);
    Rebuild_Node_Table();
    Reset_Statistics();
    while (holder->Objects != nullptr) {
        // The loop ends only if each Object_Moved call takes its object off holder's list.
        Object_Moved(holder->Objects);
    }
    BoxTreeNodeStruct::Return(holder);
    // The root's half sizes are set to FloatConst::MAX only after the objects were refiled against
    // the box built from bounds.
    Root->Box.Extent.Set(FloatConst::MAX, FloatConst::MAX, FloatConst::MAX);
}

void BoxTreeCullerClass::Build_From_Boxes(BoxTreeNodeStruct* node, const CenterBoxClass& box,
                                          PodGrowArrayClass<CenterBoxClass>& boxes) {
    node->Box = box;
    // Fewer than two boxes make a leaf; the list is still emptied, as every return here leaves it.
    if (boxes.Get_Count() < 2) {
        boxes.Remove_All();
        return;
    }
    SplitChoiceStruct split;
    Box_Tree_Choose_Split(boxes, split);
    if (split.Cost == FloatConst::MAX) {
        boxes.Remove_All();
        return;
    }
    // Sized by the split's counts; the loop below repeats its In_Front test, so each list gets
    // exactly that many boxes.
    PodGrowArrayClass<CenterBoxClass> front_boxes(split.FrontCount);
    PodGrowArrayClass<CenterBoxClass> back_boxes(split.BackCount);
    CornerBoxClass front_bounds;
    CornerBoxClass back_bounds;
    front_bounds.Init_Empty();
    back_bounds.Init_Empty();
    for (int i = 0; i < boxes.Get_Count(); ++i) {
        const bool in_front = In_Front(split.Plane, boxes[i].Center);
        (in_front ? front_boxes : back_boxes).Add(boxes[i]);
        BoxTreeWalk::Add_Box(in_front ? front_bounds : back_bounds, boxes[i]);
    }
    boxes.Remove_All();
    PodGrowArrayClass<CenterBoxClass>* lists[2] = {&front_boxes, &back_boxes};
    const CornerBoxClass* bounds[2] = {&front_bounds, &back_bounds};
    for (int c = 0; c < 2; ++c) {
        if (lists[c]->Get_Count() == 0) {
            continue;
        }
        BoxTreeNodeStruct* child = BoxTreeNodeStruct::Take_Cleared();
        if (child == nullptr) {
            continue;
        }
        child->Parent = node;
        (c == 0 ? node->Front : node->Back) = child;
        // Unlike Partition, the child box here includes point-sized boxes but gets no
        // CHILD_MARGIN.
        Build_From_Boxes(child, BoxTreeWalk::Box_From_Corners(bounds[c]->Min, bounds[c]->Max),
                         *lists[c]);
    }
}
