#pragma once
// Multi-precision primitives over arrays of n unsigned 32-bit words, least significant word
// first. Signed operations read the words as a two's-complement number. A result may be one of
// the operands unless a function says otherwise.

#include <cstdint>

// Largest word count the primitives that need scratch space accept (twice a 2048-bit number).
constexpr int BIG_MAX_WORDS = 128;

void Big_Set_Small(uint32_t* number, uint32_t value, int n);
void Big_Copy(uint32_t* destination, const uint32_t* source, int n);
// Unsigned comparison from the top word: -1, 0 or 1.
int Big_Compare(const uint32_t* a, const uint32_t* b, int n);
bool Big_Is_Small_Value(const uint32_t* number, uint32_t value, int n);
bool Big_Is_Zero(const uint32_t* number, int n);
bool Big_Is_Negative(const uint32_t* number, int n);
// Index of the highest non-zero word plus 1; 0 for zero.
int Big_Significant_Words(const uint32_t* number, int n);
// Position of the highest set bit plus 1; 0 for zero.
int Big_Bit_Length(const uint32_t* number, int n);
bool Big_Test_Bit(const uint32_t* number, int bit);

// Each returns the carry (or borrow) out of the top word, 0 or 1.
uint32_t Big_Add(uint32_t* result, const uint32_t* a, const uint32_t* b, uint32_t carry, int n);
uint32_t Big_Add_Small(uint32_t* result, const uint32_t* a, uint32_t value, uint32_t carry, int n);
uint32_t Big_Subtract(uint32_t* result, const uint32_t* a, const uint32_t* b, uint32_t borrow,
                      int n);
uint32_t Big_Subtract_Small(uint32_t* result, const uint32_t* a, uint32_t value, uint32_t borrow,
                            int n);
uint32_t Big_Increment(uint32_t* number, int n);
uint32_t Big_Decrement(uint32_t* number, int n);

void Big_Not(uint32_t* number, int n);
void Big_Negate(uint32_t* number, int n);
void Big_Absolute(uint32_t* number, int n);

// Logical shifts by any number of bits; vacated bits become 0.
void Big_Shift_Left(uint32_t* number, int bits, int n);
void Big_Shift_Right(uint32_t* number, int bits, int n);
// Shifts left by one bit with bit 0 = carry; returns the old top bit.
uint32_t Big_Rotate_Left_One(uint32_t* number, uint32_t carry, int n);
