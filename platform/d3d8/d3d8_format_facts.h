#pragma once
// What the stand-in knows about each Direct3D format, one row per format: the name description
// files and messages use, its memory size, its depth and stencil bits. The adapter sources and
// the device core read every per-format fact from this table.

#include "d3d8/d3d8_formats.h"

#include <cstdint>
#include <span>

enum class D3D8FormatKind : uint8_t {
    NONE,   // D3DFMT_UNKNOWN and formats outside the table
    COLOUR, // one element per pixel
    BLOCK,  // one element per 4x4 pixels
    DEPTH,  // depth-stencil
    INDEX,  // index-buffer data, never a surface
};

struct D3D8FormatFacts {
    D3DFORMAT format = D3DFMT_UNKNOWN;
    const char* name = nullptr; // without the "D3DFMT_" prefix; null for a format without one
    UINT bytes = 0;             // per element; 0 when the format cannot be stored
    D3D8FormatKind kind = D3D8FormatKind::NONE;
    UINT depth_bits = 0;
    UINT stencil_bits = 0;
};

// Every format of the table, each once.
std::span<const D3D8FormatFacts> D3D8_Format_Table();
// The row of a format; for a format outside the table, a row without name, size or kind.
const D3D8FormatFacts& D3D8_Format_Facts(D3DFORMAT format);

// A four-character code fills all four bytes; the API numbers its other formats from 0 up.
constexpr bool D3D8_Is_Four_Character_Code(D3DFORMAT format) {
    return static_cast<DWORD>(format) > 0xFFFFFFu;
}
