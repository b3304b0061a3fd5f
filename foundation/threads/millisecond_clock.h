#pragma once
// The engine's millisecond clock: milliseconds since its first reading, modulo 2^32.

#include <atomic>
#include <cstdint>

class MillisecondClockClass {
public:
    // Starts the clock again from now.
    static void Reset();
    // Milliseconds since the start (starting the clock at the first reading); wraps to 0 after
    // 2^32 ms and goes on counting.
    static uint32_t Get_Milliseconds();
    // True once the clock has run for more than 0x6FFFFFFF ms (about 21.7 days).
    static bool Has_Run_Long();

private:
    static std::atomic<uint32_t> Start;
    static std::atomic<uint32_t> NegatedStart;
    static std::atomic<bool> Started;
};
