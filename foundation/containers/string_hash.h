#pragma once
// The engine's string hash. Names of 8 characters or more hash the 32-bit little-endian word
// that starts 8 characters before the end: w + (w >> 10) + (w >> 20) + (w >> 5). Shorter names
// hash every character: h = h * 38 + c.

#include "foundation/strings/pooled_string.h"

#include <cstddef>
#include <cstdint>

// Reads (and caches) the string's length.
uint32_t Compute_String_Hash(const PooledStringClass& text);
uint32_t Compute_String_Hash(const char* text, size_t length);
// h = h * 38 + byte over every byte.
uint32_t Compute_Short_Hash(const void* data, size_t size);
