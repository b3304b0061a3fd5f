#pragma once
// Reads a chunk's fixed-size records a block at a time, so that an array of thousands costs a
// few reads rather than one per element; records the file's read-ahead block holds are handed
// out where they lie.

#include "foundation/chunks/chunk_reader.h"

#include <cstdint>

namespace ChunkRecords {

constexpr uint32_t BLOCK_SIZE = 4096;

// Hands up to count records of size bytes (1 to BLOCK_SIZE, else none) to take(record, index) in
// file order until take answers false; the number of records taken. Fewer than count when the chunk
// or the file ends first or take stopped. Records past the one take refused may have been read.
template <typename Take>
uint32_t Read(ChunkReaderClass& reader, uint32_t size, uint32_t count, Take take) {
    if (size == 0 || size > BLOCK_SIZE) {
        return 0;
    }
    alignas(16) uint8_t block[BLOCK_SIZE];
    const uint32_t per_block = BLOCK_SIZE / size;
    uint32_t index = 0;
    while (index < count) {
        const uint32_t want = count - index < per_block ? count - index : per_block;
        uint32_t got = 0;
        const uint8_t* records = reader.Take_Records(size, want, got);
        if (records == nullptr) {
            got = reader.Read_Records(block, size, want);
            records = block;
        }
        for (uint32_t i = 0; i < got; ++i, ++index) {
            if (!take(records + i * size, index)) {
                return index;
            }
        }
        if (got < want) {
            break;
        }
    }
    return index;
}

} // namespace ChunkRecords
