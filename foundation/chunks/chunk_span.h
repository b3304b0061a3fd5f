#pragma once
// Walks the chunks that lie in a block of memory (a chunk's content taken whole from the reader)
// by the reader's rule: a header that does not fit, or a chunk longer than what is left of the
// block, ends the walk. The block is not owned.

#include "bytes/byte_order.h"
#include "foundation/chunks/chunk_reader.h"

#include <cstdint>

class ChunkSpanClass {
public:
    ChunkSpanClass(const uint8_t* bytes, uint32_t size) : At(bytes), Rest(size) {}

    // Steps to the next chunk; false at the block's end and from a chunk that does not fit on.
    bool Next() {
        if (Rest < 8) {
            return false;
        }
        const uint32_t length = ByteOrder::Get_U32(At + 4) & ChunkReaderClass::LENGTH_MASK;
        if (length > Rest - 8) {
            Rest = 0;
            return false;
        }
        Id = ByteOrder::Get_U32(At);
        Length = length;
        Data = At + 8;
        At += 8 + length;
        Rest -= 8 + length;
        return true;
    }
    uint32_t Get_Chunk_Id() const { return Id; }
    uint32_t Get_Chunk_Length() const { return Length; }
    const uint8_t* Get_Data() const { return Data; }

private:
    const uint8_t* At;
    uint32_t Rest;
    uint32_t Id = 0;
    uint32_t Length = 0;
    const uint8_t* Data = nullptr;
};
