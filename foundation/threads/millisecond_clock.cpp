/*
 * Stores one timeGetTime reading as the start and its negation, and returns each later reading
 * minus the start modulo 2^32.
 */
#include "foundation/threads/millisecond_clock.h"

#include "win32/system/time.h"

#include <mutex>

std::atomic<uint32_t> MillisecondClockClass::Start{0};
std::atomic<uint32_t> MillisecondClockClass::NegatedStart{0};
std::atomic<bool> MillisecondClockClass::Started{false};

namespace {
std::mutex start_mutex;
}

void MillisecondClockClass::Reset() {
    uint32_t now = timeGetTime();
    Start.store(now, std::memory_order_relaxed);
    NegatedStart.store(0u - now, std::memory_order_relaxed);
}

// The first reading starts the clock, checked twice around start_mutex so concurrent first callers
// reset it only once.
uint32_t MillisecondClockClass::Get_Milliseconds() {
    if (!Started.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(start_mutex);
        if (!Started.load(std::memory_order_relaxed)) {
            Reset();
            Started.store(true, std::memory_order_release);
        }
    }
    uint32_t now = timeGetTime();
    uint32_t start = Start.load(std::memory_order_relaxed);
    // Both branches give now minus start modulo 2^32: start 0xFFFFFF00 and now 0x100 give 0x100 +
    // 0x100 = 0x200.
    if (now > start) {
        return now - start;
    }
    return now + NegatedStart.load(std::memory_order_relaxed);
}

bool MillisecondClockClass::Has_Run_Long() {
    return Get_Milliseconds() > 0x6FFFFFFFu;
}
