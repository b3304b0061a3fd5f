/*
 * Keeps a 32-bit checksum in which each 4-byte word is added after rotating the running value left
 * by one. Add_Byte stages bytes in Staging until a word is complete. Add_Data first finishes any
 * staged word byte by byte, then folds whole words read through ByteOrder::Get_U32, then stages
 * the tail. Current reports the value as if the staged bytes were followed by zeros, without
 * changing state.
 */
#include "foundation/streams/rolling_checksum.h"

#include "bytes/byte_order.h"

namespace {
inline uint32_t Rotate_Left_1(uint32_t value) {
    return (value << 1) | (value >> 31);
}
} // namespace

int32_t RollingChecksumClass::Add_Byte(uint8_t byte) {
    // Byte k of the word lands at bit 8k. Worked case: bytes 01, 02, 03, 04 stage as 0x04030201.
    Staging |= uint32_t(byte) << (8 * Pending);
    if (++Pending < 4) {
        return Pending;
    }
    Value = Rotate_Left_1(Value) + Staging;
    Staging = 0;
    Pending = 0;
    return 0;
}

uint32_t RollingChecksumClass::Current() const {
    // Worked case: Value 0x80000000 with one staged byte 0x05 gives rotl 0x00000001 plus 5, which
    // is 6.
    return Pending == 0 ? Value : Rotate_Left_1(Value) + Staging;
}

uint32_t RollingChecksumClass::Add_Data(const void* data, int32_t size) {
    if (data == nullptr || size <= 0) {
        return Current();
    }
    const auto* p = static_cast<const unsigned char*>(data);
    // Draining the staged bytes first keeps the word loop aligned to word boundaries of the whole
    // byte stream.
    while (Pending != 0 && size > 0) {
        Add_Byte(*p++);
        --size;
    }
    while (size >= 4) {
        Value = Rotate_Left_1(Value) + ByteOrder::Get_U32(p);
        p += 4;
        size -= 4;
    }
    while (size-- > 0) {
        Add_Byte(*p++);
    }
    return Current();
}
