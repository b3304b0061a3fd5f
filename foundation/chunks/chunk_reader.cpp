/*
 * Out-of-line steps of the chunk reader: picking out a read-ahead file, slow header reads, file
 * bounds, bulk record reads, skips and micro chunks. Position counts bytes moved through the file.
 * Ends and MicroEnd are in the same terms, so each step compares against them before moving.
 * Refused headers seek back so the file stays in step with Position.
 */
#include "foundation/chunks/chunk_reader.h"

#include <typeinfo>

// typeid matches the exact type only, so a class derived from ReadAheadFileClass goes through
// File.
ChunkReaderClass::ChunkReaderClass(FileClass* file)
    : File(file), Buffered(file != nullptr && typeid(*file) == typeid(ReadAheadFileClass)
                               ? static_cast<ReadAheadFileClass*>(file)
                               : nullptr) {}

// Enter_Chunk only calls this when room is at least 8, so room - 8 cannot wrap.
bool ChunkReaderClass::Read_Header(uint64_t room, Header& header) {
    uint8_t bytes[8];
    if (!Read_File(bytes, 8)) {
        return false;
    }
    header = {ByteOrder::Get_U32(bytes), ByteOrder::Get_U32(bytes + 4)};
    // Example: with 20 bytes left in the parent, a size of 16 exceeds the 12 left after the header
    // and is refused.
    if ((header.Size & LENGTH_MASK) > room - 8) {
        // A child longer than what is left of its parent: refuse it and stay before its header.
        File->Seek(-8, FileClass::SEEK_FROM_CURRENT);
        return false;
    }
    return true;
}

uint64_t ChunkReaderClass::File_Rest() const {
    const int32_t size = File->Get_Size();
    const int32_t position = File->Tell();
    if (size < 0 || position < 0) {
        return UINT64_MAX;
    }
    // A position at or past the end leaves 0.
    return position < size ? uint64_t(size - position) : 0;
}

uint32_t ChunkReaderClass::Get_Bytes_Left() const {
    // At the top level the file alone bounds what is left.
    const uint32_t room = Depth > 0 ? Room() : LENGTH_MASK;
    const uint64_t file_rest = File_Rest();
    return file_rest < room ? static_cast<uint32_t>(file_rest) : room;
}

uint32_t ChunkReaderClass::Read_Records(void* buffer, uint32_t size, uint32_t count) {
    if (size == 0) {
        return 0;
    }
    // Room bounds the read to the chunk and any micro chunk. A count of 0 or too little room gives
    // 0 bytes and returns early.
    const uint32_t fit = Room() / size;
    // Never more than the chunk's length, which fits an int32_t.
    const uint32_t bytes = (count < fit ? count : fit) * size;
    if (bytes == 0) {
        return 0;
    }
    // The read-ahead path is all or nothing. The plain file read may be short, and then only whole
    // records count: 30 bytes of 12-byte records count 2.
    const int32_t got = Buffered != nullptr && Buffered->Read_Buffered(buffer, int32_t(bytes))
                            ? int32_t(bytes)
                            : File->Read(buffer, static_cast<int32_t>(bytes));
    const uint32_t records = got > 0 ? static_cast<uint32_t>(got) / size : 0;
    Position += records * size;
    return records;
}

uint32_t ChunkReaderClass::Skip(uint32_t count) {
    // Fits is false at the top level and for counts past the room.
    if (!Fits(count)) {
        return 0;
    }
    int32_t before = File->Tell();
    int32_t after = File->Seek(static_cast<int32_t>(count), FileClass::SEEK_FROM_CURRENT);
    // Seek answers the new position. Unless the file moved exactly count bytes, Position is left
    // unchanged and 0 returned.
    if (int64_t(after) - before != int64_t(count)) {
        return 0;
    }
    Position += count;
    return count;
}

bool ChunkReaderClass::Enter_Micro_Chunk() {
    uint8_t bytes[2];
    // Read already checks the room of the chunk and of any current micro chunk.
    if (Read(bytes, 2) != 2) {
        return false;
    }
    // Example: Position 100 after the header, size 10, chunk end 105 is refused. Position -= 2
    // undoes the header's read.
    if (Position + bytes[1] > Ends[Depth]) {
        // A micro chunk past the end of its chunk: refuse it and stay before its header.
        File->Seek(-2, FileClass::SEEK_FROM_CURRENT);
        Position -= 2;
        return false;
    }
    MicroId = bytes[0];
    MicroSize = bytes[1];
    MicroEnd = Position + MicroSize;
    InMicroChunk = 1;
    return true;
}

// Leaving when not inside a micro chunk succeeds and does nothing.
bool ChunkReaderClass::Leave_Micro_Chunk() {
    if (!InMicroChunk) {
        return true;
    }
    InMicroChunk = 0;
    // Skips the bytes not yet read. When reads have reached MicroEnd, nothing moves.
    if (MicroEnd > Position) {
        const uint64_t rest = MicroEnd - Position;
        File->Seek(static_cast<int32_t>(rest), FileClass::SEEK_FROM_CURRENT);
        Position += rest;
    }
    return true;
}
