#pragma once
// R250 shift-register generator (taps 250 and 103), seeded through the pseudo-DES hash.

#include <cstdint>

class ShiftRegRandomClass {
public:
    static constexpr int WORD_COUNT = 250;

    explicit ShiftRegRandomClass(uint32_t seed);

    uint32_t Get_Next() {
        Words[I] ^= Words[J];
        const uint32_t result = Words[I];
        if (++I == WORD_COUNT) {
            I = 0;
        }
        if (++J == WORD_COUNT) {
            J = 0;
        }
        return result;
    }
    int32_t Get_In_Range(int32_t a, int32_t b);

private:
    int32_t I;
    int32_t J;
    uint32_t Words[WORD_COUNT];
};
