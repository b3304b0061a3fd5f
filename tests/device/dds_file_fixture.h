#pragma once
// Small DDS files built in code: a header with the fields the reader uses, then level bytes.

#include "bytes/byte_order.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace dds_test {

struct DdsDesc {
    uint32_t Width = 4;
    uint32_t Height = 4;
    uint32_t MipCount = 1;
    const char* FourCC = "DXT1";
    uint32_t DescriptionSize = 124;
    const char* Magic = "DDS ";
};

inline std::string Dds_Header(const DdsDesc& desc) {
    std::string header(128, '\0');
    auto* bytes = reinterpret_cast<uint8_t*>(header.data());
    std::memcpy(bytes, desc.Magic, 4);
    uint8_t* description = bytes + 4;
    ByteOrder::Put_U32(description, desc.DescriptionSize);
    ByteOrder::Put_U32(description + 8, desc.Height);
    ByteOrder::Put_U32(description + 12, desc.Width);
    ByteOrder::Put_U32(description + 24, desc.MipCount);
    std::memcpy(description + 80, desc.FourCC, 4);
    return header;
}

inline std::string Dxt1_Block(uint16_t colour0, uint16_t colour1, uint32_t indices) {
    std::string block(8, '\0');
    auto* bytes = reinterpret_cast<uint8_t*>(block.data());
    ByteOrder::Put_U16(bytes, colour0);
    ByteOrder::Put_U16(bytes + 2, colour1);
    ByteOrder::Put_U32(bytes + 4, indices);
    return block;
}

// Alpha 0 and 1, then sixteen 3-bit indices (texel i at bit 3 i), then a colour block.
inline std::string Dxt5_Block(uint8_t alpha0, uint8_t alpha1, uint64_t alpha_indices,
                              const std::string& colour_block) {
    std::string block(8, '\0');
    block[0] = static_cast<char>(alpha0);
    block[1] = static_cast<char>(alpha1);
    for (int i = 0; i < 6; ++i) {
        block[2 + i] = static_cast<char>(alpha_indices >> (8 * i));
    }
    return block + colour_block;
}

// Bytes of a whole chain of square-or-not DXT levels: level i filled with byte value i + 1.
inline std::string Dxt_Chain(uint32_t width, uint32_t height, uint32_t levels,
                             uint32_t block_bytes) {
    std::string data;
    for (uint32_t level = 0; level < levels; ++level) {
        const uint32_t w = width >> level > 0 ? width >> level : 1;
        const uint32_t h = height >> level > 0 ? height >> level : 1;
        const size_t blocks = size_t((w + 3) / 4) * ((h + 3) / 4);
        data.append(blocks * block_bytes, static_cast<char>(level + 1));
    }
    return data;
}

} // namespace dds_test
