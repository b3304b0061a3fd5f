/*
 * Opens small DDS files written by the fixture through DDSImageFileClass. The class takes a ".tga"
 * name and a level reduction, reads the ".dds" beside it and builds a level table from the header.
 * On Load it reads the kept levels for pixel lookups and level copies. The tests cover how the mip
 * count and reduction shape the table, level sizes of square and non-square chains, skipping
 * reduced levels, rejected headers and names, and truncated or unusual files whose copies must
 * write nothing.
 */
#include "dds_file_fixture.h"
#include "device/images/dds_image_file.h"
#include "device/wrapper/dx8_wrapper.h"
#include "foundation/files/win32_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dds_test::Dds_Header;
using dds_test::DdsDesc;
using dds_test::Dxt1_Block;
using dds_test::Dxt5_Block;
using dds_test::Dxt_Chain;

const Float3Class NO_SHIFT(0.0f, 0.0f, 0.0f);

// Whether copying the level into the format, at the level's size, writes nothing.
bool Copy_Writes_Nothing(DDSImageFileClass& file, uint32_t level, TextureFormatType format) {
    const uint32_t width = file.Get_Width(level);
    const uint32_t height = file.Get_Height(level);
    // The buffer is filled with 0xAB at four bytes per texel, which also holds any DXT output of
    // the level, so any changed byte means the copy wrote something.
    const std::vector<uint8_t> untouched(size_t(width) * height * 4, 0xAB);
    std::vector<uint8_t> out = untouched;
    file.Copy_Level_To_Memory(level, format, width, height, out.data(), int(width * 4), NO_SHIFT);
    return out == untouched;
}

class DDSImageFileTest : public ::testing::Test {
protected:
    void SetUp() override { DX8Wrapper::Init_Format_Tables(); }

    // Writes the bytes as "<name>.dds" and returns the name the reader is given (".tga").
    std::string Write(const std::string& bytes, const std::string& name = "image") {
        Folder.Write(name + ".dds", bytes);
        // The reader is given the ".tga" name yet reads the ".dds" file written just above.
        return Folder.File(name + ".tga");
    }

    vn::test::TempDir Folder;
};

TEST_F(DDSImageFileTest, LevelCountAndReductionFollowTheMipCount) {
    struct Row {
        uint32_t mip_count, reduction;
        uint32_t levels, reduction_after, reduced_width;
    } rows[] = {
        {0, 0, 1, 0, 256}, {1, 0, 1, 0, 256}, {2, 0, 1, 0, 256}, {3, 0, 1, 0, 256},
        {9, 0, 7, 0, 256}, {9, 2, 5, 2, 64},  {5, 5, 1, 4, 16},  {1, 3, 1, 2, 64},
        {4, 1, 1, 1, 128}, // three left after the reduction: one kept
    };
    // Each row opens a full 256x256 chain. Nine levels keep seven, 256 down to 4. Reduction 2
    // leaves five levels starting at 64. Five levels at reduction 5 hold the reduction to 4 and
    // keep 16x16. Counts 0 to 3, and a count of 4 reduced by 1, keep one level. One level at
    // reduction 3 reports reduction 2 and width 64.
    for (const Row& row : rows) {
        DdsDesc desc{.Width = 256, .Height = 256, .MipCount = row.mip_count};
        DDSImageFileClass file(Write(Dds_Header(desc) + Dxt_Chain(256, 256, 9, 8)).c_str(),
                               row.reduction);
        SCOPED_TRACE(testing::Message() << row.mip_count << " levels at " << row.reduction);
        ASSERT_TRUE(file.Is_Valid());
        EXPECT_EQ(file.Get_Level_Count(), row.levels);
        EXPECT_EQ(file.Get_Reduction(), row.reduction_after);
        EXPECT_EQ(file.Get_Reduced_Width(), row.reduced_width);
        EXPECT_EQ(file.Get_Reduced_Height(), row.reduced_width);
        EXPECT_EQ(file.Get_Full_Width(), 256u);
        EXPECT_EQ(file.Get_Format(), TF_DXT1);
    }
}

TEST_F(DDSImageFileTest, LevelTablesOfChains) {
    struct Row {
        uint32_t width, height, reduction;
        TextureFormatType format;
        std::vector<uint32_t> sizes;
    } rows[] = {
        {256, 256, 0, TF_DXT1, {32768, 8192, 2048, 512, 128, 32, 8}},
        {256, 256, 2, TF_DXT1, {2048, 512, 128, 32, 8}},
        {256, 256, 0, TF_DXT5, {65536, 16384, 4096, 1024, 256, 64, 16}},
        // A non-square chain gets the true size of every level: 8x2 is two blocks.
        {256, 64, 0, TF_DXT1, {8192, 2048, 512, 128, 32, 16, 8}},
        {64, 256, 0, TF_DXT1, {8192, 2048, 512, 128, 32, 16, 8}},
    };
    for (const Row& row : rows) {
        const char* four_cc = row.format == TF_DXT1 ? "DXT1" : "DXT5";
        DdsDesc desc{.Width = row.width, .Height = row.height, .MipCount = 9, .FourCC = four_cc};
        // Only the header is written, because the level table needs no level bytes.
        DDSImageFileClass file(Write(Dds_Header(desc)).c_str(), row.reduction);
        ASSERT_TRUE(file.Is_Valid());
        EXPECT_EQ(file.Get_Format(), row.format);
        // For 256x64 the levels run down to 4x1. The 8x2 level rounds up to 2x1 blocks of 8 bytes,
        // giving 16, and 4x1 rounds up to one block, giving 8. One past the last level the size is
        // 0.
        ASSERT_EQ(file.Get_Level_Count(), row.sizes.size());
        for (uint32_t level = 0; level < row.sizes.size(); ++level) {
            EXPECT_EQ(file.Get_Level_Size(level), row.sizes[level]) << row.width << " " << level;
        }
        EXPECT_EQ(file.Get_Level_Size(uint32_t(row.sizes.size())), 0u);
    }
}

TEST(DXTLevelSizeTest, BlocksTimesTheirBytes) {
    struct Row {
        uint32_t width, height;
        TextureFormatType format;
        uint32_t bytes;
    } rows[] = {
        {256, 256, TF_DXT1, 32768}, {256, 64, TF_DXT3, 16384}, {8, 8, TF_DXT5, 64},
        {2, 2, TF_DXT1, 0},         {6, 6, TF_DXT2, 16},       {16, 16, TF_A8R8G8B8, 16},
    };
    // Each side is divided by 4 without rounding up. So 6x6 DXT2 is one 16-byte block, giving 16,
    // and 2x2 DXT1 is no block, giving 0. A non-DXT format counts one byte per block, so 16x16
    // gives 16.
    for (const Row& row : rows) {
        EXPECT_EQ(Calculate_DXT_Level_Size(row.width, row.height, row.format), row.bytes)
            << row.width << "x" << row.height;
    }
}

TEST_F(DDSImageFileTest, LoadSkipsTheReducedLevelsAndKeepsTheRest) {
    DdsDesc desc{.Width = 256, .Height = 256, .MipCount = 9};
    const std::string bytes = Dds_Header(desc) + Dxt_Chain(256, 256, 9, 8);
    DDSImageFileClass file(Write(bytes).c_str(), 2);
    ASSERT_TRUE(file.Load());
    // 40960 bytes of the two largest levels are skipped; the rest is read once.
    EXPECT_EQ(file.Get_Loaded_Size(), 2048u + 512 + 128 + 32 + 8);
    for (uint32_t level = 0; level < file.Get_Level_Count(); ++level) {
        const uint8_t* data = file.Get_Level_Data(level);
        ASSERT_NE(data, nullptr);
        // Level i of the chain holds byte i + 1, so kept level k, which is original level k + 2,
        // reads k + 3.
        EXPECT_EQ(data[0], level + 3);
        EXPECT_EQ(data[file.Get_Level_Size(level) - 1], level + 3);
    }
    EXPECT_FALSE(file.Load()) << "already loaded";
    EXPECT_EQ(file.Get_Level_Data(file.Get_Level_Count()), nullptr);
}

TEST_F(DDSImageFileTest, SizesNeverGoBelowFour) {
    DdsDesc desc{.Width = 16, .Height = 8, .MipCount = 5};
    DDSImageFileClass file(Write(Dds_Header(desc)).c_str(), 0);
    // A 16x8 header gives 16x8, 8x4 and 4x2, three levels. Widths and heights are clamped to 4 at
    // every level, even past the count.
    ASSERT_EQ(file.Get_Level_Count(), 3u);
    const uint32_t widths[] = {16, 8, 4, 4, 4};
    const uint32_t heights[] = {8, 4, 4, 4, 4};
    for (uint32_t level = 0; level < 5; ++level) {
        EXPECT_EQ(file.Get_Width(level), widths[level]);
        EXPECT_EQ(file.Get_Height(level), heights[level]);
    }
}

TEST_F(DDSImageFileTest, AnyMagicAndTheFileDateAreTaken) {
    DdsDesc desc{.Magic = "XYZW"};
    const std::string name = Write(Dds_Header(desc) + Dxt1_Block(0xFFFF, 0, 0));
    DDSImageFileClass file(name.c_str(), 0);
    ASSERT_TRUE(file.Load());
    // The magic "XYZW" is not checked. Colour 0xFFFF at index 0 gives 0xFFF8FCF8, its 5-6-5 fields
    // 31, 63 and 31 shifted up with the low bits zero.
    EXPECT_EQ(file.Get_Pixel(0, 0, 0), 0xFFF8FCF8u);
    Win32FileClass same(Folder.File("image.dds").c_str());
    // The date is the time stamp of the ".dds" file, and the stored name ends in ".dds" rather
    // than ".tga".
    EXPECT_EQ(file.Get_File_Date(), same.Get_Time_Stamp());
    EXPECT_NE(file.Get_File_Date(), 0u);
    EXPECT_STREQ(file.Get_Name() + name.size() - 4, ".dds");
}

TEST_F(DDSImageFileTest, BadHeadersAndNamesLeaveTheObjectInvalid) {
    const std::string block = Dxt1_Block(0xFFFF, 0, 0);
    struct Row {
        const char* what;
        std::string bytes;
    } rows[] = {
        {"empty file", ""},
        {"magic only", "DDS "},
        {"short description", Dds_Header({}).substr(0, 100)},
        {"size field differs", Dds_Header({.DescriptionSize = 100}) + block},
        {"size field zero", Dds_Header({.DescriptionSize = 0}) + block},
        {"width zero", Dds_Header({.Width = 0}) + block},
        {"height zero", Dds_Header({.Height = 0}) + block},
        {"first level beyond any file",
         Dds_Header({.Width = 0xFFFFFFFF, .Height = 0xFFFFFFFF, .MipCount = 40}) + block},
    };
    // The rejected files have fewer than 128 header bytes, a description size other than 124, a
    // zero side, or a 0xFFFFFFFF square chain whose first level outgrows any file. Each must be
    // invalid, fail Load and give no data.
    for (const Row& row : rows) {
        DDSImageFileClass file(Write(row.bytes).c_str(), 0);
        EXPECT_FALSE(file.Is_Valid()) << row.what;
        EXPECT_FALSE(file.Load()) << row.what;
        EXPECT_EQ(file.Get_Level_Data(0), nullptr) << row.what;
    }
    Write(Dds_Header({}) + block, "a");
    const std::string too_long = Folder.Path() + "/" + std::string(300, 'n') + ".tga";
    const char* names[] = {"", "ab", nullptr, too_long.c_str(), "missing_file.tga"};
    for (const char* name : names) {
        DDSImageFileClass file(name, 0);
        EXPECT_FALSE(file.Is_Valid()) << (name != nullptr ? name : "null");
    }
}

TEST_F(DDSImageFileTest, HeaderWithoutLevelsLoadsNothing) {
    // Nothing after the header: Load fails.
    DDSImageFileClass empty(Write(Dds_Header({})).c_str(), 0);
    ASSERT_TRUE(empty.Is_Valid());
    EXPECT_FALSE(empty.Load());

    // A one-level file at reduction 3: the skipped levels are not in the file.
    DdsDesc desc{.Width = 64, .Height = 64, .MipCount = 1};
    DDSImageFileClass reduced(Write(Dds_Header(desc) + Dxt_Chain(64, 64, 1, 8)).c_str(), 3);
    // The reduction is held at 2, past the only level in the file, so Load succeeds after reading
    // 0 bytes and copies of level 0 write nothing, decoded or not.
    ASSERT_EQ(reduced.Get_Reduction(), 2u);
    ASSERT_TRUE(reduced.Load());
    EXPECT_EQ(reduced.Get_Loaded_Size(), 0u);
    EXPECT_EQ(reduced.Get_Level_Data(0), nullptr);
    EXPECT_TRUE(Copy_Writes_Nothing(reduced, 0, TF_A8R8G8B8));
    EXPECT_TRUE(Copy_Writes_Nothing(reduced, 0, TF_DXT1));
}

TEST_F(DDSImageFileTest, TruncatedFileKeepsOnlyWholeLevels) {
    DdsDesc desc{.Width = 64, .Height = 64, .MipCount = 7};
    const std::string chain = Dxt_Chain(64, 64, 7, 8);
    // Level 0 (2048 bytes) whole and half of level 1.
    DDSImageFileClass file(Write(Dds_Header(desc) + chain.substr(0, 2048 + 256)).c_str(), 0);
    ASSERT_TRUE(file.Load());
    // The 2304 bytes read include half of level 1, but only whole levels get data, and a pixel of
    // a level without data reads as opaque white.
    EXPECT_EQ(file.Get_Loaded_Size(), 2048u + 256);
    ASSERT_NE(file.Get_Level_Data(0), nullptr);
    EXPECT_EQ(file.Get_Level_Data(1), nullptr);
    EXPECT_EQ(file.Get_Pixel(1, 0, 0), 0xFFFFFFFFu);
    EXPECT_TRUE(Copy_Writes_Nothing(file, 1, TF_A8R8G8B8));
    EXPECT_TRUE(Copy_Writes_Nothing(file, 1, TF_DXT1));
    EXPECT_FALSE(Copy_Writes_Nothing(file, 0, TF_DXT1));
}

TEST_F(DDSImageFileTest, LyingMipCountIsHeldToTheChain) {
    DdsDesc desc{.Width = 16, .Height = 16, .MipCount = 0xFFFFFFFF};
    DDSImageFileClass file(Write(Dds_Header(desc)).c_str(), 0);
    ASSERT_TRUE(file.Is_Valid());
    EXPECT_EQ(file.Get_Level_Count(), 3u); // 16, 8, 4 of a 5-level chain
    // A reduction near 2^32 still leaves one level, the 4x4 one.
    DDSImageFileClass far(Write(Dds_Header(desc)).c_str(), 0xFFFFFFF0u);
    ASSERT_TRUE(far.Is_Valid());
    EXPECT_EQ(far.Get_Level_Count(), 1u);
    EXPECT_EQ(far.Get_Width(0), 4u);
}

TEST_F(DDSImageFileTest, OtherFourCCsLoadButYieldNothing) {
    const char numbered[5] = {21, 0, 0, 0, 0}; // the Direct3D number of A8R8G8B8
    // Both an unknown code and a numbered format load, with the 8x8 level's size being its 4
    // blocks, but no copy writes anything and pixels read as 0xFFFFFFFF.
    for (const char* four_cc : {"ABCD", numbered}) {
        DdsDesc desc{.Width = 8, .Height = 8, .FourCC = four_cc};
        DDSImageFileClass file(Write(Dds_Header(desc) + std::string(64, '\x11')).c_str(), 0);
        ASSERT_TRUE(file.Load());
        EXPECT_EQ(file.Get_Level_Size(0), 4u); // the block count
        EXPECT_TRUE(Copy_Writes_Nothing(file, 0, TF_A8R8G8B8));
        EXPECT_TRUE(Copy_Writes_Nothing(file, 0, file.Get_Format()));
        EXPECT_EQ(file.Get_Pixel(0, 0, 0), 0xFFFFFFFFu);
    }
}

} // namespace
