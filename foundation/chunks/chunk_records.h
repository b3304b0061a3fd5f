#pragma once
// Reads a chunk's fixed-size records a block at a time, so that an array of thousands costs a
// few reads rather than one per element; records the file's read-ahead block holds are handed
// out where they lie.

#include "foundation/chunks/chunk_reader.h"

#include <cstdint>

namespace ChunkRecords {

constexpr uint32_t BLOCK_SIZE = 4096;

// Hands up to count records of size bytes (1 to BLOCK_SIZE, else none) in file order to
// take(records, first, n): n (at least 1) records lying one after another from records on, the
// first of them record number first. take answers how many of them it took; fewer than n stops
// the reading. The number of records taken: fewer than count when the chunk or the file ends
// first or take stopped. Records past those taken may have been read.
template <typename TakeSpan>
uint32_t Read_Spans(ChunkReaderClass& reader, uint32_t size, uint32_t count, TakeSpan take) {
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
        const uint32_t taken = got > 0 ? take(records, index, got) : 0;
        index += taken;
        // Fewer than wanted: the chunk or the file ended, or take stopped.
        if (taken < want) {
            break;
        }
    }
    return index;
}

// A take for Read_Spans that hands take(record, index) one record at a time until it answers
// false.
template <typename Take> auto Each_Record(Take& take, uint32_t size) {
    return [&take, size](const uint8_t* records, uint32_t first, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) {
            if (!take(records + i * size, first + i)) {
                return i;
            }
        }
        return n;
    };
}

// The same one record at a time: take(record, index) until it answers false.
template <typename Take>
uint32_t Read(ChunkReaderClass& reader, uint32_t size, uint32_t count, Take take) {
    return Read_Spans(reader, size, count, Each_Record(take, size));
}

} // namespace ChunkRecords
