/*
 * Tests for PodGrowArrayClass. Its capacity grows geometrically, each step adding a quarter and at
 * least 4. Remove_All frees storage only from capacity 4 up, and Resize keeps a prefix. Elements
 * with a default constructor are constructed when storage is made and are moved by block copy when
 * the array grows.
 */
#include "foundation/containers/pod_array.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Point3 {
    float x, y, z;
};

// A record with a default constructor: every new element is constructed.
struct Fragment {
    Fragment() : marker(0x5A5A) {}
    int marker;
    float data[3];
};

// Each growth adds max(4, capacity / 4): 4, 8, 12, 16, then 16 + 4 = 20, 20 + 5 = 25, 25 + 6 = 31,
// 31 + 7 = 38, 38 + 9 = 47.
TEST(PodGrowArray, GrowsByAQuarterAndAtLeastFour) {
    PodGrowArrayClass<int> array;
    std::vector<int> capacities;
    int last = -1;
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(array.Add(i));
        if (array.Get_Capacity() != last) {
            last = array.Get_Capacity();
            capacities.push_back(last);
        }
    }
    EXPECT_EQ(capacities, (std::vector<int>{4, 8, 12, 16, 20, 25, 31, 38, 47}));
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(array[i], i);
    }
}

// A full capacity of 40 grows by 40 / 4 = 10, giving 50. Add with a minimum of 100 beats the usual
// first step of 4, and Grow(0) then adds 100 / 4, giving 125, with the count unchanged.
TEST(PodGrowArray, FullCapacity40GrowsTo50AndMinimumWins) {
    PodGrowArrayClass<int> array(40);
    for (int i = 0; i < 40; ++i) {
        array.Add(i);
    }
    EXPECT_EQ(array.Get_Capacity(), 40);
    array.Add(40);
    EXPECT_EQ(array.Get_Capacity(), 50);

    PodGrowArrayClass<int> sized;
    sized.Add(1, 100);
    EXPECT_EQ(sized.Get_Capacity(), 100);
    sized.Grow(0);
    EXPECT_EQ(sized.Get_Capacity(), 125);
    EXPECT_EQ(sized.Get_Count(), 1);
}

// Each case lists a capacity, the release flag and the capacity expected after Remove_All. The
// count always drops to 0, but storage is freed, leaving a null pointer, only when release is set
// and the capacity is at least 4.
TEST(PodGrowArray, RemoveAllReleasesOnlyFromCapacityFour) {
    struct Case {
        int capacity;
        bool release;
        int capacity_after;
    };
    const Case cases[] = {{3, true, 3}, {4, true, 0}, {10, true, 0}, {10, false, 10}};
    for (const Case& c : cases) {
        PodGrowArrayClass<int> array(c.capacity);
        array.Add(1);
        array.Remove_All(c.release);
        EXPECT_EQ(array.Get_Count(), 0);
        EXPECT_EQ(array.Get_Capacity(), c.capacity_after) << c.capacity << " " << c.release;
        EXPECT_EQ(array.Peek_Items() == nullptr, c.capacity_after == 0);
    }
}

// Asking for no more than the current capacity leaves the contents readable. After the request for
// 100, only the capacity and the count of 2 are checked, and no element is read.
TEST(PodGrowArray, EnsureCapacityDropsContentsButKeepsTheCount) {
    PodGrowArrayClass<Point3> array;
    array.Add(Point3{1, 2, 3});
    array.Add(Point3{4, 5, 6});
    ASSERT_TRUE(array.Ensure_Capacity(2)); // not above the capacity: nothing
    EXPECT_EQ(array[1].y, 5.0f);
    const Point3* before = array.Peek_Items();
    ASSERT_TRUE(array.Ensure_Capacity(100));
    EXPECT_EQ(array.Get_Capacity(), 100);
    EXPECT_EQ(array.Get_Count(), 2);
    (void)before;
}

// Resize(6) keeps elements 0..5 and clamps the count. Resize(0) leaves a null pointer.
TEST(PodGrowArray, ResizeKeepsThePrefixAndClampsTheCount) {
    PodGrowArrayClass<int> array;
    for (int i = 0; i < 10; ++i) {
        array.Add(i);
    }
    ASSERT_TRUE(array.Resize(6));
    EXPECT_EQ(array.Get_Count(), 6);
    EXPECT_EQ(array[5], 5);
    ASSERT_TRUE(array.Resize(0));
    EXPECT_EQ(array.Get_Count(), 0);
    EXPECT_EQ(array.Peek_Items(), nullptr);
}

// The array is full at 4, so adding array[2] grows the storage under the argument; the copy must
// still read x = 2.
TEST(PodGrowArray, AddingAnOwnElementWhileGrowing) {
    PodGrowArrayClass<Point3> array;
    for (int i = 0; i < 4; ++i) {
        array.Add(Point3{float(i), 0, 0});
    }
    ASSERT_EQ(array.Get_Count(), array.Get_Capacity());
    array.Add(array[2]);
    EXPECT_EQ(array[4].x, 2.0f);
}

// All 3 slots are constructed before Set_Count marks them used. Growing from 3 adds max(4, 0) for
// a capacity of 7, and the new slot at index 5 is constructed too.
TEST(PodArray, DefaultConstructedElements) {
    PodGrowArrayClass<Fragment> array(3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(array[i].marker, 0x5A5A);
    }
    array.Set_Count(3);
    array[0].marker = 1;
    array.Grow();
    EXPECT_EQ(array[0].marker, 1); // moved by block copy
    EXPECT_EQ(array[5].marker, 0x5A5A);
}

} // namespace
