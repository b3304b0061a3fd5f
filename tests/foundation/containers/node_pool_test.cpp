/*
 * Tests for NodePoolClass. The pool hands out nodes carved from blocks and keeps released nodes on
 * a free list for reuse. Release_Chain returns a whole linked chain by following a caller-supplied
 * next function. Free_All_Blocks frees the blocks only when every node is back, and reports
 * whether it did.
 */
#include "foundation/containers/node_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct ChainNode {
    ChainNode* Next;
    int Value;
};

// Three nodes are linked newest-first and released as one chain. Allocating three again yields the
// same addresses, compared as sorted sets. A null chain changes nothing, and the blocks are freed
// only after every node, kept included, is back.
TEST(NodePool, AReleasedChainComesBackWholeAndItsNodesAreReused) {
    NodePoolClass<ChainNode> pool;
    ChainNode* kept = pool.Allocate();
    ASSERT_NE(kept, nullptr);
    const int free_before = pool.Get_Free_Count();
    std::vector<ChainNode*> taken;
    ChainNode* chain = nullptr;
    for (int i = 0; i < 3; ++i) {
        taken.push_back(pool.Allocate());
        taken.back()->Next = chain;
        chain = taken.back();
    }
    EXPECT_EQ(pool.Get_Free_Count(), free_before - 3);
    pool.Release_Chain(chain, [](ChainNode* node) { return node->Next; });
    EXPECT_EQ(pool.Get_Free_Count(), free_before);
    std::vector<ChainNode*> again;
    for (int i = 0; i < 3; ++i) {
        again.push_back(pool.Allocate());
    }
    std::sort(taken.begin(), taken.end());
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, taken);
    // An empty chain changes nothing.
    pool.Release_Chain(nullptr, [](ChainNode* node) { return node->Next; });
    EXPECT_EQ(pool.Get_Free_Count(), free_before - 3);
    pool.Release(kept);
    for (ChainNode* node : again) {
        pool.Release(node);
    }
    EXPECT_TRUE(pool.Free_All_Blocks());
}

// A bulk take crosses block boundaries: distinct nodes, counted as in use, all returned whole.
TEST(NodePool, AllocateManyTakesDistinctNodesAcrossBlocks) {
    // With 4 nodes per block, 10 nodes need 3 blocks (12 nodes), leaving 2 free. Sorting and
    // adjacent_find show no node was handed out twice, and the blocks stay while any node is out.
    NodePoolClass<ChainNode, 4> pool;
    std::vector<ChainNode*> taken(10);
    ASSERT_EQ(pool.Allocate_Many(taken.data(), 10), 10);
    EXPECT_EQ(pool.Get_Total_Count(), 12);
    EXPECT_EQ(pool.Get_Free_Count(), 2);
    std::vector<ChainNode*> sorted = taken;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_FALSE(pool.Free_All_Blocks());
    for (ChainNode* node : taken) {
        pool.Release(node);
    }
    EXPECT_EQ(pool.Get_Free_Count(), 12);
    EXPECT_TRUE(pool.Free_All_Blocks());
}

} // namespace
