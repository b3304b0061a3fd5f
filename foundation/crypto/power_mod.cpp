/*
 * Modular multiplication and exponentiation over 16-bit digits, with the modulus held in
 * file-scope state. Prepare_Modulus stores the modulus digits with its leading 32 bits and a
 * scaled reciprocal. Mod_Multiply builds the full product in the shared Product buffer and reduces
 * it digit by digit from the top, using Estimate_Quotient_Digit, on the product's complement so
 * each subtraction becomes a multiply-accumulate. Prepare_Modulus must run before Mod_Multiply,
 * and all callers share Prepared and Product. Power_Mod checks its operands, prepares the modulus,
 * squares and multiplies, then calls Clear_Modulus.
 */
#include "foundation/crypto/power_mod.h"

#include "foundation/crypto/big_divide.h"
#include "foundation/crypto/big_multiply.h"
#include "foundation/crypto/big_primitives.h"
#include "foundation/crypto/secure_zero.h"

namespace {

// Each 32-bit word splits into two 16-bit digits.
constexpr int MAX_DIGITS = 2 * POWER_MOD_MAX_WORDS;
// The product of two numbers of n words, plus one word of headroom for the reduction.
constexpr int PRODUCT_DIGITS = 2 * (2 * POWER_MOD_MAX_WORDS + 1);

// Leading is the modulus's top 32 bits with bit 31 set. The reciprocal is kept as two 16-bit-sized
// halves for the estimate's products, and Shift is the estimate's final right shift. A Digits of 0
// marks no prepared modulus.
struct ModulusState {
    uint16_t Modulus[MAX_DIGITS];
    int Bit_Length;
    int Digits;
    uint32_t Leading;
    uint32_t Reciprocal_High;
    uint32_t Reciprocal_Low;
    int Shift;
};

ModulusState Prepared;
uint16_t Product[PRODUCT_DIGITS];

void Words_To_Digits(uint16_t* digits, const uint32_t* words, int n) {
    for (int i = 0; i < n; ++i) {
        // The low half comes first, so digit 2i is bits 0..15 of word i.
        digits[2 * i] = static_cast<uint16_t>(words[i]);
        digits[2 * i + 1] = static_cast<uint16_t>(words[i] >> 16);
    }
}

void Digits_To_Words(uint32_t* words, const uint16_t* digits, int n) {
    for (int i = 0; i < n; ++i) {
        words[i] =
            static_cast<uint32_t>(digits[2 * i]) | (static_cast<uint32_t>(digits[2 * i + 1]) << 16);
    }
}

// accumulator += a over the given digits; returns the carry.
uint16_t Digits_Add(uint16_t* accumulator, const uint16_t* a, int digits) {
    uint32_t carry = 0;
    for (int i = 0; i < digits; ++i) {
        carry += static_cast<uint32_t>(accumulator[i]) + a[i];
        accumulator[i] = static_cast<uint16_t>(carry);
        carry >>= 16;
    }
    return static_cast<uint16_t>(carry);
}

// accumulator -= a over the given digits; returns the borrow.
uint16_t Digits_Subtract(uint16_t* accumulator, const uint16_t* a, int digits) {
    uint32_t borrow = 0;
    for (int i = 0; i < digits; ++i) {
        uint32_t difference = static_cast<uint32_t>(accumulator[i]) - a[i] - borrow;
        accumulator[i] = static_cast<uint16_t>(difference);
        // A wrapped 32-bit difference has high bits set, which signals the borrow.
        borrow = (difference >> 16) != 0 ? 1 : 0;
    }
    return static_cast<uint16_t>(borrow);
}

// True when the value held complemented in digits top - D .. top is at least the modulus
// shifted to start at digit top - D.
bool Window_Reaches_Modulus(int top) {
    int digits = Prepared.Digits;
    // A non-zero true digit above the modulus's width puts the window above any shifted modulus.
    if (static_cast<uint16_t>(~Product[top]) != 0) {
        return true;
    }
    for (int i = digits - 1; i >= 0; --i) {
        uint16_t value = static_cast<uint16_t>(~Product[top - digits + i]);
        if (value != Prepared.Modulus[i]) {
            return value > Prepared.Modulus[i];
        }
    }
    // Equality counts as reaching, so an exact multiple is subtracted too.
    return true;
}

} // namespace

void Prepare_Modulus(const uint32_t* modulus, int n) {
    // Clearing first means a rejected modulus leaves Digits at 0, which makes Mod_Multiply return
    // without writing.
    Clear_Modulus();
    n = Big_Significant_Words(modulus, n);
    if (n <= 0 || n > POWER_MOD_MAX_WORDS) {
        return;
    }
    Words_To_Digits(Prepared.Modulus, modulus, n);
    Prepared.Bit_Length = Big_Bit_Length(modulus, n);
    Prepared.Digits = (Prepared.Bit_Length + 15) / 16;

    // The top word and the one below it; their leading 32 bits, with bit 31 set.
    uint64_t pair = (static_cast<uint64_t>(modulus[n - 1]) << 32) | (n >= 2 ? modulus[n - 2] : 0);
    // For the single word 0x00010001, pair has 49 bits, so shift = 17 and Leading = 0x80008000.
    int shift = (64 - __builtin_clzll(pair)) - 32;
    Prepared.Leading = static_cast<uint32_t>(pair >> shift);

    // Leading >= 2^31 keeps the reciprocal at most 2^32 + 1. For Leading 0x80000000 it is exactly
    // 2^32 + 1, so it is halved to 2^31 and h drops by one.
    uint64_t reciprocal = (uint64_t{1} << 63) / Prepared.Leading + 1;
    // h runs from 1 to 16; shift 17 gives 1.
    int h = ((shift + 15) % 16) + 1;
    if ((reciprocal >> 32) != 0) {
        reciprocal >>= 1;
        h -= 1;
    }
    // After the check above, the reciprocal is below 2^32, so both halves fit 16 bits.
    Prepared.Reciprocal_High = static_cast<uint32_t>(reciprocal >> 16);
    Prepared.Reciprocal_Low = static_cast<uint32_t>(reciprocal & 0xFFFF);
    Prepared.Shift = h;
}

void Clear_Modulus() {
    Secure_Zero(&Prepared, sizeof(Prepared));
    Secure_Zero(Product, sizeof(Product));
}

PreparedModulusInfo Peek_Prepared_Modulus() {
    return {Prepared.Bit_Length, Prepared.Digits, Prepared.Leading,
            (Prepared.Reciprocal_High << 16) | Prepared.Reciprocal_Low, Prepared.Shift};
}

uint32_t Estimate_Quotient_Digit(uint32_t x2, uint32_t x1, uint32_t x0) {
    const uint32_t high = Prepared.Reciprocal_High;
    const uint32_t low = Prepared.Reciprocal_Low;
    // Each product fits 32 bits; the sums are kept in 64 bits so that an estimate of 65536 is
    // capped instead of wrapping.
    uint64_t inner = ((x0 * high) / 2 + (x1 * low + 65536) / 2 + 1) >> 16;
    uint64_t sum = (inner + (x1 * high) / 2 + (x2 * low) / 2 + 1) >> 14;
    uint64_t total = sum + 2 * static_cast<uint64_t>(x2 * high);
    // The total is scaled down by the prepared shift and capped at one digit.
    uint64_t digit = total >> Prepared.Shift;
    return digit > 65535 ? 65535 : static_cast<uint32_t>(digit);
}

void Mod_Multiply(uint32_t* result, const uint32_t* a, const uint32_t* b, int n) {
    // Without a prepared modulus the result is left as it was.
    if (n <= 0 || n > POWER_MOD_MAX_WORDS || Prepared.Digits == 0) {
        return;
    }
    const int digits = 2 * n;
    uint16_t left[MAX_DIGITS];
    uint16_t right[MAX_DIGITS];
    Words_To_Digits(left, a, n);
    Words_To_Digits(right, b, n);

    const int product_digits = 2 * (2 * n + 1);
    for (int i = 0; i < product_digits; ++i) {
        Product[i] = 0;
    }
    for (int i = 0; i < digits; ++i) {
        // Row i adds left * right[i] at digit i. Its carry goes to digit i + digits, which no
        // earlier row has written.
        if (right[i] != 0) {
            Product[i + digits] =
                Big_Multiply_Accumulate_Small(Product + i, left, right[i], digits);
        }
    }

    int top_digit = product_digits;
    // top_digit is one past the highest non-zero digit of the product.
    while (top_digit > 0 && Product[top_digit - 1] == 0) {
        --top_digit;
    }
    const int words = (top_digit + 1) / 2;
    const int modulus_digits = Prepared.Digits;
    // A product with fewer digits than the modulus is already below it and is copied out
    // unreduced.
    if (2 * words >= modulus_digits) {
        // Work on the complement: adding q * M to it subtracts q * M from the product.
        for (int i = 0; i < product_digits; ++i) {
            Product[i] = static_cast<uint16_t>(~Product[i]);
        }
        // Each step clears the window Product[j - D .. j] of the modulus width plus one digit,
        // from the product's top digit down to digit D.
        for (int j = 2 * words; j >= modulus_digits; --j) {
            uint32_t x2 = static_cast<uint16_t>(~Product[j]);
            uint32_t x1 = static_cast<uint16_t>(~Product[j - 1]);
            // At j < 2 there is no third digit and 0 is used; in either case one is added before
            // the estimate.
            uint32_t x0 = (j >= 2 ? static_cast<uint16_t>(~Product[j - 2]) : 0u) + 1;
            uint32_t q = Estimate_Quotient_Digit(x2, x1, x0);
            uint16_t* window = Product + (j - modulus_digits);
            if (q != 0) {
                uint16_t carry = Big_Multiply_Accumulate_Small(
                    window, Prepared.Modulus, static_cast<uint16_t>(q), modulus_digits);
                Product[j] = static_cast<uint16_t>(Product[j] + carry);
                // Bit 15 clear in the complemented digit means the true top digit has gone past
                // zero.
                if ((Product[j] & 0x8000) == 0) {
                    // One too many: take the modulus back.
                    if (Digits_Subtract(window, Prepared.Modulus, modulus_digits) != 0) {
                        // The borrow from the window is taken from digit j.
                        Product[j] = static_cast<uint16_t>(Product[j] - 1);
                    }
                }
            }
            // The estimate is never low; should it be, finish the digit here.
            while (Window_Reaches_Modulus(j)) {
                uint16_t carry = Digits_Add(window, Prepared.Modulus, modulus_digits);
                Product[j] = static_cast<uint16_t>(Product[j] + carry);
            }
        }
        // Only the 2n digits that the result reads are complemented back.
        for (int i = 0; i < digits; ++i) {
            Product[i] = static_cast<uint16_t>(~Product[i]);
        }
    }
    // The operands were already copied to left and right, so the result may be a or b; Power_Mod
    // squares in place.
    Digits_To_Words(result, Product, n);
    Secure_Zero(left, sizeof(left));
    Secure_Zero(right, sizeof(right));
}

int Big_Reciprocal(uint32_t* result, const uint32_t* value, int n) {
    if (n <= 0 || n > POWER_MOD_MAX_WORDS) {
        return -1;
    }
    int bits = Big_Bit_Length(value, n);
    // A zero value fills the result with all ones and returns -1.
    if (bits == 0) {
        for (int i = 0; i < n; ++i) {
            result[i] = 0xFFFFFFFFu;
        }
        return -1;
    }
    uint32_t dividend[2 * POWER_MOD_MAX_WORDS] = {};
    uint32_t divisor[2 * POWER_MOD_MAX_WORDS] = {};
    uint32_t quotient[2 * POWER_MOD_MAX_WORDS];
    Big_Copy(divisor, value, n);
    // The dividend has only bit 2 bits - 1 set. For value 3 (bits 2), the division gives 8 / 3 =
    // 2, and the shift gives 4.
    dividend[(2 * bits - 1) / 32] = 1u << ((2 * bits - 1) % 32);
    Big_Divide(nullptr, quotient, dividend, divisor, 2 * n);
    Big_Shift_Left(quotient, 1, 2 * n);
    Big_Copy(result, quotient, n);
    return 0;
}

int Power_Mod(uint32_t* result, const uint32_t* base, const uint32_t* exponent,
              const uint32_t* modulus, int n) {
    if (n <= 0 || n > BIG_MAX_WORDS) {
        return -2;
    }
    uint32_t factor[BIG_MAX_WORDS];
    uint32_t power[BIG_MAX_WORDS];
    uint32_t divisor[BIG_MAX_WORDS];
    Big_Copy(factor, base, n);
    Big_Copy(power, exponent, n);
    Big_Copy(divisor, modulus, n);
    // The result starts at 1, which is what every early status except the n check leaves behind.
    Big_Set_Small(result, 1, n);

    int status = 0;
    int words = Big_Significant_Words(divisor, n);
    if (Big_Is_Zero(power, n)) {
        // A zero exponent gives 1; 0 to the power 0 also returns -1.
        status = Big_Is_Zero(factor, n) ? -1 : 0;
    } else if (words == 0 || words > POWER_MOD_MAX_WORDS) {
        status = -2;
    } else if (Big_Compare(factor, divisor, n) >= 0) {
        status = -3;
    } else if (Big_Compare(power, divisor, n) >= 0) {
        status = -4;
    } else {
        // The modulus is prepared at its significant width; the result's words above it stay 0
        // from the start value.
        Prepare_Modulus(divisor, words);
        Big_Copy(result, factor, words);
        // The top exponent bit is taken by copying the base. For exponent 5 (101b): bit 1 squares
        // to b^2, and bit 0 squares to b^4, then multiplies to b^5.
        for (int bit = Big_Bit_Length(power, words) - 2; bit >= 0; --bit) {
            Mod_Multiply(result, result, result, words);
            if (Big_Test_Bit(power, bit)) {
                Mod_Multiply(result, result, factor, words);
            }
        }
        // This zeroes the shared modulus and product so nothing stays behind.
        Clear_Modulus();
    }
    Secure_Zero(factor, sizeof(factor));
    Secure_Zero(power, sizeof(power));
    Secure_Zero(divisor, sizeof(divisor));
    return status;
}
