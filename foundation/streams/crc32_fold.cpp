#include "foundation/streams/crc32_fold.h"

#if defined(__x86_64__)

#include <immintrin.h>

namespace {

// x^n mod P bit-reflected and shifted left by one, the form a carry-less product of reflected
// operands needs.
constexpr uint64_t Fold_Constant(int n) {
    uint64_t remainder = 1;
    for (int i = 0; i < n; ++i) {
        remainder <<= 1;
        if ((remainder & 0x100000000u) != 0) {
            remainder ^= 0x104C11DB7u;
        }
    }
    uint64_t reflected = 0;
    for (int bit = 0; bit < 32; ++bit) {
        if (((remainder >> bit) & 1) != 0) {
            reflected |= uint64_t(1) << (31 - bit);
        }
    }
    return reflected << 1;
}

// Folding 128 bits forward by four blocks and by one.
constexpr uint64_t FOLD_4_LOW = Fold_Constant(4 * 128 + 32);
constexpr uint64_t FOLD_4_HIGH = Fold_Constant(4 * 128 - 32);
constexpr uint64_t FOLD_1_LOW = Fold_Constant(128 + 32);
constexpr uint64_t FOLD_1_HIGH = Fold_Constant(128 - 32);
static_assert(FOLD_4_LOW == 0x154442BD4u && FOLD_1_HIGH == 0x0CCAA009Eu);

__attribute__((target("pclmul,sse2"))) inline __m128i Fold(__m128i value, __m128i constants,
                                                           __m128i next) {
    const __m128i low = _mm_clmulepi64_si128(value, constants, 0x00);
    const __m128i high = _mm_clmulepi64_si128(value, constants, 0x11);
    return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

__attribute__((target("pclmul,sse2"))) inline __m128i Load(const unsigned char* data) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
}

__attribute__((target("pclmul,sse2"))) void Fold_Blocks(const unsigned char* data, size_t blocks,
                                                        uint32_t crc, unsigned char out[16]) {
    const __m128i by_four = _mm_set_epi64x(int64_t(FOLD_4_HIGH), int64_t(FOLD_4_LOW));
    const __m128i by_one = _mm_set_epi64x(int64_t(FOLD_1_HIGH), int64_t(FOLD_1_LOW));
    __m128i x0 = _mm_xor_si128(Load(data), _mm_cvtsi32_si128(int(crc)));
    __m128i x1 = Load(data + 16);
    __m128i x2 = Load(data + 32);
    __m128i x3 = Load(data + 48);
    data += 64;
    blocks -= 4;
    // Four independent lanes keep the multiplier busy.
    for (; blocks >= 4; blocks -= 4, data += 64) {
        x0 = Fold(x0, by_four, Load(data));
        x1 = Fold(x1, by_four, Load(data + 16));
        x2 = Fold(x2, by_four, Load(data + 32));
        x3 = Fold(x3, by_four, Load(data + 48));
    }
    __m128i x = Fold(Fold(Fold(x0, by_one, x1), by_one, x2), by_one, x3);
    for (; blocks > 0; --blocks, data += 16) {
        x = Fold(x, by_one, Load(data));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), x);
}

} // namespace

bool Fold_CRC32_Blocks(const unsigned char* data, size_t blocks, uint32_t crc,
                       unsigned char out[16]) {
    if (blocks < CRC32_FOLD_MIN_BLOCKS || !__builtin_cpu_supports("pclmul")) {
        return false;
    }
    Fold_Blocks(data, blocks, crc, out);
    return true;
}

#else

bool Fold_CRC32_Blocks(const unsigned char*, size_t, uint32_t, unsigned char*) {
    return false;
}

#endif
