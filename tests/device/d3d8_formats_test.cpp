/*
 * Checks that the Direct3D 8 format enumeration carries the numeric values of the Direct3D API and
 * is four bytes wide. It also checks that the compressed formats are four-character codes stored
 * with the first character in the lowest byte.
 */
#include "d3d8/d3d8_formats.h"

#include <gtest/gtest.h>

namespace {

struct FormatValue {
    D3DFORMAT Format;
    DWORD Value;
};

TEST(D3D8Formats, ValuesAreTheApiOnes) {
    const FormatValue cases[] = {
        {D3DFMT_UNKNOWN, 0},   {D3DFMT_R8G8B8, 20},       {D3DFMT_X4R4G4B4, 30},
        {D3DFMT_A8P8, 40},     {D3DFMT_P8, 41},           {D3DFMT_L8, 50},
        {D3DFMT_A4L4, 52},     {D3DFMT_V8U8, 60},         {D3DFMT_L6V5U5, 61},
        {D3DFMT_X8L8V8U8, 62}, {D3DFMT_D16_LOCKABLE, 70}, {D3DFMT_D32, 71},
        {D3DFMT_D15S1, 73},    {D3DFMT_D24S8, 75},        {D3DFMT_D24X8, 77},
        {D3DFMT_D24X4S4, 79},  {D3DFMT_D16, 80},          {D3DFMT_FORCE_DWORD, 0x7fffffffu},
    };
    for (const FormatValue& c : cases) {
        EXPECT_EQ(static_cast<DWORD>(c.Format), c.Value);
    }
    EXPECT_EQ(sizeof(D3DFORMAT), 4u);
}

TEST(D3D8Formats, CompressedFormatsAreFourCharacterCodesFirstCharacterLowest) {
    EXPECT_EQ(static_cast<DWORD>(D3DFMT_DXT1), 0x31545844u);
    EXPECT_EQ(static_cast<DWORD>(D3DFMT_DXT3), 0x33545844u);
    EXPECT_EQ(static_cast<DWORD>(D3DFMT_DXT5), 0x35545844u);
    // DXT1 and DXT2 differ only in their last character, which sits in the highest byte, so their
    // values differ by exactly 1 << 24.
    EXPECT_EQ(static_cast<DWORD>(D3DFMT_DXT2) - static_cast<DWORD>(D3DFMT_DXT1), 1u << 24);
}

} // namespace
