#pragma once
// Targa files built byte by byte for the device-layer Targa tests, over the D3DX tests' header
// builder: images with the origin at the bottom left unless asked, and the version 2 footer.

#include "support/test_bytes.h"
#include "tests/d3dx8/image_file_builders.h"

#include <cstdint>
#include <string>

namespace targatest {

using d3dxtest::TargaDesc;

inline TargaDesc Image(uint8_t type, int16_t width, int16_t height, uint8_t bits,
                       uint8_t descriptor = 0) {
    return d3dxtest::Targa(type, uint16_t(width), uint16_t(height), bits, descriptor);
}

// 8-bit indices into map_length entries from index map_first.
inline TargaDesc Mapped(uint8_t type, int16_t width, int16_t height, uint16_t map_first,
                        uint16_t map_length, uint8_t map_bits) {
    TargaDesc desc =
        d3dxtest::Mapped_Targa(type, uint16_t(width), uint16_t(height), map_length, map_bits, 0);
    desc.map_first = map_first;
    return desc;
}

// The header and the identification field.
inline std::string Header(const TargaDesc& desc) {
    return d3dxtest::Targa_Header(desc);
}

// The 26-byte footer with the given extension offset.
inline std::string Footer(uint32_t extension_offset = 0) {
    std::string out;
    test_bytes::Put32(out, extension_offset);
    test_bytes::Put32(out, 0);
    out += "TRUEVISION-XFILE";
    out += '.';
    out += '\0';
    return out;
}

// Header, identification field, the body (colour map and image) and a footer.
inline std::string File(const TargaDesc& desc, const std::string& body) {
    return Header(desc) + body + Footer();
}

} // namespace targatest
