#pragma once
// Live-buffer counters of one buffer family: buffers, entries and bytes.

#include <cstdint>

struct BufferTotalsStruct {
    int Buffers = 0;
    int64_t Entries = 0;
    int64_t Bytes = 0;
    void Add(int64_t entries, int64_t bytes) {
        ++Buffers;
        Entries += entries;
        Bytes += bytes;
    }
    void Remove(int64_t entries, int64_t bytes) {
        --Buffers;
        Entries -= entries;
        Bytes -= bytes;
    }
};
