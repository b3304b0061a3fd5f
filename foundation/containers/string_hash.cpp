#include "foundation/containers/string_hash.h"

uint32_t Compute_Short_Hash(const void* data, size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    uint32_t hash = 0;
    for (size_t i = 0; i < size; ++i) {
        hash = hash * 38u + bytes[i];
    }
    return hash;
}

uint32_t Compute_String_Hash(const char* text, size_t length) {
    if (length < 8) {
        return Compute_Short_Hash(text, length);
    }
    // Assembled byte by byte: the word sits at any alignment.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text) + length - 8;
    uint32_t word = uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
                    (uint32_t(bytes[3]) << 24);
    return word + (word >> 10) + (word >> 20) + (word >> 5);
}

uint32_t Compute_String_Hash(const PooledStringClass& text) {
    return Compute_String_Hash(text.Peek_Buffer(), static_cast<size_t>(text.Get_Text_Length()));
}
