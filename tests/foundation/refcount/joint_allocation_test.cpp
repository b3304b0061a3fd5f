#include "foundation/refcount/joint_allocation.h"
#include "foundation/refcount/joint_region.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Fills itself on construction and checks the fill when destroyed, so that an object whose
// memory was freed or overlapped too early shows.
template <size_t SIZE> class FilledObject : public JointAllocatedClass {
public:
    FilledObject(uint8_t mark, int* destroyed) : Mark(mark), Destroyed(destroyed) {
        std::memset(Bytes, mark, sizeof Bytes);
    }
    ~FilledObject() {
        EXPECT_TRUE(std::all_of(std::begin(Bytes), std::end(Bytes),
                                [this](uint8_t b) { return b == Mark; }));
        ++*Destroyed;
    }

private:
    uint8_t Mark;
    int* Destroyed;
    uint8_t Bytes[SIZE];
};
using Filled = FilledObject<40>;

TEST(JointAllocation, ObjectsLeaveOneByOneInAnyOrderAndTheLastFreesTheAllocation) {
    std::array<int, 3> order = {0, 1, 2};
    do {
        int destroyed = 0;
        JointAllocationClass& joint =
            *JointAllocationClass::Create(3 * JointAllocationClass::Room_For(sizeof(Filled)));
        Filled* objects[3];
        for (int i = 0; i < 3; ++i) {
            objects[i] = new (joint) Filled(static_cast<uint8_t>(0x11 * (i + 1)), &destroyed);
            // Placed objects are aligned and apart.
            EXPECT_EQ(reinterpret_cast<uintptr_t>(objects[i]) % alignof(std::max_align_t), 0u);
        }
        EXPECT_FALSE(joint.Has_Room(sizeof(Filled)));
        for (int i : order) {
            delete objects[i];
        }
        EXPECT_EQ(destroyed, 3);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(JointAllocation, AnObjectMadeAloneHasAnAllocationOfItsOwn) {
    int destroyed = 0;
    auto* alone = new Filled(0x5A, &destroyed);
    JointAllocationClass& joint =
        *JointAllocationClass::Create(JointAllocationClass::Room_For(sizeof(Filled)) + 8);
    EXPECT_TRUE(joint.Has_Room(sizeof(Filled)));
    auto* placed = new (joint) Filled(0xA5, &destroyed);
    EXPECT_FALSE(joint.Has_Room(1));
    delete alone;
    EXPECT_EQ(destroyed, 1);
    delete placed;
    EXPECT_EQ(destroyed, 2);
}

TEST(JointAllocation, HoldsCountedAheadCoverThePlacedObjectsAndNoMore) {
    // Two holds counted ahead for three objects: the third takes a hold of its own, and the
    // allocation goes with the last of the objects and the owner's hold in every order.
    constexpr int OBJECTS = 3;
    std::array<int, OBJECTS + 1> order = {0, 1, 2, 3};
    do {
        int destroyed = 0;
        JointAllocationClass& joint =
            *JointAllocationClass::Create(OBJECTS * JointAllocationClass::Room_For(sizeof(Filled)));
        joint.Hold_Ahead(2);
        Filled* objects[OBJECTS];
        for (int i = 0; i < OBJECTS; ++i) {
            objects[i] = new (joint) Filled(static_cast<uint8_t>(0x11 * (i + 1)), &destroyed);
        }
        for (int i : order) {
            if (i == OBJECTS) {
                joint.Drop_Ahead();
            } else {
                delete objects[i];
            }
        }
        EXPECT_EQ(destroyed, OBJECTS);
    } while (std::next_permutation(order.begin(), order.end()));
}

// The largest object a region carves: four fit a block.
using Large = FilledObject<JointRegionClass::LARGEST_CARVED - 64>;

TEST(JointRegion, BlocksGoWithTheirLastObjectWhetherTheRegionGoesBeforeOrAfter) {
    // Five objects over two blocks and the region (5) leave in every order; a block freed too
    // early or never shows under the address sanitizer.
    constexpr size_t room = JointAllocationClass::Room_For(sizeof(Large));
    static_assert(room <= JointRegionClass::LARGEST_CARVED &&
                  5 * room > JointRegionClass::BLOCK_ROOM);
    constexpr int OBJECTS = 5;
    std::array<int, OBJECTS + 1> order = {0, 1, 2, 3, 4, 5};
    do {
        int destroyed = 0;
        auto* region = new JointRegionClass();
        Large* objects[OBJECTS];
        JointAllocationClass* joints[OBJECTS];
        for (int i = 0; i < OBJECTS; ++i) {
            joints[i] = &region->Find_Room(room);
            objects[i] = new (*joints[i]) Large(static_cast<uint8_t>(0x11 * (i + 1)), &destroyed);
        }
        // The first four share a block, one after the other; the fifth starts the next.
        for (int i = 1; i < 4; ++i) {
            EXPECT_EQ(joints[i], joints[0]);
            EXPECT_EQ(reinterpret_cast<char*>(objects[i]) - reinterpret_cast<char*>(objects[i - 1]),
                      static_cast<ptrdiff_t>(room));
        }
        EXPECT_NE(joints[4], joints[0]);
        for (int i : order) {
            if (i == OBJECTS) {
                delete region;
            } else {
                delete objects[i];
            }
        }
        EXPECT_EQ(destroyed, OBJECTS);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(JointRegion, ALargeRequestHasAnAllocationOfItsOwn) {
    int destroyed = 0;
    JointRegionClass region;
    JointAllocationClass& block = region.Find_Room(JointAllocationClass::Room_For(sizeof(Filled)));
    auto* small = new (block) Filled(0x5A, &destroyed);
    const size_t large_room = JointRegionClass::LARGEST_CARVED + 16;
    JointAllocationClass& large = region.Find_Room(large_room);
    EXPECT_NE(&large, &block);
    // Exactly the room asked for, and the region keeps carving from its block.
    EXPECT_TRUE(large.Has_Free(large_room));
    EXPECT_FALSE(large.Has_Free(large_room + 1));
    auto* alone = new (large) Filled(0xA5, &destroyed);
    EXPECT_EQ(&region.Find_Room(JointRegionClass::LARGEST_CARVED), &block);
    delete alone;
    delete small;
    EXPECT_EQ(destroyed, 2);
}

} // namespace
