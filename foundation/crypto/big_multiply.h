#pragma once
// Multiplication of multi-precision numbers (see big_primitives.h for the layout).

#include <cstdint>

// Unsigned a * b truncated to n words; the result must not be an operand.
void Big_Multiply(uint32_t* result, const uint32_t* a, const uint32_t* b, int n);
// Multiplies the magnitudes and negates when exactly one operand is negative.
void Big_Signed_Multiply(uint32_t* result, const uint32_t* a, const uint32_t* b, int n);
// result = a * value; returns the carry out of the top word.
uint16_t Big_Multiply_Small(uint32_t* result, const uint32_t* a, uint16_t value, int n);
// The same with signed operands; returns the carry out of the magnitude product.
uint16_t Big_Signed_Multiply_Small(uint32_t* result, const uint32_t* a, int16_t value, int n);
// accumulator += a * value over the given number of 16-bit digits; returns the carry.
uint16_t Big_Multiply_Accumulate_Small(uint16_t* accumulator, const uint16_t* a, uint16_t value,
                                       int digits);
// The full product into result[0 .. 2n); the result must not be an operand.
void Big_Full_Multiply(uint32_t* result, const uint32_t* a, const uint32_t* b, int n);
