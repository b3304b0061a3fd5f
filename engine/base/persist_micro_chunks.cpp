/*
 * Writes and reads the micro chunks that persisted render objects share. Each writer wraps its
 * bytes in one micro chunk of the given id, and each reader expects the chunk reader to be inside
 * the matching micro chunk already. Numbers are packed and unpacked with the same ByteOrder pair
 * on both sides.
 */
#include "engine/base/persist_micro_chunks.h"

#include "bytes/byte_order.h"
#include "foundation/saveload/save_load_mgr.h"

#include <cstring>

namespace PersistMicroChunks {

// Start, data, finish must stay in this order, and the data is the whole payload of the micro
// chunk.
void Write(ChunkWriterClass& writer, uint8_t id, const void* data, uint32_t size) {
    writer.Start_Micro_Chunk(id);
    writer.Write(data, size);
    writer.Finish_Micro_Chunk();
}

void Write_Save_Key(ChunkWriterClass& writer, uint8_t id, const PersistObjectClass* object) {
    uint8_t key[4];
    // The stored value is the save id from the save/load manager, not the pointer.
    ByteOrder::Put_U32(key, SaveLoadMgrClass::Get_Save_Id(object));
    Write(writer, id, key, sizeof key);
}

void Write_Transform(ChunkWriterClass& writer, uint8_t id, const Mat34Class& transform) {
    uint8_t rows[TRANSFORM_SIZE];
    // Element i goes to row i / 4, column i % 4, at byte i * 4: element 5 is row 1, column 1,
    // bytes 20 to 23.
    for (int i = 0; i < 12; ++i) {
        ByteOrder::Put_Float(rows + i * 4, transform[i / 4][i % 4]);
    }
    Write(writer, id, rows, TRANSFORM_SIZE);
}

void Write_Name(ChunkWriterClass& writer, uint8_t id, const char* name) {
    const size_t length = std::strlen(name);
    // A name shorter than the limit keeps its terminator, so 5 characters take 6 bytes; a longer
    // one is cut to exactly the limit and has no terminator.
    Write(writer, id, name,
          static_cast<uint32_t>(length < ChunkWriterClass::MAX_MICRO_LENGTH
                                    ? length + 1
                                    : ChunkWriterClass::MAX_MICRO_LENGTH));
}

bool Read_Save_Key(ChunkReaderClass& reader, uint32_t& key) {
    uint8_t bytes[4];
    if (reader.Read(bytes, sizeof bytes) != sizeof bytes) {
        return false;
    }
    key = ByteOrder::Get_U32(bytes);
    return true;
}

bool Read_Transform(ChunkReaderClass& reader, Mat34Class& transform) {
    uint8_t rows[TRANSFORM_SIZE];
    // A short read leaves the transform as it was; only a full 48 bytes overwrite it.
    if (reader.Read(rows, TRANSFORM_SIZE) != TRANSFORM_SIZE) {
        return false;
    }
    for (int i = 0; i < 12; ++i) {
        transform[i / 4][i % 4] = ByteOrder::Get_Float(rows + i * 4);
    }
    return true;
}

void Read_Name(ChunkReaderClass& reader, char* name) {
    // Zero-filling first supplies the terminator that a cut name lacks, so the buffer must hold
    // NAME_BUFFER_SIZE bytes.
    std::memset(name, 0, NAME_BUFFER_SIZE);
    reader.Read(name, reader.Get_Micro_Chunk_Length());
}

} // namespace PersistMicroChunks
