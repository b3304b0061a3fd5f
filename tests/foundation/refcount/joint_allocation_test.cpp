#include "foundation/refcount/joint_allocation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Fills itself on construction and checks the fill when destroyed, so that an object whose
// memory was freed or overlapped too early shows.
class Filled : public JointAllocatedClass {
public:
    Filled(uint8_t mark, int* destroyed) : Mark(mark), Destroyed(destroyed) {
        std::memset(Bytes, mark, sizeof Bytes);
    }
    ~Filled() {
        EXPECT_TRUE(std::all_of(std::begin(Bytes), std::end(Bytes),
                                [this](uint8_t b) { return b == Mark; }));
        ++*Destroyed;
    }

private:
    uint8_t Mark;
    int* Destroyed;
    uint8_t Bytes[40];
};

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

} // namespace
