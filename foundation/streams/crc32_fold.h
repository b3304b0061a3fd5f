#pragma once
// Carry-less multiply folding for the CRC-32 of long buffers.

#include <cstddef>
#include <cstdint>

// Folds `blocks` (at least 4) blocks of 16 bytes, with `crc` (the register, not its complement)
// taken in first, into one block of 16 bytes with the same remainder: the register over `out`
// from 0 equals the register over the blocks from `crc`. False, and nothing written, on a
// processor without carry-less multiply.
bool Fold_CRC32_Blocks(const unsigned char* data, size_t blocks, uint32_t crc,
                       unsigned char out[16]);

// The fewest blocks worth folding.
constexpr size_t CRC32_FOLD_MIN_BLOCKS = 4;
