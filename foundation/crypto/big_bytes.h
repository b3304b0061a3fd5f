#pragma once
// Multi-precision numbers as byte strings, DER INTEGER encoding and text.

#include <cstddef>
#include <cstdint>

// Input length for Decode_DER_Integer when the caller does not know it.
constexpr size_t DER_ANY_LENGTH = SIZE_MAX;

// Shortest two's-complement big-endian byte string of the number (4 n bytes at most); returns
// its length.
int Big_To_Minimal_Bytes(uint8_t* output, const uint32_t* number, int n);
// Exactly length big-endian bytes: sign-extended on the left when longer than 4 n, the low
// bytes when shorter.
void Big_To_Bytes(uint8_t* output, int length, const uint32_t* number, int n);
// Big-endian bytes into the number, the upper bytes filled with the sign of the first byte
// (or with 0). Of a string longer than 4 n bytes only the last 4 n are taken.
void Big_From_Signed_Bytes(uint32_t* number, const uint8_t* bytes, int length, int n);
void Big_From_Unsigned_Bytes(uint32_t* number, const uint8_t* bytes, int length, int n);

// DER length octets; returns their count (1 to 5).
int Encode_DER_Length(uint32_t length, uint8_t* output);
// 0x02, the DER length and the minimal content; returns the byte count (at most 4 n + 5).
int Encode_DER_Integer(const uint32_t* number, uint8_t* output, int n);
// Rewrites the number from a DER INTEGER. Input that is not an INTEGER, has more than two
// length octets, is longer than the number or runs past input_length leaves the number as it
// was and returns false.
bool Decode_DER_Integer(uint32_t* number, const uint8_t* input, int n,
                        size_t input_length = DER_ANY_LENGTH);

// Text to number: the base comes from the last character ("B" 2, "H" 16, "O" 8, else 10), a
// leading "-" negates, commas are skipped, the first character that is not a digit of the
// base ends the number.
void Parse_Big_Number(const char* text, uint32_t* number, int n);

void Reverse_Bytes(void* buffer, int length);
// Length of a NUL-terminated text held in a buffer of 4 n bytes, at most 4 n.
int Big_Text_Length(const char* text, int n);
