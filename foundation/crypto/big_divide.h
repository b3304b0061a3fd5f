#pragma once
// Division and the modular inverse of multi-precision numbers (see big_primitives.h).

#include <cstdint>

// quotient = a / divisor; returns the remainder. A null quotient discards it. A divisor of 0
// returns 0 and leaves the quotient as it was.
uint16_t Big_Divide_Small(uint32_t* quotient, const uint32_t* a, uint16_t divisor, int n);
// Unsigned restoring division; either output may be null. Returns -1 for a zero divisor (both
// outputs untouched), else 0.
int Big_Divide(uint32_t* remainder, uint32_t* quotient, const uint32_t* dividend,
               const uint32_t* divisor, int n);
// Divides the magnitudes. When exactly one operand is negative the quotient is negated and, for
// a non-zero remainder, lowered by 1, and the remainder becomes |divisor| minus it.
int Big_Signed_Divide(uint32_t* remainder, uint32_t* quotient, const uint32_t* dividend,
                      const uint32_t* divisor, int n);
// The inverse of value modulo modulus by the extended Euclidean algorithm, in 0 .. modulus - 1.
// For a value sharing a factor with the modulus it is the coefficient of their gcd.
void Big_Inverse(uint32_t* result, const uint32_t* value, const uint32_t* modulus, int n);
