/*
 * Tests for GrowArrayClass and ArrayClass: storage either borrowed from a caller's buffer or owned
 * by the array, linear growth by a step, resizing that keeps a prefix, equality and search. Each
 * test builds arrays locally and checks count, capacity, the item pointer and whether the array
 * owns its memory. Some tests add an element that lives inside the array's own storage while that
 * storage is about to move.
 */
#include "foundation/containers/array.h"
#include "foundation/strings/pooled_string.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A plain two-float element with equality, so EXPECT_EQ can compare stored values.
struct FloatPair {
    float u;
    float v;
    bool operator==(const FloatPair& other) const { return u == other.u && v == other.v; }
};

// A 60-element caller buffer fills exactly. The 61st Add is refused and leaves the buffer in
// place. Add_New instead moves the data to owned storage of 60 + 10 = 70, the same step of 10 seen
// in the growth test, and copies all 60 elements.
TEST(GrowArray, CallerBufferRefusesAddButAddNewMovesToOwnedStorage) {
    FloatPair buffer[60];
    GrowArrayClass<FloatPair> array(60, buffer);
    EXPECT_FALSE(array.Owns_Memory());
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(array.Add(FloatPair{float(i), float(-i)}));
    }
    EXPECT_EQ(array.Peek_Items(), buffer); // nothing allocated while it fits
    EXPECT_FALSE(array.Add(FloatPair{99, 99}));
    EXPECT_EQ(array.Get_Count(), 60);
    EXPECT_EQ(array.Get_Capacity(), 60);
    EXPECT_EQ(array.Peek_Items(), buffer);

    FloatPair* added = array.Add_New();
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(array.Owns_Memory());
    EXPECT_EQ(array.Get_Capacity(), 70);
    EXPECT_EQ(array.Get_Count(), 61);
    EXPECT_EQ(added, &array[60]);
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(array[i], (FloatPair{float(i), float(-i)}));
    }
}

// Capacity starts at 0 and grows by 10 at a time: add 1 gives 10, add 11 gives 20, add 21 gives
// 30. With step 3, four adds grow the capacity 0 to 3 to 6. Step 0 allows no growth, so both Add
// forms fail and the count stays 0.
TEST(GrowArray, GrowsLinearlyByTheStep) {
    GrowArrayClass<int> array;
    EXPECT_EQ(array.Get_Capacity(), 0);
    std::vector<int> capacities;
    for (int i = 0; i < 21; ++i) {
        ASSERT_TRUE(array.Add(i));
        capacities.push_back(array.Get_Capacity());
    }
    EXPECT_EQ(capacities[0], 10);
    EXPECT_EQ(capacities[9], 10);
    EXPECT_EQ(capacities[10], 20);
    EXPECT_EQ(capacities[20], 30);

    GrowArrayClass<int> stepped;
    stepped.Set_Growth_Step(3);
    for (int i = 0; i < 4; ++i) {
        stepped.Add(i);
    }
    EXPECT_EQ(stepped.Get_Capacity(), 6);

    GrowArrayClass<int> refusing;
    refusing.Set_Growth_Step(0);
    EXPECT_FALSE(refusing.Add(1));
    EXPECT_EQ(refusing.Add_New(), nullptr);
    EXPECT_EQ(refusing.Get_Count(), 0);
}

// Fifteen adds leave capacity 20. Resize(8) cuts both the capacity and the count to 8 and keeps
// elements 0..7. Resize(0) drops all storage, leaving a null pointer and no ownership.
TEST(GrowArray, ResizeKeepsThePrefixAndClampsTheCount) {
    GrowArrayClass<int> array;
    for (int i = 0; i < 15; ++i) {
        array.Add(i * 10);
    }
    ASSERT_TRUE(array.Resize(8));
    EXPECT_EQ(array.Get_Capacity(), 8);
    EXPECT_EQ(array.Get_Count(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(array[i], i * 10);
    }
    ASSERT_TRUE(array.Resize(0));
    EXPECT_EQ(array.Get_Capacity(), 0);
    EXPECT_EQ(array.Get_Count(), 0);
    EXPECT_EQ(array.Peek_Items(), nullptr);
    EXPECT_FALSE(array.Owns_Memory());
}

// Ten adds fill capacity 10 exactly, so the 11th must grow while its argument still points into
// the old storage. The copy at index 10 must read "name_3". Find returns the first matching index,
// or -1 if there is none.
TEST(GrowArray, AddingAnOwnElementWhileGrowingCopiesItFirst) {
    GrowArrayClass<PooledStringClass> names;
    for (int i = 0; i < 10; ++i) {
        PooledStringClass name;
        name.Set_Formatted("name_%d", i);
        names.Add(name);
    }
    ASSERT_EQ(names.Get_Count(), names.Get_Capacity());
    ASSERT_TRUE(names.Add(names[3])); // the storage moves under the argument
    EXPECT_STREQ(names[10], "name_3");
    EXPECT_EQ(names.Find(PooledStringClass("name_7")), 7);
    EXPECT_EQ(names.Find(PooledStringClass("name_3")), 3);
    EXPECT_EQ(names.Find(PooledStringClass("absent")), -1);
}

// Clear on a borrowed buffer keeps the pointer but reports capacity 0, and the array still does
// not own it.
TEST(Array, ClearKeepsACallerBufferWithCapacityZero) {
    int buffer[8] = {};
    ArrayClass<int> array(8, buffer);
    array.Clear();
    EXPECT_EQ(array.Peek_Items(), buffer);
    EXPECT_EQ(array.Get_Capacity(), 0);
    EXPECT_FALSE(array.Owns_Memory());

    // With capacity 0 the array may grow away from the buffer.
    GrowArrayClass<int> grow(8, buffer);
    grow.Clear();
    EXPECT_TRUE(grow.Add(5));
    EXPECT_TRUE(grow.Owns_Memory());
    // With capacity 0, the first Add allocates a fresh block of the default step of 10.
    EXPECT_EQ(grow.Get_Capacity(), 10);
}

// Equal counts are not enough: a(10) and b(20) differ in capacity, so they compare unequal.
TEST(Array, EqualityComparesCapacitiesAndAllElements) {
    GrowArrayClass<int> a(10);
    GrowArrayClass<int> b(20);
    a.Add(1);
    b.Add(1);
    EXPECT_EQ(a.Get_Count(), b.Get_Count());
    EXPECT_FALSE(a == b); // counts equal, capacities not

    ArrayClass<int> c(3);
    ArrayClass<int> d(3);
    for (int i = 0; i < 3; ++i) {
        c[i] = i;
        d[i] = i;
    }
    EXPECT_TRUE(c == d);
    d[2] = 7;
    EXPECT_FALSE(c == d);
    // A default-constructed array and one sized 0 compare equal.
    EXPECT_TRUE(ArrayClass<int>() == ArrayClass<int>(0));

    ArrayClass<PooledStringClass> s(2);
    ArrayClass<PooledStringClass> t(2);
    s[0] = "x";
    t[0] = "x";
    // String elements that were never assigned start empty, so the untouched element 1 matches in
    // s and t.
    EXPECT_TRUE(s == t); // element 1 is empty in both
    t[1] = "y";
    EXPECT_FALSE(s == t);
}

// The elements are 5, 4, 3, 2, so Find(3) gives index 2. Index_Of turns an element's address back
// into its index.
TEST(Array, FindAndIndexOf) {
    ArrayClass<int> array(4);
    for (int i = 0; i < 4; ++i) {
        array[i] = 5 - i;
    }
    EXPECT_EQ(array.Find(3), 2);
    EXPECT_EQ(array.Find(42), -1);
    EXPECT_EQ(array.Index_Of(&array[3]), 3);

    GrowArrayClass<int> grow(10);
    grow.Add(1);
    // The grow form searches the count, not the capacity (whose tail is zero).
    EXPECT_EQ(grow.Find(0), -1);
}

// raw is aligned but unconstructed storage, so Resize into it must construct strings there:
// element 3 reads "". After Resize(4) moves the data back to owned storage, the array no longer
// manages the buffer, so the loop after the block destroys the four strings by hand.
TEST(Array, ResizeIntoACallerBufferConstructsStrings) {
    alignas(PooledStringClass) unsigned char raw[sizeof(PooledStringClass) * 4];
    PooledStringClass* buffer = reinterpret_cast<PooledStringClass*>(raw);
    {
        ArrayClass<PooledStringClass> array(2);
        array[0] = "zero";
        array[1] = "one";
        ASSERT_TRUE(array.Resize(4, buffer));
        EXPECT_FALSE(array.Owns_Memory());
        EXPECT_EQ(array.Peek_Items(), buffer);
        EXPECT_STREQ(array[0], "zero");
        EXPECT_STREQ(array[1], "one");
        EXPECT_STREQ(array[3], "");
        // Back to owned storage before the buffer's strings are released by hand.
        ASSERT_TRUE(array.Resize(4));
        EXPECT_TRUE(array.Owns_Memory());
        EXPECT_STREQ(array[1], "one");
    }
    for (int i = 0; i < 4; ++i) {
        buffer[i].~PooledStringClass();
    }
}

} // namespace
