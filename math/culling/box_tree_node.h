#pragma once
// One node of a box tree, from a process-wide pool of 256-node blocks. While a node is free the
// pool keeps its own pointer-sized link in the node's first bytes.

#include "math/shapes/boxes.h"

#include <cstdint>

class Cullable;

struct BoxTreeNodeStruct {
    int32_t Index; // preorder number, root 0
    CenterBoxClass Box;
    BoxTreeNodeStruct* Parent;
    BoxTreeNodeStruct* Front; // centres in front of the split plane
    BoxTreeNodeStruct* Back;  // centres on or behind it
    Cullable* Objects;        // continues through each object's tree link
    uint32_t UserData;        // kept for derived culling systems, never interpreted

    // A node cleared to zeros, or null when no block could be allocated.
    static BoxTreeNodeStruct* Take_Cleared();
    static void Return(BoxTreeNodeStruct* node);
    static int32_t Get_Pool_Free_Count();
    static int32_t Get_Pool_Total_Count();
};
