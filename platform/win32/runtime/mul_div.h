#pragma once
// MulDiv: the product of two 32-bit values divided by a third without overflow in between.

#include "win32/types.h"

// (number × numerator) / denominator rounded to the nearest integer, halves away from zero;
// -1 when the denominator is 0 or the result does not fit 32 bits.
int MulDiv(int number, int numerator, int denominator);
