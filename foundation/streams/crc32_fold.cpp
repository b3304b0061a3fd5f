/*
 * Computes the CRC-32 register over whole 16-byte blocks with carry-less multiplication on x86-64,
 * and elsewhere only reports failure so the caller takes another path. Fold_CRC32_Blocks checks at
 * run time that the processor has carry-less multiply, then Fold_Blocks XORs the incoming register
 * into the first block. While at least four blocks remain it folds four lanes 64 bytes at a time,
 * then merges the lanes into one and folds any remaining blocks singly. Reduce then collapses the
 * 128-bit remainder to the 32-bit register. All fold and Barrett constants are computed at compile
 * time and pinned by static_assert.
 */
#include "foundation/streams/crc32_fold.h"

#if defined(__x86_64__)

#include <immintrin.h>

namespace {

// x^n mod P bit-reflected and shifted left by one, the form a carry-less product of reflected
// operands needs.
constexpr uint64_t Fold_Constant(int n) {
    // Starts from x^0 and multiplies by x n times, subtracting the unreflected polynomial whenever
    // the x^32 bit appears, so the remainder always stays below 2^32. Worked case: n = 0 leaves 1,
    // which reflects to 0x80000000 and returns 0x100000000.
    uint64_t remainder = 1;
    for (int i = 0; i < n; ++i) {
        remainder <<= 1;
        if ((remainder & 0x100000000u) != 0) {
            remainder ^= 0x104C11DB7u;
        }
    }
    // Reverses the 32 remainder bits: bit 0 goes to bit 31 and bit 31 to bit 0.
    uint64_t reflected = 0;
    for (int bit = 0; bit < 32; ++bit) {
        if (((remainder >> bit) & 1) != 0) {
            reflected |= uint64_t(1) << (31 - bit);
        }
    }
    return reflected << 1;
}

// Folding 128 bits forward by four blocks and by one, and 64 bits by 32.
constexpr uint64_t FOLD_4_LOW = Fold_Constant(4 * 128 + 32);
constexpr uint64_t FOLD_4_HIGH = Fold_Constant(4 * 128 - 32);
constexpr uint64_t FOLD_1_LOW = Fold_Constant(128 + 32);
constexpr uint64_t FOLD_1_HIGH = Fold_Constant(128 - 32);
constexpr uint64_t FOLD_64 = Fold_Constant(64);
// A change to Fold_Constant that alters these values fails the build instead of producing wrong
// checksums.
static_assert(FOLD_4_LOW == 0x154442BD4u && FOLD_1_HIGH == 0x0CCAA009Eu);
static_assert(FOLD_64 == 0x163CD6124u);

// The polynomial with its x^32 term, and x^64 divided by it, both bit-reflected (33 bits): the
// constants of the Barrett reduction from 64 bits to 32.
constexpr uint64_t POLY = (uint64_t(0xEDB88320u) << 1) | 1;
// Long division of x^64 by the polynomial over GF(2); 128-bit arithmetic is needed because 1 << 64
// does not fit in 64 bits. The quotient has degree 32, so it spans bits 32..0.
constexpr uint64_t Barrett_Quotient() {
    constexpr unsigned __int128 divisor = 0x104C11DB7u;
    unsigned __int128 remainder = static_cast<unsigned __int128>(1) << 64;
    uint64_t quotient = 0;
    for (int bit = 64; bit >= 32; --bit) {
        if (((remainder >> bit) & 1) != 0) {
            remainder ^= divisor << (bit - 32);
            quotient |= uint64_t(1) << (bit - 32);
        }
    }
    uint64_t reflected = 0;
    // Reflects over 33 bits, not 32: bit 0 moves to bit 32.
    for (int bit = 0; bit < 33; ++bit) {
        if (((quotient >> bit) & 1) != 0) {
            reflected |= uint64_t(1) << (32 - bit);
        }
    }
    return reflected;
}
constexpr uint64_t QUOTIENT = Barrett_Quotient();
static_assert(POLY == 0x1DB710641u && QUOTIENT == 0x1F7011641u);

// Multiplies the low 64 bits of value by the low constant (selector 0x00) and the high 64 bits by
// the high constant (selector 0x11). It then XORs both products with the next block, carrying the
// 128 bits forward by the distance the constant pair encodes.
__attribute__((target("pclmul,sse2"))) inline __m128i Fold(__m128i value, __m128i constants,
                                                           __m128i next) {
    const __m128i low = _mm_clmulepi64_si128(value, constants, 0x00);
    const __m128i high = _mm_clmulepi64_si128(value, constants, 0x11);
    return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

__attribute__((target("pclmul,sse2"))) inline __m128i Load(const unsigned char* data) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
}

// The register that 128 folded bits leave: folded to 64 bits, to 32, then reduced.
__attribute__((target("pclmul,sse2"))) inline uint32_t Reduce(__m128i x, __m128i by_one) {
    const __m128i low_32 = _mm_set_epi32(0, 0, 0, -1);
    // Selector 0x10 multiplies the low half of x by FOLD_1_HIGH, the high half of by_one. The high
    // half, shifted down 8 bytes, is XORed in, leaving about 96 significant bits.
    x = _mm_xor_si128(_mm_clmulepi64_si128(x, by_one, 0x10), _mm_srli_si128(x, 8));
    // Folds the low 32 bits by FOLD_64 into the rest shifted down 4 bytes, leaving 64 bits for the
    // Barrett step.
    x = _mm_xor_si128(
        _mm_clmulepi64_si128(_mm_and_si128(x, low_32), _mm_cvtsi64_si128(int64_t(FOLD_64)), 0x00),
        _mm_srli_si128(x, 4));
    const __m128i barrett = _mm_set_epi64x(int64_t(QUOTIENT), int64_t(POLY));
    // Barrett reduction: the low 32 bits times the quotient (high half of barrett), then the low
    // 32 bits of that times the polynomial (low half). XORed with x, the register sits in bytes
    // 4..7, which the shift brings down for reading.
    __m128i q = _mm_clmulepi64_si128(_mm_and_si128(x, low_32), barrett, 0x10);
    q = _mm_clmulepi64_si128(_mm_and_si128(q, low_32), barrett, 0x00);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(_mm_xor_si128(x, q), 4)));
}

__attribute__((target("pclmul,sse2"))) uint32_t Fold_Blocks(const unsigned char* data,
                                                            size_t blocks, uint32_t crc) {
    const __m128i by_one = _mm_set_epi64x(int64_t(FOLD_1_HIGH), int64_t(FOLD_1_LOW));
    // The incoming register is XORed into the first four bytes of data, the lowest 32 bits of the
    // reflected block.
    __m128i x = _mm_xor_si128(Load(data), _mm_cvtsi32_si128(int(crc)));
    // With fewer than four blocks the lane setup is skipped and only the first block is counted as
    // consumed.
    if (blocks >= 4) {
        const __m128i by_four = _mm_set_epi64x(int64_t(FOLD_4_HIGH), int64_t(FOLD_4_LOW));
        __m128i x1 = Load(data + 16);
        __m128i x2 = Load(data + 32);
        __m128i x3 = Load(data + 48);
        data += 64;
        blocks -= 4;
        // Four independent lanes keep the multiplier busy.
        for (; blocks >= 4; blocks -= 4, data += 64) {
            x = Fold(x, by_four, Load(data));
            x1 = Fold(x1, by_four, Load(data + 16));
            x2 = Fold(x2, by_four, Load(data + 32));
            x3 = Fold(x3, by_four, Load(data + 48));
        }
        // The lanes are merged in data order. Worked case: 5 blocks fill the four lanes, the lane
        // loop does not run, the merge yields one block, and the final loop folds the fifth.
        x = Fold(Fold(Fold(x, by_one, x1), by_one, x2), by_one, x3);
    } else {
        data += 16;
        --blocks;
    }
    for (; blocks > 0; --blocks, data += 16) {
        x = Fold(x, by_one, Load(data));
    }
    return Reduce(x, by_one);
}

} // namespace

bool Fold_CRC32_Blocks(const unsigned char* data, size_t blocks, uint32_t& crc) {
    // Returns false with crc untouched when there are no blocks or when the GCC/Clang builtin
    // reports no pclmul support.
    if (blocks == 0 || !__builtin_cpu_supports("pclmul")) {
        return false;
    }
    crc = Fold_Blocks(data, blocks, crc);
    return true;
}

#else

// Off x86-64 there is no folding path, so every call returns false.
bool Fold_CRC32_Blocks(const unsigned char*, size_t, uint32_t&) {
    return false;
}

#endif
