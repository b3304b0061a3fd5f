#pragma once
// Linear congruential generator with 15-bit results.

#include <cstdint>

class LcgRandomClass {
public:
    explicit LcgRandomClass(uint32_t seed) : State(seed) {}

    // Bits 10 to 24 of the new state: 0 .. 32767.
    int32_t Get_Next() {
        State = State * 1103515245u + 12345u;
        return static_cast<int32_t>((State >> 10) & 0x7FFFu);
    }
    // Uniform in [min(a, b), max(a, b)]; spans past 15 bits draw from the low bits of the span.
    int32_t Get_In_Range(int32_t a, int32_t b);

    uint32_t Get_State() const { return State; }

private:
    uint32_t State;
};
