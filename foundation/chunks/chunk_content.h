#pragma once
// A chunk's content read from its start: in place where it lies in memory (the chunk a
// ChunkSpanClass stands on), else through the reader entered into the chunk. Either way reads
// stop at the chunk's end and are all or nothing as the reader's are. Neither is owned.

#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_records.h"
#include "foundation/chunks/chunk_span.h"

#include <cstdint>
#include <cstring>

class ChunkContentClass {
public:
    // The chunk the reader is in.
    explicit ChunkContentClass(ChunkReaderClass& reader)
        : Reader(&reader), Id(reader.Get_Chunk_Id()), Length(reader.Get_Chunk_Length()) {}
    // The chunk the span stands on.
    explicit ChunkContentClass(const ChunkSpanClass& span)
        : Id(span.Get_Chunk_Id()), Length(span.Get_Chunk_Length()), Data(span.Get_Data()) {}

    uint32_t Get_Chunk_Id() const { return Id; }
    uint32_t Get_Chunk_Length() const { return Length; }
    // The content where it lies in memory; null when it is read through the reader.
    const uint8_t* Get_Data() const { return Data; }
    // The reader the content is read through; null where it lies in memory.
    ChunkReaderClass* Get_Reader() const { return Reader; }
    // Content bytes read so far.
    uint32_t Get_Consumed() const { return Data != nullptr ? Used : Reader->Get_Consumed(); }

    // The rest of the content, with length set to its size, all of it read: where it lies in
    // memory, else as the reader's Take_Rest answers.
    const uint8_t* Take_Rest(uint32_t& length) {
        if (Data == nullptr) {
            return Reader->Take_Rest(length);
        }
        length = Length - Used;
        const uint8_t* rest = Data + Used;
        Used = Length;
        return rest;
    }

    // All count bytes, or 0 (nothing read).
    uint32_t Read(void* buffer, uint32_t count) {
        if (Data == nullptr) {
            return Reader->Read(buffer, count);
        }
        if (count > Length - Used) {
            return 0;
        }
        memcpy(buffer, Data + Used, count);
        Used += count;
        return count;
    }
    // ChunkRecords::Read_Spans on the content; in memory the records come in one span.
    template <typename TakeSpan> uint32_t Read_Spans(uint32_t size, uint32_t count, TakeSpan take) {
        if (Data == nullptr) {
            return ChunkRecords::Read_Spans(*Reader, size, count, take);
        }
        if (size == 0 || size > ChunkRecords::BLOCK_SIZE) {
            return 0;
        }
        const uint32_t fit = (Length - Used) / size;
        const uint32_t n = count < fit ? count : fit;
        const uint32_t taken = n > 0 ? take(Data + Used, 0, n) : 0;
        Used += taken * size;
        return taken;
    }
    // ChunkRecords::Read on the content.
    template <typename Take> uint32_t Read_Records(uint32_t size, uint32_t count, Take take) {
        return Read_Spans(size, count, ChunkRecords::Each_Record(take, size));
    }

private:
    ChunkReaderClass* Reader = nullptr;
    uint32_t Id;
    uint32_t Length;
    const uint8_t* Data = nullptr;
    uint32_t Used = 0;
};
