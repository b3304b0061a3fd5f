#pragma once
// Processor identification (CPUID) and the time-stamp counter, behind a replaceable query so that
// tests can answer as any processor would.

#include <cstdint>
#include <functional>

namespace win32 {

struct CpuidResult {
    uint32_t eax = 0;
    uint32_t ebx = 0;
    uint32_t ecx = 0;
    uint32_t edx = 0;
};

// Answers a CPUID leaf (sub-leaf 0 unless given). Leaves above the processor's highest leaf of
// their range answer all zeros.
CpuidResult Query_CPUID(uint32_t leaf, uint32_t subleaf = 0);

// Test seam: replaces the source of Query_CPUID (an empty function restores the processor).
using CpuidSource = std::function<CpuidResult(uint32_t leaf, uint32_t subleaf)>;
CpuidSource Set_CPUID_Source(CpuidSource source);

// The processor's time-stamp counter (also declared in win32/system/time.h).
uint64_t Read_Time_Stamp_Counter();

} // namespace win32
