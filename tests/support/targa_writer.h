#pragma once
// Writes an uncompressed 32-bit Targa file (top row first, 8 alpha bits) for tests whose
// textures load by name: pixels 0xAARRGGBB, row by row.

#include "support/test_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace test_support {

inline void Write_Targa(const char* path, int width, int height,
                        const std::vector<uint32_t>& pixels) {
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = 2; // true colour
    bytes[12] = uint8_t(width);
    bytes[13] = uint8_t(width >> 8);
    bytes[14] = uint8_t(height);
    bytes[15] = uint8_t(height >> 8);
    bytes[16] = 32;
    bytes[17] = 0x28;
    for (uint32_t pixel : pixels) {
        test_bytes::Put32(bytes, pixel);
    }
    FILE* file = std::fopen(path, "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

} // namespace test_support
