#pragma once
// The table of small primes, the running-remainder sieve and the primality tests.

#include <cstdint>

class PullStreamClass;
class BigNumberClass;

constexpr int SMALL_PRIME_COUNT = 3511;
// The largest small prime, also the bound of the small-number lookup.
constexpr uint16_t LARGEST_SMALL_PRIME = 32719;

// The primes 2 to 32719 in ascending order.
const uint16_t* Get_Small_Primes();
int Get_Small_Prime_Count();
// Orders two 16-bit values (bsearch/qsort form).
int Compare_Small_Primes(const void* a, const void* b);

// True when the number fits one word, is at most 32719 and is in the table.
bool Is_Small_Prime(const uint32_t* number, int n);
// True when none of the small primes divides the number.
bool Has_No_Small_Factor(const uint32_t* number, int n);
// True when base^(number - 1) mod number = 1 for the first count small primes as bases.
bool Fermat_Test(const uint32_t* number, int count, int n);
// Even numbers are not prime (2 included); small ones are looked up; then trial division by
// the table and the Fermat test with bases 2 and 3.
bool Is_Probable_Prime(const uint32_t* number, int n);
// Miller-Rabin test with the given number of random bases drawn from the source.
bool Strong_Prime_Test(PullStreamClass* source, const uint32_t* candidate, int repetitions, int n);

// Remainders of one candidate modulo every small prime, stepped along with the candidate.
class PrimeSieveClass {
public:
    // Remainders of the candidate; the divisible flag is cleared, not computed.
    void Init(const BigNumberClass& candidate);
    // Adds step to the candidate's remainders; the flag tells whether a small prime now
    // divides it.
    void Advance(uint16_t step);
    bool Is_Divisible() const { return Divisible; }
    uint16_t Get_Remainder(int index) const { return Remainders[index]; }

private:
    bool Divisible = false;
    uint16_t Remainders[SMALL_PRIME_COUNT] = {};
};
