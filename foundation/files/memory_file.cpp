/*
 * Reads and writes at one position over a byte vector. Writes at or past the end grow the vector.
 * Seek may move past the end: a read there returns 0, and a write there fills the gap with zeros.
 */
#include "foundation/files/memory_file.h"

#include <algorithm>
#include <cstring>

int32_t MemoryFileClass::Read(void* buffer, int32_t count) {
    const int64_t size = static_cast<int64_t>(Bytes.size());
    if (count <= 0 || Position >= size) {
        return 0;
    }
    // With 10 bytes, position 7 and a count of 5, this copies 3 bytes.
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(count, size - Position));
    std::memcpy(buffer, Bytes.data() + Position, static_cast<size_t>(n));
    Position += n;
    return n;
}

int32_t MemoryFileClass::Seek(int32_t offset, int32_t origin) {
    // Any origin other than start or current counts from the end.
    const int64_t base = origin == SEEK_FROM_START     ? 0
                         : origin == SEEK_FROM_CURRENT ? Position
                                                       : static_cast<int64_t>(Bytes.size());
    const int64_t target = base + offset;
    if (target < 0 || target > INT32_MAX) {
        return -1;
    }
    Position = static_cast<int32_t>(target);
    return Position;
}

int32_t MemoryFileClass::Write(const void* buffer, int32_t count) {
    if (count <= 0) {
        return 0;
    }
    const size_t end = static_cast<size_t>(Position) + static_cast<size_t>(count);
    // Resizing value-initialises the new bytes, so any gap left by a seek past the end reads back
    // as zeros.
    if (Bytes.size() < end) {
        Bytes.resize(end);
    }
    std::memcpy(Bytes.data() + Position, buffer, static_cast<size_t>(count));
    Position += count;
    return count;
}
