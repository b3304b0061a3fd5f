#pragma once
// Chunk ids of the curve classes and the records of little-endian words their chunks use.

#include "bytes/byte_order.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"

#include <cstdint>

namespace CurveChunks {

// Persist factory ids.
constexpr uint32_t LINEAR_SCALAR_FACTORY = 0x80000;
constexpr uint32_t HERMITE_SCALAR_FACTORY = 0x80001;
constexpr uint32_t CATMULL_ROM_SCALAR_FACTORY = 0x80002;
constexpr uint32_t CARDINAL_SCALAR_FACTORY = 0x80003;
constexpr uint32_t LINEAR_VECTOR_FACTORY = 0x80100;
constexpr uint32_t HERMITE_VECTOR_FACTORY = 0x80101;
constexpr uint32_t CATMULL_ROM_VECTOR_FACTORY = 0x80102;
constexpr uint32_t CARDINAL_VECTOR_FACTORY = 0x80103;
constexpr uint32_t TCB_VECTOR_FACTORY = 0x80104;

// Content chunks.
constexpr uint32_t VECTOR_HEADER = 0x20651;
constexpr uint32_t VECTOR_KEYS = 0x20652;
constexpr uint32_t LINEAR_VECTOR = 0x20653;
constexpr uint32_t SCALAR_HEADER = 0x20655;
constexpr uint32_t SCALAR_KEYS = 0x20656;
constexpr uint32_t LINEAR_SCALAR = 0x20657;
constexpr uint32_t HERMITE_VECTOR = 0x20727;
constexpr uint32_t VECTOR_TANGENTS = 0x20728;
constexpr uint32_t HERMITE_SCALAR = 0x20729;
constexpr uint32_t SCALAR_TANGENTS = 0x2072A;
constexpr uint32_t CARDINAL_VECTOR = 0x2070957;
constexpr uint32_t VECTOR_TIGHTNESS = 0x2070958;
constexpr uint32_t CARDINAL_SCALAR = 0x2070959;
constexpr uint32_t SCALAR_TIGHTNESS = 0x207095A;
constexpr uint32_t TCB_VECTOR = 0x2071009;
constexpr uint32_t TCB_PARAMS = 0x207100A;

// Micro chunks of the header chunks.
constexpr uint8_t HEADER_LOOPING = 0;
constexpr uint8_t HEADER_KEY_COUNT = 1;

// A record of up to 8 words: written with one call, read all or nothing.
struct RecordStruct {
    static constexpr int MAX_WORDS = 8;
    uint8_t Bytes[MAX_WORDS * 4];
    int Words = 0;

    void Add_Float(float value) { ByteOrder::Put_Float(Bytes + 4 * Words++, value); }
    void Add_U32(uint32_t value) { ByteOrder::Put_U32(Bytes + 4 * Words++, value); }
    float Float_At(int word) const { return ByteOrder::Get_Float(Bytes + 4 * word); }
    uint32_t U32_At(int word) const { return ByteOrder::Get_U32(Bytes + 4 * word); }

    bool Write(ChunkWriterClass& writer) const {
        const uint32_t size = static_cast<uint32_t>(Words) * 4;
        return writer.Write(Bytes, size) == size;
    }
    // Reads a record of word_count words.
    bool Read(ChunkReaderClass& reader, int word_count) {
        Words = word_count;
        const uint32_t size = static_cast<uint32_t>(word_count) * 4;
        return reader.Read(Bytes, size) == size;
    }
};

// Writes a header chunk: micro chunk 0 the looping byte, micro chunk 1 the key count.
bool Write_Header(ChunkWriterClass& writer, uint32_t chunk_id, uint8_t looping, int32_t count);
// Reads the micro chunks of an entered header chunk; fields without a readable micro chunk keep
// their values.
void Read_Header(ChunkReaderClass& reader, uint8_t& looping, int32_t& count);
// The records the rest of the entered chunk (and so of the file) can hold, for reserving
// storage.
int32_t Records_Left(const ChunkReaderClass& reader, int record_size);

} // namespace CurveChunks
