#pragma once
// Joint allocations for many small objects made together (the objects of a file's meshes),
// carved from shared blocks: an object placed in a block holds it as it would an allocation of
// its own, so a block is freed with the last of its objects. The region holds its current block
// until it moves to the next one or goes; nothing it handed out depends on it.

#include "foundation/refcount/joint_allocation.h"

#include <cstddef>

class JointRegionClass {
public:
    // Room of a block for objects. Blocks stay well below the frees after which the heap hands
    // its top back to the system (64 KB), so that loads after frees reuse memory rather than
    // fault it in again.
    static constexpr size_t BLOCK_ROOM = 16 * 1024;
    // Requests above this get an allocation of their own.
    static constexpr size_t LARGEST_CARVED = BLOCK_ROOM / 4;

    JointRegionClass() = default;
    JointRegionClass(const JointRegionClass&) = delete;
    JointRegionClass& operator=(const JointRegionClass&) = delete;
    ~JointRegionClass() {
        if (Block != nullptr) {
            Block->Drop_Ahead();
        }
    }

    // An allocation with room bytes free (a sum of JointAllocationClass::Room_For and
    // Room_For_Bytes) for objects placed next: the current block, a new one when it lacks the
    // room, or an allocation of its own for a large request. More room may be left to place in.
    JointAllocationClass& Find_Room(size_t room) {
        if (room > LARGEST_CARVED) {
            return *JointAllocationClass::Create(room);
        }
        if (Block == nullptr || !Block->Has_Free(room)) {
            JointAllocationClass* next = JointAllocationClass::Create(BLOCK_ROOM);
            next->Hold_Ahead(static_cast<int32_t>(JointAllocationClass::Most_Objects(BLOCK_ROOM)));
            if (Block != nullptr) {
                Block->Drop_Ahead();
            }
            Block = next;
        }
        return *Block;
    }

private:
    JointAllocationClass* Block = nullptr;
};
