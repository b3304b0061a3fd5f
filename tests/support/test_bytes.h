#pragma once
// Appends little-endian fields to a byte buffer (a std::string or a std::vector<uint8_t>), for
// files that tests build by hand.

#include "bytes/byte_order.h"

#include <cstdint>

namespace test_bytes {

template <class Buffer> void Put16(Buffer& out, uint16_t value) {
    uint8_t bytes[2];
    ByteOrder::Put_U16(bytes, value);
    out.insert(out.end(), bytes, bytes + 2);
}

template <class Buffer> void Put32(Buffer& out, uint32_t value) {
    uint8_t bytes[4];
    ByteOrder::Put_U32(bytes, value);
    out.insert(out.end(), bytes, bytes + 4);
}

template <class Buffer> void Put_Float(Buffer& out, float value) {
    Put32(out, ByteOrder::Bits_From_Float(value));
}

} // namespace test_bytes
