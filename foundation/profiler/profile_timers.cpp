/*
 * Scoped timing helpers. ScopedStopwatchClass takes a time stamp when built and writes the elapsed
 * seconds when destroyed. BlockTimerClass reads the millisecond clock and the small block
 * allocator's live block count and bytes in use at its start, at each lap and at its end, and
 * prints the differences through Debug_Message. The static atomic Depth shared by all block timers
 * sets the tab indent; each constructor raises it and each destructor lowers it.
 */
#include "foundation/profiler/profile_timers.h"

#include "foundation/diagnostics/debug_hooks.h"
#include "foundation/diagnostics/small_block_allocator.h"
#include "foundation/profiler/profiler.h"
#include "foundation/threads/millisecond_clock.h"

#include <string>

namespace {

struct AllocatorFigures {
    int32_t LiveBlocks = 0;
    int32_t BytesInUse = 0;
};

// With no allocator instance both figures stay 0, so the printed changes read 0.
AllocatorFigures Read_Allocator() {
    AllocatorFigures figures;
    SmallBlockAllocatorClass* allocator = SmallBlockAllocatorClass::Get_Instance();
    if (allocator != nullptr) {
        figures.LiveBlocks = allocator->Get_Live_Block_Count();
        figures.BytesInUse = static_cast<int32_t>(allocator->Get_Bytes_In_Use());
    }
    return figures;
}

// A negative depth gives an empty indent.
std::string Indent(int32_t depth) {
    return std::string(depth > 0 ? static_cast<size_t>(depth) : 0, '\t');
}

} // namespace

ScopedStopwatchClass::ScopedStopwatchClass(float* destination)
    : StartTick(ProfilerClass::Get_Time_Stamp()), Destination(destination) {}

ScopedStopwatchClass::~ScopedStopwatchClass() {
    if (Destination != nullptr) {
        uint64_t ticks = ProfilerClass::Get_Time_Stamp() - StartTick;
        *Destination =
            static_cast<float>(static_cast<double>(ticks) * ProfilerClass::Get_Seconds_Per_Tick());
    }
}

BlockTimerClass::BlockTimerClass(const char* label) : Label(label) {
    StartMilliseconds = MillisecondClockClass::Get_Milliseconds();
    AllocatorFigures figures = Read_Allocator();
    StartLiveBlocks = figures.LiveBlocks;
    StartBytesInUse = figures.BytesInUse;
    LapMilliseconds = StartMilliseconds;
    LapLiveBlocks = StartLiveBlocks;
    LapBytesInUse = StartBytesInUse;
    // The line is printed before Depth rises, so the opening line sits at the enclosing level.
    Debug_Message("%s%s {\n", Indent(Depth.load()).c_str(), Label.Peek_Buffer());
    ++Depth;
}

void BlockTimerClass::Lap(const char* text) {
    uint32_t now = MillisecondClockClass::Get_Milliseconds();
    AllocatorFigures figures = Read_Allocator();
    // Unsigned subtraction keeps elapsed right across a wrap of the clock; 1234 ms prints as
    // "1.234 s", and 5 ms as "0.005 s" because %3.3d pads to three digits.
    uint32_t elapsed = now - LapMilliseconds;
    Debug_Message("%s%s took %d.%3.3d s, did %d memory allocations of %d bytes\n",
                  Indent(Depth.load()).c_str(), text != nullptr ? text : "",
                  static_cast<int>(elapsed / 1000), static_cast<int>(elapsed % 1000),
                  figures.LiveBlocks - LapLiveBlocks, figures.BytesInUse - LapBytesInUse);
    LapMilliseconds = now;
    LapLiveBlocks = figures.LiveBlocks;
    LapBytesInUse = figures.BytesInUse;
}

BlockTimerClass::~BlockTimerClass() {
    int32_t depth = Depth.load();
    // Lowers the depth only while it is above 0; a failed compare_exchange_weak reloads depth and
    // retries.
    while (depth > 0 && !Depth.compare_exchange_weak(depth, depth - 1)) {
    }
    // The lowered value indents the closing brace at the same level as the opening line; a depth
    // already at 0 stays 0.
    depth = depth > 0 ? depth - 1 : 0;
    uint32_t elapsed = MillisecondClockClass::Get_Milliseconds() - StartMilliseconds;
    AllocatorFigures figures = Read_Allocator();
    Debug_Message("%s} ", Indent(depth).c_str());
    Debug_Message("IN TOTAL %s took %d.%3.3d s, did %d memory allocations of %d bytes\n",
                  Label.Peek_Buffer(), static_cast<int>(elapsed / 1000),
                  static_cast<int>(elapsed % 1000), figures.LiveBlocks - StartLiveBlocks,
                  figures.BytesInUse - StartBytesInUse);
    Debug_Message("\n");
}
