/*
 * Checks the timing helpers: a fixed 10 MHz performance frequency whose high word is zero, a time
 * stamp split into low and high words that never goes backwards, and a clock measurement that must
 * leave both process and thread priority at normal afterwards.
 */
#include "foundation/diagnostics/precision_timers.h"

#include "win32/threads/threads.h"

#include <gtest/gtest.h>

namespace {

TEST(PrecisionTimers, FrequencyIsTheTenMegahertzCounter) {
    uint32_t high = 99;
    EXPECT_EQ(Get_Performance_Frequency(&high), 10000000u);
    EXPECT_EQ(high, 0u);
    // The high-word pointer may be null.
    EXPECT_EQ(Get_Performance_Frequency(nullptr), 10000000u);
}

TEST(PrecisionTimers, TimeStampHalvesMakeOneRisingValue) {
    uint32_t high_1 = 0;
    uint32_t high_2 = 0;
    uint32_t low_1 = Read_Time_Stamp(&high_1);
    uint32_t low_2 = Read_Time_Stamp(&high_2);
    uint64_t first = (static_cast<uint64_t>(high_1) << 32) | low_1;
    uint64_t second = (static_cast<uint64_t>(high_2) << 32) | low_2;
    EXPECT_GE(second, first);
}

TEST(PrecisionTimers, ClockMeasurementIsPlausibleAndRestoresPriorities) {
    uint32_t mhz = Measure_Clock_MHz();
    EXPECT_GT(mhz, 50u);
    EXPECT_LT(mhz, 20000u);
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), NORMAL_PRIORITY_CLASS);
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
}

} // namespace
