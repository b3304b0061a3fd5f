// The runtime's single process-wide generator with 15-bit results.

#include "win32/runtime/crt.h"

#include <atomic>

namespace crt {

namespace {

std::atomic<uint32_t> Rand_State{1};

} // namespace

int Rand() {
    uint32_t state = Rand_State.load(std::memory_order_relaxed);
    uint32_t next;
    do {
        next = state * 214013u + 2531011u;
    } while (!Rand_State.compare_exchange_weak(state, next, std::memory_order_relaxed));
    return static_cast<int>((next >> 16) & 0x7FFF);
}

void Srand(uint32_t seed) {
    Rand_State.store(seed, std::memory_order_relaxed);
}

} // namespace crt
