#pragma once
// Clocks: the multimedia millisecond timer, the performance counter and the processor's
// time-stamp counter.

#include "win32/types.h"

#include <functional>

// CLOCK_MONOTONIC milliseconds as an unsigned 32-bit value (wraps after 49.7 days).
DWORD timeGetTime();
UINT timeBeginPeriod(UINT period);
UINT timeEndPeriod(UINT period);
// 10 MHz.
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
BOOL QueryPerformanceCounter(LARGE_INTEGER* counter);
void Sleep(DWORD milliseconds);

namespace win32 {

// Test seam: replaces the source of timeGetTime (an empty function restores the real clock).
using MillisecondSource = std::function<DWORD()>;
MillisecondSource Set_Time_Source(MillisecondSource source);

uint64_t Read_Time_Stamp_Counter();

} // namespace win32
