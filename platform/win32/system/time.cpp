/*
 * Clock functions built on the POSIX monotonic clocks, plus a replaceable millisecond source for
 * timeGetTime that tests can install. The seam works like the CPUID one: an atomic flag lets the
 * common path skip the mutex. Set_Time_Source returns the previous function. The period calls do
 * nothing and report 0.
 */
#include "win32/system/time.h"

#include <x86intrin.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <mutex>
#include <sched.h>

namespace {

std::mutex source_mutex;
win32::MillisecondSource time_source;
std::atomic<bool> has_source{false};

// Combines seconds and nanoseconds into one 64-bit nanosecond count; for example, 3 s plus 250 ns
// gives 3000000250.
uint64_t Monotonic_Nanoseconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

} // namespace

DWORD timeGetTime() {
    if (has_source.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(source_mutex);
        if (time_source) {
            return time_source();
        }
    }
    // The cast keeps the low 32 bits, so the millisecond count wraps to 0 after 4294967295.
    return static_cast<DWORD>(Monotonic_Nanoseconds(CLOCK_MONOTONIC) / 1000000ull);
}

// Accepted and ignored; 0 is returned as success.
UINT timeBeginPeriod(UINT) {
    return 0;
}
UINT timeEndPeriod(UINT) {
    return 0;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (frequency == nullptr) {
        return FALSE;
    }
    frequency->QuadPart = 10000000;
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* counter) {
    if (counter == nullptr) {
        return FALSE;
    }
    // CLOCK_MONOTONIC_RAW nanoseconds divided by 100 give 100 ns ticks, matching the 10 MHz
    // frequency. For example, 1.5 s is 1500000000 ns, which becomes 15000000 ticks.
    counter->QuadPart = static_cast<LONGLONG>(Monotonic_Nanoseconds(CLOCK_MONOTONIC_RAW) / 100ull);
    return TRUE;
}

void Sleep(DWORD milliseconds) {
    if (milliseconds == 0) {
        // Sleep(0) gives up the time slice rather than sleeping.
        sched_yield();
        return;
    }
    // Splits milliseconds into whole seconds and leftover nanoseconds; 2500 ms becomes {2,
    // 500000000}.
    timespec remaining{static_cast<time_t>(milliseconds / 1000),
                       static_cast<long>(milliseconds % 1000) * 1000000L};
    // nanosleep writes the unslept time back into `remaining`, so a signal interruption resumes
    // only for what is left.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

namespace win32 {

MillisecondSource Set_Time_Source(MillisecondSource source) {
    std::lock_guard<std::mutex> lock(source_mutex);
    MillisecondSource previous = std::move(time_source);
    time_source = std::move(source);
    has_source.store(static_cast<bool>(time_source), std::memory_order_release);
    return previous;
}

uint64_t Read_Time_Stamp_Counter() {
    return __rdtsc();
}

} // namespace win32
