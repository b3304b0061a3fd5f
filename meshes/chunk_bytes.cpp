/*
 * Copies the bytes from the reader's consumed position to the chunk's end into out, 4096 at a
 * time. A short read returns false; earlier blocks stay in out, and the short block is dropped.
 */
#include "meshes/chunk_bytes.h"

#include "foundation/chunks/chunk_reader.h"

#include <cstdint>

bool Read_Rest_Of_Chunk(ChunkReaderClass& reader, std::string& out) {
    constexpr uint32_t BLOCK = 4096;
    out.clear();
    uint32_t left = reader.Get_Chunk_Length() - reader.Get_Consumed();
    char block[BLOCK];
    while (left > 0) {
        const uint32_t count = left < BLOCK ? left : BLOCK;
        if (reader.Read(block, count) != count) {
            return false;
        }
        out.append(block, count);
        left -= count;
    }
    return true;
}
