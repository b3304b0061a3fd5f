/*
 * Seeds the 250-word register from hash values of the seed and each word's index, and draws ranges
 * over 32 bits.
 */
#include "math/random/shift_reg_random.h"

#include "math/random/psdes.h"
#include "math/random/random_range.h"

ShiftRegRandomClass::ShiftRegRandomClass(uint32_t seed) : I(0), J(103) {
    for (int k = 0; k < WORD_COUNT; ++k) {
        Words[k] = Psdes_Hash(seed, static_cast<uint32_t>(k));
    }
}

int32_t ShiftRegRandomClass::Get_In_Range(int32_t a, int32_t b) {
    return Random_In_Range(*this, a, b, 31);
}
