/*
 * Supplies the small-prime table and the primality checks built on it. The table is made at
 * compile time by a sieve of Eratosthenes. It serves lookup by binary search, trial division and
 * the bases of the Fermat test. Is_Probable_Prime chains lookup, trial division and Fermat with
 * bases 2 and 3, while Strong_Prime_Test runs Miller-Rabin rounds with random bases.
 * PrimeSieveClass keeps a candidate's remainder for every table prime, so a caller stepping the
 * candidate by a small amount learns of a small factor without dividing the big number again.
 */
#include "foundation/crypto/small_primes.h"

#include "foundation/crypto/big_divide.h"
#include "foundation/crypto/big_number.h"
#include "foundation/crypto/big_primitives.h"
#include "foundation/crypto/big_random.h"
#include "foundation/crypto/power_mod.h"
#include "foundation/crypto/secure_zero.h"

#include <array>
#include <cstdlib>
#include <initializer_list>

namespace {

constexpr std::array<uint16_t, SMALL_PRIME_COUNT> Build_Small_Primes() {
    // Crossing off starts at value * value because smaller multiples were already crossed off by
    // smaller primes; 32719 squared still fits an int.
    std::array<bool, LARGEST_SMALL_PRIME + 1> composite{};
    std::array<uint16_t, SMALL_PRIME_COUNT> primes{};
    int count = 0;
    for (int value = 2; value <= LARGEST_SMALL_PRIME; ++value) {
        if (composite[value]) {
            continue;
        }
        primes[count++] = static_cast<uint16_t>(value);
        for (int multiple = value * value; multiple <= LARGEST_SMALL_PRIME; multiple += value) {
            composite[multiple] = true;
        }
    }
    return primes;
}

constexpr std::array<uint16_t, SMALL_PRIME_COUNT> SMALL_PRIMES = Build_Small_Primes();
// Fewer primes than SMALL_PRIME_COUNT would leave the last entry 0 and fail here, while more would
// write past the array, which constant evaluation rejects.
static_assert(SMALL_PRIMES[SMALL_PRIME_COUNT - 1] == LARGEST_SMALL_PRIME);
static_assert(SMALL_PRIMES[SMALL_PRIME_COUNT - 2] == 32717);

} // namespace

const uint16_t* Get_Small_Primes() {
    return SMALL_PRIMES.data();
}

int Get_Small_Prime_Count() {
    return SMALL_PRIME_COUNT;
}

int Compare_Small_Primes(const void* a, const void* b) {
    uint16_t left = *static_cast<const uint16_t*>(a);
    uint16_t right = *static_cast<const uint16_t*>(b);
    return left < right ? -1 : (left > right ? 1 : 0);
}

bool Is_Small_Prime(const uint32_t* number, int n) {
    if (Big_Significant_Words(number, n) > 1 || n <= 0 || number[0] > LARGEST_SMALL_PRIME) {
        return false;
    }
    // Numbers above 32719 were rejected above, so the 16-bit key holds the number exactly.
    uint16_t key = static_cast<uint16_t>(number[0]);
    // bsearch relies on the ascending order the sieve produces.
    return std::bsearch(&key, SMALL_PRIMES.data(), SMALL_PRIME_COUNT, sizeof(uint16_t),
                        Compare_Small_Primes) != nullptr;
}

bool Has_No_Small_Factor(const uint32_t* number, int n) {
    int words = Big_Significant_Words(number, n);
    for (uint16_t prime : SMALL_PRIMES) {
        // A null quotient asks only for the remainder. A number that is itself a small prime
        // divides by itself and is reported as having a small factor, which is why
        // Is_Probable_Prime looks those up first.
        if (Big_Divide_Small(nullptr, number, prime, words) == 0) {
            return false;
        }
    }
    return true;
}

bool Fermat_Test(const uint32_t* number, int count, int n) {
    if (n <= 0 || n > BIG_MAX_WORDS) {
        return false;
    }
    uint32_t exponent[BIG_MAX_WORDS];
    uint32_t base[BIG_MAX_WORDS];
    uint32_t power[BIG_MAX_WORDS];
    Big_Copy(exponent, number, n);
    // For a prime p and a base not divisible by p, base^(p - 1) mod p is 1.
    Big_Decrement(exponent, n);
    bool passed = true;
    // Stops at the first base whose power is not 1.
    for (int i = 0; i < count && i < SMALL_PRIME_COUNT && passed; ++i) {
        Big_Set_Small(base, SMALL_PRIMES[i], n);
        Power_Mod(power, base, exponent, number, n);
        passed = Big_Is_Small_Value(power, 1, n);
    }
    Secure_Zero(exponent, sizeof(exponent));
    Secure_Zero(power, sizeof(power));
    return passed;
}

bool Is_Probable_Prime(const uint32_t* number, int n) {
    if (n <= 0 || (number[0] & 1) == 0) {
        return false;
    }
    // Odd numbers up to 32719 are settled by the table alone.
    if (Big_Significant_Words(number, n) <= 1 && number[0] <= LARGEST_SMALL_PRIME) {
        return Is_Small_Prime(number, n);
    }
    if (!Has_No_Small_Factor(number, n)) {
        return false;
    }
    // Every number reaching here is above 32719, so bases 2 and 3 lie below it as Power_Mod
    // requires.
    return Fermat_Test(number, 2, n);
}

bool Strong_Prime_Test(PullStreamClass* source, const uint32_t* candidate, int repetitions, int n) {
    if (n <= 0 || n > BIG_MAX_WORDS) {
        return false;
    }
    // 2 and 3 are prime, and 0 and 1 are not; these lie outside the random base range of 2 to
    // candidate - 2.
    if (Big_Significant_Words(candidate, n) <= 1 && candidate[0] < 4) {
        return candidate[0] == 2 || candidate[0] == 3;
    }
    if ((candidate[0] & 1) == 0) {
        return false;
    }
    // candidate - 1 = odd * 2^twos
    uint32_t minus_one[BIG_MAX_WORDS];
    uint32_t odd[BIG_MAX_WORDS];
    uint32_t low[BIG_MAX_WORDS];
    uint32_t high[BIG_MAX_WORDS];
    uint32_t base[BIG_MAX_WORDS];
    uint32_t two[BIG_MAX_WORDS];
    Big_Copy(minus_one, candidate, n);
    Big_Decrement(minus_one, n);
    Big_Copy(odd, minus_one, n);
    int twos = 0;
    // Candidate 13 gives minus_one 12 = 3 * 2^2, so odd = 3 and twos = 2.
    while (!Big_Test_Bit(odd, 0)) {
        Big_Shift_Right(odd, 1, n);
        ++twos;
    }
    Big_Set_Small(low, 2, n);
    Big_Copy(high, minus_one, n);
    Big_Decrement(high, n);
    Big_Set_Small(two, 2, n);

    bool passed = true;
    // With base 5 for 13: 5^3 mod 13 = 8, neither 1 nor 12; one squaring gives 64 mod 13 = 12 =
    // minus_one, so the round passes.
    for (int round = 0; round < repetitions && passed; ++round) {
        Random_In_Range(base, source, low, high, n);
        Power_Mod(base, base, odd, candidate, n);
        if (Big_Is_Small_Value(base, 1, n) || Big_Compare(base, minus_one, n) == 0) {
            continue;
        }
        passed = false;
        // At most twos - 1 squarings look for minus_one; reaching 1 first, or running out of
        // squarings, marks the candidate composite.
        for (int i = 1; i < twos && !passed; ++i) {
            Power_Mod(base, base, two, candidate, n);
            if (Big_Compare(base, minus_one, n) == 0) {
                passed = true;
            } else if (Big_Is_Small_Value(base, 1, n)) {
                break;
            }
        }
    }
    for (uint32_t* secret : {minus_one, odd, high, base}) {
        Secure_Zero(secret, sizeof(uint32_t) * BIG_MAX_WORDS);
    }
    return passed;
}

void PrimeSieveClass::Init(const BigNumberClass& candidate) {
    Divisible = false;
    int words = Big_Significant_Words(candidate.Data(), BIG_NUMBER_WORDS);
    for (int i = 0; i < SMALL_PRIME_COUNT; ++i) {
        // Each remainder is below its prime, so it is at most 32718 and fits 16 bits.
        Remainders[i] = Big_Divide_Small(nullptr, candidate.Data(), SMALL_PRIMES[i], words);
    }
}

void PrimeSieveClass::Advance(uint16_t step) {
    bool divisible = false;
    for (int i = 0; i < SMALL_PRIME_COUNT; ++i) {
        // Repeated subtraction also covers a step larger than the prime: for prime 2, remainder 1
        // and step 4, the sum 5 becomes 3 and then 1.
        uint32_t remainder = static_cast<uint32_t>(Remainders[i]) + step;
        while (remainder >= SMALL_PRIMES[i]) {
            remainder -= SMALL_PRIMES[i];
        }
        Remainders[i] = static_cast<uint16_t>(remainder);
        divisible = divisible || remainder == 0;
    }
    // The flag now describes the stepped candidate; any zero remainder means a table prime divides
    // it.
    Divisible = divisible;
}
