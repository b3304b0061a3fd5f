/*
 * Checks how DDSImageFileClass turns loaded DXT levels into texels and into other formats. Each
 * fixture test loads a one-level file and reads it back with Get_Pixel or Copy_Level_To_Memory.
 * The cases cover DXT1 colour modes, DXT5 and DXT4 interpolated alpha, DXT3 and DXT2 explicit
 * alpha, and decoding into every uncompressed target that has a writer. They also cover
 * same-format copies with and without a hue shift, DXT1 widened into DXT2, and small levels. A
 * last test copies into locked Direct3D surfaces of a simulated device.
 */
#include "bytes/byte_order.h"
#include "dds_file_fixture.h"
#include "device/images/dds_image_file.h"
#include "device/wrapper/dx8_wrapper.h"
#include "device_test_adapters.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dds_test::Dds_Header;
using dds_test::DdsDesc;
using dds_test::Dxt1_Block;
using dds_test::Dxt5_Block;

const Float3Class NO_SHIFT(0.0f, 0.0f, 0.0f);
// A first component of 120 turns red into green and blue into red in the tests below.
const Float3Class HUE_120(120.0f, 0.0f, 0.0f);

// Indices of a block's texels, row by row, as the four index bytes.
uint32_t Indices(const int (&texels)[16]) {
    uint32_t packed = 0;
    for (int i = 0; i < 16; ++i) {
        // Two bits per texel, texel i at bit 2i, row by row, matching the four index bytes of a
        // DXT1 block.
        packed |= uint32_t(texels[i]) << (2 * i);
    }
    return packed;
}

class DDSLevelCopyTest : public ::testing::Test {
protected:
    void SetUp() override { DX8Wrapper::Init_Format_Tables(); }

    // A loaded one-level file of the given blocks.
    std::unique_ptr<DDSImageFileClass> Load(const DdsDesc& desc, const std::string& blocks) {
        Folder.Write("level.dds", Dds_Header(desc) + blocks);
        // The reader is given the ".tga" name of the ".dds" written just above, at reduction 0.
        auto file = std::make_unique<DDSImageFileClass>(Folder.File("level.tga").c_str(), 0);
        EXPECT_TRUE(file->Load());
        return file;
    }

    vn::test::TempDir Folder;
};

TEST_F(DDSLevelCopyTest, Dxt1ColoursOfBothBlockKinds) {
    const int ramp[16] = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3};
    struct Row {
        const char* what;
        uint16_t colour0, colour1;
        uint32_t texels[4];
    } rows[] = {
        {"four colours", 0xFFFF, 0x0000, {0xFFF8FCF8, 0xFF000000, 0xFFA4A7A4, 0xFF525352}},
        {"equal colours: three", 0xF800, 0xF800, {0xFFF80000, 0xFFF80000, 0xFFF70000, 0}},
        {"three colours", 0x0000, 0x001F, {0xFF000000, 0xFF0000F8, 0xFF00007C, 0}},
    };
    // The ramp gives column x the index x in every row. With colour 0 above colour 1 the block has
    // four colours. Otherwise, equal colours included, it has three, and index 3 is transparent 0.
    // With black and pure blue, index 2 is their half, 0x7C.
    for (const Row& row : rows) {
        auto file = Load({}, Dxt1_Block(row.colour0, row.colour1, Indices(ramp)));
        for (uint32_t x = 0; x < 4; ++x) {
            for (uint32_t y = 0; y < 4; ++y) {
                EXPECT_EQ(file->Get_Pixel(0, x, y), row.texels[x]) << row.what << " " << x;
            }
        }
    }
}

TEST_F(DDSLevelCopyTest, Dxt5AlphaPalettesOfBothKinds) {
    uint64_t ramp = 0;
    for (int texel = 0; texel < 16; ++texel) {
        ramp |= uint64_t(texel % 8) << (3 * texel);
    }
    struct Row {
        uint8_t alpha0, alpha1;
        uint32_t alphas[8];
    } rows[] = {
        {255, 0, {255, 0, 219, 182, 146, 109, 73, 36}},
        {0, 255, {0, 255, 51, 102, 153, 204, 0, 255}},
        {100, 100, {100, 100, 100, 100, 100, 100, 0, 255}},
    };
    // Texel t has the 3-bit index t % 8. With alpha 0 above alpha 1, the palette is the two ends
    // followed by six blends, so index 2 of 255 and 0 is six sevenths of 255, rounded to 219.
    // Otherwise there are four blends, then 0 and 255 at indices 6 and 7, so 0 and 255 give 51 at
    // index 2.
    for (const Row& row : rows) {
        auto file = Load({.FourCC = "DXT5"},
                         Dxt5_Block(row.alpha0, row.alpha1, ramp, Dxt1_Block(0, 0xFFFF, 0)));
        for (uint32_t texel = 0; texel < 16; ++texel) {
            const uint32_t pixel = file->Get_Pixel(0, texel % 4, texel / 4);
            EXPECT_EQ(pixel >> 24, row.alphas[texel % 8]) << int(row.alpha0) << " " << texel;
            // The colour block of DXT5 has four colours even when colour 0 is not above 1.
            EXPECT_EQ(pixel & 0xFFFFFF, 0u);
        }
    }
    // Index 2 of a colour block whose first colour is below the second is a blend, not black.
    auto file = Load({.FourCC = "DXT5"}, Dxt5_Block(255, 255, 0, Dxt1_Block(0, 0xFFFF, 0xAA)));
    EXPECT_EQ(file->Get_Pixel(0, 0, 0), 0xFF525352u);
}

TEST_F(DDSLevelCopyTest, ExplicitAlphaOfDxt3AndPremultipliedKinds) {
    const std::string colours = Dxt1_Block(0, 0xFFFF, 0x55555555);         // all index 1: white
    const std::string explicit_alpha = "\x10\x32\x54\x76\x98\xBA\xDC\xFE"; // texel i: i
    struct Row {
        const char* four_cc;
        std::string block;
        uint32_t alpha_of_texel_2;
    } rows[] = {
        {"DXT3", explicit_alpha + colours, 2 * 17},
        {"DXT2", explicit_alpha + colours, 2 * 17},
        {"DXT4", Dxt5_Block(255, 0, 2ull << 6, colours), 219},
    };
    // Four-bit explicit alpha is spread by 17, so texel 2 reads 34, and DXT2 decodes as DXT3 here.
    // DXT4 takes the interpolated alpha of DXT5, where index 2 on texel 2 (bits 6 to 8) between
    // 255 and 0 gives 219.
    for (const Row& row : rows) {
        auto file = Load({.FourCC = row.four_cc}, row.block);
        for (uint32_t texel = 0; texel < 16; ++texel) {
            const uint32_t pixel = file->Get_Pixel(0, texel % 4, texel / 4);
            EXPECT_EQ(pixel & 0xFFFFFF, 0xF8FCF8u) << row.four_cc;
            // The DXT4 texels other than texel 2 have index 0, so only texel 2 is checked.
            if (row.four_cc[3] != '4') {
                EXPECT_EQ(pixel >> 24, texel * 17) << row.four_cc << " " << texel;
            }
        }
        EXPECT_EQ(file->Get_Pixel(0, 2, 0) >> 24, row.alpha_of_texel_2) << row.four_cc;
    }
}

TEST_F(DDSLevelCopyTest, DecodesIntoEveryFormatWithAWriter) {
    // 8x4: a white block and a red one.
    const std::string blocks = Dxt1_Block(0xFFFF, 0, 0) + Dxt1_Block(0xF800, 0, 0);
    auto file = Load({.Width = 8, .Height = 4}, blocks);
    struct Row {
        TextureFormatType format;
        std::vector<uint8_t> white, red;
    } rows[] = {
        {TF_A8R8G8B8, {0xF8, 0xFC, 0xF8, 0xFF}, {0x00, 0x00, 0xF8, 0xFF}},
        {TF_X8R8G8B8, {0xF8, 0xFC, 0xF8, 0xFF}, {0x00, 0x00, 0xF8, 0xFF}},
        {TF_R8G8B8, {0xF8, 0xFC, 0xF8}, {0x00, 0x00, 0xF8}},
        {TF_R5G6B5, {0xFF, 0xFF}, {0x00, 0xF8}},
        {TF_A1R5G5B5, {0xFF, 0xFF}, {0x00, 0xFC}},
        {TF_A4R4G4B4, {0xFF, 0xFF}, {0x00, 0xFF}},
        {TF_R3G3B2, {0xFF}, {0xE0}},
        {TF_A8, {0xFF}, {0xFF}},
        {TF_L8, {0xFA}, {0x34}},
    };
    // Words are stored little-endian. Red in R5G6B5 is 0xF800, stored as 00 F8. In A1R5G5B5 it is
    // 0xFC00 with the alpha bit set, and in A4R4G4B4 it is 0xFF00. X8R8G8B8 writes 0xFF into its
    // unused byte.
    for (const Row& row : rows) {
        const size_t bytes = row.white.size();
        // Three spare bytes at the end of each row must keep 0xAB, which shows the copy follows
        // the pitch and writes only 8 texels a row.
        const int pitch = int(8 * bytes + 3);
        std::vector<uint8_t> out(size_t(pitch) * 4, 0xAB);
        file->Copy_Level_To_Memory(0, row.format, 8, 4, out.data(), pitch, NO_SHIFT);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 8; ++x) {
                const uint8_t* pixel = out.data() + y * pitch + x * bytes;
                const std::vector<uint8_t>& wanted = x < 4 ? row.white : row.red;
                EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + bytes), wanted)
                    << Texture_Format_Row(row.format).Name << " " << x << "," << y;
            }
            EXPECT_EQ(out[y * pitch + 8 * bytes], 0xAB) << "past the row";
        }
    }
    // No writer, no size match: nothing written.
    std::vector<uint8_t> out(8 * 4 * 4, 0xAB);
    // A8L8 has no writer, an 8x8 target differs from the level's 8x4, and DXT1 has no path into
    // DXT5.
    file->Copy_Level_To_Memory(0, TF_A8L8, 8, 4, out.data(), 32, NO_SHIFT);
    file->Copy_Level_To_Memory(0, TF_A8R8G8B8, 8, 8, out.data(), 32, NO_SHIFT);
    file->Copy_Level_To_Memory(0, TF_DXT5, 8, 4, out.data(), 32, NO_SHIFT);
    EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 0xAB));
}

TEST_F(DDSLevelCopyTest, SameFormatCopiesAndShiftsOnlyTheColourWords) {
    const std::string dxt1 = Dxt1_Block(0xF800, 0x001F, 0x1B2C3D4E);
    const std::string dxt5 = Dxt5_Block(200, 10, 0x123456789ABCull, dxt1);
    struct Row {
        const char* four_cc;
        TextureFormatType format;
        std::string block;
    } rows[] = {{"DXT1", TF_DXT1, dxt1}, {"DXT5", TF_DXT5, dxt5}, {"DXT3", TF_DXT3, dxt5}};
    for (const Row& row : rows) {
        auto file = Load({.FourCC = row.four_cc}, row.block);
        std::vector<uint8_t> plain(row.block.size());
        // Same-format copies return the block bytes as stored, for 8-byte and 16-byte blocks
        // alike.
        file->Copy_Level_To_Memory(0, row.format, 4, 4, plain.data(), 0, NO_SHIFT);
        EXPECT_EQ(std::string(plain.begin(), plain.end()), row.block) << row.four_cc;

        std::vector<uint8_t> shifted(row.block.size());
        file->Copy_Level_To_Memory(0, row.format, 4, 4, shifted.data(), 0, HUE_120);
        // The colour part is the last 8 bytes of each block, and only its two 5-6-5 words change
        // under a shift.
        const size_t colours = row.block.size() - 8;
        // Red turns green, blue turns red; alpha data and indices are kept.
        EXPECT_EQ(ByteOrder::Get_U16(shifted.data() + colours), 0x07C0) << row.four_cc;
        EXPECT_EQ(ByteOrder::Get_U16(shifted.data() + colours + 2), 0xF800) << row.four_cc;
        for (size_t i = 0; i < row.block.size(); ++i) {
            if (i < colours || i >= colours + 4) {
                EXPECT_EQ(shifted[i], plain[i]) << row.four_cc << " byte " << i;
            }
        }
    }
}

TEST_F(DDSLevelCopyTest, Dxt1WidensIntoOpaqueDxt2) {
    const std::string blocks = Dxt1_Block(0xF800, 0x001F, 0x01020304) + Dxt1_Block(1, 2, 3);
    auto file = Load({.Width = 8, .Height = 4}, blocks);
    std::vector<uint8_t> out(32);
    // Each 8-byte DXT1 block gets eight 0xFF bytes of explicit alpha in front, so 8x4 becomes two
    // 16-byte blocks. A shift changes the colour word at offset 8 and keeps the indices at offset
    // 12.
    file->Copy_Level_To_Memory(0, TF_DXT2, 8, 4, out.data(), 0, NO_SHIFT);
    const std::string opaque(8, '\xFF');
    EXPECT_EQ(std::string(out.begin(), out.end()),
              opaque + blocks.substr(0, 8) + opaque + blocks.substr(8));
    file->Copy_Level_To_Memory(0, TF_DXT2, 8, 4, out.data(), 0, HUE_120);
    EXPECT_EQ(ByteOrder::Get_U16(out.data() + 8), 0x07C0);
    EXPECT_EQ(ByteOrder::Get_U32(out.data() + 12), 0x01020304u);
}

TEST_F(DDSLevelCopyTest, ShiftedDecodeShiftsTheEndpointsBeforeBlending) {
    auto file = Load({}, Dxt1_Block(0xF800, 0x0000, 0));
    std::vector<uint8_t> out(4 * 4 * 4);
    file->Copy_Level_To_Memory(0, TF_A8R8G8B8, 4, 4, out.data(), 16, HUE_120);
    // The red endpoint becomes 0x07C0 before decoding, and its 6-bit green of 62 shifted up gives
    // 0xF8, so the texel is 0xFF00F800.
    EXPECT_EQ(ByteOrder::Get_U32(out.data()), 0xFF00F800u);
}

TEST_F(DDSLevelCopyTest, SmallLevelsDecodeIntoTheirFourByFourSize) {
    // 8x8 with 4 levels keeps two: 8x8 and 4x4.
    std::string blocks;
    for (int i = 0; i < 4; ++i) {
        blocks += Dxt1_Block(0xFFFF, 0, 0);
    }
    blocks += Dxt1_Block(0x001F, 0, 0) + Dxt1_Block(0, 0, 0) + Dxt1_Block(0, 0, 0);
    // The file still holds blocks for all four levels. Level 1 is the single blue block, 0x001F,
    // which decodes to 0xFF0000F8.
    auto file = Load({.Width = 8, .Height = 8, .MipCount = 4}, blocks);
    ASSERT_EQ(file->Get_Level_Count(), 2u);
    std::vector<uint32_t> out(16, 0);
    file->Copy_Level_To_Memory(1, TF_A8R8G8B8, 4, 4, reinterpret_cast<uint8_t*>(out.data()), 16,
                               NO_SHIFT);
    EXPECT_EQ(out, std::vector<uint32_t>(16, 0xFF0000F8u));
}

class DDSSurfaceCopyTest : public device_test::DeviceLayerTest {};

TEST_F(DDSSurfaceCopyTest, CopiesIntoLockedSurfacesOfTheirFormat) {
    // Starts the device layer with one standard adapter and selects device 0 at 640x480 and 32
    // bits, so textures can be created.
    Start({device_test::Standard_Adapter("Card")});
    ASSERT_TRUE(DX8Wrapper::Select_Device(0, 640, 480, 32, 1, false));
    vn::test::TempDir folder;
    const std::string block = Dxt1_Block(0xFFFF, 0, 0x55555555); // all index 1: black
    folder.Write("s.dds", Dds_Header({.Width = 4, .Height = 4}) + block);
    DDSImageFileClass file(folder.File("s.tga").c_str(), 0);
    ASSERT_TRUE(file.Load());
    for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_DXT1}) {
        IDirect3DTexture8* texture = nullptr;
        ASSERT_EQ(DX8Wrapper::Peek_D3D_Device()->CreateTexture(4, 4, 1, 0, format, D3DPOOL_MANAGED,
                                                               &texture),
                  D3D_OK);
        IDirect3DSurface8* surface = nullptr;
        ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
        // Copy_Level_To_Surface takes only the surface, so the target format comes from the
        // surface. The test then locks the surface read-only to check it.
        file.Copy_Level_To_Surface(0, surface, NO_SHIFT);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        const auto* bits = static_cast<const uint8_t*>(locked.pBits);
        if (format == D3DFMT_DXT1) {
            EXPECT_EQ(std::string(bits, bits + 8), block);
        } else {
            // Row 3, texel 3 at byte 12, must be opaque black, the decoded index 1 of a
            // white-over-black block. A DXT1 surface gets the block as stored.
            EXPECT_EQ(ByteOrder::Get_U32(bits + 3 * locked.Pitch + 12), 0xFF000000u);
        }
        surface->UnlockRect();
        surface->Release();
        texture->Release();
    }
}

} // namespace
