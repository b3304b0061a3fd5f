// The stopwatch and the block timers' messages: indent by nesting, milliseconds as seconds with
// three decimals, allocator changes since the lap and since the start.
#include "foundation/diagnostics/debug_hooks.h"
#include "foundation/diagnostics/small_block_allocator.h"
#include "foundation/profiler/profile_timers.h"
#include "foundation/profiler/profiler.h"
#include "foundation/threads/millisecond_clock.h"
#include "win32/system/time.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Profiler time for ScopedStopwatchTest, read through Read_Fake_Ticks once it is installed as the
// tick source.
uint64_t Fake_Ticks = 0;
uint64_t Read_Fake_Ticks() {
    return Fake_Ticks;
}

// Returned by the win32 time source that SetUp installs. Tests advance it to move the block
// timers' clock by exact milliseconds.
DWORD Fake_Milliseconds = 0;
std::string Messages;

// The debug message hook: it appends each message to Messages, so a whole run can be compared as
// one string.
int Record(int, const char* text) {
    Messages += text;
    return 0;
}

class BlockTimerTest : public ::testing::Test {
protected:
    // Messages are cleared and the time is set to 5000 ms before the fake time source is installed
    // and the millisecond clock is reset.
    void SetUp() override {
        Messages.clear();
        Fake_Milliseconds = 5000;
        win32::Set_Time_Source([] { return Fake_Milliseconds; });
        MillisecondClockClass::Get_Milliseconds();
        MillisecondClockClass::Reset();
        // The previous hook is kept so TearDown can put it back.
        Previous = Set_Debug_Message_Hook(&Record);
    }
    void TearDown() override {
        Set_Debug_Message_Hook(Previous);
        win32::Set_Time_Source(nullptr);
        // Every block timer has left its scope by now, so the nesting depth must be back to zero.
        EXPECT_EQ(BlockTimerClass::Get_Depth(), 0);
    }
    DebugMessageHookType Previous = nullptr;
};

// The inner block runs 1234 ms and then 7 ms, so its total is 1241 ms, "1.241 s". The outer block
// adds 20000 ms, giving 21241 ms, "21.241 s". The outer total also counts the inner block's
// allocation. Each nesting level adds one tab.
TEST_F(BlockTimerTest, PrintsNestedBlocksLapsAndTotals) {
    SmallBlockAllocatorClass* allocator = SmallBlockAllocatorClass::Get_Instance();
    ASSERT_NE(allocator, nullptr);
    void* kept = nullptr;
    int32_t bytes = 0;
    {
        BlockTimerClass outer("Load level");
        {
            BlockTimerClass inner("Textures");
            Fake_Milliseconds += 1234;
            // The byte change is measured rather than assumed to be 100, and the expected text
            // uses whatever the allocator reports.
            int32_t before = static_cast<int32_t>(allocator->Get_Bytes_In_Use());
            kept = allocator->Allocate(100);
            bytes = static_cast<int32_t>(allocator->Get_Bytes_In_Use()) - before;
            inner.Lap("first pass");
            Fake_Milliseconds += 7;
            // A null lap label prints nothing before " took", so the line starts with the two tabs
            // and a space.
            inner.Lap(nullptr);
        }
        Fake_Milliseconds += 20000;
    }
    allocator->Free(kept);
    const std::string b = std::to_string(bytes);
    EXPECT_EQ(Messages, "Load level {\n"
                        "\tTextures {\n"
                        "\t\tfirst pass took 1.234 s, did 1 memory allocations of " +
                            b +
                            " bytes\n"
                            "\t\t took 0.007 s, did 0 memory allocations of 0 bytes\n"
                            "\t} IN TOTAL Textures took 1.241 s, did 1 memory allocations of " +
                            b +
                            " bytes\n\n"
                            "} IN TOTAL Load level took 21.241 s, did 1 memory allocations of " +
                            b + " bytes\n\n");
}

TEST(ScopedStopwatchTest, StoresElapsedSeconds) {
    // One tick is half a second here, so going from 100 to 107 ticks is 7 ticks, or 3.5 seconds.
    ProfilerClass::Set_Tick_Source(Read_Fake_Ticks, 0.5);
    Fake_Ticks = 100;
    float seconds = -1.0f;
    {
        ScopedStopwatchClass stopwatch(&seconds);
        Fake_Ticks = 107;
    }
    EXPECT_FLOAT_EQ(seconds, 3.5f);
    { ScopedStopwatchClass nowhere(nullptr); }
    ProfilerClass::Set_Tick_Source(nullptr, 0.0);
}

// With no injected source, the real counter is used. Its period must be under a microsecond, and
// it must not go backwards between two reads.
TEST(ProfilerClockTest, RealCounterAdvancesAtAMeasuredRate) {
    double seconds_per_tick = ProfilerClass::Get_Seconds_Per_Tick();
    EXPECT_GT(seconds_per_tick, 0.0);
    EXPECT_LT(seconds_per_tick, 1e-6); // faster than 1 MHz
    uint64_t first = ProfilerClass::Get_Time_Stamp();
    EXPECT_GE(ProfilerClass::Get_Time_Stamp(), first);
}

} // namespace
