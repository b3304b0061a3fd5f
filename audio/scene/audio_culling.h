#pragma once
// The audio scene's culling systems: the grid and the box tree, with add and remove operations
// that take a sound proxy.

#include "math/culling/box_tree_culler.h"
#include "math/culling/grid_culler.h"

class CulledSoundClass;

class AudioGridCullerClass : public GridCullerClass {
public:
    // Links the proxy into its cell (the grid takes a reference).
    void Add(CulledSoundClass* proxy);
    // Unlinks it and drops the grid's reference.
    void Remove(CulledSoundClass* proxy);
};

class AudioBoxTreeCullerClass : public BoxTreeCullerClass {
public:
    // Links the proxy at the node, or where it fits best for -1 (the tree takes a reference).
    void Add(CulledSoundClass* proxy, int32_t node_index = -1);
    void Remove(CulledSoundClass* proxy);
};
