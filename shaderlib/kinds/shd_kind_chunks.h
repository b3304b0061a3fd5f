#pragma once
// The micro chunks the shader kinds save their settings in: texture names (cut to the bare file
// name with the kind's extension when saved), colours of three floats and ranges of two.

#include "foundation/strings/pooled_string.h"
#include "math/vector/float2.h"
#include "math/vector/float3.h"

#include <cstdint>

class ChunkReaderClass;
class ChunkWriterClass;

namespace ShdKindChunks {

// Longest texture name saved: with its terminator it fills one micro chunk.
inline constexpr int MAX_SAVED_NAME = 254;

// The file name part of the name with the extension appended ("c:\dir\a.dds", ".tga" gives
// "a.tga"); both separators count. Cut to the longest name a micro chunk holds.
PooledStringClass Bare_File_Name(const char* name, const char* extension);

bool Write_Name(ChunkWriterClass& writer, uint8_t id, const char* name);
bool Write_Float3(ChunkWriterClass& writer, uint8_t id, const Float3Class& value);
bool Write_Float2(ChunkWriterClass& writer, uint8_t id, const Float2Class& value);

// Inside a micro chunk: the bytes up to the first zero, at most the micro chunk's length.
void Read_Name(ChunkReaderClass& reader, PooledStringClass& name);
// Inside a micro chunk: the value when the chunk holds enough bytes, else left as it was.
void Read_Float3(ChunkReaderClass& reader, Float3Class& value);
void Read_Float2(ChunkReaderClass& reader, Float2Class& value);

// Calls read_micro (reader, micro id) inside every micro chunk of every following chunk with
// the id; other chunks are skipped. Ends when no chunk is left.
template <class ReadMicro>
void Read_Kind_Chunks(ChunkReaderClass& reader, uint32_t chunk_id, ReadMicro read_micro);

} // namespace ShdKindChunks

#include "foundation/chunks/chunk_reader.h"

template <class ReadMicro>
void ShdKindChunks::Read_Kind_Chunks(ChunkReaderClass& reader, uint32_t chunk_id,
                                     ReadMicro read_micro) {
    while (reader.Enter_Chunk()) {
        if (reader.Get_Chunk_Id() == chunk_id) {
            while (reader.Enter_Micro_Chunk()) {
                read_micro(reader, reader.Get_Micro_Chunk_Id());
                reader.Leave_Micro_Chunk();
            }
        }
        reader.Leave_Chunk();
    }
}
