/*
 * Multiplication over word arrays: shift-and-add for n-word truncated products, word-by-word
 * schoolbook for the double-width product, and the 16-bit digit multiply-accumulate used by
 * modular multiplication. The signed variants copy their operands to scratch, multiply the
 * magnitudes, negate when the signs differ and zero the scratch afterwards.
 */
#include "foundation/crypto/big_multiply.h"

#include "foundation/crypto/big_primitives.h"
#include "foundation/crypto/secure_zero.h"

void Big_Multiply(uint32_t* result, const uint32_t* a, const uint32_t* b, int n) {
    // Zeroing the result first is why it cannot share storage with a or b.
    Big_Set_Small(result, 0, n);
    // This doubles the result once per bit of b from the top and adds a at each set bit; anything
    // above n words is lost. For a = 5 and b = 6 (110b), the steps give 5, 15 and 30.
    for (int bit = Big_Bit_Length(b, n) - 1; bit >= 0; --bit) {
        Big_Shift_Left(result, 1, n);
        if (Big_Test_Bit(b, bit)) {
            Big_Add(result, result, a, 0, n);
        }
    }
}

void Big_Signed_Multiply(uint32_t* result, const uint32_t* a, const uint32_t* b, int n) {
    if (n <= 0 || n > BIG_MAX_WORDS) {
        return;
    }
    uint32_t left[BIG_MAX_WORDS];
    uint32_t right[BIG_MAX_WORDS];
    Big_Copy(left, a, n);
    Big_Copy(right, b, n);
    bool negative = Big_Is_Negative(left, n) != Big_Is_Negative(right, n);
    Big_Absolute(left, n);
    Big_Absolute(right, n);
    Big_Multiply(result, left, right, n);
    if (negative) {
        Big_Negate(result, n);
    }
    Secure_Zero(left, sizeof(left));
    Secure_Zero(right, sizeof(right));
}

uint16_t Big_Multiply_Small(uint32_t* result, const uint32_t* a, uint16_t value, int n) {
    uint64_t carry = 0;
    for (int i = 0; i < n; ++i) {
        // a[i] * value is below 2^48 and the carry is below 2^16, so the shifted carry stays below
        // 65536 and the returned carry fits 16 bits.
        carry += static_cast<uint64_t>(a[i]) * value;
        result[i] = static_cast<uint32_t>(carry);
        carry >>= 32;
    }
    return static_cast<uint16_t>(carry);
}

uint16_t Big_Signed_Multiply_Small(uint32_t* result, const uint32_t* a, int16_t value, int n) {
    if (n <= 0 || n > BIG_MAX_WORDS) {
        return 0;
    }
    uint32_t magnitude[BIG_MAX_WORDS];
    Big_Copy(magnitude, a, n);
    bool negative = Big_Is_Negative(magnitude, n) != (value < 0);
    Big_Absolute(magnitude, n);
    // Taking the magnitude in 32 bits lets -32768 become 32768, which still fits uint16_t.
    uint16_t factor = static_cast<uint16_t>(value < 0 ? -static_cast<int32_t>(value) : value);
    uint16_t carry = Big_Multiply_Small(result, magnitude, factor, n);
    if (negative) {
        Big_Negate(result, n);
    }
    Secure_Zero(magnitude, sizeof(magnitude));
    return carry;
}

uint16_t Big_Multiply_Accumulate_Small(uint16_t* accumulator, const uint16_t* a, uint16_t value,
                                       int digits) {
    uint32_t carry = 0;
    for (int i = 0; i < digits; ++i) {
        // At most 0xFFFF + 0xFFFF * 0xFFFF + 0xFFFF = 0xFFFFFFFF.
        uint32_t sum =
            static_cast<uint32_t>(accumulator[i]) + static_cast<uint32_t>(a[i]) * value + carry;
        accumulator[i] = static_cast<uint16_t>(sum);
        carry = sum >> 16;
    }
    return static_cast<uint16_t>(carry);
}

void Big_Full_Multiply(uint32_t* result, const uint32_t* a, const uint32_t* b, int n) {
    Big_Set_Small(result, 0, 2 * n);
    for (int i = 0; i < n; ++i) {
        uint64_t carry = 0;
        for (int j = 0; j < n; ++j) {
            // At most (2^32 - 1)^2 + 2 * (2^32 - 1) = 2^64 - 1, so the 64-bit carry cannot
            // overflow.
            carry += static_cast<uint64_t>(a[j]) * b[i] + result[i + j];
            result[i + j] = static_cast<uint32_t>(carry);
            carry >>= 32;
        }
        // No earlier row writes result[i + n] (row i - 1 reaches only i + n - 1), so it still
        // holds the 0 from the initial clear.
        result[i + n] = static_cast<uint32_t>(carry);
    }
}
