#pragma once
// Uniform integer in [min(a, b), max(a, b)] by masked rejection, shared by the generators.

#include <cstdint>

// top_bit is the highest bit the generator produces (14 for 15-bit values, 31 for 32-bit ones).
template <typename Generator>
int32_t Random_In_Range(Generator& generator, int32_t a, int32_t b, int top_bit) {
    if (a == b) {
        return a;
    }
    const int32_t lo = a < b ? a : b;
    const int32_t hi = a < b ? b : a;
    // Unsigned, so every pair of 32-bit bounds has its span.
    const uint32_t span = static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo);
    int n = 0;
    for (int bit = top_bit; bit >= 0; --bit) {
        if (span & (1u << bit)) {
            n = bit;
            break;
        }
    }
    const uint32_t mask = (n >= 31) ? 0xFFFFFFFFu : ((2u << n) - 1u);
    uint32_t d;
    do {
        d = static_cast<uint32_t>(generator.Get_Next()) & mask;
    } while (d > span);
    return static_cast<int32_t>(static_cast<uint32_t>(lo) + d);
}
