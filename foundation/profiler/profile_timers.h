#pragma once
// Scoped timers: a stopwatch that stores its seconds into a float, and block timers that print
// elapsed milliseconds and allocator changes through Debug_Message, indented by nesting.

#include "foundation/strings/pooled_string.h"

#include <atomic>
#include <cstdint>

class ScopedStopwatchClass {
public:
    // destination receives the elapsed seconds when the stopwatch goes (null: nothing).
    explicit ScopedStopwatchClass(float* destination);
    ~ScopedStopwatchClass();
    ScopedStopwatchClass(const ScopedStopwatchClass&) = delete;
    ScopedStopwatchClass& operator=(const ScopedStopwatchClass&) = delete;

private:
    uint64_t StartTick;
    float* Destination;
};

class BlockTimerClass {
public:
    // Prints "<indent><label> {" and opens one level of indent.
    explicit BlockTimerClass(const char* label);
    // Prints the closing line with the figures since the start.
    ~BlockTimerClass();
    BlockTimerClass(const BlockTimerClass&) = delete;
    BlockTimerClass& operator=(const BlockTimerClass&) = delete;

    // Prints the figures since the last lap (or the start) and starts a new lap.
    void Lap(const char* text);

    // Nesting level shared by all block timers.
    static int32_t Get_Depth() { return Depth.load(); }

private:
    static inline std::atomic<int32_t> Depth{0};

    uint32_t StartMilliseconds;
    uint32_t LapMilliseconds;
    int32_t StartLiveBlocks;
    int32_t LapLiveBlocks;
    int32_t StartBytesInUse;
    int32_t LapBytesInUse;
    PooledStringClass Label;
};
