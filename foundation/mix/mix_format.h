#pragma once
// The MIX1 archive layout: a 16-byte header {"MIX1", index offset, names offset, 0}, the files'
// data from byte 16 (each padded with zeros to a multiple of 8), the index {count, count x
// {name CRC, offset, size}} sorted by unsigned CRC, and the names table {count, count x {length
// with terminator (1 byte), name, 0}} in index order. All numbers unsigned 32-bit little-endian.

#include <cstdint>

namespace mix_format {

constexpr char MAGIC[4] = {'M', 'I', 'X', '1'};
constexpr uint32_t HEADER_SIZE = 16;
constexpr uint32_t ENTRY_SIZE = 12;
constexpr uint32_t DATA_ALIGNMENT = 8;
// Longest stored name: its length plus the terminator must fit one byte.
constexpr int MAX_NAME_LENGTH = 254;
} // namespace mix_format

// One index entry, as stored.
struct MixEntryStruct {
    uint32_t Crc;
    uint32_t Offset;
    uint32_t Size;
    bool operator==(const MixEntryStruct&) const = default;
};
