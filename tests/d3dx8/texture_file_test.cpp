// Textures and cube textures loaded from DDS and Targa files written into the test's own
// temporary folder: what the file holds comes back level by level, face by face.
#include "support/temp_dir.h"
#include "tests/d3dx8/d3dx8_device_fixture.h"
#include "tests/d3dx8/image_file_builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using d3dxtest::Argb_Pixels;
using d3dxtest::D3DXDeviceTest;
using d3dxtest::Held;
using d3dxtest::Mapped_Targa;
using d3dxtest::Targa;
using d3dxtest::Targa_Header;
using d3dxtest::TargaDesc;

// Loads files written into folder through the D3DX file loaders. It reads levels back as ARGB
// words, so the expected values can be written as 32-bit colours.
class TextureFileTest : public D3DXDeviceTest {
protected:
    // Loads with the engine's arguments: file size, the given levels and format, managed, BOX.
    HRESULT Load(const std::string& path, IDirect3DTexture8** texture, UINT levels = 1,
                 D3DFORMAT format = D3DFMT_UNKNOWN, D3DXIMAGE_INFO* info = nullptr,
                 D3DCOLOR key = 0, UINT width = D3DX_DEFAULT, UINT height = D3DX_DEFAULT,
                 DWORD filter = D3DX_FILTER_BOX, PALETTEENTRY* palette = nullptr) {
        // The mip filter is always BOX, and usage is always 0. A colour key of 0 turns colour
        // keying off, as D3DX defines it.
        return D3DXCreateTextureFromFileExA(device, path.c_str(), width, height, levels, 0, format,
                                            D3DPOOL_MANAGED, filter, D3DX_FILTER_BOX, key, info,
                                            palette, texture);
    }

    // Reads one mip level through its surface. Argb_Pixels turns the level into one 32-bit word
    // per pixel, so it can be compared with an expected vector.
    std::vector<uint32_t> Level_Pixels(IDirect3DTexture8* texture, UINT level) {
        Held<IDirect3DSurface8> surface;
        EXPECT_EQ(texture->GetSurfaceLevel(level, surface.out()), D3D_OK);
        return Argb_Pixels(surface.get());
    }

    D3DFORMAT Level_Format(IDirect3DTexture8* texture) {
        // Zero-initialised so that a failed GetLevelDesc yields D3DFMT_UNKNOWN rather than
        // leftover stack bytes.
        D3DSURFACE_DESC desc{};
        texture->GetLevelDesc(0, &desc);
        return desc.Format;
    }

    // Each file is written into this folder, and Write returns the full path passed to the
    // loaders.
    vn::test::TempDir folder;
};

TEST_F(TextureFileTest, DxtFileLoadsBlockForBlockAndDescribesItself) {
    // Eight bytes are exactly one DXT1 block, which covers the whole 4x4 image.
    const std::string blocks("\x00\xF8\x1F\x00\xE4\xE4\xE4\xE4", 8);
    const std::string path = folder.Write(
        "block.dds", d3dxtest::Dds_Header(d3dxtest::Dds_Four_Cc(4, 4, D3DFMT_DXT1)) + blocks);
    Held<IDirect3DTexture8> texture;
    D3DXIMAGE_INFO info{};
    // Passing D3DFMT_UNKNOWN keeps the file's own format, so the block is copied unchanged rather
    // than converted.
    ASSERT_EQ(Load(path, texture.out(), 1, D3DFMT_UNKNOWN, &info), D3D_OK);
    EXPECT_EQ(Level_Format(texture.get()), D3DFMT_DXT1);
    Held<IDirect3DSurface8> level;
    ASSERT_EQ(texture->GetSurfaceLevel(0, level.out()), D3D_OK);
    // Comparing the stored bytes shows that the block was copied without being decoded and encoded
    // again.
    EXPECT_EQ(d3dxtest::Surface_Bytes(level.get(), 8, 1),
              std::vector<uint8_t>(blocks.begin(), blocks.end()));
    EXPECT_EQ(info.Width, 4u);
    EXPECT_EQ(info.Height, 4u);
    EXPECT_EQ(info.Depth, 1u);
    EXPECT_EQ(info.MipLevels, 1u);
    EXPECT_EQ(info.Format, D3DFMT_DXT1);
    EXPECT_EQ(info.ResourceType, D3DRTYPE_TEXTURE);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_DDS);
}

// The DDS header says 4 levels for 8x2. The pixel counts per level are 16, 4, 2, 1 (8x2, 4x1, 2x1,
// 1x1), and each level's pixels are written one after another.
TEST_F(TextureFileTest, LevelsComeFromTheFileWhereItHasThem) {
    // 8x2 with its four levels; each level's pixels are its own number, unlike any mean.
    std::string file = d3dxtest::Dds_Header(d3dxtest::Dds_Argb(8, 2, 4));
    const UINT pixels[4] = {16, 4, 2, 1};
    for (uint32_t level = 0; level < 4; ++level) {
        for (UINT i = 0; i < pixels[level]; ++i) {
            // Each pixel is 0xFF000000 plus its level number. A level filtered from level 0 would
            // stay 0xFF000000, so any generated level would fail the comparison.
            test_bytes::Put32(file, 0xFF000000u + level);
        }
    }
    Held<IDirect3DTexture8> texture;
    // Asking for 0 levels means a full chain, and the file already supplies all four levels.
    ASSERT_EQ(Load(folder.Write("chain.dds", file), texture.out(), 0), D3D_OK);
    ASSERT_EQ(texture->GetLevelCount(), 4u);
    for (UINT level = 0; level < 4; ++level) {
        EXPECT_EQ(Level_Pixels(texture.get(), level),
                  std::vector<uint32_t>(pixels[level], 0xFF000000u + level));
    }
}

// The file has one 4x2 level, and a full chain is 4x2, 2x1, 1x1, so two levels must be made by the
// box filter.
TEST_F(TextureFileTest, LevelsTheFileLacksAreBoxFiltered) {
    // One 4x2 level: the 2x1 level holds the means of the 2x2 squares.
    std::string file = d3dxtest::Dds_Header(d3dxtest::Dds_Argb(4, 2));
    file += d3dxtest::Argb_Bytes({0xFF000000, 0xFF000004, 0x80FF0000, 0x80FF0000, 0xFF000008,
                                  0xFF00000C, 0x00FF0000, 0x00FF0000});
    Held<IDirect3DTexture8> texture;
    ASSERT_EQ(Load(folder.Write("one.dds", file), texture.out(), 0), D3D_OK);
    ASSERT_EQ(texture->GetLevelCount(), 3u);
    // Left square: blue (0+4+8+0xC)/4 = 6, alpha FF, so 0xFF000006. Right square: alpha
    // (0x80+0x80+0+0)/4 = 0x40, red FF, so 0x40FF0000.
    EXPECT_EQ(Level_Pixels(texture.get(), 1), (std::vector<uint32_t>{0xFF000006, 0x40FF0000}));
}

// Each pixel of the cube file holds its face in the low byte and its level in the next byte. A
// face or level read from the wrong place would show up as a mismatch.
TEST_F(TextureFileTest, CubeFileFillsEveryFaceAndLevel) {
    Held<IDirect3DCubeTexture8> cube;
    ASSERT_EQ(D3DXCreateCubeTextureFromFileA(
                  device, folder.Write("cube.dds", d3dxtest::Cube_Dds_File()).c_str(), cube.out()),
              D3D_OK);
    ASSERT_EQ(cube->GetLevelCount(), 3u);
    for (UINT face = 0; face < 6; ++face) {
        for (UINT level = 0; level < 3; ++level) {
            Held<IDirect3DSurface8> surface;
            ASSERT_EQ(cube->GetCubeMapSurface(D3DCUBEMAP_FACES(face), level, surface.out()),
                      D3D_OK);
            // The cube is 4x4 at level 0, so the sides are 4, 2, 1.
            const UINT side = 4u >> level;
            EXPECT_EQ(Argb_Pixels(surface.get()),
                      std::vector<uint32_t>(side * side, 0xFF000000u | (level << 8) | face))
                << "face " << face << " level " << level;
        }
    }
}

// Each case is decoded to A8R8G8B8, so one ARGB comparison covers grey, mapped, true-colour and
// run-length types alike.
TEST_F(TextureFileTest, EachTargaTypeLoads) {
    struct TargaCase {
        const char* name;
        TargaDesc desc;
        std::string body;
        std::vector<uint32_t> argb; // rows top first
    };
    const TargaDesc mapped = Mapped_Targa(1, 2, 1, 2, 24);
    const TargaDesc mapped_runs = Mapped_Targa(9, 2, 1, 2, 24);
    // Targa stores colours as B, G, R(, A). The 32-bit bytes 01 02 03 04 therefore read as
    // 0x04030201. In the 24-bit bottom-first case, the second file row becomes the top row.
    const TargaCase cases[] = {
        {"32-bit",
         Targa(2, 2, 1, 32, 0x28),
         std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8),
         {0x04030201, 0x08070605}},
        {"24-bit bottom first",
         Targa(2, 1, 2, 24, 0x00),
         std::string("\x11\x22\x33\x44\x55\x66"),
         {0xFF665544, 0xFF332211}},
        {"grey", Targa(3, 1, 1, 8, 0x20), std::string("\x80"), {0xFF808080}},
        {"colour map",
         mapped,
         std::string("\x00\x00\xFF\xFF\x00\x00\x01\x00", 8),
         {0xFF0000FF, 0xFFFF0000}},
        {"colour map runs",
         mapped_runs,
         std::string("\x00\x00\xFF\xFF\x00\x00\x81\x01", 8),
         {0xFF0000FF, 0xFF0000FF}},
        {"16-bit runs",
         Targa(10, 2, 1, 16, 0x21),
         std::string("\x81\x00\x7C", 3),
         {0x00FF0000, 0x00FF0000}},
        {"grey runs",
         Targa(11, 2, 1, 8, 0x20),
         std::string("\x01\x00\xFF", 3),
         {0xFF000000, 0xFFFFFFFF}},
    };
    // Every case writes to the same image.tga, so each pass overwrites the file from the last one.
    for (const TargaCase& c : cases) {
        const std::string path = folder.Write("image.tga", Targa_Header(c.desc) + c.body);
        Held<IDirect3DTexture8> texture;
        D3DXIMAGE_INFO info{};
        ASSERT_EQ(Load(path, texture.out(), 1, D3DFMT_A8R8G8B8, &info), D3D_OK) << c.name;
        EXPECT_EQ(Level_Pixels(texture.get(), 0), c.argb) << c.name;
        EXPECT_EQ(info.ImageFileFormat, D3DXIFF_TGA);
    }
}

// Two 32-bit map entries in B, G, R, A order, followed by the pixel indices 1 and 0.
std::string Palette_Targa() {
    return Targa_Header(Mapped_Targa(1, 2, 1, 2, 32)) +
           std::string("\x10\x20\x30\x40\x50\x60\x70\x80\x01\x00", 10);
}

// The default adapter has no P8 texture format, so indices are expanded through the palette. Index
// 1 gives A 0x80, R 0x70, G 0x60, B 0x50, which is 0x80706050.
TEST_F(TextureFileTest, PaletteFileConvertsWhereTheDeviceHasNoPaletteTextures) {
    Held<IDirect3DTexture8> texture;
    PALETTEENTRY palette[256] = {};
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(Load(folder.Write("p8.tga", Palette_Targa()), texture.out(), 1, D3DFMT_UNKNOWN, &info,
                   0, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_FILTER_BOX, palette),
              D3D_OK);
    // info reports the file's own P8 format, while the level holds the converted format. The
    // palette argument still receives the file's entries.
    EXPECT_EQ(info.Format, D3DFMT_P8);
    EXPECT_EQ(Level_Format(texture.get()), D3DFMT_A8R8G8B8);
    EXPECT_EQ(Level_Pixels(texture.get(), 0), (std::vector<uint32_t>{0x80706050, 0x40302010}));
    EXPECT_EQ(palette[1].peRed, 0x70);
    EXPECT_EQ(palette[1].peFlags, 0x80);
}

TEST_F(TextureFileTest, PaletteFileStaysPalettisedWhereTheDeviceTakesIt) {
    // Adding P8 to the adapter's formats lets the loader keep the index bytes as they are.
    D3D8AdapterDescription adapter = d3d8test::Test_Adapter();
    adapter.texture_formats.push_back(D3DFMT_P8);
    Use_Adapter(adapter);
    Held<IDirect3DTexture8> texture;
    ASSERT_EQ(Load(folder.Write("p8.tga", Palette_Targa()), texture.out()), D3D_OK);
    EXPECT_EQ(Level_Format(texture.get()), D3DFMT_P8);
    Held<IDirect3DSurface8> level;
    ASSERT_EQ(texture->GetSurfaceLevel(0, level.out()), D3D_OK);
    EXPECT_EQ(d3dxtest::Surface_Bytes(level.get(), 2, 1), (std::vector<uint8_t>{1, 0}));
}

// The first pixel's bytes FF 00 FF read as 0xFFFF00FF, which equals the key, so it becomes 0. The
// second pixel, 01 02 03, becomes 0xFF030201.
TEST_F(TextureFileTest, ColourKeyMakesMatchingPixelsTransparentBlack) {
    const std::string path =
        folder.Write("key.tga", Targa_Header(Targa(2, 2, 1, 24, 0x20)) +
                                    std::string("\xFF\x00\xFF\x01\x02\x03", 6));
    Held<IDirect3DTexture8> texture;
    ASSERT_EQ(Load(path, texture.out(), 1, D3DFMT_A8R8G8B8, nullptr, 0xFFFF00FF), D3D_OK);
    EXPECT_EQ(Level_Pixels(texture.get(), 0), (std::vector<uint32_t>{0x00000000, 0xFF030201}));
}

// Shrinks 2x2 to 1x1. BOX averages blue as (0+0x10+0x20+0x30)/4 = 0x18, while FILTER_NONE keeps
// only the top-left pixel.
TEST_F(TextureFileTest, AskedSizeScalesWithTheFilter) {
    std::string file = d3dxtest::Dds_Header(d3dxtest::Dds_Argb(2, 2));
    file += d3dxtest::Argb_Bytes({0xFF000000, 0xFF000010, 0xFF000020, 0xFF000030});
    const std::string path = folder.Write("scale.dds", file);
    Held<IDirect3DTexture8> boxed;
    ASSERT_EQ(Load(path, boxed.out(), 1, D3DFMT_UNKNOWN, nullptr, 0, 1, 1), D3D_OK);
    EXPECT_EQ(Level_Pixels(boxed.get(), 0), (std::vector<uint32_t>{0xFF000018}));
    Held<IDirect3DTexture8> clipped;
    ASSERT_EQ(Load(path, clipped.out(), 1, D3DFMT_UNKNOWN, nullptr, 0, 1, 1, D3DX_FILTER_NONE),
              D3D_OK);
    EXPECT_EQ(Level_Pixels(clipped.get(), 0), (std::vector<uint32_t>{0xFF000000}));
}

// The short form uses default size, levels and format. A 4x4 file therefore gets 3 levels, and
// since every byte is 0x7F, the 1x1 level is 0x7F7F7F7F.
TEST_F(TextureFileTest, DefaultsGiveTheFullChainAndWindowsPathsResolve) {
    std::string file = d3dxtest::Dds_Header(d3dxtest::Dds_Argb(4, 4));
    file += std::string(64, '\x7F');
    std::string path = folder.Write("Mixed.dds", file);
    // Swaps the last '/' and the file name for a backslash and an upper-case name. The load then
    // succeeds only if the separator and the case are both resolved.
    path.replace(path.rfind('/'), std::string::npos, "\\MIXED.DDS");
    Held<IDirect3DTexture8> texture;
    ASSERT_EQ(D3DXCreateTextureFromFileA(device, path.c_str(), texture.out()), D3D_OK);
    EXPECT_EQ(texture->GetLevelCount(), 3u);
    EXPECT_EQ(Level_Pixels(texture.get(), 2), (std::vector<uint32_t>{0x7F7F7F7F}));
}

// Each refused call must leave the out pointer null, checked after the run of calls.
TEST_F(TextureFileTest, BadFilesAndArgumentsAreRefusedWithoutLeaks) {
    const std::string garbage = folder.Write("garbage.tga", "not an image in any format");
    const std::string flat =
        folder.Write("flat.dds", d3dxtest::Dds_Header(d3dxtest::Dds_Argb(1, 1)) + "abcd");
    IDirect3DTexture8* texture = nullptr;
    // A missing file gives INVALIDDATA, the same code as a file that is not an image.
    EXPECT_EQ(Load(folder.File("missing.dds"), &texture), D3DXERR_INVALIDDATA);
    EXPECT_EQ(Load(garbage, &texture), D3DXERR_INVALIDDATA);
    // 99 is not a valid filter value, so the call is refused as INVALIDCALL even though the file
    // is good.
    EXPECT_EQ(Load(flat, &texture, 1, D3DFMT_UNKNOWN, nullptr, 0, D3DX_DEFAULT, D3DX_DEFAULT, 99),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(texture, nullptr);
    IDirect3DCubeTexture8* cube = nullptr;
    // A plain 1x1 DDS has no cube faces, so the cube loader refuses it as invalid data.
    EXPECT_EQ(D3DXCreateCubeTextureFromFileA(device, flat.c_str(), &cube), D3DXERR_INVALIDDATA);
    EXPECT_EQ(cube, nullptr);
    // The device's error for a failed CreateTexture comes back unchanged rather than as a D3DX
    // error.
    d3d8core::Fail_Next(d3d8core::FailPoint::CreateTexture, 1, D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(Load(flat, &texture), D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(texture, nullptr);
}

} // namespace
