#pragma once
// The standard reflected CRC-32 (polynomial 0xEDB88320). Each takes the start value last so that
// calls chain: passing a previous result continues the CRC over more data.

#include <cstdint>

uint32_t Compute_CRC32(const void* data, int32_t size, uint32_t start = 0);
uint32_t Compute_String_CRC32(const char* text, uint32_t start = 0);
// Over the text with "a".."z" upper-cased; the case-insensitive name key.
uint32_t Compute_Upper_String_CRC32(const char* text, uint32_t start = 0);
