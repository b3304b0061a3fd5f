// D3DXLoadSurfaceFromSurface and D3DXFilterTexture on surfaces of the device core: format
// conversion both ways through DXT, rectangles, scaling, padded rows and refusals.
#include "tests/d3dx8/d3dx8_device_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using d3dxtest::Argb_Pixels;
using d3dxtest::D3DXDeviceTest;
using d3dxtest::Held;
using d3dxtest::Put_Argb_Pixels;

// Each surface made by Image is owned by surfaces_ until TearDown, which clears them before the
// base fixture's TearDown runs.
class SurfaceLoadTest : public D3DXDeviceTest {
protected:
    void TearDown() override {
        surfaces_.clear();
        D3DXDeviceTest::TearDown();
    }

    Held<IDirect3DSurface8>* Image(UINT width, UINT height, D3DFORMAT format) {
        // The Held objects sit behind unique_ptr, so pointers returned earlier stay valid when the
        // vector grows.
        surfaces_.push_back(std::make_unique<Held<IDirect3DSurface8>>());
        EXPECT_EQ(device->CreateImageSurface(width, height, format, surfaces_.back()->out()),
                  D3D_OK);
        return surfaces_.back().get();
    }

    IDirect3DSurface8* Argb_Image(UINT width, UINT height, const std::vector<uint32_t>& pixels) {
        IDirect3DSurface8* surface = Image(width, height, D3DFMT_A8R8G8B8)->get();
        Put_Argb_Pixels(surface, pixels);
        return surface;
    }

    // Copies the whole surface by default: no palettes, no source rectangle, D3DX_FILTER_NONE and
    // a colour key of 0.
    static HRESULT Load(IDirect3DSurface8* dest, const RECT* dest_rect, IDirect3DSurface8* source,
                        const RECT* source_rect = nullptr, DWORD filter = D3DX_FILTER_NONE) {
        return D3DXLoadSurfaceFromSurface(dest, nullptr, dest_rect, source, nullptr, source_rect,
                                          filter, 0);
    }

    std::vector<std::unique_ptr<Held<IDirect3DSurface8>>> surfaces_;
};

TEST_F(SurfaceLoadTest, ConvertsToAndFromSixteenBitColour) {
    IDirect3DSurface8* source = Argb_Image(2, 1, {0xFFFF0000, 0x80008000});
    IDirect3DSurface8* packed = Image(2, 1, D3DFMT_R5G6B5)->get();
    // Red 255 becomes 31 in 5 bits, giving 0xF800, which is stored little-endian as 00 F8. The
    // second pixel's 0x80 alpha has nowhere to go in R5G6B5.
    ASSERT_EQ(Load(packed, nullptr, source), D3D_OK);
    // Red 0xF800; green 128 -> 128 * 63 / 255 = 31.6 -> 32 -> 0x0400.
    EXPECT_EQ(d3dxtest::Surface_Bytes(packed, 4, 1),
              (std::vector<uint8_t>{0x00, 0xF8, 0x00, 0x04}));
    IDirect3DSurface8* back = Image(2, 1, D3DFMT_A8R8G8B8)->get();
    ASSERT_EQ(Load(back, nullptr, packed), D3D_OK);
    // 32 of 63 widens to 130; the format has no alpha.
    EXPECT_EQ(Argb_Pixels(back), (std::vector<uint32_t>{0xFFFF0000, 0xFF008200}));
}

TEST_F(SurfaceLoadTest, DecodesAndEncodesDxt) {
    // Ends red and blue, codes 0 1 2 3 on each row (see the DXT block tests).
    IDirect3DSurface8* block = Image(4, 4, D3DFMT_DXT1)->get();
    const uint8_t bytes[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
    // The bytes are written straight into the surface memory, so the block holds exactly these
    // eight bytes with no conversion.
    std::memcpy(d3dxtest::Memory_Of(block).bits, bytes, 8);
    IDirect3DSurface8* plain = Image(4, 4, D3DFMT_A8R8G8B8)->get();
    ASSERT_EQ(Load(plain, nullptr, block), D3D_OK);
    // Codes 2 and 3 mix the two ends two-thirds to one-third: 255 * 2 / 3 = 170 = 0xAA and 255 / 3
    // = 85 = 0x55.
    const std::vector<uint32_t> row = {0xFFFF0000, 0xFF0000FF, 0xFFAA0055, 0xFF5500AA};
    std::vector<uint32_t> expected;
    for (int i = 0; i < 4; ++i) {
        expected.insert(expected.end(), row.begin(), row.end());
    }
    EXPECT_EQ(Argb_Pixels(plain), expected);
    // Encoding those pixels again finds the same ends and codes.
    IDirect3DSurface8* again = Image(4, 4, D3DFMT_DXT1)->get();
    ASSERT_EQ(Load(again, nullptr, plain), D3D_OK);
    IDirect3DSurface8* decoded = Image(4, 4, D3DFMT_A8R8G8B8)->get();
    ASSERT_EQ(Load(decoded, nullptr, again), D3D_OK);
    EXPECT_EQ(Argb_Pixels(decoded), expected);
}

// Loading a 2x2 rectangle into a 4x4 DXT5 block must keep the twelve pixels outside it. The block
// starts all red, and only the bottom-right quarter should turn blue.
TEST_F(SurfaceLoadTest, PartOfADxtBlockKeepsTheRest) {
    IDirect3DSurface8* block = Image(4, 4, D3DFMT_DXT5)->get();
    IDirect3DSurface8* red = Argb_Image(4, 4, std::vector<uint32_t>(16, 0xFFFF0000));
    ASSERT_EQ(Load(block, nullptr, red), D3D_OK);
    IDirect3DSurface8* blue = Argb_Image(2, 2, std::vector<uint32_t>(4, 0xFF0000FF));
    const RECT corner = {2, 2, 4, 4};
    ASSERT_EQ(Load(block, &corner, blue), D3D_OK);
    IDirect3DSurface8* out = Image(4, 4, D3DFMT_A8R8G8B8)->get();
    ASSERT_EQ(Load(out, nullptr, block), D3D_OK);
    const std::vector<uint32_t> pixels = Argb_Pixels(out);
    for (UINT y = 0; y < 4; ++y) {
        for (UINT x = 0; x < 4; ++x) {
            EXPECT_EQ(pixels[y * 4 + x], x >= 2 && y >= 2 ? 0xFF0000FFu : 0xFFFF0000u)
                << x << "," << y;
        }
    }
}

TEST_F(SurfaceLoadTest, RectanglesPickAndPlaceAcrossPaddedRows) {
    // This is called before both surfaces are made, so both are created with padded rows. The from
    // rectangle takes columns 1-2 of both source rows (2 3 and 5 6), and to places them at columns
    // 2-3 of rows 1-2 in the 4x3 destination, which are indices 6-7 and 10-11.
    d3d8core::Set_Row_Padding(12);
    IDirect3DSurface8* source = Argb_Image(3, 2, {1, 2, 3, 4, 5, 6});
    IDirect3DSurface8* dest = Argb_Image(4, 3, std::vector<uint32_t>(12, 0));
    const RECT from = {1, 0, 3, 2};
    const RECT to = {2, 1, 4, 3};
    ASSERT_EQ(Load(dest, &to, source, &from), D3D_OK);
    EXPECT_EQ(Argb_Pixels(dest), (std::vector<uint32_t>{0, 0, 0, 0, 0, 0, 2, 3, 0, 0, 5, 6}));
}

// Shrinking 4x2 to 2x1 maps each 2x2 square to one pixel. The triangle filter averages blue values
// 0, 2, 4, 6 to 3 and 16, 16, 32, 32 to 24 (0x18). The point filter takes one source pixel from
// each square, giving 6 and 0x20. The destination here is a render target rather than an image
// surface.
TEST_F(SurfaceLoadTest, ScalesWithTheFilterIntoARenderTarget) {
    IDirect3DSurface8* source = Argb_Image(4, 2,
                                           {0xFF000000, 0xFF000002, 0xFF000010, 0xFF000010,
                                            0xFF000004, 0xFF000006, 0xFF000020, 0xFF000020});
    Held<IDirect3DSurface8> target;
    ASSERT_EQ(
        device->CreateRenderTarget(2, 1, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, FALSE, target.out()),
        D3D_OK);
    ASSERT_EQ(Load(target.get(), nullptr, source, nullptr, D3DX_FILTER_TRIANGLE), D3D_OK);
    EXPECT_EQ(Argb_Pixels(target.get()), (std::vector<uint32_t>{0xFF000003, 0xFF000018}));
    ASSERT_EQ(Load(target.get(), nullptr, source, nullptr, D3DX_FILTER_POINT), D3D_OK);
    EXPECT_EQ(Argb_Pixels(target.get()), (std::vector<uint32_t>{0xFF000006, 0xFF000020}));
}

TEST_F(SurfaceLoadTest, PalettesGiveIndicesTheirColours) {
    // PALETTEENTRY holds red, green, blue and flags; index 7 comes out as 0xFF112233, so the flags
    // byte serves as alpha.
    PALETTEENTRY palette[256] = {};
    palette[7] = {0x11, 0x22, 0x33, 0xFF};
    IDirect3DSurface8* indexed = Image(1, 1, D3DFMT_P8)->get();
    *d3dxtest::Memory_Of(indexed).bits = 7;
    IDirect3DSurface8* plain = Image(1, 1, D3DFMT_A8R8G8B8)->get();
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(plain, nullptr, nullptr, indexed, palette, nullptr,
                                         D3DX_DEFAULT, 0),
              D3D_OK);
    EXPECT_EQ(Argb_Pixels(plain), (std::vector<uint32_t>{0xFF112233}));
    *d3dxtest::Memory_Of(indexed).bits = 0;
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(indexed, palette, nullptr, plain, nullptr, nullptr,
                                         D3DX_DEFAULT, 0),
              D3D_OK);
    EXPECT_EQ(*d3dxtest::Memory_Of(indexed).bits, 7) << "the nearest entry";
}

// Most refusals come from the arguments or the surface state rather than the pixels. They cover a
// destination rectangle reaching past the 2x2 surface, a source rectangle with no width, two
// refused filter words, a null surface on either side, and a source that is still locked. A depth
// format gives E_NOTIMPL instead of D3DERR_INVALIDCALL.
TEST_F(SurfaceLoadTest, RefusesWhatItCannotDo) {
    IDirect3DSurface8* source = Argb_Image(2, 2, std::vector<uint32_t>(4, 0));
    IDirect3DSurface8* dest = Image(2, 2, D3DFMT_A8R8G8B8)->get();
    const RECT outside = {1, 1, 3, 3};
    const RECT empty = {1, 1, 1, 2};
    EXPECT_EQ(Load(dest, &outside, source), D3DERR_INVALIDCALL);
    EXPECT_EQ(Load(dest, nullptr, source, &empty), D3DERR_INVALIDCALL);
    EXPECT_EQ(Load(dest, nullptr, source, nullptr, 6), D3DERR_INVALIDCALL);
    EXPECT_EQ(Load(dest, nullptr, source, nullptr, D3DX_FILTER_BOX | 0x100000), D3DERR_INVALIDCALL);
    EXPECT_EQ(Load(nullptr, nullptr, source), D3DERR_INVALIDCALL);
    EXPECT_EQ(Load(dest, nullptr, nullptr), D3DERR_INVALIDCALL);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(source->LockRect(&locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(Load(dest, nullptr, source), D3DERR_INVALIDCALL);
    ASSERT_EQ(source->UnlockRect(), D3D_OK);
    Held<IDirect3DSurface8> depth;
    ASSERT_EQ(device->CreateDepthStencilSurface(2, 2, D3DFMT_D16, D3DMULTISAMPLE_NONE, depth.out()),
              D3D_OK);
    EXPECT_EQ(Load(depth.get(), nullptr, source), E_NOTIMPL);
}

class FilterTextureTest : public D3DXDeviceTest {
protected:
    // Calls GetCubeMapSurface or GetSurfaceLevel depending on the resource type; their results are
    // not checked here.
    std::vector<uint32_t> Pixels(IDirect3DBaseTexture8* texture, UINT level, UINT face = 0) {
        Held<IDirect3DSurface8> surface;
        if (texture->GetType() == D3DRTYPE_CUBETEXTURE) {
            static_cast<IDirect3DCubeTexture8*>(texture)->GetCubeMapSurface(D3DCUBEMAP_FACES(face),
                                                                            level, surface.out());
        } else {
            static_cast<IDirect3DTexture8*>(texture)->GetSurfaceLevel(level, surface.out());
        }
        return Argb_Pixels(surface.get());
    }

    void Put(IDirect3DTexture8* texture, UINT level, const std::vector<uint32_t>& pixels) {
        Held<IDirect3DSurface8> surface;
        ASSERT_EQ(texture->GetSurfaceLevel(level, surface.out()), D3D_OK);
        Put_Argb_Pixels(surface.get(), pixels);
    }
};

// A level count of 0 gives the full chain of 4x4, 2x2 and 1x1, so level 3 does not exist and
// filtering from it is refused.
TEST_F(FilterTextureTest, EachLevelHalvesTheOneAbove) {
    Held<IDirect3DTexture8> texture;
    ASSERT_EQ(
        D3DXCreateTexture(device, 4, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.out()),
        D3D_OK);
    // Blue 0, 4, 8, ... 60 in reading order.
    std::vector<uint32_t> top;
    for (uint32_t i = 0; i < 16; ++i) {
        top.push_back(0xFF000000 | (4 * i));
    }
    Put(texture.get(), 0, top);
    ASSERT_EQ(D3DXFilterTexture(texture.get(), nullptr, 0, D3DX_FILTER_BOX), D3D_OK);
    // Squares {0,4,16,20} -> 10, {8,12,24,28} -> 18, {32,36,48,52} -> 42, {40,44,56,60} -> 50.
    EXPECT_EQ(Pixels(texture.get(), 1),
              (std::vector<uint32_t>{0xFF00000A, 0xFF000012, 0xFF00002A, 0xFF000032}));
    // Level 2 is the average of level 1: (10 + 18 + 42 + 50) / 4 = 30 = 0x1E.
    EXPECT_EQ(Pixels(texture.get(), 2), (std::vector<uint32_t>{0xFF00001E}));

    // From level 1 down, level 1 itself untouched.
    Put(texture.get(), 1, {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000040});
    // Starting at level 1 leaves that level as written and fills level 2 from it: (0 + 0 + 0 + 64)
    // / 4 = 16 = 0x10.
    ASSERT_EQ(D3DXFilterTexture(texture.get(), nullptr, 1, D3DX_DEFAULT), D3D_OK);
    EXPECT_EQ(Pixels(texture.get(), 1)[3], 0xFF000040u);
    EXPECT_EQ(Pixels(texture.get(), 2), (std::vector<uint32_t>{0xFF000010}));
    EXPECT_EQ(D3DXFilterTexture(texture.get(), nullptr, 3, D3DX_FILTER_BOX), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXFilterTexture(nullptr, nullptr, 0, D3DX_FILTER_BOX), D3DERR_INVALIDCALL);
}

// A 2x2 cube with a level count of 0 has two levels. Each face is one uniform colour, face * 16 in
// blue, so any mixing between faces would show up in its 1x1 level.
TEST_F(FilterTextureTest, CubeTexturesFilterEveryFace) {
    Held<IDirect3DCubeTexture8> cube;
    ASSERT_EQ(device->CreateCubeTexture(2, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, cube.out()),
              D3D_OK);
    for (UINT face = 0; face < 6; ++face) {
        Held<IDirect3DSurface8> surface;
        ASSERT_EQ(cube->GetCubeMapSurface(D3DCUBEMAP_FACES(face), 0, surface.out()), D3D_OK);
        Put_Argb_Pixels(surface.get(), std::vector<uint32_t>(4, 0xFF000000 | (face * 16)));
    }
    ASSERT_EQ(D3DXFilterTexture(cube.get(), nullptr, D3DX_DEFAULT, D3DX_DEFAULT), D3D_OK);
    for (UINT face = 0; face < 6; ++face) {
        EXPECT_EQ(Pixels(cube.get(), 1, face), (std::vector<uint32_t>{0xFF000000 | (face * 16)}));
    }
}

} // namespace
