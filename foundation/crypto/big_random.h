#pragma once
// Random multi-precision numbers from a byte stream.

#include <cstdint>

class PullStreamClass;

// Zeroes the number, reads bits / 8 + 1 bytes from the source into its low bytes and clears
// every bit from position bits upward (bits below 32 n). A null source reads nothing.
void Random_Bits(uint32_t* number, PullStreamClass* source, int bits, int n);
// number = minimum + a draw not above maximum - minimum (maximum - minimum below 2^(32 n - 1)).
// A maximum below the minimum gives the minimum.
void Random_In_Range(uint32_t* number, PullStreamClass* source, const uint32_t* minimum,
                     const uint32_t* maximum, int n);
