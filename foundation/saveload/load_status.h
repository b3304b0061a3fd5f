#pragma once
// What a load is doing, for a user interface on another thread: two status lines under a lock
// and the number of top-level chunks read.

#include "foundation/strings/pooled_string.h"

#include <atomic>
#include <cstdint>

class LoadStatusClass {
public:
    // Stores a non-null text in line 0 or 1; line 0 also empties line 1.
    static void Set_Status_Text(const char* text, int line);
    // A copy of the line, taken under the lock; other lines give an empty text.
    static void Get_Status_Text(PooledStringClass& text, int line);

    static void Reset_Chunk_Count() { ChunkCount = 0; }
    static void Count_Chunk() { ++ChunkCount; }
    static uint32_t Get_Chunk_Count() { return ChunkCount; }

private:
    static std::atomic<uint32_t> ChunkCount;
};
