#include "foundation/threads/millisecond_clock.h"

#include "win32/system/time.h"

#include <gtest/gtest.h>

namespace {

// Drives timeGetTime through the seam for the length of a test.
class MillisecondClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        win32::Set_Time_Source([this] { return now; });
    }
    void TearDown() override { win32::Set_Time_Source({}); }
    DWORD now = 1000;
};

TEST_F(MillisecondClockTest, StartsAtTheFirstReadingAndCountsFromThere) {
    // The first reading in this program starts the clock.
    EXPECT_EQ(MillisecondClockClass::Get_Milliseconds(), 0u);
    now = 1250;
    EXPECT_EQ(MillisecondClockClass::Get_Milliseconds(), 250u);
    now = 1000;
    EXPECT_EQ(MillisecondClockClass::Get_Milliseconds(), 0u) << "now equal to start";
}

TEST_F(MillisecondClockTest, ReadingsAcrossTheTimerWrap) {
    struct Case {
        DWORD start;
        DWORD now;
        uint32_t expected;
    };
    const Case cases[] = {
        {0xFFFFFF00u, 256, 512},       // start 256 below the wrap
        {0xFFFFFF00u, 0xFFFFFF00u, 0}, // now equal to start
        {0xFFFFFF00u, 0, 256},         // exactly at the wrap
        {5, 4, 0xFFFFFFFFu},           // one below start: a full lap
        {0x10, 0x6FFFFFFFu + 0x10, 0x6FFFFFFFu},
    };
    for (const Case& c : cases) {
        now = c.start;
        MillisecondClockClass::Reset();
        now = c.now;
        EXPECT_EQ(MillisecondClockClass::Get_Milliseconds(), c.expected)
            << "start " << c.start << " now " << c.now;
    }
}

TEST_F(MillisecondClockTest, HasRunLongAboveTheLimit) {
    now = 100;
    MillisecondClockClass::Reset();
    now = 100 + 0x6FFFFFFFu;
    EXPECT_FALSE(MillisecondClockClass::Has_Run_Long());
    now = 100 + 0x70000000u;
    EXPECT_TRUE(MillisecondClockClass::Has_Run_Long());
}

} // namespace
