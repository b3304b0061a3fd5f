#pragma once
// Small helpers of the model-file readers and writers: fixed-width name fields written cut and
// zero-padded, whole chunks of one record, and the bound on counts that come from a file: room
// for no more items than the bytes the file still holds could describe.

#include <cstddef>
#include <cstdint>
#include <string>

class ChunkContentClass;
class ChunkReaderClass;
class ChunkWriterClass;

namespace ModelChunkIO {

// Enters the next sub-chunk; true when it has the id and its first size bytes were read. The
// sub-chunk is left again either way; false also when none is left.
bool Read_Chunk_Record(ChunkReaderClass& reader, uint32_t id, uint8_t* record, uint32_t size);
// Writes name into a width-byte field, cut to max_chars characters, zero-padded.
void Put_Name(uint8_t* field, size_t width, const char* name, size_t max_chars);
// One chunk holding one record; false when a write fails.
bool Write_Record_Chunk(ChunkWriterClass& writer, uint32_t id, const uint8_t* record,
                        uint32_t size);
// How many items of at least min_size bytes each the rest of the current chunk can hold, as far
// as the file holds it (Get_Bytes_Left), whatever the chunk claims.
uint32_t Room_For(const ChunkReaderClass& reader, uint32_t min_size);
// The same for the rest of a chunk's content, where it lies in memory or through the reader.
uint32_t Room_For(const ChunkContentClass& chunk, uint32_t min_size);
// Reads the rest of the current chunk as a name, up to its first NUL or the chunk's end; false
// when the chunk cannot be read.
bool Read_Chunk_Name(ChunkReaderClass& reader, std::string& out);

} // namespace ModelChunkIO
