#pragma once
// 32-bit checksum over little-endian words: value = rotl(value, 1) + word for each whole word.

#include <cstdint>

class RollingChecksumClass {
public:
    // Stages one byte; returns the new pending count, or 0 when a word completed and was folded in.
    int32_t Add_Byte(uint8_t byte);
    // Folds the bytes in and returns the current value (pending bytes counted zero-filled).
    uint32_t Add_Data(const void* data, int32_t size);

private:
    uint32_t Current() const;

    uint32_t Value = 0;
    int32_t Pending = 0;
    uint32_t Staging = 0;
};
