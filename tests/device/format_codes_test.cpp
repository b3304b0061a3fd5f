/*
 * Checks the texture and depth format code tables against hand-written expectations: each code's
 * numeric value must equal its position in the case array, and each code must have its name and
 * its byte or bit sizes. Codes outside the range, including the extremes of int, must read as
 * "Unknown" with zero sizes. A name lookup must overwrite whatever text the string held before.
 * The depth tests also pass texture-only codes cast to the depth type, so the depth lookups must
 * bound their own table rather than rely on the texture range.
 */
#include "device/format_codes.h"

#include <climits>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "foundation/strings/pooled_string.h"

namespace {

// One expected row per texture code; BytesPerPixel is 0 for TF_UNKNOWN and for the DXT block
// formats, which have no per-pixel size.
struct TextureCase {
    TextureFormatType Format;
    const char* Name;
    int BytesPerPixel;
};

struct DepthCase {
    DepthFormatType Format;
    const char* Name;
    int DepthBits;
    int StencilBits;
};

// Rows are in code order, because the test requires row i to hold the code whose value is i; a new
// code must go at its numeric place and the count of 25 must change with it.
const TextureCase TEXTURE_CASES[] = {
    {TF_UNKNOWN, "Unknown", 0},
    {TF_R8G8B8, "R8G8B8", 3},
    {TF_A8R8G8B8, "A8R8G8B8", 4},
    {TF_X8R8G8B8, "X8R8G8B8", 4},
    {TF_R5G6B5, "R5G6B5", 2},
    {TF_X1R5G5B5, "X1R5G5B5", 2},
    {TF_A1R5G5B5, "A1R5G5B5", 2},
    {TF_A4R4G4B4, "A4R4G4B4", 2},
    {TF_R3G3B2, "R3G3B2", 1},
    {TF_A8, "A8", 1},
    {TF_A8R3G3B2, "A8R3G3B2", 2},
    {TF_X4R4G4B4, "X4R4G4B4", 2},
    {TF_A8P8, "A8P8", 2},
    {TF_P8, "P8", 1},
    {TF_L8, "L8", 1},
    {TF_A8L8, "A8L8", 2},
    {TF_A4L4, "A4L4", 1},
    {TF_U8V8, "U8V8", 2},
    {TF_L6V5U5, "L6V5U5", 2},
    {TF_X8L8V8U8, "X8L8V8U8", 4},
    {TF_DXT1, "DXT1", 0},
    {TF_DXT2, "DXT2", 0},
    {TF_DXT3, "DXT3", 0},
    {TF_DXT4, "DXT4", 0},
    {TF_DXT5, "DXT5", 0},
};

const DepthCase DEPTH_CASES[] = {
    {DF_UNKNOWN, "Unknown", 0, 0}, {DF_D16_LOCKABLE, "D16Lockable", 16, 0},
    {DF_D32, "D32", 32, 0},        {DF_D15S1, "D15S1", 15, 1},
    {DF_D24S8, "D24S8", 24, 8},    {DF_D16, "D16", 16, 0},
    {DF_D24X8, "D24X8", 24, 0},    {DF_D24X4S4, "D24X4S4", 24, 4},
};

// Values a file or a careless caller might pass.
const int OUT_OF_RANGE[] = {-1, -25, INT_MIN, 25, 26, 63, 80, 1000, INT_MAX};

TEST(TextureFormatCodes, EveryCodeHasItsValueNameAndSize) {
    // The ASSERT stops the test if the array and TF_COUNT drift apart, since the index check below
    // would otherwise compare mismatched rows.
    ASSERT_EQ(std::size(TEXTURE_CASES), 25u);
    EXPECT_EQ(TF_COUNT, 25);
    for (size_t i = 0; i < std::size(TEXTURE_CASES); ++i) {
        const TextureCase& c = TEXTURE_CASES[i];
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(static_cast<int>(c.Format), static_cast<int>(i));
        PooledStringClass name;
        Get_Texture_Format_Name(c.Format, name);
        EXPECT_STREQ(name, c.Name);
        EXPECT_EQ(Get_Bytes_Per_Pixel(c.Format), c.BytesPerPixel);
    }
}

TEST(TextureFormatCodes, NamesAreDistinct) {
    std::set<std::string> names;
    for (int code = 0; code < TF_COUNT; ++code) {
        PooledStringClass name;
        Get_Texture_Format_Name(static_cast<TextureFormatType>(code), name);
        names.insert(name.Peek_Buffer());
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(TF_COUNT));
}

TEST(TextureFormatCodes, OutOfRangeCodesAreUnknownWithNoSize) {
    for (int code : OUT_OF_RANGE) {
        SCOPED_TRACE(code);
        // Starting with stale text shows that an unknown code still writes Unknown rather than
        // leaving the string as it was.
        PooledStringClass name("stale text");
        Get_Texture_Format_Name(static_cast<TextureFormatType>(code), name);
        EXPECT_STREQ(name, "Unknown");
        EXPECT_EQ(Get_Bytes_Per_Pixel(static_cast<TextureFormatType>(code)), 0);
    }
}

TEST(TextureFormatCodes, NameReplacesEarlierText) {
    PooledStringClass name("a much longer text than any format name");
    Get_Texture_Format_Name(TF_DXT5, name);
    EXPECT_STREQ(name, "DXT5");
    // The length checks show that the shorter name fully replaces the longer earlier text, not
    // just its first bytes.
    EXPECT_EQ(name.Get_Text_Length(), 4);
    Get_Texture_Format_Name(TF_A8, name);
    EXPECT_STREQ(name, "A8");
    EXPECT_EQ(name.Get_Text_Length(), 2);
}

TEST(DepthFormatCodes, EveryCodeHasItsValueNameAndBits) {
    ASSERT_EQ(std::size(DEPTH_CASES), 8u);
    EXPECT_EQ(DF_COUNT, 8);
    for (size_t i = 0; i < std::size(DEPTH_CASES); ++i) {
        const DepthCase& c = DEPTH_CASES[i];
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(static_cast<int>(c.Format), static_cast<int>(i));
        PooledStringClass name;
        Get_Depth_Format_Name(c.Format, name);
        EXPECT_STREQ(name, c.Name);
        EXPECT_EQ(Get_Depth_Bits(c.Format), c.DepthBits);
        EXPECT_EQ(Get_Stencil_Bits(c.Format), c.StencilBits);
    }
}

TEST(DepthFormatCodes, OutOfRangeCodesAreUnknownWithNoBits) {
    for (int code : OUT_OF_RANGE) {
        SCOPED_TRACE(code);
        DepthFormatType format = static_cast<DepthFormatType>(code);
        PooledStringClass name("stale text");
        Get_Depth_Format_Name(format, name);
        EXPECT_STREQ(name, "Unknown");
        EXPECT_EQ(Get_Depth_Bits(format), 0);
        EXPECT_EQ(Get_Stencil_Bits(format), 0);
    }
    // The first codes past the depth table are valid texture codes, not depth codes.
    for (int code = DF_COUNT; code < TF_COUNT; ++code) {
        PooledStringClass name;
        Get_Depth_Format_Name(static_cast<DepthFormatType>(code), name);
        EXPECT_STREQ(name, "Unknown") << code;
    }
}

} // namespace
