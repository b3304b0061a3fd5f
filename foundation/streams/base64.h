#pragma once
// Base64 (RFC 4648 alphabet, "=" padding) over caller buffers.

#include <cstdint>

// Encodes whole 3-byte units while 4 characters of room remain; writes a terminator when room is
// left after the last unit. Returns the characters written (a multiple of 4).
int32_t Encode_Base64(const void* source, int32_t source_size, char* text, int32_t text_size);
// Decodes, skipping characters outside the alphabet and stopping at the first "=". Returns the
// bytes written (never more than destination_size).
int32_t Decode_Base64(const char* text, int32_t text_size, void* destination,
                      int32_t destination_size);
