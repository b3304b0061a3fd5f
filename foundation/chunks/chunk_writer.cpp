/*
 * Writes each chunk header with size 0 at Start_Chunk, remembering where it went, and patches it
 * at Finish_Chunk by seeking back and then returning to where writing stopped. Write grows only
 * the innermost open chunk's size. A closed chunk's header and content are added to its parent
 * when it finishes. Micro chunks follow the same pattern with a two-byte header inside the
 * innermost chunk.
 */
#include "foundation/chunks/chunk_writer.h"

#include "bytes/byte_order.h"

namespace {

// Adds count to the 31-bit length and keeps the sub-chunk flag, so 0x80000010 grown by 8 gives
// 0x80000018.
uint32_t Grow(uint32_t size, uint32_t count) {
    return (size & ChunkWriterClass::SUB_CHUNK_FLAG) |
           ((size + count) & ChunkWriterClass::LENGTH_MASK);
}

} // namespace

ChunkWriterClass::ChunkWriterClass(FileClass* file) : File(file) {}

bool ChunkWriterClass::Write_Header(const Header& header) {
    uint8_t bytes[8];
    ByteOrder::Put_U32(bytes, header.Id);
    ByteOrder::Put_U32(bytes + 4, header.Size);
    return File->Write(bytes, 8) == 8;
}

bool ChunkWriterClass::Start_Chunk(uint32_t id) {
    if (Depth >= MAX_DEPTH) {
        return false;
    }
    if (Depth > 0) {
        // The parent is marked as holding sub-chunks as soon as one starts, well before its own
        // header is patched.
        Headers[Depth - 1].Size |= SUB_CHUNK_FLAG;
    }
    HeaderPositions[Depth] = File->Tell();
    Headers[Depth] = Header{id, 0};
    ++Depth;
    return Write_Header(Headers[Depth - 1]);
}

bool ChunkWriterClass::Finish_Chunk() {
    if (Depth == 0) {
        return false;
    }
    int32_t here = File->Tell();
    --Depth;
    const Header finished = Headers[Depth];
    File->Seek(HeaderPositions[Depth], FileClass::SEEK_FROM_START);
    if (!Write_Header(finished)) {
        return false;
    }
    if (Depth > 0) {
        // A closed chunk counts as its 8 header bytes plus its length, so 12 bytes of content grow
        // the parent by 20.
        Headers[Depth - 1].Size = Grow(Headers[Depth - 1].Size, 8 + (finished.Size & LENGTH_MASK));
    }
    File->Seek(here, FileClass::SEEK_FROM_START);
    return true;
}

bool ChunkWriterClass::Start_Micro_Chunk(uint8_t id) {
    if (Depth == 0 || InMicroChunk) {
        return false;
    }
    MicroId = id;
    MicroSize = 0;
    MicroHeaderPosition = File->Tell();
    uint8_t bytes[2] = {MicroId, 0};
    if (File->Write(bytes, 2) != 2) {
        return false;
    }
    // The micro header is content of the enclosing chunk, so its two bytes count in that chunk's
    // size.
    Headers[Depth - 1].Size = Grow(Headers[Depth - 1].Size, 2);
    InMicroChunk = 1;
    return true;
}

bool ChunkWriterClass::Finish_Micro_Chunk() {
    if (!InMicroChunk) {
        return false;
    }
    int32_t here = File->Tell();
    File->Seek(MicroHeaderPosition, FileClass::SEEK_FROM_START);
    uint8_t bytes[2] = {MicroId, MicroSize};
    if (File->Write(bytes, 2) != 2) {
        return false;
    }
    File->Seek(here, FileClass::SEEK_FROM_START);
    InMicroChunk = 0;
    return true;
}

uint32_t ChunkWriterClass::Write(const void* data, uint32_t count) {
    if (Depth == 0 || count > LENGTH_MASK) {
        return 0;
    }
    if (InMicroChunk && uint32_t(MicroSize) + count > MAX_MICRO_LENGTH) {
        return 0; // the size byte would wrap
    }
    if (File->Write(data, static_cast<int32_t>(count)) != static_cast<int32_t>(count)) {
        return 0;
    }
    Headers[Depth - 1].Size = Grow(Headers[Depth - 1].Size, count);
    if (InMicroChunk) {
        MicroSize = static_cast<uint8_t>(MicroSize + count);
    }
    return count;
}
