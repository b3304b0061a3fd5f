/*
 * Implements the header's two hash paths; the long path reads only one 32-bit word, so long names
 * equal in those bytes hash alike.
 */
#include "foundation/containers/string_hash.h"

#include "bytes/byte_order.h"

uint32_t Compute_Short_Hash(const void* data, size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    uint32_t hash = 0;
    for (size_t i = 0; i < size; ++i) {
        // Wraps modulo 2^32; "ab" gives 97 * 38 + 98 = 3784.
        hash = hash * 38u + bytes[i];
    }
    return hash;
}

uint32_t Compute_String_Hash(const char* text, size_t length) {
    if (length < 8) {
        return Compute_Short_Hash(text, length);
    }
    const uint32_t word = ByteOrder::Get_U32(reinterpret_cast<const uint8_t*>(text) + length - 8);
    return word + (word >> 10) + (word >> 20) + (word >> 5);
}

uint32_t Compute_String_Hash(const PooledStringClass& text) {
    return Compute_String_Hash(text.Peek_Buffer(), static_cast<size_t>(text.Get_Text_Length()));
}
