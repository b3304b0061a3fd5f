#pragma once
// Walks chunk files written by ChunkWriterClass. No read or skip crosses the end of the current
// chunk or micro chunk; sizes that do not fit their parent are refused. A top-level chunk may
// claim more than the file holds (reading past the file's end then fails), so storage for what
// is left is reserved by Get_Bytes_Left, which also counts the file's own end. The file is not
// owned.

#include "bytes/byte_order.h"
#include "foundation/files/file.h"
#include "foundation/files/read_ahead_file.h"

#include <cstdint>
#include <type_traits>

class ChunkReaderClass {
public:
    static constexpr int MAX_DEPTH = 256;
    static constexpr uint32_t SUB_CHUNK_FLAG = 0x80000000u;
    static constexpr uint32_t LENGTH_MASK = 0x7FFFFFFFu;

    explicit ChunkReaderClass(FileClass* file);

    // Reads the next chunk header inside the current chunk (or at the top level). False at the
    // end of the parent or the file, and for a chunk that does not fit its parent (the file then
    // stays before its header).
    inline bool Enter_Chunk();
    // Skips the rest of the current chunk and returns to its parent. False at the top level.
    inline bool Leave_Chunk();
    uint32_t Get_Chunk_Id() const { return Headers[Depth].Id; }
    uint32_t Get_Chunk_Length() const { return Headers[Depth].Size & LENGTH_MASK; }
    uint32_t Has_Sub_Chunks() const { return Headers[Depth].Size & SUB_CHUNK_FLAG; }
    uint32_t Get_Depth() const { return Depth; }

    // Reads the next micro header inside the current chunk. False when none fits.
    bool Enter_Micro_Chunk();
    // Skips the rest of the micro chunk.
    bool Leave_Micro_Chunk();
    uint8_t Get_Micro_Chunk_Id() const { return MicroId; }
    uint8_t Get_Micro_Chunk_Length() const { return MicroSize; }

    // All or nothing: the count, or 0 (nothing counted) when it would cross the end of the chunk
    // or micro chunk or the file delivered fewer bytes.
    inline uint32_t Read(void* buffer, uint32_t count);
    template <typename T>
        requires(std::is_trivially_copyable_v<T> &&
                 (sizeof(T) == 4 || sizeof(T) == 8 || sizeof(T) == 12 || sizeof(T) == 16))
    uint32_t Read(T& value) {
        return Read(&value, sizeof(T));
    }
    // Up to count records of size bytes in one read: as many whole records as the chunk (and
    // micro chunk) holds and the file delivers; the number read. A record the file ends inside
    // is not counted, as a short Read is not.
    uint32_t Read_Records(void* buffer, uint32_t size, uint32_t count);
    // Read_Records without a copy: the records where they lie in the file's read-ahead block,
    // with got set to their number, when the block holds all that Read_Records would read; else
    // null and nothing read. The bytes stay valid until the next call on the reader.
    inline const uint8_t* Take_Records(uint32_t size, uint32_t count, uint32_t& got);
    // The rest of the current chunk (and micro chunk) the same way, with length set to its size:
    // the reader is then at the chunk's end. Null when the block holds less or nothing is left.
    const uint8_t* Take_Rest(uint32_t& length) { return Take_Records(1, Room(), length); }
    // Take_Rest without moving the reader, for a walk in place of chunks nested up to levels deep
    // in the current one: null (length 0) when the block holds less, nothing is left, or the
    // reader could not enter chunks that deep. Pass_Peeked(count) then moves the reader count of
    // those bytes on. The bytes stay valid while the reader reads and skips within them.
    inline const uint8_t* Peek_Rest(uint32_t& length, uint32_t levels = 1) const;
    void Pass_Peeked(uint32_t count) {
        Buffered->Skip_Buffered(static_cast<int32_t>(count));
        Position += count;
    }
    uint32_t Skip(uint32_t count);

    // Bytes read or skipped since the reader was made, headers included.
    uint64_t Get_Offset() const { return Position; }
    // Content bytes of the current chunk read or skipped so far.
    uint32_t Get_Consumed() const {
        return Depth > 0 ? static_cast<uint32_t>(Position - (Ends[Depth] - Get_Chunk_Length())) : 0;
    }
    // Bytes left in the current chunk and micro chunk that the file still holds (at the top
    // level, what the file holds past its position, at most LENGTH_MASK): the bound for storage
    // reserved for what is left.
    uint32_t Get_Bytes_Left() const;

private:
    struct Header {
        uint32_t Id;
        uint32_t Size;
    };

    bool Fits(uint32_t count) const { return Depth > 0 && count <= Room(); }
    // Bytes left in the current chunk and micro chunk.
    inline uint32_t Room() const;
    // Enter_Chunk's header from the file: false at its end and for a chunk that does not fit in
    // room bytes with its header (the file then stays before the header).
    bool Read_Header(uint64_t room, Header& header);
    // Bytes the file holds past its position; UINT64_MAX when it cannot tell its size.
    uint64_t File_Rest() const;

    // All `count` bytes from the file, through the read-ahead block when it holds them.
    bool Read_File(void* buffer, uint32_t count) {
        if (Buffered != nullptr && Buffered->Read_Buffered(buffer, static_cast<int32_t>(count))) {
            return true;
        }
        return File->Read(buffer, static_cast<int32_t>(count)) == static_cast<int32_t>(count);
    }
    // Moves the file `count` bytes on (at most a chunk's length), within the read-ahead block
    // when it holds them.
    void Skip_File(uint32_t count) {
        if (Buffered == nullptr ||
            Buffered->Take_Buffered(static_cast<int32_t>(count)) == nullptr) {
            File->Seek(static_cast<int32_t>(count), FileClass::SEEK_FROM_CURRENT);
        }
    }

    FileClass* File;
    // The file when it is a plain ReadAheadFileClass, whose buffered bytes are read directly.
    ReadAheadFileClass* Buffered;
    uint32_t Depth = 0;
    // Bytes read or skipped since the reader was made; every end below is in these terms.
    uint64_t Position = 0;
    // Level d (1..Depth) is the chunk entered d-th: its header and where it ends. Level 0 is the
    // file, without an end and without a header.
    uint64_t Ends[MAX_DEPTH + 1] = {UINT64_MAX};
    Header Headers[MAX_DEPTH + 1] = {};
    uint8_t InMicroChunk = 0;
    uint8_t MicroId = 0;
    uint8_t MicroSize = 0;
    uint64_t MicroEnd = 0;
};

// The walk's common steps, inline so that none costs a call.

bool ChunkReaderClass::Enter_Chunk() {
    // In locals: the header's bytes may alias the reader's fields for the compiler.
    const uint32_t depth = Depth;
    if (depth >= MAX_DEPTH) {
        return false;
    }
    const uint64_t position = Position;
    const uint64_t room = Ends[depth] - position;
    // Not even a header fits in what is left of the parent.
    if (room < 8) {
        return false;
    }
    // The header straight from the read-ahead block when it holds it; moved past only when the
    // chunk fits.
    const auto* at = reinterpret_cast<const uint8_t*>(
        Buffered != nullptr ? Buffered->Peek_Buffered(8) : nullptr);
    Header header;
    if (at != nullptr) {
        header = {ByteOrder::Get_U32(at), ByteOrder::Get_U32(at + 4)};
        if ((header.Size & LENGTH_MASK) > room - 8) {
            return false;
        }
        Buffered->Skip_Buffered(8);
    } else if (!Read_Header(room, header)) {
        return false;
    }
    Position = position + 8;
    Depth = depth + 1;
    Headers[depth + 1] = header;
    Ends[depth + 1] = position + 8 + (header.Size & LENGTH_MASK);
    return true;
}

bool ChunkReaderClass::Leave_Chunk() {
    if (Depth == 0) {
        return false;
    }
    const uint64_t end = Ends[Depth];
    if (Position < end) {
        Skip_File(static_cast<uint32_t>(end - Position));
    }
    Position = end;
    --Depth;
    InMicroChunk = 0; // a micro chunk cannot outlive its chunk
    return true;
}

uint32_t ChunkReaderClass::Read(void* buffer, uint32_t count) {
    if (!Fits(count) || !Read_File(buffer, count)) {
        return 0;
    }
    Position += count;
    return count;
}

const uint8_t* ChunkReaderClass::Take_Records(uint32_t size, uint32_t count, uint32_t& got) {
    got = 0;
    if (Buffered == nullptr || size == 0) {
        return nullptr;
    }
    const uint32_t fit = Room() / size;
    const uint32_t records = count < fit ? count : fit;
    const char* bytes = Buffered->Take_Buffered(static_cast<int32_t>(records * size));
    if (bytes == nullptr) {
        return nullptr;
    }
    got = records;
    Position += records * size;
    return reinterpret_cast<const uint8_t*>(bytes);
}

const uint8_t* ChunkReaderClass::Peek_Rest(uint32_t& length, uint32_t levels) const {
    length = Depth + levels <= MAX_DEPTH ? Room() : 0;
    const char* bytes = Buffered != nullptr && length > 0
                            ? Buffered->Peek_Buffered(static_cast<int32_t>(length))
                            : nullptr;
    if (bytes == nullptr) {
        length = 0;
    }
    return reinterpret_cast<const uint8_t*>(bytes);
}

uint32_t ChunkReaderClass::Room() const {
    if (Depth == 0) {
        return 0;
    }
    uint64_t room = Ends[Depth] - Position;
    if (InMicroChunk) {
        const uint64_t micro = MicroEnd > Position ? MicroEnd - Position : 0;
        room = micro < room ? micro : room;
    }
    return static_cast<uint32_t>(room);
}
