/*
 * Keeps 624 state words. The constructor fills them by repeated multiplication and sets Index to
 * 624, so the first Get_Next regenerates the whole block. Each Get_Next tempers one word and
 * advances Index, regenerating once all 624 are used.
 */
#include "math/random/twister_random.h"

#include "math/random/random_range.h"

namespace {

constexpr int MIDDLE = 397;
constexpr uint32_t MATRIX_A = 0x9908B0DFu;
constexpr uint32_t UPPER_MASK = 0x80000000u;
constexpr uint32_t LOWER_MASK = 0x7FFFFFFFu;
constexpr uint32_t TEMPER_B = 0x9D2C5680u;
constexpr uint32_t TEMPER_C = 0xEFC60000u;

} // namespace

TwisterRandomClass::TwisterRandomClass(uint32_t seed) : Index(WORD_COUNT) {
    Words[0] = (seed == 0) ? 4375u : seed;
    for (int k = 1; k < WORD_COUNT; ++k) {
        Words[k] = 69069u * Words[k - 1];
    }
}

void TwisterRandomClass::Regenerate() {
    for (int k = 0; k < WORD_COUNT; ++k) {
        // Top bit of word k with the low 31 bits of the next word; for k of 227 or more, word k +
        // 397 wraps to one already regenerated in this pass.
        const uint32_t y = (Words[k] & UPPER_MASK) | (Words[(k + 1) % WORD_COUNT] & LOWER_MASK);
        Words[k] = Words[(k + MIDDLE) % WORD_COUNT] ^ (y >> 1) ^ ((y & 1u) ? MATRIX_A : 0u);
    }
    Index = 0;
}

uint32_t TwisterRandomClass::Get_Next() {
    if (Index >= WORD_COUNT) {
        Regenerate();
    }
    uint32_t y = Words[Index++];
    y ^= y >> 11;
    y ^= (y << 7) & TEMPER_B;
    y ^= (y << 15) & TEMPER_C;
    y ^= y >> 18;
    return y;
}

int32_t TwisterRandomClass::Get_In_Range(int32_t a, int32_t b) {
    return Random_In_Range(*this, a, b, 31);
}

float TwisterRandomClass::Get_Float() {
    // Scaled in double before narrowing to float.
    return static_cast<float>(static_cast<double>(Get_Next()) * (1.0 / 4294967296.0));
}
