#pragma once
// The one rule for numbers read from files: a number that is not finite (NaN, an infinity) is
// refused where it is read, so that nothing downstream loops, counts, sizes or sorts on one. A
// binary record holding one is malformed and handled as the reader handles a short record; a text
// value holding one reads as absent. A format that gives an infinity a meaning accepts that
// infinity by name where it reads it, never a NaN.

#include "bytes/byte_order.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace FiniteNumbers {

inline bool Is_Finite(float value) {
    return std::isfinite(value);
}

inline bool All_Finite(const float* values, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (!Is_Finite(values[i])) {
            return false;
        }
    }
    return true;
}

// Reads count little-endian floats at bytes into out (which may be the bytes themselves); false
// when one is not finite.
inline bool Get_Floats(const uint8_t* bytes, float* out, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        out[i] = ByteOrder::Get_Float(bytes + 4 * i);
    }
    return All_Finite(out, count);
}

// The text value read, or fallback when it is not finite.
inline float Or_Fallback(float value, float fallback) {
    return Is_Finite(value) ? value : fallback;
}

} // namespace FiniteNumbers
