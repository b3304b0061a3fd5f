/*
 * Division routines built on the word primitives. Big_Divide_Small walks the words from the top,
 * carrying a remainder smaller than its 16-bit divisor. Big_Divide does bit-by-bit restoring
 * division into a window one word wider than the divisor, and Big_Signed_Divide and Big_Inverse
 * are built on it. Those three copy their operands into stack scratch, zero the scratch before
 * returning and write their outputs only at the end, so an output may share storage with an input.
 */
#include "foundation/crypto/big_divide.h"

#include "foundation/crypto/big_multiply.h"
#include "foundation/crypto/big_primitives.h"
#include "foundation/crypto/secure_zero.h"

uint16_t Big_Divide_Small(uint32_t* quotient, const uint32_t* a, uint16_t divisor, int n) {
    if (divisor == 0) {
        return 0;
    }
    uint64_t remainder = 0;
    for (int i = n - 1; i >= 0; --i) {
        // The remainder is below the divisor, at most 0xFFFF, so the part stays below 2^48. For a
        // = {0, 1} (2^32) and divisor 3, the top word gives quotient 0 and remainder 1, then part
        // = 2^32 gives 1431655765 with remainder 1.
        uint64_t part = (remainder << 32) | a[i];
        remainder = part % divisor;
        if (quotient != nullptr) {
            quotient[i] = static_cast<uint32_t>(part / divisor);
        }
    }
    return static_cast<uint16_t>(remainder);
}

int Big_Divide(uint32_t* remainder, uint32_t* quotient, const uint32_t* dividend,
               const uint32_t* divisor, int n) {
    // This check comes before any copy because the scratch arrays hold only BIG_MAX_WORDS words; a
    // zero divisor returns before either output is touched.
    if (n <= 0 || n > BIG_MAX_WORDS || Big_Is_Zero(divisor, n)) {
        return -1;
    }
    uint32_t top[BIG_MAX_WORDS];
    uint32_t bottom[BIG_MAX_WORDS];
    uint32_t answer[BIG_MAX_WORDS];
    Big_Copy(top, dividend, n);
    Big_Copy(bottom, divisor, n);
    Big_Set_Small(answer, 0, n);

    // The running remainder stays below the divisor, so one word more than the divisor's
    // significant words holds it after each shift.
    int words = Big_Significant_Words(bottom, n);
    uint32_t partial[BIG_MAX_WORDS + 1] = {};
    // There is one pass per dividend bit from its highest set bit. A zero dividend skips the loop
    // and yields a zero quotient and a zero remainder.
    for (int bit = Big_Bit_Length(top, n) - 1; bit >= 0; --bit) {
        Big_Rotate_Left_One(partial, Big_Test_Bit(top, bit) ? 1 : 0, words + 1);
        // partial[words] holds the bit shifted out above the divisor's width. When it is set, the
        // window exceeds the divisor but is below twice it, so the subtraction over words words
        // still gives the exact difference and the top word is simply cleared.
        if (partial[words] != 0 || Big_Compare(partial, bottom, words) >= 0) {
            Big_Subtract(partial, partial, bottom, 0, words);
            partial[words] = 0;
            answer[bit >> 5] |= 1u << (bit & 31);
        }
    }
    if (remainder != nullptr) {
        Big_Copy(remainder, partial, words);
        // Only the divisor's width of the window can be non-zero, so the remainder's higher words
        // are written as 0.
        for (int i = words; i < n; ++i) {
            remainder[i] = 0;
        }
    }
    if (quotient != nullptr) {
        Big_Copy(quotient, answer, n);
    }
    Secure_Zero(top, sizeof(top));
    Secure_Zero(bottom, sizeof(bottom));
    Secure_Zero(partial, sizeof(partial));
    Secure_Zero(answer, sizeof(answer));
    return 0;
}

int Big_Signed_Divide(uint32_t* remainder, uint32_t* quotient, const uint32_t* dividend,
                      const uint32_t* divisor, int n) {
    if (n <= 0 || n > BIG_MAX_WORDS || Big_Is_Zero(divisor, n)) {
        return -1;
    }
    uint32_t top[BIG_MAX_WORDS];
    uint32_t bottom[BIG_MAX_WORDS];
    uint32_t rest[BIG_MAX_WORDS];
    uint32_t answer[BIG_MAX_WORDS];
    Big_Copy(top, dividend, n);
    Big_Copy(bottom, divisor, n);
    // The signs are read before Big_Absolute rewrites the copies.
    bool mixed = Big_Is_Negative(top, n) != Big_Is_Negative(bottom, n);
    Big_Absolute(top, n);
    Big_Absolute(bottom, n);
    Big_Divide(rest, answer, top, bottom, n);
    // Worked case -7 / 2: the magnitudes give 3 remainder 1; the signs are mixed, so the quotient
    // becomes -3, then -4, and the remainder becomes 2 - 1 = 1, since -4 * 2 + 1 = -7.
    if (mixed) {
        Big_Negate(answer, n);
        if (!Big_Is_Zero(rest, n)) {
            Big_Decrement(answer, n);
            Big_Subtract(rest, bottom, rest, 0, n);
        }
    }
    if (remainder != nullptr) {
        Big_Copy(remainder, rest, n);
    }
    if (quotient != nullptr) {
        Big_Copy(quotient, answer, n);
    }
    Secure_Zero(top, sizeof(top));
    Secure_Zero(bottom, sizeof(bottom));
    Secure_Zero(rest, sizeof(rest));
    Secure_Zero(answer, sizeof(answer));
    return 0;
}

void Big_Inverse(uint32_t* result, const uint32_t* value, const uint32_t* modulus, int n) {
    if (n <= 0 || n > BIG_MAX_WORDS) {
        return;
    }
    // Three rotating slots of (remainder, coefficient).
    uint32_t remainders[3][BIG_MAX_WORDS];
    uint32_t coefficients[3][BIG_MAX_WORDS];
    uint32_t quotient[BIG_MAX_WORDS];
    uint32_t product[BIG_MAX_WORDS];
    uint32_t base[BIG_MAX_WORDS];
    Big_Copy(base, modulus, n);
    Big_Copy(remainders[0], modulus, n);
    Big_Set_Small(coefficients[0], 0, n);
    Big_Copy(remainders[1], value, n);
    Big_Set_Small(coefficients[1], 1, n);
    // Slot k always satisfies remainders[k] == coefficients[k] * value modulo the modulus.
    // previous and current name the two live slots.
    int previous = 0;
    int current = 1;
    while (!Big_Is_Zero(remainders[current], n)) {
        // 3 - previous - current is the slot not in use: 0,1 gives 2; 1,2 gives 0; 2,0 gives 1.
        int next = 3 - previous - current;
        Big_Divide(remainders[next], quotient, remainders[previous], remainders[current], n);
        // The quotient is usually short: it drives the shift-and-add.
        Big_Multiply(product, coefficients[current], quotient, n);
        Big_Subtract(coefficients[next], coefficients[previous], product, 0, n);
        previous = current;
        current = next;
    }
    // The loop stops when the current remainder is 0, so the previous slot holds the gcd and its
    // coefficient. For value 3 and modulus 7, the coefficients run 0, 1, -2, 7, so the result is
    // -2, which becomes -2 + 7 = 5, and 3 * 5 = 15 = 1 mod 7.
    Big_Copy(result, coefficients[previous], n);
    // Coefficients are two's-complement and may be negative; the copy of the modulus lifts them
    // into range.
    if (Big_Is_Negative(result, n)) {
        Big_Add(result, result, base, 0, n);
    }
    Secure_Zero(remainders, sizeof(remainders));
    Secure_Zero(coefficients, sizeof(coefficients));
    Secure_Zero(quotient, sizeof(quotient));
    Secure_Zero(product, sizeof(product));
    Secure_Zero(base, sizeof(base));
}
