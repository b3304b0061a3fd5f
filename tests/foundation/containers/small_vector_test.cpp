// The short list: elements in place up to its size, then on the heap, in order throughout.

#include "foundation/containers/small_vector.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(SmallVector, KeepsEveryElementInOrderAcrossTheMoveToTheHeap) {
    SmallVectorClass<uint32_t, 4> list;
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.capacity(), 4u);
    const uint32_t* in_place = list.data();
    for (uint32_t i = 0; i < 4; ++i) {
        list.push_back(i);
    }
    EXPECT_EQ(list.data(), in_place);
    // Full: the element pushed is one of the list's own, read before the elements move.
    list.push_back(list[0]);
    EXPECT_NE(list.data(), in_place);
    for (uint32_t i = 5; i < 40; ++i) {
        list.push_back(i);
    }
    ASSERT_EQ(list.size(), 40u);
    EXPECT_EQ(list[4], 0u);
    uint32_t expected = 0;
    for (uint32_t value : list) {
        EXPECT_EQ(value, expected == 4 ? 0u : expected);
        ++expected;
    }
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_GE(list.capacity(), 40u);
}

TEST(SmallVector, ReserveMovesOnlyWhenTheRoomIsShort) {
    SmallVectorClass<uint32_t, 4> list;
    list.push_back(7);
    list.reserve(3);
    const uint32_t* in_place = list.data();
    EXPECT_EQ(list.capacity(), 4u);
    list.reserve(100);
    EXPECT_NE(list.data(), in_place);
    EXPECT_EQ(list.capacity(), 100u);
    const uint32_t* reserved = list.data();
    for (uint32_t i = 1; i < 100; ++i) {
        list.push_back(i);
    }
    EXPECT_EQ(list.data(), reserved);
    EXPECT_EQ(list[0], 7u);
    EXPECT_EQ(list[99], 99u);
}

} // namespace
