#pragma once
// A space-partitioning tree of planes made from a hierarchy: each pivot below the root stands for
// the plane through its position across its Z axis; a child pivot in front of that plane is the
// front subtree and any other the back one. A side without a subtree ends in a numbered leaf
// (depth first, front before back), and clipping a polygon through the tree files its pieces
// under their leaves.

#include "meshes/shatter/clip_polygon.h"

#include <cstdint>
#include <vector>

class HTree;

using ShatterLeafListsType = std::vector<ClipPolygonClass>*;

class ShatterNodeClass {
public:
    static constexpr int MAX_LEAVES = 32;

    // The node of one pivot of a tree whose world transforms are up to date; leaf_counter
    // numbers the leaves and ends past the last one.
    ShatterNodeClass(const HTree& tree, int pivot, int& leaf_counter);
    ShatterNodeClass(const ShatterNodeClass&) = delete;
    ShatterNodeClass& operator=(const ShatterNodeClass&) = delete;
    ~ShatterNodeClass();

    // Pieces of at least 3 vertices go to leaves[leaf index] (MAX_LEAVES lists). A spanning
    // polygon that could outgrow a clip polygon is halved first.
    void Clip(const ClipPolygonClass& polygon, ShatterLeafListsType leaves) const;

    const PlaneEqClass& Get_Plane() const { return Plane; }
    const ShatterNodeClass* Peek_Front() const { return Front; }
    const ShatterNodeClass* Peek_Back() const { return Back; }
    int32_t Get_Front_Leaf() const { return Front_Leaf; }
    int32_t Get_Back_Leaf() const { return Back_Leaf; }

private:
    static void Send(const ClipPolygonClass& part, const ShatterNodeClass* child, int32_t leaf,
                     ShatterLeafListsType leaves);

    PlaneEqClass Plane;
    ShatterNodeClass* Front = nullptr;
    ShatterNodeClass* Back = nullptr;
    int32_t Front_Leaf = -1;
    int32_t Back_Leaf = -1;
};
