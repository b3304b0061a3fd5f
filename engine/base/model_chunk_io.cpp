/*
 * Wraps the chunk reader and writer for the model files: records read from or written as whole
 * sub-chunks, padded name fields, names read to the chunk's end, and bounds on counts from the
 * bytes the file still holds.
 */
#include "engine/base/model_chunk_io.h"

#include "engine/base/model_records.h"
#include "foundation/chunks/chunk_content.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"

#include <cstring>
#include <string>

namespace ModelChunkIO {

bool Read_Chunk_Record(ChunkReaderClass& reader, uint32_t id, uint8_t* record, uint32_t size) {
    if (!reader.Enter_Chunk()) {
        return false;
    }
    // The record is read only when the id matches, and Leave_Chunk runs whatever the outcome, so a
    // mismatch does not leave the reader inside the sub-chunk.
    const bool read =
        reader.Get_Chunk_Id() == id && ModelRecords::Read_Record(reader, record, size);
    reader.Leave_Chunk();
    return read;
}

void Put_Name(uint8_t* field, size_t width, const char* name, size_t max_chars) {
    std::memset(field, 0, width);
    if (name == nullptr) {
        return;
    }
    // With a 16-byte field, max_chars 31 and a 20-character name, 16 bytes are copied and no
    // terminator fits; a shorter name keeps the memset's zeros after it.
    const size_t limit = max_chars < width ? max_chars : width;
    const size_t length = strnlen(name, limit);
    std::memcpy(field, name, length);
}

bool Write_Record_Chunk(ChunkWriterClass& writer, uint32_t id, const uint8_t* record,
                        uint32_t size) {
    if (!writer.Start_Chunk(id)) {
        return false;
    }
    const bool written = writer.Write(record, size) == size;
    // Finish_Chunk runs even after a short write, so the chunk is closed before false is returned.
    return writer.Finish_Chunk() && written;
}

uint32_t Room_For(const ChunkReaderClass& reader, uint32_t min_size) {
    // With 100 bytes left and 12-byte items this gives 8; a min_size of 0 gives 0 instead of
    // dividing by zero.
    return min_size > 0 ? reader.Get_Bytes_Left() / min_size : 0;
}

uint32_t Room_For(const ChunkContentClass& chunk, uint32_t min_size) {
    if (chunk.Get_Data() == nullptr) {
        return Room_For(*chunk.Get_Reader(), min_size);
    }
    return min_size > 0 ? (chunk.Get_Chunk_Length() - chunk.Get_Consumed()) / min_size : 0;
}

bool Read_Chunk_Name(ChunkReaderClass& reader, std::string& out) {
    out.clear();
    uint32_t left = reader.Get_Chunk_Length() - reader.Get_Consumed();
    // In pieces, so a length the file does not back costs nothing.
    char piece[4096];
    while (left > 0) {
        const uint32_t size = left < sizeof piece ? left : uint32_t(sizeof piece);
        if (reader.Read(piece, size) != size) {
            return false;
        }
        out.append(piece, strnlen(piece, size));
        // A NUL inside this piece ends the name; a piece with none is followed by the next.
        if (strnlen(piece, size) < size) {
            return true;
        }
        left -= size;
    }
    return true;
}

} // namespace ModelChunkIO
