/*
 * Checks the wrapper's two-way translation between engine texture and depth format codes and D3D
 * formats. The fixture builds the tables before each test, so every lookup here runs on freshly
 * built tables. The round-trip tests walk every engine code in order and check both directions.
 * The last test feeds each lookup values that no table holds.
 */
#include "device/wrapper/dx8_wrapper.h"

#include <gtest/gtest.h>

namespace {

class DX8FormatTablesTest : public ::testing::Test {
protected:
    void SetUp() override { DX8Wrapper::Init_Format_Tables(); }
};

TEST_F(DX8FormatTablesTest, TextureCodesRoundTrip) {
    // Indexed by engine code, so the order must follow the TextureFormatType enumerators exactly,
    // with code 0 mapping to D3DFMT_UNKNOWN.
    const D3DFORMAT expected[TF_COUNT] = {
        D3DFMT_UNKNOWN,  D3DFMT_R8G8B8,   D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,
        D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_R3G3B2,   D3DFMT_A8,
        D3DFMT_A8R3G3B2, D3DFMT_X4R4G4B4, D3DFMT_A8P8,     D3DFMT_P8,       D3DFMT_L8,
        D3DFMT_A8L8,     D3DFMT_A4L4,     D3DFMT_V8U8,     D3DFMT_L6V5U5,   D3DFMT_X8L8V8U8,
        D3DFMT_DXT1,     D3DFMT_DXT2,     D3DFMT_DXT3,     D3DFMT_DXT4,     D3DFMT_DXT5,
    };
    // Each code must map to its D3D format, and that format must map back to the same code.
    for (int code = 0; code < TF_COUNT; ++code) {
        const auto format = static_cast<TextureFormatType>(code);
        EXPECT_EQ(DX8Wrapper::To_D3D_Format(format), expected[code]) << code;
        EXPECT_EQ(DX8Wrapper::From_D3D_Format(expected[code]), format) << code;
    }
}

TEST_F(DX8FormatTablesTest, DepthCodesRoundTrip) {
    // Same layout as the texture table: position is the DepthFormatType code, and code 0 is
    // unknown.
    const D3DFORMAT expected[DF_COUNT] = {
        D3DFMT_UNKNOWN, D3DFMT_D16_LOCKABLE, D3DFMT_D32,   D3DFMT_D15S1,
        D3DFMT_D24S8,   D3DFMT_D16,          D3DFMT_D24X8, D3DFMT_D24X4S4,
    };
    for (int code = 0; code < DF_COUNT; ++code) {
        const auto format = static_cast<DepthFormatType>(code);
        EXPECT_EQ(DX8Wrapper::To_D3D_Depth_Format(format), expected[code]) << code;
        EXPECT_EQ(DX8Wrapper::From_D3D_Depth_Format(expected[code]), format) << code;
    }
    // D3DFMT_D16 is also checked by name, apart from its position in the loop.
    EXPECT_EQ(DX8Wrapper::From_D3D_Depth_Format(D3DFMT_D16), DF_D16);
}

TEST_F(DX8FormatTablesTest, ValuesOutsideTheTables) {
    // The count itself and negative codes fall outside the table and must give D3DFMT_UNKNOWN,
    // both for texture and for depth codes.
    EXPECT_EQ(DX8Wrapper::To_D3D_Format(TF_COUNT), D3DFMT_UNKNOWN);
    EXPECT_EQ(DX8Wrapper::To_D3D_Format(static_cast<TextureFormatType>(-1)), D3DFMT_UNKNOWN);
    EXPECT_EQ(DX8Wrapper::To_D3D_Depth_Format(DF_COUNT), D3DFMT_UNKNOWN);
    EXPECT_EQ(DX8Wrapper::To_D3D_Depth_Format(static_cast<DepthFormatType>(-5)), D3DFMT_UNKNOWN);
    // Reverse lookups of raw values that no entry holds give TF_UNKNOWN, as does a depth format
    // passed to the texture lookup.
    EXPECT_EQ(DX8Wrapper::From_D3D_Format(D3DFMT_UNKNOWN), TF_UNKNOWN);
    EXPECT_EQ(DX8Wrapper::From_D3D_Format(static_cast<D3DFORMAT>(63)), TF_UNKNOWN);
    EXPECT_EQ(DX8Wrapper::From_D3D_Format(static_cast<D3DFORMAT>(35)), TF_UNKNOWN);
    EXPECT_EQ(DX8Wrapper::From_D3D_Format(D3DFMT_D16), TF_UNKNOWN);
    // Four-character codes are matched as whole values: DXT3 is found, while an unlisted code of
    // the same shape is not.
    EXPECT_EQ(DX8Wrapper::From_D3D_Format(static_cast<D3DFORMAT>(MAKEFOURCC('D', 'X', 'T', '3'))),
              TF_DXT3);
    EXPECT_EQ(DX8Wrapper::From_D3D_Format(static_cast<D3DFORMAT>(MAKEFOURCC('D', 'X', 'T', '6'))),
              TF_UNKNOWN);
    // The depth lookup likewise rejects raw values outside its table and colour formats.
    EXPECT_EQ(DX8Wrapper::From_D3D_Depth_Format(static_cast<D3DFORMAT>(81)), DF_UNKNOWN);
    EXPECT_EQ(DX8Wrapper::From_D3D_Depth_Format(static_cast<D3DFORMAT>(72)), DF_UNKNOWN);
    EXPECT_EQ(DX8Wrapper::From_D3D_Depth_Format(D3DFMT_A8R8G8B8), DF_UNKNOWN);
}

} // namespace
