/*
 * Builds a tree of cutting planes from the pivots of a hierarchy and files the pieces of convex
 * polygons clipped through it into per-leaf lists. The constructor recurses from one pivot into
 * its child pivots, and one counter passed by reference numbers the open sides as leaves in
 * depth-first order. Clip tests a polygon against a node's plane and passes it on whole, or split,
 * to the front or back. Send either clips the piece further down or appends it to its leaf's list,
 * and it drops pieces with no area.
 */
#include "meshes/shatter/shatter_tree.h"

#include "engine/hierarchy/htree.h"

ShatterNodeClass::ShatterNodeClass(const HTree& tree, int pivot, int& leaf_counter) {
    const Mat34Class& transform = tree.Get_Transform(pivot);
    // The z components of the three rows form the pivot's local Z axis in world space.
    const Float3Class normal(transform[0].z, transform[1].z, transform[2].z);
    // D is the normal dotted with the pivot's position, so the plane passes through the pivot, and
    // a point q lies in front when normal·q > D.
    Plane = PlaneEqClass(normal, Float3Class::Dot_Product(normal, transform.Get_Translation()));

    // Parents come before their children, so only later pivots can hang on this one.
    int front_child = -1;
    int back_child = -1;
    for (int child = pivot + 1; child < tree.Get_Pivot_Count(); ++child) {
        if (tree.Get_Parent_Index(child) != pivot) {
            continue;
        }
        const Float3Class q = tree.Get_Transform(child).Get_Translation();
        // The test is strict, so a child pivot lying exactly on the plane goes to the back side.
        if (Float3Class::Dot_Product(normal, q) > Plane.D) {
            front_child = child;
        } else {
            back_child = child;
        }
    }
    // The front side is numbered or built before the back side, so every leaf under the front
    // subtree gets a lower number than any leaf under the back.
    if (front_child < 0) {
        Front_Leaf = leaf_counter++;
    } else {
        Front = new ShatterNodeClass(tree, front_child, leaf_counter);
    }
    if (back_child < 0) {
        Back_Leaf = leaf_counter++;
    } else {
        Back = new ShatterNodeClass(tree, back_child, leaf_counter);
    }
}

// Each node owns its two subtrees, and copying is deleted, so deleting the root frees the whole
// tree exactly once.
ShatterNodeClass::~ShatterNodeClass() {
    delete Front;
    delete Back;
}

void ShatterNodeClass::Send(const ClipPolygonClass& part, const ShatterNodeClass* child,
                            int32_t leaf, ShatterLeafListsType leaves) {
    // A piece with fewer than 3 vertices has no area and is dropped, both here and at a leaf.
    if (part.Get_Vertex_Count() < 3) {
        return;
    }
    if (child != nullptr) {
        child->Clip(part, leaves);
    } else if (leaf >= 0 && leaf < MAX_LEAVES) {
        leaves[leaf].push_back(part);
    }
}

void ShatterNodeClass::Clip(const ClipPolygonClass& polygon, ShatterLeafListsType leaves) const {
    const int side = polygon.Which_Side(Plane);
    // A polygon lying in the plane is treated as front.
    if (side == SIDE_FRONT || side == SIDE_ON) {
        Send(polygon, Front, Front_Leaf, leaves);
        return;
    }
    if (side == SIDE_BACK) {
        Send(polygon, Back, Back_Leaf, leaves);
        return;
    }
    // A cut adds at most one vertex to each side of a convex polygon.
    if (polygon.Get_Vertex_Count() >= ClipPolygonClass::MAX_VERTICES) {
        ClipPolygonClass first;
        ClipPolygonClass second;
        // Both halves are classified again at this same node, so each half can still pass whole to
        // one side or be split further.
        polygon.Split_In_Half(first, second);
        Clip(first, leaves);
        Clip(second, leaves);
        return;
    }
    ClipPolygonClass front;
    ClipPolygonClass back;
    polygon.Split(Plane, front, back);
    // Either split piece may have fewer than 3 vertices; Send discards it.
    Send(front, Front, Front_Leaf, leaves);
    Send(back, Back, Back_Leaf, leaves);
}
