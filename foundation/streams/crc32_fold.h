#pragma once
// Carry-less multiply folding for the CRC-32 of buffers of whole 16-byte blocks.

#include <cstddef>
#include <cstdint>

// Takes `blocks` blocks of 16 bytes into `crc` (the register, not its complement): folded into
// one block, then reduced to the register. False, and crc unchanged, without blocks or on a
// processor without carry-less multiply.
bool Fold_CRC32_Blocks(const unsigned char* data, size_t blocks, uint32_t& crc);
