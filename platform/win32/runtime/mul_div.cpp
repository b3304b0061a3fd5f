/*
 * Computes number * numerator / denominator through a 64-bit product, so the intermediate value
 * cannot overflow. It rounds the magnitude and applies the sign afterwards. A zero denominator, or
 * a result outside int, gives -1.
 */
#include "win32/runtime/mul_div.h"

#include <cstdint>

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) {
        return -1;
    }
    const int64_t product = static_cast<int64_t>(number) * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    const int64_t magnitude = product < 0 ? -product : product;
    const int64_t divisor = denominator < 0 ? -static_cast<int64_t>(denominator) : denominator;
    // Rounded half away from zero.
    const int64_t quotient = (magnitude + divisor / 2) / divisor;
    // MulDiv(-5, 1, 2): magnitude 5, (5 + 1) / 2 = 3, so the result is -3.
    const int64_t result = negative ? -quotient : quotient;
    if (result > INT32_MAX || result < INT32_MIN) {
        return -1;
    }
    return static_cast<int>(result);
}
