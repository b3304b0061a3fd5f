#pragma once
// The engine's own pixel format codes: texture and surface formats, and depth-stencil formats.
// One row per code holds its name, its size and the Direct3D format it stands for; the names,
// sizes and DX8Wrapper's conversions are all read from these rows.

#include "d3d8/d3d8_format_facts.h"
#include "d3d8/d3d8_formats.h"

#include <cstddef>
#include <iterator>

class PooledStringClass;

// Texture and surface formats; the value is the code stored and passed around.
enum TextureFormatType : int {
    TF_UNKNOWN = 0,
    TF_R8G8B8,
    TF_A8R8G8B8,
    TF_X8R8G8B8,
    TF_R5G6B5,
    TF_X1R5G5B5,
    TF_A1R5G5B5,
    TF_A4R4G4B4,
    TF_R3G3B2,
    TF_A8,
    TF_A8R3G3B2,
    TF_X4R4G4B4,
    TF_A8P8,
    TF_P8,
    TF_L8,
    TF_A8L8,
    TF_A4L4,
    TF_U8V8, // bump-map formats
    TF_L6V5U5,
    TF_X8L8V8U8,
    TF_DXT1, // block-compressed formats
    TF_DXT2,
    TF_DXT3,
    TF_DXT4,
    TF_DXT5,
    TF_COUNT
};

// Depth-stencil formats.
enum DepthFormatType : int {
    DF_UNKNOWN = 0,
    DF_D16_LOCKABLE,
    DF_D32,
    DF_D15S1,
    DF_D24S8,
    DF_D16,
    DF_D24X8,
    DF_D24X4S4,
    DF_COUNT
};

struct TextureFormatRow {
    TextureFormatType Code;
    const char* Name;
    int BytesPerPixel; // 0 where the size is not per pixel (block-compressed)
    D3DFORMAT D3DFormat;
};

struct DepthFormatRow {
    DepthFormatType Code;
    const char* Name;
    int DepthBits;
    int StencilBits;
    D3DFORMAT D3DFormat;
};

inline constexpr TextureFormatRow TEXTURE_FORMAT_ROWS[] = {
    {TF_UNKNOWN, "Unknown", 0, D3DFMT_UNKNOWN},
    {TF_R8G8B8, "R8G8B8", 3, D3DFMT_R8G8B8},
    {TF_A8R8G8B8, "A8R8G8B8", 4, D3DFMT_A8R8G8B8},
    {TF_X8R8G8B8, "X8R8G8B8", 4, D3DFMT_X8R8G8B8},
    {TF_R5G6B5, "R5G6B5", 2, D3DFMT_R5G6B5},
    {TF_X1R5G5B5, "X1R5G5B5", 2, D3DFMT_X1R5G5B5},
    {TF_A1R5G5B5, "A1R5G5B5", 2, D3DFMT_A1R5G5B5},
    {TF_A4R4G4B4, "A4R4G4B4", 2, D3DFMT_A4R4G4B4},
    {TF_R3G3B2, "R3G3B2", 1, D3DFMT_R3G3B2},
    {TF_A8, "A8", 1, D3DFMT_A8},
    {TF_A8R3G3B2, "A8R3G3B2", 2, D3DFMT_A8R3G3B2},
    {TF_X4R4G4B4, "X4R4G4B4", 2, D3DFMT_X4R4G4B4},
    {TF_A8P8, "A8P8", 2, D3DFMT_A8P8},
    {TF_P8, "P8", 1, D3DFMT_P8},
    {TF_L8, "L8", 1, D3DFMT_L8},
    {TF_A8L8, "A8L8", 2, D3DFMT_A8L8},
    {TF_A4L4, "A4L4", 1, D3DFMT_A4L4},
    {TF_U8V8, "U8V8", 2, D3DFMT_V8U8},
    {TF_L6V5U5, "L6V5U5", 2, D3DFMT_L6V5U5},
    {TF_X8L8V8U8, "X8L8V8U8", 4, D3DFMT_X8L8V8U8},
    {TF_DXT1, "DXT1", 0, D3DFMT_DXT1},
    {TF_DXT2, "DXT2", 0, D3DFMT_DXT2},
    {TF_DXT3, "DXT3", 0, D3DFMT_DXT3},
    {TF_DXT4, "DXT4", 0, D3DFMT_DXT4},
    {TF_DXT5, "DXT5", 0, D3DFMT_DXT5},
};

inline constexpr DepthFormatRow DEPTH_FORMAT_ROWS[] = {
    {DF_UNKNOWN, "Unknown", 0, 0, D3DFMT_UNKNOWN},
    {DF_D16_LOCKABLE, "D16Lockable", 16, 0, D3DFMT_D16_LOCKABLE},
    {DF_D32, "D32", 32, 0, D3DFMT_D32},
    {DF_D15S1, "D15S1", 15, 1, D3DFMT_D15S1},
    {DF_D24S8, "D24S8", 24, 8, D3DFMT_D24S8},
    {DF_D16, "D16", 16, 0, D3DFMT_D16},
    {DF_D24X8, "D24X8", 24, 0, D3DFMT_D24X8},
    {DF_D24X4S4, "D24X4S4", 24, 4, D3DFMT_D24X4S4},
};

namespace format_rows {

template <typename Row, std::size_t COUNT> constexpr bool In_Code_Order(const Row (&rows)[COUNT]) {
    for (std::size_t index = 0; index < COUNT; ++index) {
        if (static_cast<std::size_t>(rows[index].Code) != index) {
            return false;
        }
    }
    return true;
}

// One past the largest numbered Direct3D format of the rows: the length of a table that maps
// those formats back to codes. Four-character codes lie beyond it.
template <typename Row, std::size_t COUNT>
constexpr int Reverse_Table_Length(const Row (&rows)[COUNT]) {
    DWORD largest = 0;
    for (const Row& row : rows) {
        if (!D3D8_Is_Four_Character_Code(row.D3DFormat) && row.D3DFormat > largest) {
            largest = row.D3DFormat;
        }
    }
    return static_cast<int>(largest) + 1;
}

} // namespace format_rows

static_assert(std::size(TEXTURE_FORMAT_ROWS) == TF_COUNT, "one row per texture format code");
static_assert(std::size(DEPTH_FORMAT_ROWS) == DF_COUNT, "one row per depth format code");
static_assert(format_rows::In_Code_Order(TEXTURE_FORMAT_ROWS), "texture rows in code order");
static_assert(format_rows::In_Code_Order(DEPTH_FORMAT_ROWS), "depth rows in code order");

// The row of a code; codes come from files and callers as plain numbers, and one outside the
// table reads as the unknown row.
constexpr const TextureFormatRow& Texture_Format_Row(TextureFormatType format) {
    const int code = static_cast<int>(format);
    return (code >= 0 && code < TF_COUNT) ? TEXTURE_FORMAT_ROWS[code]
                                          : TEXTURE_FORMAT_ROWS[TF_UNKNOWN];
}

constexpr const DepthFormatRow& Depth_Format_Row(DepthFormatType format) {
    const int code = static_cast<int>(format);
    return (code >= 0 && code < DF_COUNT) ? DEPTH_FORMAT_ROWS[code] : DEPTH_FORMAT_ROWS[DF_UNKNOWN];
}

// Lengths of DX8Wrapper's tables from Direct3D format back to code.
inline constexpr int TEXTURE_REVERSE_TABLE_LENGTH =
    format_rows::Reverse_Table_Length(TEXTURE_FORMAT_ROWS);
inline constexpr int DEPTH_REVERSE_TABLE_LENGTH =
    format_rows::Reverse_Table_Length(DEPTH_FORMAT_ROWS);

// The format's name; a code outside the table gives "Unknown".
void Get_Texture_Format_Name(TextureFormatType format, PooledStringClass& name);
void Get_Depth_Format_Name(DepthFormatType format, PooledStringClass& name);

// Bytes per pixel; 0 for unknown and block-compressed formats and for codes outside the table.
int Get_Bytes_Per_Pixel(TextureFormatType format);

// Depth and stencil bits; 0 for unknown and for codes outside the table.
int Get_Depth_Bits(DepthFormatType format);
int Get_Stencil_Bits(DepthFormatType format);
