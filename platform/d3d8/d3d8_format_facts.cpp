/*
 * Holds the fixed table of per-format facts and answers lookups by format value. Rows are built by
 * one constexpr maker per kind. A 256-entry index built at compile time maps each numbered format
 * straight to its row, while four-character codes such as the DXT formats are found by scanning
 * the table. Any format not in the table gets one shared row with no name, size or kind.
 */
#include "d3d8/d3d8_format_facts.h"

#include <array>
#include <iterator>

namespace {

using enum D3D8FormatKind;

// One maker per kind; a null name is a format that description files and messages do not name.
constexpr D3D8FormatFacts Colour(D3DFORMAT format, const char* name, UINT bytes) {
    // Colour and index rows carry no depth or stencil bits.
    return {format, name, bytes, COLOUR, 0, 0};
}

// Here bytes is per 4x4 block, so DXT1 stores 8 bytes for 16 pixels.
constexpr D3D8FormatFacts Block(D3DFORMAT format, const char* name, UINT bytes_per_block) {
    return {format, name, bytes_per_block, BLOCK, 0, 0};
}

constexpr D3D8FormatFacts Depth(D3DFORMAT format, const char* name, UINT bytes, UINT depth_bits,
                                UINT stencil_bits) {
    return {format, name, bytes, DEPTH, depth_bits, stencil_bits};
}

constexpr D3D8FormatFacts Index(D3DFORMAT format, const char* name, UINT bytes) {
    return {format, name, bytes, INDEX, 0, 0};
}

// Row order sets the order D3D8_Format_Table returns, and lookups do not depend on it. UNKNOWN
// keeps every default except its name, so it reads as kind NONE with size 0.
constexpr D3D8FormatFacts FORMATS[] = {
    {.format = D3DFMT_UNKNOWN, .name = "UNKNOWN"},
    Colour(D3DFMT_R8G8B8, "R8G8B8", 3),
    Colour(D3DFMT_A8R8G8B8, "A8R8G8B8", 4),
    Colour(D3DFMT_X8R8G8B8, "X8R8G8B8", 4),
    Colour(D3DFMT_R5G6B5, "R5G6B5", 2),
    Colour(D3DFMT_X1R5G5B5, "X1R5G5B5", 2),
    Colour(D3DFMT_A1R5G5B5, "A1R5G5B5", 2),
    Colour(D3DFMT_A4R4G4B4, "A4R4G4B4", 2),
    Colour(D3DFMT_R3G3B2, "R3G3B2", 1),
    Colour(D3DFMT_A8, "A8", 1),
    Colour(D3DFMT_A8R3G3B2, "A8R3G3B2", 2),
    Colour(D3DFMT_X4R4G4B4, "X4R4G4B4", 2),
    Colour(D3DFMT_A2B10G10R10, nullptr, 4),
    Colour(D3DFMT_G16R16, nullptr, 4),
    Colour(D3DFMT_A8P8, "A8P8", 2),
    Colour(D3DFMT_P8, "P8", 1),
    Colour(D3DFMT_L8, "L8", 1),
    Colour(D3DFMT_A8L8, "A8L8", 2),
    Colour(D3DFMT_A4L4, "A4L4", 1),
    Colour(D3DFMT_V8U8, "V8U8", 2),
    Colour(D3DFMT_L6V5U5, "L6V5U5", 2),
    Colour(D3DFMT_X8L8V8U8, "X8L8V8U8", 4),
    Colour(D3DFMT_Q8W8V8U8, nullptr, 4),
    Colour(D3DFMT_V16U16, nullptr, 4),
    Colour(D3DFMT_W11V11U10, nullptr, 4),
    Colour(D3DFMT_A2W10V10U10, nullptr, 4),
    Colour(D3DFMT_UYVY, nullptr, 2),
    Colour(D3DFMT_YUY2, nullptr, 2),
    Block(D3DFMT_DXT1, "DXT1", 8),
    Block(D3DFMT_DXT2, "DXT2", 16),
    Block(D3DFMT_DXT3, "DXT3", 16),
    Block(D3DFMT_DXT4, "DXT4", 16),
    Block(D3DFMT_DXT5, "DXT5", 16),
    Depth(D3DFMT_D16_LOCKABLE, "D16_LOCKABLE", 2, 16, 0),
    Depth(D3DFMT_D32, "D32", 4, 32, 0),
    Depth(D3DFMT_D15S1, "D15S1", 2, 15, 1),
    Depth(D3DFMT_D24S8, "D24S8", 4, 24, 8),
    Depth(D3DFMT_D24X8, "D24X8", 4, 24, 0),
    Depth(D3DFMT_D24X4S4, "D24X4S4", 4, 24, 4),
    Depth(D3DFMT_D16, "D16", 2, 16, 0),
    Index(D3DFMT_INDEX16, "INDEX16", 2),
    Index(D3DFMT_INDEX32, "INDEX32", 4),
};

// What a format outside the table reads as.
constexpr D3D8FormatFacts UNLISTED{.format = D3DFMT_FORCE_DWORD};

// Numbered formats are found through an index by value (row number + 1, 0 for none), the few
// four-character codes by search.
constexpr DWORD NUMBERED_LIMIT = 256;

// Each entry stores row + 1 so that 0 can mean no row. For example, A8R8G8B8 (21) is row 2 and
// stores 3. index.at throws for a numbered format of 256 or more, which stops this constant from
// compiling.
constexpr std::array<uint8_t, NUMBERED_LIMIT> Numbered_Index() {
    std::array<uint8_t, NUMBERED_LIMIT> index{};
    for (size_t row = 0; row < std::size(FORMATS); ++row) {
        if (!D3D8_Is_Four_Character_Code(FORMATS[row].format)) {
            index.at(FORMATS[row].format) = static_cast<uint8_t>(row + 1);
        }
    }
    return index;
}

// Row numbers plus one must fit uint8_t, and the bound also keeps the 0 marker free.
static_assert(std::size(FORMATS) < 255, "row numbers fit the index");
constexpr std::array<uint8_t, NUMBERED_LIMIT> NUMBERED_INDEX = Numbered_Index();

} // namespace

std::span<const D3D8FormatFacts> D3D8_Format_Table() {
    return FORMATS;
}

const D3D8FormatFacts& D3D8_Format_Facts(D3DFORMAT format) {
    const DWORD value = format;
    // A value below 256 finds its row directly, as D3DFMT_D24S8 (75) does. A numbered value with
    // no row, such as 100 (VERTEXDATA), gets UNLISTED.
    if (value < NUMBERED_LIMIT) {
        const uint8_t row = NUMBERED_INDEX[value];
        return row != 0 ? FORMATS[row - 1] : UNLISTED;
    }
    // Four-character codes, and any other value of 256 or more, are matched by a linear scan.
    for (const D3D8FormatFacts& facts : FORMATS) {
        if (facts.format == format) {
            return facts;
        }
    }
    // This answer carries D3DFMT_FORCE_DWORD rather than the format that was asked about.
    return UNLISTED;
}
