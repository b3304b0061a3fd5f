#pragma once
// Clearing of memory that held key material; the stores are not optimised away.

#include <cstddef>

inline void Secure_Zero(void* memory, size_t size) {
    volatile unsigned char* bytes = static_cast<volatile unsigned char*>(memory);
    while (size-- > 0) {
        *bytes++ = 0;
    }
}
