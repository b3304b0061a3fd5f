/*
 * Reads and writes the curve header chunk and counts how many records remain. The header consists
 * of two micro chunks: the looping byte, then the key count as one 4-byte word.
 */
#include "math/curves/curve_chunks.h"

namespace CurveChunks {

bool Write_Header(ChunkWriterClass& writer, uint32_t chunk_id, uint8_t looping, int32_t count) {
    if (!writer.Start_Chunk(chunk_id)) {
        return false;
    }
    // Each micro chunk is finished even after a failed write so that nesting stays matched; ok
    // keeps any earlier failure.
    bool ok = writer.Start_Micro_Chunk(HEADER_LOOPING);
    ok = ok && writer.Write(&looping, 1) == 1;
    ok = writer.Finish_Micro_Chunk() && ok;
    uint8_t bytes[4];
    ByteOrder::Put_U32(bytes, static_cast<uint32_t>(count));
    ok = ok && writer.Start_Micro_Chunk(HEADER_KEY_COUNT);
    ok = ok && writer.Write(bytes, 4) == 4;
    ok = writer.Finish_Micro_Chunk() && ok;
    return writer.Finish_Chunk() && ok;
}

void Read_Header(ChunkReaderClass& reader, uint8_t& looping, int32_t& count) {
    // Unknown micro chunk ids are skipped, and a repeated id overwrites the earlier value.
    while (reader.Enter_Micro_Chunk()) {
        if (reader.Get_Micro_Chunk_Id() == HEADER_LOOPING) {
            uint8_t value = 0;
            if (reader.Read(&value, 1) == 1) {
                looping = value;
            }
        } else if (reader.Get_Micro_Chunk_Id() == HEADER_KEY_COUNT) {
            uint8_t bytes[4];
            if (reader.Read(bytes, 4) == 4) {
                count = static_cast<int32_t>(ByteOrder::Get_U32(bytes));
            }
        }
        reader.Leave_Micro_Chunk();
    }
}

int32_t Records_Left(const ChunkReaderClass& reader, int record_size) {
    // A size of 0 or less gives 0 rather than a division by it; for example, 10 bytes left with
    // 4-byte records gives 2.
    if (record_size <= 0) {
        return 0;
    }
    return static_cast<int32_t>(reader.Get_Bytes_Left() / static_cast<uint32_t>(record_size));
}

} // namespace CurveChunks
