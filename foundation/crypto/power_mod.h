#pragma once
// Modular exponentiation with a prepared reciprocal of the modulus and 16-bit digit arithmetic.
// The prepared state is process-wide: one exponentiation runs at a time.

#include <cstdint>

// Largest modulus, in words, that the prepared state holds.
constexpr int POWER_MOD_MAX_WORDS = 64;

// result = base ^ exponent mod modulus. Returns 0, or leaves result = 1 and returns -1 for 0^0,
// -2 for a zero (or too long) modulus, -3 for a base not below the modulus and -4 for an
// exponent not below it. The result may be one of the operands.
int Power_Mod(uint32_t* result, const uint32_t* base, const uint32_t* exponent,
              const uint32_t* modulus, int n);

// Takes the modulus (n words, n at most POWER_MOD_MAX_WORDS, non-zero) into the prepared state.
void Prepare_Modulus(const uint32_t* modulus, int n);
// result = a * b mod the prepared modulus (a, b and result of n words; may alias).
void Mod_Multiply(uint32_t* result, const uint32_t* a, const uint32_t* b, int n);
// Zeroes the prepared state and the product buffer.
void Clear_Modulus();
// Quotient digit estimated from the true values of the three top digits (x0 already plus 1).
uint32_t Estimate_Quotient_Digit(uint32_t x2, uint32_t x1, uint32_t x0);

// result = 2 * floor(2^(2L - 1) / value) for a value of L bits; returns 0. For 0 the result is
// all ones and the return -1. n at most 64.
int Big_Reciprocal(uint32_t* result, const uint32_t* value, int n);

// What Prepare_Modulus derived, for inspection.
struct PreparedModulusInfo {
    int Bit_Length;
    int Digits;
    uint32_t Leading;
    uint32_t Reciprocal;
    int Shift;
};
PreparedModulusInfo Peek_Prepared_Modulus();
