#pragma once
// Helpers that save curves to bytes and read them back.

#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "foundation/files/memory_file.h"
#include "support/test_bytes.h"

#include <functional>
#include <vector>

namespace curve_test {

using Bytes = std::vector<uint8_t>;

// Bytes written by fill through a chunk writer.
inline Bytes Write_Chunks(const std::function<void(ChunkWriterClass&)>& fill) {
    MemoryFileClass file;
    ChunkWriterClass writer(&file);
    fill(writer);
    return file.Get_Bytes();
}

// Runs read over the bytes through a chunk reader.
inline void Read_Chunks(const Bytes& bytes, const std::function<void(ChunkReaderClass&)>& read) {
    MemoryFileClass file(bytes);
    ChunkReaderClass reader(&file);
    read(reader);
}

// Appends little-endian words, for writing expected files by hand.
inline void Put(Bytes& out, std::initializer_list<uint32_t> words) {
    for (uint32_t w : words) {
        test_bytes::Put32(out, w);
    }
}

} // namespace curve_test
