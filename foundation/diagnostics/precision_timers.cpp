/*
 * Measures the processor clock by counting time-stamp ticks across windows of 1000
 * performance-counter counts, with the process and thread raised to the highest priorities for the
 * duration. Each pass yields an MHz figure. The passes stop once the last three agree, or after
 * 20, and the result divides the ticks of all passes by their total microseconds.
 */
#include "foundation/diagnostics/precision_timers.h"

#include "win32/system/time.h"
#include "win32/threads/threads.h"

#include <cstdlib>

namespace {

// Only the low 32 bits are kept; the unsigned differences taken of them stay correct across a
// wrap.
uint32_t Counter_Low() {
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    return static_cast<uint32_t>(counter.QuadPart);
}

// The pass's MHz from its ticks and microseconds, rounded as the measurement always has.
uint32_t Pass_MHz(uint32_t ticks, uint32_t microseconds, uint32_t frequency) {
    if (frequency != 0 && microseconds % frequency > frequency / 2) {
        ++microseconds;
    }
    if (microseconds == 0) {
        return 0;
    }
    uint32_t mhz = ticks / microseconds;
    if (ticks % microseconds > microseconds / 2) {
        ++mhz;
    }
    return mhz;
}

// True when each value is within 1 of the mean, because |3 * mhz - sum| <= 3 is the same as |mhz -
// mean| <= 1. Example: 2999, 3000 and 3001 sum to 9000, and 3 * 2999 - 9000 is -3.
bool Agree(const uint32_t (&last)[3]) {
    int64_t sum = static_cast<int64_t>(last[0]) + last[1] + last[2];
    for (uint32_t mhz : last) {
        if (std::llabs(3 * static_cast<int64_t>(mhz) - sum) > 3) {
            return false;
        }
    }
    return true;
}

} // namespace

uint32_t Get_Performance_Frequency(uint32_t* high) {
    LARGE_INTEGER frequency{};
    if (!QueryPerformanceFrequency(&frequency)) {
        frequency.QuadPart = 0;
    }
    uint64_t value = static_cast<uint64_t>(frequency.QuadPart);
    if (high != nullptr) {
        *high = static_cast<uint32_t>(value >> 32);
    }
    return static_cast<uint32_t>(value);
}

uint32_t Read_Time_Stamp(uint32_t* high) {
    uint64_t value = win32::Read_Time_Stamp_Counter();
    if (high != nullptr) {
        *high = static_cast<uint32_t>(value >> 32);
    }
    return static_cast<uint32_t>(value);
}

uint32_t Measure_Clock_MHz() {
    LARGE_INTEGER frequency_value{};
    if (!QueryPerformanceFrequency(&frequency_value) || frequency_value.QuadPart == 0) {
        return 0;
    }
    uint32_t frequency = static_cast<uint32_t>(frequency_value.QuadPart);
    uint32_t tenth_frequency = frequency / 10;
    if (tenth_frequency == 0) {
        return 0;
    }

    HANDLE process = GetCurrentProcess();
    HANDLE thread = GetCurrentThread();
    DWORD saved_class = GetPriorityClass(process);
    int saved_priority = GetThreadPriority(thread);
    SetPriorityClass(process, REALTIME_PRIORITY_CLASS);
    SetThreadPriority(thread, THREAD_PRIORITY_TIME_CRITICAL);

    uint64_t total_ticks = 0;
    uint64_t total_microseconds = 0;
    uint32_t last[3] = {0, 0, 0};
    for (int pass = 1; pass <= 20; ++pass) {
        uint32_t first = Counter_Low();
        uint32_t window_start;
        do {
            window_start = Counter_Low();
        } while (window_start - first < 50);
        uint32_t stamp_start = Read_Time_Stamp(nullptr);
        uint32_t window_end;
        do {
            window_end = Counter_Low();
        } while (window_end - window_start < 1000);
        uint32_t stamp_end = Read_Time_Stamp(nullptr);

        uint32_t ticks = stamp_end - stamp_start;
        uint32_t counts = window_end - window_start;
        // counts * 100000 / (frequency / 10) is counts * 1000000 / frequency. At 10 MHz, 1000
        // counts are 100 microseconds, and 300000 ticks over them make 3000 MHz.
        auto microseconds =
            static_cast<uint32_t>(static_cast<double>(counts) * 100000.0 / tenth_frequency);
        total_ticks += ticks;
        total_microseconds += microseconds;

        last[0] = last[1];
        last[1] = last[2];
        last[2] = Pass_MHz(ticks, microseconds, frequency);
        if (pass >= 3 && Agree(last)) {
            break;
        }
    }

    SetThreadPriority(thread, saved_priority);
    SetPriorityClass(process, saved_class);

    if (total_microseconds == 0) {
        return 0;
    }
    // Rounds in two steps: hundredths to tenths, then tenths to whole MHz when the tenths digit is
    // 6 or more. Example: 2999650 ticks over 1000 microseconds give 29996 tenths; the hundredths
    // digit 5 leaves them as they are, and the tenths digit 6 lifts 2999 to 3000.
    uint64_t tenths = total_ticks * 10 / total_microseconds;
    if (total_ticks * 100 / total_microseconds - tenths * 10 >= 6) {
        ++tenths;
    }
    uint64_t result = total_ticks / total_microseconds;
    if (tenths - result * 10 >= 6) {
        ++result;
    }
    return static_cast<uint32_t>(result);
}
