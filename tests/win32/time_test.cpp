/*
 * Tests the Win32 time layer: a replaceable clock behind timeGetTime, a 10 MHz performance
 * counter, Sleep, timer-period calls and a time-stamp counter.
 */
#include "win32/system/time.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// Restores the real clock when a test ends.
class TimeSourceTest : public ::testing::Test {
protected:
    // An empty function puts the real clock back, so a failing test cannot leave a fake clock for
    // the next.
    void TearDown() override { win32::Set_Time_Source({}); }
};

TEST_F(TimeSourceTest, SeamReplacesAndRestoresTheClock) {
    // Starts 256 ms before the 32-bit wrap. Going on to 256 means 256 + 256 = 512 ms have elapsed.
    DWORD value = 0xFFFFFF00u;
    win32::Set_Time_Source([&] { return value; });
    EXPECT_EQ(timeGetTime(), 0xFFFFFF00u);
    value = 256;
    EXPECT_EQ(timeGetTime(), 256u);
    // Unsigned arithmetic across the wrap gives the elapsed time.
    EXPECT_EQ(DWORD(256u - 0xFFFFFF00u), 512u);

    // Returns the source that was installed before, here the non-empty fake.
    auto previous = win32::Set_Time_Source({});
    EXPECT_TRUE(static_cast<bool>(previous));
    DWORD real = timeGetTime();
    Sleep(20);
    DWORD later = timeGetTime();
    // 19 allows 1 ms of rounding, and 2000 catches a clock that jumps.
    EXPECT_GE(DWORD(later - real), 19u);
    EXPECT_LT(DWORD(later - real), 2000u);
}

TEST(PerformanceCounter, RunsAtTenMegahertz) {
    LARGE_INTEGER frequency{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 10000000);
    // A null output pointer is rejected.
    EXPECT_FALSE(QueryPerformanceFrequency(nullptr));

    LARGE_INTEGER before{};
    LARGE_INTEGER after{};
    ASSERT_TRUE(QueryPerformanceCounter(&before));
    Sleep(10);
    ASSERT_TRUE(QueryPerformanceCounter(&after));
    LONGLONG elapsed = after.QuadPart - before.QuadPart;
    EXPECT_GE(elapsed, 90000);    // at least ~9 ms of 100 ns counts
    EXPECT_LT(elapsed, 20000000); // well below 2 s
}

TEST(Sleeping, ZeroOnlyYieldsAndShortSleepsLastTheirTime) {
    auto start = std::chrono::steady_clock::now();
    // 100 zero sleeps taking under 500 ms shows Sleep(0) does not block.
    for (int i = 0; i < 100; ++i) {
        Sleep(0);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));

    start = std::chrono::steady_clock::now();
    Sleep(15);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(15));
}

TEST(Timers, PeriodCallsAreAcceptedAndTimeStampCounterAdvances) {
    // Both calls return 0.
    EXPECT_EQ(timeBeginPeriod(1), 0u);
    EXPECT_EQ(timeEndPeriod(1), 0u);
    uint64_t first = win32::Read_Time_Stamp_Counter();
    Sleep(1);
    EXPECT_GT(win32::Read_Time_Stamp_Counter(), first);
}

} // namespace
