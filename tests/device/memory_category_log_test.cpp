/*
 * Exercises a log that charges each recorded allocation to the category on top of the calling
 * thread's own stack and keeps current and peak bytes per category, along with separate counters
 * for counted allocate and free calls. Push_Category and Pop_Category shape each thread's stack.
 * Record_Allocation returns the category it charged, and Record_Free takes bytes back from the
 * category passed to it. The fixture calls Shutdown before and after every test, and the exact
 * byte totals the tests expect depend on each test starting from an empty log.
 */
#include "device/stats/counted_allocation.h"
#include "device/stats/memory_category_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <latch>

#include <string>
#include <thread>
#include <vector>

namespace {

using Log = MemoryCategoryLogClass;

class MemoryCategoryLogTest : public ::testing::Test {
protected:
    void SetUp() override { Log::Shutdown(); }
    void TearDown() override { Log::Shutdown(); }
};

TEST_F(MemoryCategoryLogTest, CategoriesAreNamedInTableOrder) {
    const char* names[] = {"UNKNOWN",     "Geometry", "Animation",         "Texture",  "Pathfind",
                           "Vis",         "Sound",    "CullingData",       "Strings",  "GameData",
                           "PhysicsData", "OvmData",  "StaticAllocations", "GameInit", "Renderer",
                           "Network",     "BINK"};
    ASSERT_EQ(Log::Get_Category_Count(), 17);
    for (int i = 0; i < Log::Get_Category_Count(); ++i) {
        EXPECT_STREQ(Log::Get_Category_Name(i), names[i]) << i;
    }
    EXPECT_EQ(Log::Get_Category_Name(17), nullptr);
    EXPECT_EQ(Log::Get_Category_Name(-1), nullptr);
}

// The test's own thread starts charged to STATIC_ALLOCATIONS, while a new thread starts at
// UNKNOWN. Traced for the other thread: 5 bytes go to UNKNOWN and 5 to SOUND, then the two pops
// leave the bottom entry in place. After that 1 byte is charged to UNKNOWN and freed, so UNKNOWN
// ends with 5 current bytes and a peak of 6.
TEST_F(MemoryCategoryLogTest, AllocationsGoToTheTopOfTheCallingThreadsStack) {
    EXPECT_EQ(Log::Record_Allocation(10), Log::STATIC_ALLOCATIONS) << "the creating thread";
    int other_first = -1;
    int other_pushed = -1;
    std::thread([&] {
        other_first = Log::Record_Allocation(5);
        Log::Push_Category(Log::SOUND);
        other_pushed = Log::Record_Allocation(5);
        Log::Pop_Category();
        Log::Pop_Category(); // the bottom entry stays
        Log::Record_Free(Log::Record_Allocation(1), 1);
    }).join();
    EXPECT_EQ(other_first, Log::UNKNOWN);
    EXPECT_EQ(other_pushed, Log::SOUND);
    EXPECT_EQ(Log::Get_Current_Bytes(Log::UNKNOWN), 5);
    EXPECT_EQ(Log::Get_Peak_Bytes(Log::UNKNOWN), 6);

    Log::Push_Category(Log::TEXTURE);
    Log::Push_Category(Log::GEOMETRY);
    EXPECT_EQ(Log::Record_Allocation(1), Log::GEOMETRY);
    Log::Pop_Category();
    EXPECT_EQ(Log::Record_Allocation(1), Log::TEXTURE);
    Log::Pop_Category();
    EXPECT_EQ(Log::Record_Allocation(1), Log::STATIC_ALLOCATIONS) << "other threads' stacks apart";
}

// A free subtracts from the category that Record_Allocation returned, so current bytes fall back
// to their value before the 100-byte allocation, while the peak keeps at least that value plus
// 100.
TEST_F(MemoryCategoryLogTest, AFreeTakesBackTheBytesAndThePeakStays) {
    Log::Push_Category(Log::ANIMATION);
    Log::Record_Allocation(30);
    const int32_t before = Log::Get_Current_Bytes(Log::ANIMATION);
    const int32_t peak_before = Log::Get_Peak_Bytes(Log::ANIMATION);
    const int category = Log::Record_Allocation(100);
    Log::Record_Free(category, 100);
    EXPECT_EQ(Log::Get_Current_Bytes(Log::ANIMATION), before);
    EXPECT_GE(Log::Get_Peak_Bytes(Log::ANIMATION), before + 100);
    EXPECT_GE(Log::Get_Peak_Bytes(Log::ANIMATION), peak_before);
    Log::Pop_Category();
}

TEST_F(MemoryCategoryLogTest, LimitsKeepStacksBalanced) {
    // Pushes past the depth are counted, so the pops that match them come back to the right
    // category.
    Log::Push_Category(Log::VIS);
    for (int i = 0; i < Log::MAX_DEPTH + 10; ++i) {
        Log::Push_Category(Log::NETWORK);
    }
    EXPECT_EQ(Log::Record_Allocation(1), Log::NETWORK);
    for (int i = 0; i < Log::MAX_DEPTH + 10; ++i) {
        Log::Pop_Category();
    }
    EXPECT_EQ(Log::Record_Allocation(1), Log::VIS);
    Log::Push_Category(99);
    EXPECT_EQ(Log::Record_Allocation(1), Log::VIS) << "an unknown category is not pushed";
    Log::Pop_Category();

    // Threads past the table are charged to "UNKNOWN" and their pushes ignored. All stay alive
    // until every one has recorded, so no thread id is used twice.
    constexpr int THREADS = Log::MAX_THREADS + 2;
    std::vector<int> charged(THREADS, -1);
    std::latch done(THREADS);
    std::vector<std::thread> threads;
    for (int i = 0; i < THREADS; ++i) {
        threads.emplace_back([&charged, &done, i] {
            Log::Push_Category(Log::BINK);
            charged[size_t(i)] = Log::Record_Allocation(1);
            done.arrive_and_wait();
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // The creating thread holds one record.
    EXPECT_EQ(std::count(charged.begin(), charged.end(), int(Log::BINK)), Log::MAX_THREADS - 1);
    // Of MAX_THREADS + 2 threads, MAX_THREADS - 1 find a free record and are charged to BINK,
    // which leaves (MAX_THREADS + 2) - (MAX_THREADS - 1) = 3 charged to UNKNOWN.
    EXPECT_EQ(std::count(charged.begin(), charged.end(), int(Log::UNKNOWN)), 3);
}

// Four threads each loop 1000 times over an 8-byte allocation that is freed at once and a 1-byte
// allocation that is kept, so STRINGS must end at exactly 4 × 1000 = 4000 bytes; any update lost
// while threads record together would change that total.
TEST_F(MemoryCategoryLogTest, ThreadsRecordAtOnce) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            Log::Push_Category(Log::STRINGS);
            for (int i = 0; i < 1000; ++i) {
                Log::Record_Free(Log::Record_Allocation(8), 8);
                Log::Record_Allocation(1);
            }
            Log::Pop_Category();
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(Log::Get_Current_Bytes(Log::STRINGS), 4000);
}

// Reset zeroes both counters, so the free of b after the reset counts as 1 while allocations read
// 0.
TEST(CountedAllocationTest, CallsAreCountedUntilReset) {
    Reset_Counted_Allocations();
    void* a = Counted_Allocate(24);
    void* b = Counted_Allocate(4000);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    Counted_Free(a);
    EXPECT_EQ(Get_Counted_Allocations(), 2);
    EXPECT_EQ(Get_Counted_Frees(), 1);
    Reset_Counted_Allocations();
    Counted_Free(b);
    EXPECT_EQ(Get_Counted_Allocations(), 0);
    EXPECT_EQ(Get_Counted_Frees(), 1);
}

} // namespace
