#pragma once
// DDS and Targa files built byte by byte for the D3DX image tests.

#include "support/test_bytes.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace d3dxtest {

constexpr uint32_t DDPF_ALPHAPIXELS = 0x1;
constexpr uint32_t DDPF_ALPHA = 0x2;
constexpr uint32_t DDPF_FOURCC = 0x4;
constexpr uint32_t DDPF_PALETTEINDEXED8 = 0x20;
constexpr uint32_t DDPF_RGB = 0x40;
constexpr uint32_t DDPF_LUMINANCE = 0x20000;
constexpr uint32_t DDPF_BUMPDUDV = 0x80000;
constexpr uint32_t DDSCAPS2_CUBEMAP_ALL_FACES = 0x200 | 0xFC00;

struct DdsDesc {
    uint32_t width = 4;
    uint32_t height = 4;
    uint32_t mip_count = 0;
    uint32_t format_flags = DDPF_FOURCC;
    uint32_t four_cc = 0;
    uint32_t bit_count = 0;
    uint32_t masks[4] = {}; // red, green, blue, alpha
    uint32_t caps2 = 0;
};

inline DdsDesc Dds_Four_Cc(uint32_t width, uint32_t height, uint32_t four_cc,
                           uint32_t mip_count = 0) {
    DdsDesc desc;
    desc.width = width;
    desc.height = height;
    desc.four_cc = four_cc;
    desc.mip_count = mip_count;
    return desc;
}

inline DdsDesc Dds_Argb(uint32_t width, uint32_t height, uint32_t mip_count = 0) {
    DdsDesc desc;
    desc.width = width;
    desc.height = height;
    desc.mip_count = mip_count;
    desc.format_flags = DDPF_RGB | DDPF_ALPHAPIXELS;
    desc.bit_count = 32;
    desc.masks[0] = 0x00FF0000;
    desc.masks[1] = 0x0000FF00;
    desc.masks[2] = 0x000000FF;
    desc.masks[3] = 0xFF000000;
    return desc;
}

// "DDS " and the 124-byte description; the caller appends the pixels.
inline std::string Dds_Header(const DdsDesc& desc) {
    std::string out = "DDS ";
    test_bytes::Put32(out, 124);
    test_bytes::Put32(out, 0x1007 | (desc.mip_count != 0 ? 0x20000u : 0u));
    test_bytes::Put32(out, desc.height);
    test_bytes::Put32(out, desc.width);
    test_bytes::Put32(out, 0); // pitch or linear size
    test_bytes::Put32(out, 0); // depth
    test_bytes::Put32(out, desc.mip_count);
    out.append(44, '\0'); // reserved
    test_bytes::Put32(out, 32);
    test_bytes::Put32(out, desc.format_flags);
    test_bytes::Put32(out, desc.four_cc);
    test_bytes::Put32(out, desc.bit_count);
    for (uint32_t mask : desc.masks) {
        test_bytes::Put32(out, mask);
    }
    test_bytes::Put32(out, 0x1000); // caps: texture
    test_bytes::Put32(out, desc.caps2);
    out.append(12, '\0'); // caps3, caps4, reserved
    return out;
}

// A 4x4 A8R8G8B8 cube map with three levels: every pixel of a face's level is
// 0xFF000000 | level << 8 | face.
inline std::string Cube_Dds_File() {
    DdsDesc desc = Dds_Argb(4, 4, 3);
    desc.caps2 = DDSCAPS2_CUBEMAP_ALL_FACES;
    std::string file = Dds_Header(desc);
    for (uint32_t face = 0; face < 6; ++face) {
        for (uint32_t level = 0; level < 3; ++level) {
            const uint32_t side = 4u >> level;
            for (uint32_t i = 0; i < side * side; ++i) {
                test_bytes::Put32(file, 0xFF000000u | (level << 8) | face);
            }
        }
    }
    return file;
}

struct TargaDesc {
    uint8_t type = 2;
    uint16_t width = 2;
    uint16_t height = 2;
    uint8_t bits = 32;
    uint8_t descriptor = 0x28; // top row first, 8 alpha bits
    uint8_t map_type = 0;
    uint16_t map_first = 0;
    uint16_t map_length = 0;
    uint8_t map_bits = 0;
    std::string id;
};

inline TargaDesc Targa(uint8_t type, uint16_t width, uint16_t height, uint8_t bits,
                       uint8_t descriptor) {
    TargaDesc desc;
    desc.type = type;
    desc.width = width;
    desc.height = height;
    desc.bits = bits;
    desc.descriptor = descriptor;
    return desc;
}

// 8-bit indices into a colour map of map_length entries from index 0.
inline TargaDesc Mapped_Targa(uint8_t type, uint16_t width, uint16_t height, uint16_t map_length,
                              uint8_t map_bits, uint8_t descriptor = 0x20) {
    TargaDesc desc = Targa(type, width, height, 8, descriptor);
    desc.map_type = 1;
    desc.map_length = map_length;
    desc.map_bits = map_bits;
    return desc;
}

// The 18-byte header and the image id; the caller appends the colour map and the pixels.
inline std::string Targa_Header(const TargaDesc& desc) {
    std::string out;
    out += static_cast<char>(desc.id.size());
    out += static_cast<char>(desc.map_type);
    out += static_cast<char>(desc.type);
    test_bytes::Put16(out, desc.map_first);
    test_bytes::Put16(out, desc.map_length);
    out += static_cast<char>(desc.map_bits);
    test_bytes::Put16(out, 0); // x origin
    test_bytes::Put16(out, 0); // y origin
    test_bytes::Put16(out, desc.width);
    test_bytes::Put16(out, desc.height);
    out += static_cast<char>(desc.bits);
    out += static_cast<char>(desc.descriptor);
    out += desc.id;
    return out;
}

// Little-endian A8R8G8B8 pixels (B, G, R, A bytes each).
inline std::string Argb_Bytes(std::initializer_list<uint32_t> pixels) {
    std::string out;
    for (uint32_t pixel : pixels) {
        test_bytes::Put32(out, pixel);
    }
    return out;
}

} // namespace d3dxtest
