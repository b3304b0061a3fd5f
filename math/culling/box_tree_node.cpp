/*
 * Takes box-tree nodes from one process-wide pool and gives them back; the static holder's
 * destructor calls Free_All_Blocks when static objects are destroyed.
 */
#include "math/culling/box_tree_node.h"

#include "foundation/containers/node_pool.h"

#include <cstring>

namespace {

struct NodePool {
    constexpr NodePool() = default;
    ~NodePool() { Pool.Free_All_Blocks(); }
    NodePoolClass<BoxTreeNodeStruct> Pool;
};

constinit NodePool Nodes;

} // namespace

BoxTreeNodeStruct* BoxTreeNodeStruct::Take_Cleared() {
    BoxTreeNodeStruct* node = Nodes.Pool.Allocate();
    if (node != nullptr) {
        // Zeroing also overwrites the free-list link that the pool kept in the node's first bytes.
        std::memset(static_cast<void*>(node), 0, sizeof(*node));
    }
    return node;
}

void BoxTreeNodeStruct::Return(BoxTreeNodeStruct* node) {
    if (node != nullptr) {
        Nodes.Pool.Release(node);
    }
}

int32_t BoxTreeNodeStruct::Get_Pool_Free_Count() {
    return Nodes.Pool.Get_Free_Count();
}

int32_t BoxTreeNodeStruct::Get_Pool_Total_Count() {
    return Nodes.Pool.Get_Total_Count();
}
