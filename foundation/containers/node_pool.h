#pragma once
// A process-wide pool of fixed-size list nodes, grown by blocks of 256 that are kept until the
// process ends. Free nodes are chained through their first pointer-sized word. Allocation and
// release take the pool's spin lock.

#include "foundation/strings/spin_lock.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

template <typename Node, int BLOCK_NODES = 256> class NodePoolClass {
    static_assert(std::is_trivially_copyable_v<Node> && sizeof(Node) >= sizeof(void*),
                  "free nodes hold a pointer-sized link in their first word");

public:
    static constexpr int NODES_PER_BLOCK = BLOCK_NODES;

    constexpr NodePoolClass() = default;
    NodePoolClass(const NodePoolClass&) = delete;
    NodePoolClass& operator=(const NodePoolClass&) = delete;

    // A node with unset fields, or null when no block could be allocated.
    Node* Allocate() {
        SpinLockerClass locker(Lock);
        if (Free_Head == nullptr && !Add_Block()) {
            return nullptr;
        }
        Node* node = Free_Head;
        Free_Head = Read_Link(node);
        --Free_Count;
        return node;
    }

    // Up to count nodes into out under one lock; returns how many (fewer only when no block
    // could be allocated).
    int Allocate_Many(Node** out, int count) {
        SpinLockerClass locker(Lock);
        int taken = 0;
        while (taken < count && (Free_Head != nullptr || Add_Block())) {
            out[taken++] = Free_Head;
            Free_Head = Read_Link(Free_Head);
            --Free_Count;
        }
        return taken;
    }

    void Release(Node* node) {
        SpinLockerClass locker(Lock);
        Write_Link(node, Free_Head);
        Free_Head = node;
        ++Free_Count;
    }

    // Returns a null-terminated chain of nodes, next_of giving each one's successor, under one
    // lock.
    template <typename NextOf> void Release_Chain(Node* first, NextOf next_of) {
        SpinLockerClass locker(Lock);
        while (first != nullptr) {
            Node* next = next_of(first);
            Write_Link(first, Free_Head);
            Free_Head = first;
            ++Free_Count;
            first = next;
        }
    }

    // Exit routine. Frees every block once, but only when no node is in use any more: a list
    // that still holds nodes (a static destroyed later) keeps valid memory, and the blocks go
    // with the process. Returns true when blocks were freed; after that, calls do nothing.
    bool Free_All_Blocks() {
        SpinLockerClass locker(Lock);
        if (Freed || Free_Count != Total_Count) {
            return false;
        }
        Freed = true;
        while (Blocks != nullptr) {
            BlockStruct* previous = Blocks->Link;
            delete Blocks;
            Blocks = previous;
        }
        Free_Head = nullptr;
        Free_Count = 0;
        Total_Count = 0;
        return true;
    }

    int Get_Free_Count() const { return Free_Count; }
    int Get_Total_Count() const { return Total_Count; }

private:
    struct BlockStruct {
        BlockStruct* Link;
        Node Nodes[BLOCK_NODES];
    };

    static Node* Read_Link(const Node* node) {
        Node* link;
        std::memcpy(&link, static_cast<const void*>(node), sizeof(link));
        return link;
    }
    static void Write_Link(Node* node, Node* link) {
        std::memcpy(static_cast<void*>(node), &link, sizeof(link));
    }

    // Called under the lock with the free list empty.
    bool Add_Block() {
        BlockStruct* block = new (std::nothrow) BlockStruct;
        if (block == nullptr) {
            return false;
        }
        block->Link = Blocks;
        Blocks = block;
        for (int i = 0; i < BLOCK_NODES; ++i) {
            Write_Link(&block->Nodes[i], i + 1 < BLOCK_NODES ? &block->Nodes[i + 1] : nullptr);
        }
        Free_Head = &block->Nodes[0];
        Free_Count += BLOCK_NODES;
        Total_Count += BLOCK_NODES;
        return true;
    }

    Node* Free_Head = nullptr;
    BlockStruct* Blocks = nullptr;
    int32_t Free_Count = 0;
    int32_t Total_Count = 0;
    SpinLockClass Lock;
    bool Freed = false;
};
