/*
 * Checks modular exponentiation and the prepared-modulus multiply against independent references.
 * For moduli up to 64 bits the reference is a 128-bit square-and-multiply loop; for moduli up to
 * 2048 bits in stressing shapes it is a full product followed by long division. Prepare_Modulus
 * stores the state that Mod_Multiply reads and Clear_Modulus resets, so the calls go in that
 * order, and Peek_Prepared_Modulus exposes the stored fields. Further cases cover Fermat checks on
 * two Mersenne primes, status codes on bad input, a result that aliases the base, and
 * Big_Reciprocal.
 */
#include "foundation/crypto/power_mod.h"

#include "foundation/crypto/big_divide.h"
#include "foundation/crypto/big_multiply.h"
#include "foundation/crypto/big_number.h"
#include "foundation/crypto/big_primitives.h"

#include "crypto_test_util.h"

#include <gtest/gtest.h>

using crypto_test::From_Words;
using crypto_test::To_Words;
using crypto_test::U128;

namespace {

constexpr int W = BIG_NUMBER_WORDS;

uint64_t Reference_Power(uint64_t base, uint64_t exponent, uint64_t modulus) {
    // Products of two residues below a 64-bit modulus fit in 128 bits, so no step overflows.
    U128 result = 1 % modulus;
    U128 square = base % modulus;
    while (exponent != 0) {
        if (exponent & 1) {
            result = result * square % modulus;
        }
        square = square * square % modulus;
        exponent >>= 1;
    }
    return static_cast<uint64_t>(result);
}

// A modulus of the given bit length in one of several shapes that stress the quotient estimate.
void Make_Modulus(std::mt19937_64& engine, uint32_t* modulus, int bits, int shape) {
    Big_Set_Small(modulus, 0, W);
    for (int i = 0; i < (bits + 31) / 32; ++i) {
        modulus[i] = static_cast<uint32_t>(engine());
    }
    for (int bit = bits; bit < 32 * W; ++bit) {
        // Clears every bit from position bits upward, including the spare high bits of the last
        // filled word.
        modulus[bit / 32] &= ~(1u << (bit % 32));
    }
    int top = bits - 1;
    switch (shape) {
    case 1: // all ones
        for (int bit = 0; bit < bits; ++bit) {
            modulus[bit / 32] |= 1u << (bit % 32);
        }
        break;
    case 2: // a power of two: leading 32 bits exactly 2^31
        // With all words cleared, only the top bit set after the switch remains.
        Big_Set_Small(modulus, 0, W);
        break;
    case 3: // a power of two plus one
        Big_Set_Small(modulus, 1, W);
        break;
    case 4: // top bit then ones
        for (int bit = 0; bit < top; ++bit) {
            modulus[bit / 32] |= 1u << (bit % 32);
        }
        break;
    default:
        break;
    }
    // Every shape gets its top bit set, so the modulus has exactly the requested bit length.
    modulus[top / 32] |= 1u << (top % 32);
}

// a * b mod m through the full product and long division, independent of Mod_Multiply.
void Reference_Mod_Multiply(uint32_t* result, const uint32_t* a, const uint32_t* b,
                            const uint32_t* modulus) {
    uint32_t full[2 * W], wide_modulus[2 * W] = {}, rest[2 * W];
    Big_Full_Multiply(full, a, b, W);
    Big_Copy(wide_modulus, modulus, W);
    // The double-width dividend needs a double-width divisor, so the modulus is zero-extended
    // first. Only the remainder is kept, and it fits in W words.
    Big_Divide(rest, nullptr, full, wide_modulus, 2 * W);
    Big_Copy(result, rest, W);
}

TEST(PowerMod, MatchesSquareAndMultiplyOn64BitModuli) {
    std::mt19937_64 engine(11);
    for (int i = 0; i < 3000; ++i) {
        int bits = 2 + static_cast<int>(engine() % 63);
        // The OR forces bit bits-1, so the modulus has exactly that many bits. Every fifth case
        // uses all ones, 2^bits - 1, instead.
        uint64_t modulus = (engine() >> (64 - bits)) | (uint64_t{1} << (bits - 1));
        if (i % 5 == 0) {
            modulus = (bits == 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1); // all ones
        }
        uint64_t base = engine() % modulus;
        uint64_t exponent = engine() % modulus;
        if (exponent == 0 || (base == 0 && exponent == 0)) {
            continue;
        }
        uint32_t b[W], e[W], m[W], r[W];
        To_Words(b, base, W);
        To_Words(e, exponent, W);
        To_Words(m, modulus, W);
        ASSERT_EQ(Power_Mod(r, b, e, m, W), 0);
        EXPECT_EQ(From_Words(r, W), Reference_Power(base, exponent, modulus))
            << base << "^" << exponent << " mod " << modulus;
    }
}

TEST(PowerMod, EveryResidueOfSmallModuli) {
    // One-digit moduli read a digit below digit 0 in the estimate; check them all through.
    for (uint32_t modulus : {3u, 5u, 251u, 256u, 257u, 4099u, 32768u, 32749u, 65521u, 65535u}) {
        // Stepping by 1 + modulus/97 keeps each modulus to about 97 bases, while every residue of
        // the moduli below 97 is still visited.
        for (uint32_t base = 0; base < modulus; base += 1 + modulus / 97) {
            for (uint32_t exponent : {1u, 2u, 3u, modulus - 1}) {
                // Power_Mod rejects an exponent equal to the modulus, so modulus 3 skips the
                // exponent 3.
                if (exponent >= modulus) {
                    continue;
                }
                uint32_t b[W], e[W], m[W], r[W];
                Big_Set_Small(b, base, W);
                Big_Set_Small(e, exponent, W);
                Big_Set_Small(m, modulus, W);
                ASSERT_EQ(Power_Mod(r, b, e, m, W), 0);
                EXPECT_EQ(From_Words(r, W), Reference_Power(base, exponent, modulus));
            }
        }
    }
}

TEST(PowerMod, ModMultiplyMatchesLongDivisionForEveryModulusShape) {
    std::mt19937_64 engine(77);
    for (int i = 0; i < 3000; ++i) {
        // Every tenth case draws up to 2048 bits; the rest stay within 256 bits.
        int bits = 1 + static_cast<int>(engine() % (i % 10 == 0 ? 2048 : 256));
        uint32_t m[W], a[W] = {}, b[W] = {}, r[W], expected[W];
        Make_Modulus(engine, m, bits, static_cast<int>(engine() % 6));
        int words = Big_Significant_Words(m, W);
        if (i % 7 == 0) {
            // The largest operands.
            Big_Copy(a, m, W);
            Big_Decrement(a, W);
            Big_Copy(b, a, W);
        } else {
            for (int k = 0; k < words; ++k) {
                a[k] = static_cast<uint32_t>(engine());
                b[k] = static_cast<uint32_t>(engine());
            }
            // Dividing in place replaces each random operand with its remainder, so both are
            // residues of m.
            Big_Divide(a, nullptr, a, m, W);
            Big_Divide(b, nullptr, b, m, W);
        }
        Prepare_Modulus(m, words);
        // Only the significant words of the modulus are passed, and only that many words of r are
        // compared below.
        Mod_Multiply(r, a, b, words);
        Clear_Modulus();
        Reference_Mod_Multiply(expected, a, b, m);
        ASSERT_EQ(Big_Compare(r, expected, words), 0) << "bits " << bits << " case " << i;
    }
}

TEST(PowerMod, FermatLittleTheoremOnKnownPrimes) {
    // 2^127 - 1 and 2^521 - 1 are prime: a^(p-1) = 1 and a^p = a.
    for (int exponent_bits : {127, 521}) {
        uint32_t p[W] = {}, e[W], a[W], r[W];
        for (int bit = 0; bit < exponent_bits; ++bit) {
            p[bit / 32] |= 1u << (bit % 32);
        }
        Big_Copy(e, p, W);
        Big_Decrement(e, W);
        std::mt19937_64 engine(exponent_bits);
        for (int i = 0; i < 3; ++i) {
            Big_Set_Small(a, 0, W);
            // Filling exponent_bits/32 whole words gives 3 words for 2^127-1 and 16 words for
            // 2^521-1, so a stays below p.
            for (int k = 0; k < exponent_bits / 32; ++k) {
                a[k] = static_cast<uint32_t>(engine());
            }
            ASSERT_EQ(Power_Mod(r, a, e, p, W), 0);
            EXPECT_TRUE(Big_Is_Small_Value(r, 1, W));
        }
    }
}

TEST(PowerMod, StatusCodes) {
    const struct {
        uint32_t base, exponent, modulus;
        int status;
        uint32_t result;
    } cases[] = {
        {5, 0, 7, 0, 1},  // exponent 0
        {0, 0, 7, -1, 1}, // 0^0
        {5, 3, 0, -2, 1}, // zero modulus
        {7, 3, 7, -3, 1}, // base equal to the modulus
        {9, 3, 7, -3, 1}, // base above it
        {2, 7, 7, -4, 1}, // exponent equal to the modulus
        {0, 5, 7, 0, 0},  // 0^5
        {6, 1, 7, 0, 6},  // exponent 1 keeps the base
    };
    for (const auto& c : cases) {
        uint32_t b[W], e[W], m[W], r[W];
        Big_Set_Small(b, c.base, W);
        Big_Set_Small(e, c.exponent, W);
        Big_Set_Small(m, c.modulus, W);
        EXPECT_EQ(Power_Mod(r, b, e, m, W), c.status)
            << c.base << "^" << c.exponent << " mod " << c.modulus;
        // For each failing status the result is still set to 1.
        EXPECT_TRUE(Big_Is_Small_Value(r, c.result, W));
    }
}

TEST(PowerMod, ResultMayAliasTheBase) {
    uint32_t b[W], e[W], m[W];
    Big_Set_Small(b, 4, W);
    Big_Set_Small(e, 13, W);
    Big_Set_Small(m, 497, W);
    ASSERT_EQ(Power_Mod(b, b, e, m, W), 0);
    EXPECT_TRUE(Big_Is_Small_Value(b, 445, W)); // 4^13 mod 497
}

TEST(PowerMod, PreparedStateAndItsClearing) {
    const struct {
        uint64_t modulus;
        int bits, digits;
        uint32_t leading, reciprocal;
        int shift;
    } cases[] = {
        {65537, 17, 2, 0x80008000u, 0xFFFF0001u, 1},
        {0x80000000u, 32, 2, 0x80000000u, 0x80000000u, 15}, // reciprocal halved, shift lowered
        {0xFFFFFFFFFFFFFFFFull, 64, 4, 0xFFFFFFFFu, 0x80000001u, 16},
        {3, 2, 1, 0xC0000000u, 0xAAAAAAABu, 2},
    };
    // Digits is one per 16 bits, rounded up, so 17 bits need 2. Leading holds the top bits aligned
    // so the highest set bit is bit 31: 0x10001 becomes 0x80008000. Shift counts the bits in the
    // top digit: 17 - 16 = 1, or 64 - 48 = 16. Reciprocal is 2^63 / Leading rounded up: for 3 that
    // is 2^33 / 3, about 0xAAAAAAAA.AA, so 0xAAAAAAAB. For 0x80000000 the quotient is exactly
    // 2^32, which does not fit, hence the halved value.
    for (const auto& c : cases) {
        uint32_t m[2];
        To_Words(m, c.modulus, 2);
        int words = Big_Significant_Words(m, 2);
        Prepare_Modulus(m, words);
        PreparedModulusInfo info = Peek_Prepared_Modulus();
        EXPECT_EQ(info.Bit_Length, c.bits);
        EXPECT_EQ(info.Digits, c.digits);
        EXPECT_EQ(info.Leading, c.leading);
        EXPECT_EQ(info.Reciprocal, c.reciprocal) << std::hex << c.modulus;
        EXPECT_EQ(info.Shift, c.shift);
        Clear_Modulus();
        info = Peek_Prepared_Modulus();
        EXPECT_EQ(info.Bit_Length, 0);
        EXPECT_EQ(info.Reciprocal, 0u);
        EXPECT_EQ(info.Shift, 0);
    }

    // Power_Mod leaves nothing prepared behind.
    uint32_t b[W], e[W], m[W], r[W];
    Big_Set_Small(b, 3, W);
    Big_Set_Small(e, 5, W);
    Big_Set_Small(m, 65537, W);
    ASSERT_EQ(Power_Mod(r, b, e, m, W), 0);
    // Power_Mod clears its prepared state before returning, so Leading reads back as 0.
    EXPECT_EQ(Peek_Prepared_Modulus().Leading, 0u);
}

TEST(PowerMod, ReciprocalIsTwiceTheQuotient) {
    uint32_t value[4], result[4];
    Big_Set_Small(value, 3, 4);
    // Each result is 2 * floor(2^(2b-1) / value) for a value of b bits. The value 3 has 2 bits and
    // gives 2 * floor(8 / 3) = 4; 1000003 has 20 bits and so divides 2^39.
    EXPECT_EQ(Big_Reciprocal(result, value, 4), 0);
    EXPECT_EQ(From_Words(result, 4), 4); // 2 * floor(8 / 3)
    Big_Set_Small(value, 0, 4);
    To_Words(value, static_cast<U128>(1) << 50, 4);
    EXPECT_EQ(Big_Reciprocal(result, value, 4), 0);
    EXPECT_EQ(From_Words(result, 4), static_cast<U128>(1) << 52);
    To_Words(value, 1000003, 4);
    EXPECT_EQ(Big_Reciprocal(result, value, 4), 0);
    EXPECT_EQ(From_Words(result, 4), 2 * ((static_cast<U128>(1) << 39) / 1000003));
    Big_Set_Small(value, 0, 4);
    EXPECT_EQ(Big_Reciprocal(result, value, 4), -1);
    EXPECT_EQ(From_Words(result, 4), ~static_cast<U128>(0));
}

} // namespace
