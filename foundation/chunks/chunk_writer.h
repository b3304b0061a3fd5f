#pragma once
// Writes chunk files: nested records {uint32 id, uint32 size} (bit 31 of the size: the content
// holds sub-chunks), and micro chunks {uint8 id, uint8 size} inside a chunk. Headers are patched
// when a chunk finishes. Little-endian; the file is not owned.

#include "foundation/files/file.h"

#include <cstdint>
#include <type_traits>

class ChunkWriterClass {
public:
    static constexpr int MAX_DEPTH = 256;
    static constexpr uint32_t SUB_CHUNK_FLAG = 0x80000000u;
    static constexpr uint32_t LENGTH_MASK = 0x7FFFFFFFu;
    static constexpr uint32_t MAX_MICRO_LENGTH = 255;

    explicit ChunkWriterClass(FileClass* file);

    // Opens a chunk inside the current one; false when 256 are open or the header was not written.
    bool Start_Chunk(uint32_t id);
    // Closes the innermost chunk and writes its final header.
    bool Finish_Chunk();
    // Opens a micro chunk inside the innermost chunk; micro chunks do not nest.
    bool Start_Micro_Chunk(uint8_t id);
    bool Finish_Micro_Chunk();

    // Content bytes into the innermost chunk (and micro chunk): the count, or 0 when the file
    // wrote fewer bytes, no chunk is open, or a micro chunk would pass 255 bytes.
    uint32_t Write(const void* data, uint32_t count);
    // Fixed-size values (4, 8, 12 and 16 bytes: numbers, vectors, quaternions).
    template <typename T>
        requires(std::is_trivially_copyable_v<T> &&
                 (sizeof(T) == 4 || sizeof(T) == 8 || sizeof(T) == 12 || sizeof(T) == 16))
    uint32_t Write(const T& value) {
        return Write(&value, sizeof(T));
    }

    uint32_t Get_Depth() const { return Depth; }

private:
    struct Header {
        uint32_t Id;
        uint32_t Size;
    };

    bool Write_Header(const Header& header);

    FileClass* File;
    uint32_t Depth = 0;
    int32_t HeaderPositions[MAX_DEPTH] = {};
    Header Headers[MAX_DEPTH] = {};
    uint8_t InMicroChunk = 0;
    int32_t MicroHeaderPosition = 0;
    uint8_t MicroId = 0;
    uint8_t MicroSize = 0;
};
