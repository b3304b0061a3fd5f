#pragma once
// The performance counter's frequency, the time-stamp counter and a measurement of the processor
// clock against the performance counter.

#include <cstdint>

// Low 32 bits of the performance counter's frequency; the high 32 bits go to *high (when not
// null). Both 0 when the counter is not available.
uint32_t Get_Performance_Frequency(uint32_t* high);
// Low 32 bits of the time-stamp counter; the high 32 bits go to *high (when not null).
uint32_t Read_Time_Stamp(uint32_t* high);
// The processor clock in whole MHz, 0 when the performance counter is not available.
uint32_t Measure_Clock_MHz();
