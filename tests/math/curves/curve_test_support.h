#pragma once
// Helpers that save curves to bytes and read them back.

#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "foundation/files/memory_file.h"

#include <cstring>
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
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<uint8_t>(w >> (8 * i)));
        }
    }
}

inline uint32_t Bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

} // namespace curve_test
