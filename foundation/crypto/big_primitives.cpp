/*
 * Word-array primitives that the rest of the arithmetic builds on: assignment, comparison, size
 * queries, carry-propagating add and subtract, two's-complement negation and bit shifts. They keep
 * no state. The add and subtract loops read word i before writing it, so a result may be the same
 * array as an operand.
 */
#include "foundation/crypto/big_primitives.h"

void Big_Set_Small(uint32_t* number, uint32_t value, int n) {
    for (int i = 0; i < n; ++i) {
        number[i] = 0;
    }
    // The guard keeps n = 0 from writing word 0.
    if (n > 0) {
        number[0] = value;
    }
}

void Big_Copy(uint32_t* destination, const uint32_t* source, int n) {
    // A copy onto itself is skipped.
    if (destination == source) {
        return;
    }
    for (int i = 0; i < n; ++i) {
        destination[i] = source[i];
    }
}

int Big_Compare(const uint32_t* a, const uint32_t* b, int n) {
    // The first differing word from the top decides the order.
    for (int i = n - 1; i >= 0; --i) {
        if (a[i] != b[i]) {
            return a[i] > b[i] ? 1 : -1;
        }
    }
    return 0;
}

bool Big_Is_Small_Value(const uint32_t* number, uint32_t value, int n) {
    if (n <= 0) {
        return false;
    }
    // value must sit in word 0 and every higher word must be zero.
    if (number[0] != value) {
        return false;
    }
    for (int i = 1; i < n; ++i) {
        if (number[i] != 0) {
            return false;
        }
    }
    return true;
}

bool Big_Is_Zero(const uint32_t* number, int n) {
    return Big_Significant_Words(number, n) == 0;
}

bool Big_Is_Negative(const uint32_t* number, int n) {
    // n <= 0 reads nothing and counts as not negative.
    return n > 0 && (number[n - 1] & 0x80000000u) != 0;
}

int Big_Significant_Words(const uint32_t* number, int n) {
    while (n > 0 && number[n - 1] == 0) {
        --n;
    }
    return n;
}

int Big_Bit_Length(const uint32_t* number, int n) {
    int words = Big_Significant_Words(number, n);
    if (words == 0) {
        return 0;
    }
    // __builtin_clz is undefined for 0, so the zero case returns first. For word 1 = 5 and words =
    // 2, the result is 32 + (32 - 29) = 35.
    return (words - 1) * 32 + (32 - __builtin_clz(number[words - 1]));
}

bool Big_Test_Bit(const uint32_t* number, int bit) {
    // There is no bounds check: bit must be below 32 n for the caller's array.
    return ((number[bit >> 5] >> (bit & 31)) & 1u) != 0;
}

uint32_t Big_Add(uint32_t* result, const uint32_t* a, const uint32_t* b, uint32_t carry, int n) {
    // Any non-zero carry counts as 1; each step sums to at most 2^33 - 1, so bit 32 is the carry.
    uint64_t sum = carry != 0 ? 1 : 0;
    for (int i = 0; i < n; ++i) {
        sum += static_cast<uint64_t>(a[i]) + b[i];
        result[i] = static_cast<uint32_t>(sum);
        sum >>= 32;
    }
    return static_cast<uint32_t>(sum);
}

uint32_t Big_Add_Small(uint32_t* result, const uint32_t* a, uint32_t value, uint32_t carry, int n) {
    uint64_t sum = static_cast<uint64_t>(value) + (carry != 0 ? 1 : 0);
    for (int i = 0; i < n; ++i) {
        sum += a[i];
        result[i] = static_cast<uint32_t>(sum);
        sum >>= 32;
    }
    return static_cast<uint32_t>(sum);
}

uint32_t Big_Subtract(uint32_t* result, const uint32_t* a, const uint32_t* b, uint32_t borrow,
                      int n) {
    uint64_t owed = borrow != 0 ? 1 : 0;
    for (int i = 0; i < n; ++i) {
        // The subtraction wraps in 64 bits. For 0 - 1, the difference is all ones, giving the word
        // 0xFFFFFFFF and a borrow of 1.
        uint64_t difference = static_cast<uint64_t>(a[i]) - b[i] - owed;
        result[i] = static_cast<uint32_t>(difference);
        owed = (difference >> 32) != 0 ? 1 : 0;
    }
    return static_cast<uint32_t>(owed);
}

uint32_t Big_Subtract_Small(uint32_t* result, const uint32_t* a, uint32_t value, uint32_t borrow,
                            int n) {
    int64_t owed = static_cast<int64_t>(value) + (borrow != 0 ? 1 : 0);
    for (int i = 0; i < n; ++i) {
        int64_t difference = static_cast<int64_t>(a[i]) - owed;
        owed = difference < 0 ? 1 : 0;
        // A negative difference is brought back by adding 2^32 with the borrow of 1.
        result[i] = static_cast<uint32_t>(difference + (owed << 32));
    }
    return static_cast<uint32_t>(owed);
}

uint32_t Big_Increment(uint32_t* number, int n) {
    for (int i = 0; i < n; ++i) {
        // This stops at the first word that does not wrap to 0; it returns 1 only when every word
        // was 0xFFFFFFFF.
        if (++number[i] != 0) {
            return 0;
        }
    }
    return 1;
}

uint32_t Big_Decrement(uint32_t* number, int n) {
    for (int i = 0; i < n; ++i) {
        // The post-decrement continues only past words that were 0, which become 0xFFFFFFFF.
        if (number[i]-- != 0) {
            return 0;
        }
    }
    return 1;
}

void Big_Not(uint32_t* number, int n) {
    for (int i = 0; i < n; ++i) {
        number[i] = ~number[i];
    }
}

void Big_Negate(uint32_t* number, int n) {
    // -x = ~x + 1. For example, 1 becomes all ones, which is -1.
    Big_Not(number, n);
    Big_Increment(number, n);
}

void Big_Absolute(uint32_t* number, int n) {
    if (Big_Is_Negative(number, n)) {
        Big_Negate(number, n);
    }
}

void Big_Shift_Left(uint32_t* number, int bits, int n) {
    if (bits <= 0 || n <= 0) {
        return;
    }
    int words = bits / 32;
    int rest = bits % 32;
    // A shift by the whole width or more leaves zero.
    if (words >= n) {
        Big_Set_Small(number, 0, n);
        return;
    }
    if (words > 0) {
        // Words are moved from the top down so that each source is read before it is overwritten.
        for (int i = n - 1; i >= words; --i) {
            number[i] = number[i - words];
        }
        for (int i = 0; i < words; ++i) {
            number[i] = 0;
        }
    }
    if (rest > 0) {
        // For bits = 40: words = 1 and rest = 8, so word i takes its own low 24 bits shifted up
        // and the top 8 bits of word i - 1.
        for (int i = n - 1; i > words; --i) {
            number[i] = (number[i] << rest) | (number[i - 1] >> (32 - rest));
        }
        number[words] <<= rest;
    }
}

void Big_Shift_Right(uint32_t* number, int bits, int n) {
    if (bits <= 0 || n <= 0) {
        return;
    }
    int words = bits / 32;
    int rest = bits % 32;
    if (words >= n) {
        Big_Set_Small(number, 0, n);
        return;
    }
    if (words > 0) {
        for (int i = 0; i < n - words; ++i) {
            number[i] = number[i + words];
        }
        for (int i = n - words; i < n; ++i) {
            number[i] = 0;
        }
    }
    if (rest > 0) {
        // top is the highest word still holding data after the word move; it receives only zeros
        // from above.
        int top = n - 1 - words;
        for (int i = 0; i < top; ++i) {
            number[i] = (number[i] >> rest) | (number[i + 1] << (32 - rest));
        }
        number[top] >>= rest;
    }
}

uint32_t Big_Rotate_Left_One(uint32_t* number, uint32_t carry, int n) {
    uint32_t in = carry != 0 ? 1 : 0;
    for (int i = 0; i < n; ++i) {
        uint32_t out = number[i] >> 31;
        // The incoming bit fills bit 0 and the old bit 31 moves up to the next word.
        number[i] = (number[i] << 1) | in;
        in = out;
    }
    return in;
}
