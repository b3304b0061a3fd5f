/*
 * Checks the small-prime table and the primality tests built on it against independent arithmetic.
 * Number supplies values up to 128 bits and Mersenne supplies 2^bits - 1, each as a
 * BIG_NUMBER_WORDS-word buffer. The cases separate table lookup, trial division by the table, the
 * Fermat test over fixed first bases, and the strong test with bases drawn from a seeded stream,
 * showing which composites each lets through. PrimeSieveClass is checked by stepping a random odd
 * candidate and matching its cached remainders and divisibility flag against direct division.
 */
#include "foundation/crypto/small_primes.h"

#include "foundation/crypto/big_divide.h"
#include "foundation/crypto/big_number.h"
#include "foundation/crypto/big_primitives.h"

#include "crypto_test_util.h"

#include <gtest/gtest.h>

#include <vector>

using crypto_test::To_Words;
using crypto_test::U128;

namespace {

constexpr int W = BIG_NUMBER_WORDS;

// Fills the low four 32-bit words from value.
BigNumberClass Number(U128 value) {
    BigNumberClass number;
    To_Words(number.Data(), value, 4);
    return number;
}

BigNumberClass Mersenne(int bits) {
    BigNumberClass number;
    for (int bit = 0; bit < bits; ++bit) {
        // Sets bits 0 through bits-1, so Mersenne(127) is 2^127 - 1; the word index is bit / 32.
        number[bit / 32] |= 1u << (bit % 32);
    }
    return number;
}

TEST(SmallPrimes, TableHoldsThePrimesBelow32720) {
    ASSERT_EQ(Get_Small_Prime_Count(), 3511);
    const uint16_t* primes = Get_Small_Primes();
    // An independent count by trial division.
    std::vector<uint16_t> expected;
    // Trial division up to the square root, across every value below 32720.
    for (int value = 2; value <= 32719; ++value) {
        bool prime = true;
        for (int d = 2; d * d <= value && prime; ++d) {
            prime = value % d != 0;
        }
        if (prime) {
            expected.push_back(static_cast<uint16_t>(value));
        }
    }
    ASSERT_EQ(expected.size(), 3511u);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), primes));
    EXPECT_EQ(primes[0], 2);
    EXPECT_EQ(primes[3510], 32719);
}

TEST(SmallPrimes, CompareOrdersValues) {
    uint16_t a = 3, b = 32719;
    EXPECT_LT(Compare_Small_Primes(&a, &b), 0);
    EXPECT_GT(Compare_Small_Primes(&b, &a), 0);
    EXPECT_EQ(Compare_Small_Primes(&a, &a), 0);
}

TEST(SmallPrimes, SmallPrimeLookup) {
    const struct {
        U128 value;
        bool prime;
    } cases[] = {{0, false},
                 {1, false},
                 {2, true},
                 {3, true},
                 {4, false},
                 {32717, true},
                 {32719, true},
                 {32720, false},
                 {32749, false}, // prime, but above the table
                 {static_cast<U128>(1) << 32 | 3, false}};
    // Is_Small_Prime consults only the table, so 32749 is rejected though prime, and so is 2^32 +
    // 3, whose high word is set.
    for (const auto& c : cases) {
        EXPECT_EQ(Is_Small_Prime(Number(c.value).Data(), W), c.prime)
            << static_cast<uint64_t>(c.value);
    }
}

TEST(SmallPrimes, ProbablePrimeVerdicts) {
    const struct {
        U128 value;
        bool prime;
    } cases[] = {
        {2, false}, // even, whatever its primality
        {1, false},
        {3, true},
        {9, false},
        {32717, true},
        {32719, true},
        {32721, false}, // 3 x 10907
        {32749, true},  // first prime above the table
        {65537, true},
        {1072497001, false}, // 32749^2: no small factor, Fermat rejects it
        {static_cast<U128>(32717) * 32719, false},
        {2305843009213693951ull, true}, // 2^61 - 1
        {2047, false},                  // 23 x 89
        {221568419989801ull, true},     // Carmichael 33301 x 66601 x 99901 passes
    };
    // 2 is refused as even; 32749^2 passes trial division because 32749 lies past the table,
    // leaving Fermat to reject it; the Carmichael number passes here but is rejected by
    // Strong_Prime_Test below.
    for (const auto& c : cases) {
        EXPECT_EQ(Is_Probable_Prime(Number(c.value).Data(), W), c.prime)
            << static_cast<uint64_t>(c.value);
    }
    EXPECT_TRUE(Is_Probable_Prime(Mersenne(127).Data(), W));
    // Mersenne(523) needs 17 words, so these cases require BIG_NUMBER_WORDS to be at least that
    // wide.
    EXPECT_TRUE(Is_Probable_Prime(Mersenne(521).Data(), W));
    EXPECT_FALSE(Is_Probable_Prime(Mersenne(523).Data(), W));
}

TEST(SmallPrimes, FermatTestUsesTheFirstBases) {
    // 341 passes with only the first base and fails once a second is added, so the bases are tried
    // in a fixed order.
    BigNumberClass pseudoprime = Number(341); // 11 x 31 fools base 2 only
    EXPECT_TRUE(Fermat_Test(pseudoprime.Data(), 1, W));
    EXPECT_FALSE(Fermat_Test(pseudoprime.Data(), 2, W));
    // 32749 has no table factor because it lies above the table; 341 has the factor 11.
    EXPECT_TRUE(Has_No_Small_Factor(Number(32749).Data(), W));
    EXPECT_FALSE(Has_No_Small_Factor(Number(341).Data(), W));
}

TEST(SmallPrimes, StrongTestRejectsWhatFermatLetsThrough) {
    // Bases come from the seeded source, so verdicts repeat between runs; each call runs 8 rounds.
    crypto_test::SeededByteStream source(17);
    EXPECT_FALSE(Strong_Prime_Test(&source, Number(221568419989801ull).Data(), 8, W));
    EXPECT_FALSE(Strong_Prime_Test(&source, Number(341).Data(), 8, W));
    EXPECT_FALSE(Strong_Prime_Test(&source, Number(1072497001).Data(), 8, W));
    EXPECT_TRUE(Strong_Prime_Test(&source, Mersenne(127).Data(), 8, W));
    EXPECT_TRUE(Strong_Prime_Test(&source, Number(2305843009213693951ull).Data(), 8, W));
    // Unlike Is_Probable_Prime, this test accepts 2.
    EXPECT_TRUE(Strong_Prime_Test(&source, Number(2).Data(), 8, W));
    EXPECT_TRUE(Strong_Prime_Test(&source, Number(5).Data(), 8, W));
    EXPECT_FALSE(Strong_Prime_Test(&source, Number(1).Data(), 8, W));
    EXPECT_FALSE(Strong_Prime_Test(&source, Number(100).Data(), 8, W));
}

TEST(PrimeSieve, RemaindersFollowTheCandidate) {
    std::mt19937_64 engine(31);
    BigNumberClass candidate;
    for (int i = 0; i < 8; ++i) {
        candidate[i] = static_cast<uint32_t>(engine());
    }
    // An odd start keeps every +2 step odd.
    candidate[0] |= 1;
    PrimeSieveClass sieve;
    sieve.Init(candidate);
    // Init leaves the flag clear whatever the remainders are.
    EXPECT_FALSE(sieve.Is_Divisible());
    const uint16_t* primes = Get_Small_Primes();
    int divisible_steps = 0;
    for (int step = 0; step < 300; ++step) {
        if (step > 0) {
            sieve.Advance(2);
            candidate.Add_Small(candidate, 2);
            // After each Advance the flag matches direct trial division, so it describes only the
            // current candidate and does not stay set.
            EXPECT_EQ(sieve.Is_Divisible(), !Has_No_Small_Factor(candidate.Data(), W)) << step;
            divisible_steps += sieve.Is_Divisible() ? 1 : 0;
        }
        // Sampling every 97th table entry keeps the direct remainder check cheap.
        for (int i = 0; i < Get_Small_Prime_Count(); i += 97) {
            // Called with no quotient buffer; only the returned remainder is compared.
            ASSERT_EQ(sieve.Get_Remainder(i),
                      Big_Divide_Small(nullptr, candidate.Data(), primes[i], W));
        }
    }
    // Most odd numbers have a small factor.
    EXPECT_GT(divisible_steps, 200);
}

TEST(PrimeSieve, InitLeavesTheFlagClear) {
    PrimeSieveClass sieve;
    // 9 is divisible by 3, yet the flag stays clear after Init; Advance(4) reaches 13, whose
    // remainder by the table entry 13 is zero, so the flag rises even though 13 is prime.
    sieve.Init(BigNumberClass(9));
    EXPECT_FALSE(sieve.Is_Divisible());
    EXPECT_EQ(sieve.Get_Remainder(1), 0); // 9 mod 3
    sieve.Advance(4);                     // 13 is a small prime itself
    EXPECT_TRUE(sieve.Is_Divisible());
}

} // namespace
