/*
 * Random multi-precision numbers from a PullStreamClass byte source. Random_Bits loads the
 * stream's bytes little-endian into the low words and masks them to a bit width. Random_In_Range
 * draws at the width of maximum - minimum, rejects draws above it and adds the minimum. The byte
 * buffer and the accepted draw are zeroed after use.
 */
#include "foundation/crypto/big_random.h"

#include "foundation/crypto/big_primitives.h"
#include "foundation/crypto/secure_zero.h"
#include "foundation/streams/pull_stream.h"

void Random_Bits(uint32_t* number, PullStreamClass* source, int bits, int n) {
    Big_Set_Small(number, 0, n);
    if (n <= 0 || bits < 0) {
        return;
    }
    // Capping the width at 32 n - 1 keeps the top bit clear, so the draw is non-negative.
    if (bits > 32 * n - 1) {
        bits = 32 * n - 1;
    }
    uint8_t bytes[4 * BIG_MAX_WORDS];
    // For bits = 12, two bytes are read, then word 0 is masked with 0xFFF.
    int wanted = bits / 8 + 1;
    if (wanted > 4 * n || wanted > static_cast<int>(sizeof(bytes))) {
        wanted = 4 * n < static_cast<int>(sizeof(bytes)) ? 4 * n : static_cast<int>(sizeof(bytes));
    }
    // A short read leaves the unread bytes 0.
    int got = source != nullptr ? source->Read(bytes, wanted) : 0;
    for (int i = 0; i < got && i < wanted; ++i) {
        number[i / 4] |= static_cast<uint32_t>(bytes[i]) << (8 * (i % 4));
    }
    Secure_Zero(bytes, sizeof(bytes));
    // Clear bit positions bits and upward.
    int word = bits / 32;
    if (word < n) {
        number[word] &= (1u << (bits % 32)) - 1;
        for (int i = word + 1; i < n; ++i) {
            number[i] = 0;
        }
    }
}

void Random_In_Range(uint32_t* number, PullStreamClass* source, const uint32_t* minimum,
                     const uint32_t* maximum, int n) {
    if (n <= 0 || n > BIG_MAX_WORDS) {
        return;
    }
    uint32_t low[BIG_MAX_WORDS];
    uint32_t range[BIG_MAX_WORDS];
    uint32_t draw[BIG_MAX_WORDS];
    Big_Copy(low, minimum, n);
    // A borrow means the maximum is below the minimum.
    if (Big_Subtract(range, maximum, low, 0, n) != 0) {
        Big_Copy(number, low, n);
        return;
    }
    int bits = Big_Bit_Length(range, n);
    // Each draw lands in the range with a chance of at least one half; a source stuck on high
    // bytes is stopped by dropping the draw's top bit.
    for (int attempt = 0;; ++attempt) {
        Random_Bits(draw, source, bits, n);
        // Since range >= 2^(bits-1), a draw below 2^bits is accepted with a chance of at least one
        // half.
        if (Big_Compare(draw, range, n) <= 0) {
            break;
        }
        if (attempt >= 1000) {
            // This point is reached only after draws above a non-zero range, so bits >= 1, and a
            // draw of bits - 1 bits is below 2^(bits-1) <= range.
            Random_Bits(draw, source, bits - 1, n);
            break;
        }
    }
    Big_Add(number, low, draw, 0, n);
    Secure_Zero(draw, sizeof(draw));
}
