// Scalar helpers of MathLibClass: the unit random value and the power-of-two operations.

#include "math/mathlib/math_lib.h"

#include "win32/runtime/crt.h"

float MathLibClass::Random_Unit() {
    return static_cast<float>(crt::Rand() & 0xFFF) * FloatConst::INV_4095;
}

namespace {

// Index of the highest set bit and whether more than one bit is set.
struct HighBit {
    uint32_t index = 0;
    bool several = false;
};

HighBit Find_High_Bit(uint32_t n) {
    HighBit result;
    int count = 0;
    for (uint32_t bit = 0; bit < 32; ++bit) {
        if (n & (1u << bit)) {
            result.index = bit;
            ++count;
        }
    }
    result.several = count > 1;
    return result;
}

} // namespace

int32_t MathLibClass::Round_Up_Power_Of_Two(int32_t n) {
    const HighBit high = Find_High_Bit(static_cast<uint32_t>(n));
    const uint32_t shift = high.index + (high.several ? 1 : 0);
    return static_cast<int32_t>(1u << shift);
}

uint32_t MathLibClass::Ceil_Log2(uint32_t n) {
    const HighBit high = Find_High_Bit(n);
    return high.index + (high.several ? 1 : 0);
}
