/*
 * Encodes 32-bit record fields least significant byte first on any host, floats by their bit
 * patterns and signed values through the same unsigned bits.
 */
#pragma once
// Little-endian fields of the culling systems' file records.

#include "math/mathlib/float_bits.h"

#include <cstdint>

namespace CullingBytes {

inline void Put_U32(uint8_t* out, uint32_t value) {
    // 0x01020304 is written as the bytes 04 03 02 01.
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
    out[2] = static_cast<uint8_t>(value >> 16);
    out[3] = static_cast<uint8_t>(value >> 24);
}

inline uint32_t Get_U32(const uint8_t* in) {
    return static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) |
           (static_cast<uint32_t>(in[2]) << 16) | (static_cast<uint32_t>(in[3]) << 24);
}

inline void Put_Float(uint8_t* out, float value) {
    Put_U32(out, Bits_From_Float(value));
}

inline float Get_Float(const uint8_t* in) {
    return Float_From_Bits(Get_U32(in));
}

inline int32_t Get_I32(const uint8_t* in) {
    // Values from 0x80000000 up come back negative.
    return static_cast<int32_t>(Get_U32(in));
}

} // namespace CullingBytes
