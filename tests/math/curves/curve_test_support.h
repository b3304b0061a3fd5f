#pragma once
// An in-memory file for chunk tests, and helpers that save curves to bytes and read them back.

#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "foundation/files/file.h"

#include <cstring>
#include <functional>
#include <vector>

namespace curve_test {

using Bytes = std::vector<uint8_t>;

class MemoryFileClass : public FileClass {
public:
    MemoryFileClass() = default;
    explicit MemoryFileClass(Bytes bytes) : Data(std::move(bytes)) {}

    const Bytes& Get_Bytes() const { return Data; }

    const char* Get_Name() const override { return "memory"; }
    const char* Set_Name(const char*) override { return "memory"; }
    int32_t Create() override { return 1; }
    int32_t Delete() override { return 1; }
    bool Exists(int32_t) override { return true; }
    bool Is_Open() const override { return true; }
    int32_t Open(int32_t) override { return 1; }
    int32_t Open(const char*, int32_t) override { return 1; }
    int32_t Read(void* buffer, int32_t count) override {
        const int32_t size = static_cast<int32_t>(Data.size());
        if (count <= 0 || Position >= size) {
            return 0;
        }
        const int32_t n = count < size - Position ? count : size - Position;
        std::memcpy(buffer, Data.data() + Position, static_cast<size_t>(n));
        Position += n;
        return n;
    }
    int32_t Seek(int32_t offset, int32_t origin) override {
        const int64_t base = origin == SEEK_FROM_START     ? 0
                             : origin == SEEK_FROM_CURRENT ? Position
                                                           : static_cast<int64_t>(Data.size());
        const int64_t target = base + offset;
        if (target < 0 || target > INT32_MAX) {
            return -1;
        }
        Position = static_cast<int32_t>(target);
        return Position;
    }
    int32_t Get_Size() override { return static_cast<int32_t>(Data.size()); }
    int32_t Write(const void* buffer, int32_t count) override {
        if (count <= 0) {
            return 0;
        }
        const size_t end = static_cast<size_t>(Position) + static_cast<size_t>(count);
        if (end > Data.size()) {
            Data.resize(end);
        }
        std::memcpy(Data.data() + Position, buffer, static_cast<size_t>(count));
        Position += count;
        return count;
    }
    void Close() override {}
    void On_Error(int32_t, int32_t, const char*) override {}
    void Set_Sub_Range(int32_t, int32_t) override {}

private:
    Bytes Data;
    int32_t Position = 0;
};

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
