/*
 * Reads and writes little-endian integers byte by byte with shifts, so the result does not depend
 * on the host's byte order or on alignment. 64-bit values are two 32-bit halves, low half first.
 * Floats go through bit_cast of their 32-bit pattern, so a value is stored exactly as its bits.
 * Signed reads reinterpret the unsigned value as two's complement.
 */
#pragma once
// Little-endian reads and writes of the fixed-size fields in the project's file formats, and the
// bit patterns of floats. Every reader and writer of such a field goes through these.

#include <bit>
#include <cstdint>

namespace ByteOrder {

constexpr uint16_t Get_U16(const uint8_t* in) {
    // Bytes 0x34 then 0x12 give 0x1234.
    return static_cast<uint16_t>(in[0] | (in[1] << 8));
}

constexpr uint32_t Get_U32(const uint8_t* in) {
    // Each byte is widened before its shift, so shifting a byte of 0x80 or more by 24 stays in
    // unsigned range.
    return static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) |
           (static_cast<uint32_t>(in[2]) << 16) | (static_cast<uint32_t>(in[3]) << 24);
}

constexpr uint64_t Get_U64(const uint8_t* in) {
    return static_cast<uint64_t>(Get_U32(in)) | (static_cast<uint64_t>(Get_U32(in + 4)) << 32);
}

constexpr int16_t Get_I16(const uint8_t* in) {
    // Bytes 0xFF 0xFF give -1.
    return static_cast<int16_t>(Get_U16(in));
}

constexpr int32_t Get_I32(const uint8_t* in) {
    return static_cast<int32_t>(Get_U32(in));
}

constexpr void Put_U16(uint8_t* out, uint16_t value) {
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
}

constexpr void Put_U32(uint8_t* out, uint32_t value) {
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
    out[2] = static_cast<uint8_t>(value >> 16);
    out[3] = static_cast<uint8_t>(value >> 24);
}

constexpr void Put_U64(uint8_t* out, uint64_t value) {
    Put_U32(out, static_cast<uint32_t>(value));
    Put_U32(out + 4, static_cast<uint32_t>(value >> 32));
}

constexpr float Float_From_Bits(uint32_t bits) {
    return std::bit_cast<float>(bits);
}

constexpr uint32_t Bits_From_Float(float value) {
    return std::bit_cast<uint32_t>(value);
}

constexpr float Get_Float(const uint8_t* in) {
    return Float_From_Bits(Get_U32(in));
}

constexpr void Put_Float(uint8_t* out, float value) {
    Put_U32(out, Bits_From_Float(value));
}

} // namespace ByteOrder
