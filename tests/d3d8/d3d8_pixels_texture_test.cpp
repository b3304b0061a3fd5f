// Pixels of textures: every colour format of the device's table (DXT decoded from known
// blocks), mip levels, addressing, cube maps, texture transforms and generated coordinates,
// render-target textures and copies out of render targets.

#include "tests/d3d8/d3d8_pixel_fixture.h"

#include <cstring>

namespace d3d8test {
namespace {

class PixelTextureTest : public PixelTest {
protected:
    // Stage 0 shows its texture as it is.
    void Texture_States(IDirect3DBaseTexture8* texture) {
        // Runs before the stage-0 calls below, so those calls override any stage-0 argument it
        // sets rather than the other way round.
        Screen_States();
        device->SetTexture(0, texture);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    }
};

// A 2x2 texture of a format, shown on a 4x4 quad (each texel on 2x2 pixels).
struct FormatCase {
    const char* name;
    D3DFORMAT format;
    // Bytes per texel; the test passes twice this as the row pitch because each row holds two
    // texels.
    UINT texel_bytes;
    std::vector<BYTE> texels; // four texels, row by row
    // The ARGB value read back over each texel, in the same row-by-row order as texels.
    D3DCOLOR expected[4];
    // Allowed difference handed to Near, for formats whose few channel bits expand to 8 bits with
    // rounding.
    int tolerance;
};

// Lets gtest print a case by its name instead of dumping the byte vector.
void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << c.name;
}

class PixelFormatTest : public PixelTextureTest,
                        public ::testing::WithParamInterface<FormatCase> {};

TEST_P(PixelFormatTest, TexelsReadAsTheirArgbValues) {
    const FormatCase& c = GetParam();
    Clear(BLACK);
    // The pitch is exactly two texels wide, so the byte vector is laid out with no padding between
    // the two rows.
    IDirect3DTexture8* texture = Raw_Texture(c.format, 2, 2, c.texels, 2 * c.texel_bytes);
    ASSERT_NE(texture, nullptr);
    Texture_States(texture);
    Screen_Quad(0, 0, 4, 4, WHITE);
    for (UINT i = 0; i < 4; ++i) {
        // Probes the pixel at (1,1), (3,1), (1,3) or (3,3). For i = 3 that is x = 2*1+1 = 3, y =
        // 2*1+1 = 3, which sits inside the 2x2 block of the fourth texel.
        UINT x = 2 * (i % 2) + 1, y = 2 * (i / 2) + 1;
        EXPECT_TRUE(Near(Pixel(x, y), c.expected[i], c.tolerance))
            << c.name << " texel " << i << ": " << Hex(Pixel(x, y)) << " expected "
            << Hex(c.expected[i]);
    }
    // Unbinds the texture before releasing it so the device is not left pointing at it.
    device->SetTexture(0, nullptr);
    texture->Release();
}

// Bytes are little-endian, so A8R8G8B8 {0x33,0x22,0x11,0x80} reads 0x80112233. X formats read
// alpha 0xFF whatever the spare bits hold. X1R5G5B5 0x4210 gives each channel 16 of 31, which
// expands to 0x84, hence tolerance 2. A4R4G4B4 0x2184 gives A=2, R=1, G=8, B=4, so 0x22118844. A8
// has no colour and reads black under its alpha. A8L8 stores L first, so {0x40,0x80} gives alpha
// 0x80 and grey 0x40. A4L4 0x8F gives alpha 8 and luminance F.
INSTANTIATE_TEST_SUITE_P(
    Formats, PixelFormatTest,
    ::testing::Values(
        FormatCase{"A8R8G8B8",
                   D3DFMT_A8R8G8B8,
                   4,
                   {0x33, 0x22, 0x11, 0x80, 0, 0, 0xFF, 0xFF, 0, 0xFF, 0, 0x40, 0xFF, 0, 0, 0},
                   {0x80112233u, RED, 0x4000FF00u, 0x000000FFu},
                   0},
        FormatCase{"X8R8G8B8",
                   D3DFMT_X8R8G8B8,
                   4,
                   {0x33, 0x22, 0x11, 0x00, 0, 0, 0xFF, 0x12, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0},
                   {0xFF112233u, RED, GREEN, BLUE},
                   0},
        FormatCase{"R5G6B5",
                   D3DFMT_R5G6B5,
                   2,
                   {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF},
                   {RED, GREEN, BLUE, WHITE},
                   0},
        FormatCase{"X1R5G5B5",
                   D3DFMT_X1R5G5B5,
                   2,
                   {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0x10, 0x42},
                   {RED, GREEN, BLUE, 0xFF848484u},
                   2},
        FormatCase{"A1R5G5B5",
                   D3DFMT_A1R5G5B5,
                   2,
                   {0x00, 0x7C, 0xE0, 0x83, 0x1F, 0x80, 0x00, 0x00},
                   {0x00FF0000u, GREEN, BLUE, 0x00000000u},
                   0},
        FormatCase{"A4R4G4B4",
                   D3DFMT_A4R4G4B4,
                   2,
                   {0x0F, 0xF0, 0x00, 0x8F, 0xF0, 0x0F, 0x84, 0x21},
                   {0xFF0000FFu, 0x88FF0000u, 0x00FFFF00u, 0x22118844u},
                   0},
        FormatCase{"X4R4G4B4",
                   D3DFMT_X4R4G4B4,
                   2,
                   {0x00, 0x0F, 0xF0, 0x00, 0x0F, 0x00, 0x84, 0x01},
                   {RED, GREEN, BLUE, 0xFF118844u},
                   0},
        FormatCase{
            "A8", D3DFMT_A8, 1, {0x00, 0x40, 0x80, 0xFF}, {0, 0x40000000u, 0x80000000u, BLACK}, 0},
        FormatCase{"L8",
                   D3DFMT_L8,
                   1,
                   {0x00, 0x40, 0x80, 0xFF},
                   {BLACK, 0xFF404040u, 0xFF808080u, WHITE},
                   0},
        FormatCase{"A8L8",
                   D3DFMT_A8L8,
                   2,
                   {0x40, 0x80, 0xFF, 0x00, 0x00, 0xFF, 0x10, 0x20},
                   {0x80404040u, 0x00FFFFFFu, BLACK, 0x20101010u},
                   0},
        FormatCase{"A4L4",
                   D3DFMT_A4L4,
                   1,
                   {0x8F, 0x0F, 0xF0, 0x48},
                   {0x88FFFFFFu, 0x00FFFFFFu, BLACK, 0x44888888u},
                   0}));

// One 4x4 DXT block shown texel for texel.
class PixelDxtTest : public PixelTextureTest {
protected:
    // Draws a single 4x4 block onto a 4x4 quad, one pixel per texel. It reads the whole back
    // buffer and keeps its top-left 4x4 corner in row order, using SIZE as the row width.
    std::vector<D3DCOLOR> Show(D3DFORMAT format, const std::vector<BYTE>& block) {
        Clear(BLACK);
        // One block is one row of blocks, so the block's byte size is the pitch.
        IDirect3DTexture8* texture = Raw_Texture(format, 4, 4, block, UINT(block.size()));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot return from a function
        // that returns a value. A null texture is therefore possible below, and it is guarded
        // before Release.
        EXPECT_NE(texture, nullptr);
        Texture_States(texture);
        Screen_Quad(0, 0, 4, 4, WHITE);
        std::vector<D3DCOLOR> pixels = Read_Back_Buffer();
        std::vector<D3DCOLOR> texels;
        for (UINT y = 0; y < 4; ++y) {
            for (UINT x = 0; x < 4; ++x) {
                texels.push_back(pixels[y * SIZE + x]);
            }
        }
        device->SetTexture(0, nullptr);
        if (texture) {
            texture->Release();
        }
        return texels;
    }
};

// Colour endpoints red (0xF800) and blue (0x001F); row 0 uses indices 0, 1, 2, 3.
TEST_F(PixelDxtTest, Dxt1FourColourBlockInterpolatesThirds) {
    // Colour 0 (0xF800) is greater than colour 1 (0x001F), so the block is in four-colour mode.
    // Row 0's index byte 0xE4 is 11 10 01 00, read low bits first as indices 0, 1, 2, 3.
    std::vector<D3DCOLOR> t = Show(D3DFMT_DXT1, {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x00, 0x55, 0xFF});
    EXPECT_TRUE(Near(t[0], RED, 1)) << Hex(t[0]);
    EXPECT_TRUE(Near(t[1], BLUE, 1)) << Hex(t[1]);
    // Index 2 is two thirds of red plus one third of blue: 2*255/3 = 170 = 0xAA for red, 255/3 =
    // 85 = 0x55 for blue. Rounding differs between decoders, hence tolerance 2.
    EXPECT_TRUE(Near(t[2], 0xFFAA0055u, 2)) << Hex(t[2]);
    EXPECT_TRUE(Near(t[3], 0xFF5500AAu, 2)) << Hex(t[3]);
    EXPECT_TRUE(Near(t[4], RED, 1)) << Hex(t[4]);           // row 1: index 0
    EXPECT_TRUE(Near(t[8], BLUE, 1)) << Hex(t[8]);          // row 2: index 1
    EXPECT_TRUE(Near(t[12], 0xFF5500AAu, 2)) << Hex(t[12]); // row 3: index 3
}

// Endpoints in the other order: three colours and transparent black for index 3.
TEST_F(PixelDxtTest, Dxt1ThreeColourBlockHasTransparentBlack) {
    // Colour 0 (0x001F) is not greater than colour 1 (0xF800), so index 2 is the midpoint (about
    // 0x80 per channel) and index 3 is transparent.
    std::vector<D3DCOLOR> t = Show(D3DFMT_DXT1, {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0});
    EXPECT_TRUE(Near(t[0], BLUE, 1)) << Hex(t[0]);
    EXPECT_TRUE(Near(t[1], RED, 1)) << Hex(t[1]);
    EXPECT_TRUE(Near(t[2], 0xFF800080u, 2)) << Hex(t[2]);
    // Only alpha is checked for the transparent texel.
    EXPECT_EQ(t[3] >> 24, 0u) << Hex(t[3]);
}

// Explicit 4-bit alpha: row 0 alphas 0, 5, 10, 15 over a white colour block.
TEST_F(PixelDxtTest, Dxt3CarriesExplicitAlpha) {
    // The first eight bytes hold 4-bit alphas, low nibble first. 0x50 gives texels 0 and 1 alphas
    // 0 and 5, and 0xFA gives 10 and 15. Each nibble n expands to n*17, so 5 reads 0x55. Both
    // colour endpoints are 0xFFFF with index 0, so every texel is white.
    std::vector<D3DCOLOR> t = Show(D3DFMT_DXT3, {0x50, 0xFA, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});
    EXPECT_TRUE(Near(t[0], 0x00FFFFFFu, 1)) << Hex(t[0]);
    EXPECT_TRUE(Near(t[1], 0x55FFFFFFu, 1)) << Hex(t[1]);
    EXPECT_TRUE(Near(t[2], 0xAAFFFFFFu, 1)) << Hex(t[2]);
    EXPECT_TRUE(Near(t[3], 0xFFFFFFFFu, 1)) << Hex(t[3]);
}

// Interpolated alpha: endpoints 255 and 0, row 0 indices 0, 1, 2, 7.
TEST_F(PixelDxtTest, Dxt5InterpolatesAlphaInSevenths) {
    // Index bits: texel 0 = 0, texel 1 = 1, texel 2 = 2, texel 3 = 7 -> 0b111'010'001'000.
    std::vector<D3DCOLOR> t =
        Show(D3DFMT_DXT5, {0xFF, 0x00, 0x88, 0x0E, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});
    // Alpha 0 (255) is greater than alpha 1 (0), so eight-value mode applies. Index 2 is 6/7*255 ≈
    // 218.6, so 219. Index 7 is 1/7*255 ≈ 36.4, so 36.
    EXPECT_EQ(t[0] >> 24, 0xFFu) << Hex(t[0]);
    EXPECT_EQ(t[1] >> 24, 0x00u) << Hex(t[1]);
    EXPECT_NEAR(int(t[2] >> 24), 219, 2) << Hex(t[2]);
    EXPECT_NEAR(int(t[3] >> 24), 36, 2) << Hex(t[3]);
    // Forcing alpha to 0xFF compares only the colour, which is white from the 0xFFFF endpoints.
    EXPECT_TRUE(Near(t[0] | 0xFF000000u, WHITE, 1)) << Hex(t[0]);
}

TEST_F(PixelTextureTest, MipLevelFollowsTheMinification) {
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 3, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
              D3D_OK);
    const D3DCOLOR colours[3] = {RED, GREEN, BLUE};
    for (UINT level = 0; level < 3; ++level) {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
        // Level sides are 4, 2 and 1. Each level is filled entirely with its own colour, so any
        // sampled texel names the level it came from.
        UINT side = 4 >> level;
        for (UINT y = 0; y < side; ++y) {
            for (UINT x = 0; x < side; ++x) {
                // Rows advance by Pitch rather than 4*side, because a locked level's pitch may be
                // wider than its texels.
                std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + 4 * x,
                            &colours[level], 4);
            }
        }
        texture->UnlockRect(level);
    }
    Clear(BLACK);
    Texture_States(texture);
    // Without a mip filter only level 0 would be sampled, so the smaller quads would not change
    // colour.
    device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_POINT);
    Screen_Quad(0, 0, 4, 4, WHITE);
    // A 2x2 quad shows the 4x4 texture at half size, which selects level 1 (green). The 1x1 quad
    // below selects level 2 (blue).
    Screen_Quad(4, 0, 6, 2, WHITE);
    Screen_Quad(8, 0, 9, 1, WHITE);
    // Caps the most detailed level at 1. The next 4x4 quad, which would use level 0 (red), shows
    // green instead.
    device->SetTextureStageState(0, D3DTSS_MAXMIPLEVEL, 1); // level 1 at the most detailed
    Screen_Quad(12, 0, 16, 4, WHITE);
    EXPECT_EQ(Hex(Pixel(1, 1)), Hex(RED));
    EXPECT_EQ(Hex(Pixel(4, 0)), Hex(GREEN));
    EXPECT_EQ(Hex(Pixel(8, 0)), Hex(BLUE));
    EXPECT_EQ(Hex(Pixel(13, 1)), Hex(GREEN));
    device->SetTexture(0, nullptr);
    texture->Release();
}

// A red/green texture across u in [0.125, 2.125) over 8 pixels: two texels, then the mode.
struct AddressCase {
    DWORD mode;
    // Expected colours for pixels 4 to 7, where u passes 1.
    D3DCOLOR beyond[4];
};

class PixelAddressTest : public PixelTextureTest,
                         public ::testing::WithParamInterface<AddressCase> {};

TEST_P(PixelAddressTest, AddressModeDecidesTexelsBeyondOne) {
    const AddressCase& c = GetParam();
    Clear(BLACK);
    IDirect3DTexture8* texture = Make_Texture(2, 1, {RED, GREEN});
    Texture_States(texture);
    device->SetTextureStageState(0, D3DTSS_ADDRESSU, c.mode);
    // Only the BORDER case reads this colour; the other modes never show blue.
    device->SetTextureStageState(0, D3DTSS_BORDERCOLOR, BLUE);
    Screen_Quad(0, 0, 8, 1, WHITE, 0.5f, 0.125f, 0.5f, 2.125f, 0.5f);
    // The expected values bear out u = 0.125 + 0.25*x at pixel x. Pixels 0 to 3 read u 0.125,
    // 0.375, 0.625 and 0.875, giving red, red, green, green. Pixels 4 to 7 read 1.125 to 1.875,
    // where wrap repeats that pattern, clamp holds green, mirror reflects 1.125 to 0.875, and
    // border gives blue.
    const D3DCOLOR first[4] = {RED, RED, GREEN, GREEN};
    for (UINT x = 0; x < 8; ++x) {
        EXPECT_EQ(Hex(Pixel(x, 0)), Hex(x < 4 ? first[x] : c.beyond[x - 4]))
            << "mode " << c.mode << " pixel " << x;
    }
    device->SetTexture(0, nullptr);
    texture->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PixelAddressTest,
    ::testing::Values(AddressCase{D3DTADDRESS_WRAP, {RED, RED, GREEN, GREEN}},
                      AddressCase{D3DTADDRESS_CLAMP, {GREEN, GREEN, GREEN, GREEN}},
                      AddressCase{D3DTADDRESS_MIRROR, {GREEN, GREEN, RED, RED}},
                      AddressCase{D3DTADDRESS_BORDER, {BLUE, BLUE, BLUE, BLUE}}));

TEST_F(PixelTextureTest, LinearFilterBlendsNeighbouringTexels) {
    Clear(BLACK);
    IDirect3DTexture8* texture = Make_Texture(2, 1, {BLACK, WHITE});
    Texture_States(texture);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    // Clamping keeps coordinates near the edges from blending in the texel from the other end of
    // the texture.
    device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    // u = 0.5 at pixel 4 of 8: half way between the texel centres 0.25 and 0.75.
    Screen_Quad(0, 0, 8, 1, WHITE);
    EXPECT_TRUE(Near(Pixel(4, 0), 0xFF808080u, 2)) << Hex(Pixel(4, 0));
    // At pixel 3, u is 0.375, a quarter of the way from centre 0.25 to centre 0.75. That gives
    // 0.25*255 ≈ 0x40 of white.
    EXPECT_TRUE(Near(Pixel(3, 0), 0xFF404040u, 2)) << Hex(Pixel(3, 0));
    device->SetTexture(0, nullptr);
    texture->Release();
}

class PixelCubeTest : public PixelTextureTest {
protected:
    void SetUp() override {
        PixelTextureTest::SetUp();
        // Returns early if the base setup skipped or failed, so no cube is created on a device
        // that may not exist. TearDown copes with the null cube and null device this leaves.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // Edge 2 with a single level; every texel of a face has that face's colour.
        ASSERT_EQ(device->CreateCubeTexture(2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube),
                  D3D_OK);
        // Face indices follow the D3DCUBEMAP_FACES order +X, -X, +Y, -Y, +Z, -Z, matching FACES.
        for (UINT face = 0; face < 6; ++face) {
            D3DLOCKED_RECT locked{};
            ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACES(face), 0, &locked, nullptr, 0), D3D_OK);
            for (UINT y = 0; y < 2; ++y) {
                for (UINT x = 0; x < 2; ++x) {
                    std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + 4 * x,
                                &FACES[face], 4);
                }
            }
            cube->UnlockRect(D3DCUBEMAP_FACES(face), 0);
        }
    }

    void TearDown() override {
        if (device) {
            // Unbinds the cube before its Release so the device holds no pointer to it.
            device->SetTexture(0, nullptr);
        }
        if (cube) {
            cube->Release();
        }
        PixelTextureTest::TearDown();
    }

    // Positive faces are full red, green and blue; negative faces are the same at half intensity,
    // so a wrong sign shows as a different colour.
    static constexpr D3DCOLOR FACES[6] = {RED, 0xFF800000u, GREEN, 0xFF008000u, BLUE, 0xFF000080u};
    IDirect3DCubeTexture8* cube = nullptr;
};

TEST_F(PixelCubeTest, DirectionsPickTheirFaces) {
    struct Vertex {
        float x, y, z, rhw;
        float s, t, r;
    };
    Clear(BLACK);
    Texture_States(cube);
    // TEXCOORDSIZE3(0) makes stage 0 read s, t, r as a 3D direction instead of a 2D coordinate.
    device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0));
    // Each direction has one dominant axis picking its face, plus small other components that keep
    // the lookup away from cube edges.
    const float directions[6][3] = {{1, 0.1f, 0.2f},  {-1, 0.1f, 0.2f}, {0.1f, 1, 0.2f},
                                    {0.1f, -1, 0.2f}, {0.1f, 0.2f, 1},  {0.1f, 0.2f, -1}};
    for (UINT face = 0; face < 6; ++face) {
        const float* d = directions[face];
        // Face n is drawn as a 2-pixel-wide column starting at x = 2n, which is where the checks
        // below probe.
        float x0 = 2.0f * float(face), x1 = x0 + 2.0f;
        Vertex quad[4] = {{x0, 0, 0.5f, 1, d[0], d[1], d[2]},
                          {x1, 0, 0.5f, 1, d[0], d[1], d[2]},
                          {x0, 2, 0.5f, 1, d[0], d[1], d[2]},
                          {x1, 2, 0.5f, 1, d[0], d[1], d[2]}};
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
    }
    for (UINT face = 0; face < 6; ++face) {
        EXPECT_EQ(Hex(Pixel(2 * face, 0)), Hex(FACES[face])) << "face " << face;
    }
}

// Reflection vectors of a quad facing the camera point back at it (-z face); a normal turned
// 45 degrees towards +x sends them to the +x face.
TEST_F(PixelCubeTest, CameraSpaceReflectionVectorFindsTheFace) {
    Clear(BLACK);
    Model_States();
    device->SetTexture(0, cube);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // The generated vector replaces the vertices' own (0, 0) coordinates.
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
    // The value of 1/sqrt(2), so (k, 0, -k) is a unit normal.
    const float k = 0.70710678f;
    auto quad = [&](float x0, float nx, float nz) {
        ModelVertex v[4] = {{x0, 0.1f, 4, nx, 0, nz, WHITE, 0, 0},
                            {x0 + 0.2f, 0.1f, 4, nx, 0, nz, WHITE, 0, 0},
                            {x0, -0.1f, 4, nx, 0, nz, WHITE, 0, 0},
                            {x0 + 0.2f, -0.1f, 4, nx, 0, nz, WHITE, 0, 0}};
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ModelVertex)), D3D_OK);
    };
    // Depth 4 is beyond the unit clip range: scale z into it with the projection.
    D3DMATRIX projection = Identity_Matrix();
    // The identity matrix scaled by 0.125 in z maps depth 4 to 0.5, leaving x and y unchanged.
    projection._33 = 0.125f;
    device->SetTransform(D3DTS_PROJECTION, &projection);
    // The eye direction is about (0,0,1) and the normal is (0,0,-1), so R = E - 2(E·N)N =
    // (0,0,-1), which selects the -z face.
    quad(-0.4f, 0.0f, -1.0f);
    // With N = (k,0,-k), E·N = -k, so R = (0,0,1) + 2k(k,0,-k) = (1,0,0), which selects the +x
    // face.
    quad(0.2f, k, -k);
    EXPECT_EQ(Hex(Pixel(5, 8)), Hex(FACES[5]));
    EXPECT_EQ(Hex(Pixel(10, 8)), Hex(FACES[0]));
}

TEST_F(PixelTextureTest, TextureTransformMovesTwoDimensionalCoordinatesByItsThirdRow) {
    Clear(BLACK);
    IDirect3DTexture8* texture = Make_Texture(2, 1, {RED, GREEN});
    Texture_States(texture);
    // COUNT2 uses the first two outputs of the transformed coordinate as (u, v).
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    D3DMATRIX m = Identity_Matrix();
    m._31 = 0.5f; // (u, v, 1, 0): the third row adds
    device->SetTransform(D3DTS_TEXTURE0, &m);
    // The texture and colour argument are set again after Model_States, so whatever it sets for
    // stage 0 cannot replace them.
    Model_States();
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // Every vertex has u = 0.125, so the whole quad samples one texel. The transform moves it to
    // 0.625, which is green.
    ModelVertex quad[4] = {{-1, 1, 0.5f, 0, 0, -1, WHITE, 0.125f, 0.5f},
                           {1, 1, 0.5f, 0, 0, -1, WHITE, 0.125f, 0.5f},
                           {-1, 0, 0.5f, 0, 0, -1, WHITE, 0.125f, 0.5f},
                           {1, 0, 0.5f, 0, 0, -1, WHITE, 0.125f, 0.5f}};
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ModelVertex)), D3D_OK);
    EXPECT_EQ(Hex(Pixel(4, 4)), Hex(GREEN));
    // COUNT3 | PROJECTED: the third output divides; (u, v, 1) * 2 in the third column.
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS,
                                 D3DTTFF_COUNT3 | D3DTTFF_PROJECTED);
    D3DMATRIX p = Identity_Matrix();
    p._31 = 0.5f; // u + 0.5 = 0.625
    p._33 = 2.0f; // divided by 2: 0.3125
    device->SetTransform(D3DTS_TEXTURE0, &p);
    // Moves the quad one unit down, so the second result lands in the bottom half, away from the
    // first.
    for (ModelVertex& v : quad) {
        v.y -= 1.0f;
    }
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ModelVertex)), D3D_OK);
    EXPECT_EQ(Hex(Pixel(4, 12)), Hex(RED));
    device->SetTexture(0, nullptr);
    texture->Release();
}

// Camera-space position and normal as texture coordinates, mapped to u by the transform.
TEST_F(PixelTextureTest, CameraSpaceGeneratorsFeedTheTransform) {
    Clear(BLACK);
    IDirect3DTexture8* texture = Make_Texture(2, 1, {RED, GREEN});
    Model_States();
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    D3DMATRIX m{};
    // Every other entry is zero, so u = 0.5*x + 0.5. Position x = -1 maps to u 0 (red) and x = 1
    // to u 1 (green).
    m._11 = 0.5f; // u = x / 2 + 1 / 2 for (x, y, z, 1)
    m._41 = 0.5f;
    device->SetTransform(D3DTS_TEXTURE0, &m);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
    Model_Quad(-1, 0, 1, 1, 0.5f, WHITE); // left half red, right half green
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL);
    auto quad = [&](float x0, float nx) {
        ModelVertex v[4] = {{x0, 0, 0.5f, nx, 0, 0.8f, WHITE, 0, 0},
                            {x0 + 1, 0, 0.5f, nx, 0, 0.8f, WHITE, 0, 0},
                            {x0, -1, 0.5f, nx, 0, 0.8f, WHITE, 0, 0},
                            {x0 + 1, -1, 0.5f, nx, 0, 0.8f, WHITE, 0, 0}};
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ModelVertex)), D3D_OK);
    };
    // The bottom-row colours are the reverse of what position would give (green left, red right),
    // which shows the normal is the input. 0.6*0.5 + 0.5 = 0.8.
    quad(-1.0f, 0.6f); // normal towards +x: u = 0.8, green
    quad(0.0f, -0.6f); // normal towards -x: u = 0.2, red
    EXPECT_EQ(Hex(Pixel(2, 4)), Hex(RED));
    EXPECT_EQ(Hex(Pixel(13, 4)), Hex(GREEN));
    EXPECT_EQ(Hex(Pixel(4, 12)), Hex(GREEN));
    EXPECT_EQ(Hex(Pixel(12, 12)), Hex(RED));
    device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(PixelTextureTest, RenderTargetTextureIsDrawnIntoAndSampled) {
    IDirect3DTexture8* target = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                    D3DPOOL_DEFAULT, &target),
              D3D_OK);
    IDirect3DSurface8* level = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &level), D3D_OK);
    // From here draws and clears go into the texture's level 0. This leaves a 4x4 green target
    // with its left half, x 0 to 2, red.
    Render_Into(level);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, GREEN, 1.0f, 0), D3D_OK);
    Screen_States();
    Screen_Quad(0, 0, 2, 4, RED);
    // The back buffer becomes the target again before the texture is sampled and drawn.
    Restore_Back_Buffer();
    Clear(BLACK);
    Texture_States(target);
    // The 8x8 quad shows the 4x4 texture at twice its size. Pixel (1,1) reads texel (0,0), which
    // is red, and pixel (6,6) reads texel (3,3), which is green.
    Screen_Quad(0, 0, 8, 8, WHITE);
    EXPECT_EQ(Hex(Pixel(1, 1)), Hex(RED));
    EXPECT_EQ(Hex(Pixel(6, 6)), Hex(GREEN));
    device->SetTexture(0, nullptr);
    level->Release();
    target->Release();
}

TEST_F(PixelTextureTest, CopyRectsAndLocksReadRenderTargetsBack) {
    IDirect3DSurface8* target = nullptr;
    // The Lockable argument is TRUE, which is what lets LockRect below succeed; the non-lockable
    // target in the resources-kinds test reports a lock as a violation.
    ASSERT_EQ(device->CreateRenderTarget(8, 8, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, TRUE, &target),
              D3D_OK);
    Render_Into(target);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, BLUE, 1.0f, 0), D3D_OK);
    Screen_States();
    Screen_Quad(4, 4, 8, 8, RED);
    std::vector<D3DCOLOR> locked = Read_Surface(target);
    EXPECT_EQ(Hex(locked[0]), Hex(BLUE));
    // Index 5*8+5 is pixel (5,5), inside the red quad spanning 4 to 8.
    EXPECT_EQ(Hex(locked[5 * 8 + 5]), Hex(RED));
    // A write through the lock reaches the next draw's target.
    D3DLOCKED_RECT rect{};
    RECT corner{0, 0, 1, 1};
    ASSERT_EQ(target->LockRect(&rect, &corner, 0), D3D_OK);
    // Writes one A8R8G8B8 texel at (0,0) only; pixel (1,0) keeps the cleared blue.
    std::memcpy(rect.pBits, &GREEN, 4);
    ASSERT_EQ(target->UnlockRect(), D3D_OK);
    // Drawn after the unlock, so the target holds both the locked write and this white pixel at
    // (7,0).
    Screen_Quad(7, 0, 8, 1, WHITE);
    IDirect3DSurface8* copy = nullptr;
    ASSERT_EQ(device->CreateImageSurface(8, 8, D3DFMT_A8R8G8B8, &copy), D3D_OK);
    // Null rectangles copy the whole 8x8 surface to the same place in the image surface.
    ASSERT_EQ(device->CopyRects(target, nullptr, 0, copy, nullptr), D3D_OK);
    std::vector<D3DCOLOR> copied = Read_Surface(copy);
    EXPECT_EQ(Hex(copied[0]), Hex(GREEN));
    EXPECT_EQ(Hex(copied[7]), Hex(WHITE));
    EXPECT_EQ(Hex(copied[1]), Hex(BLUE));
    EXPECT_EQ(Hex(copied[63]), Hex(RED));
    // Restores the back buffer before the target it was rendering into is released.
    Restore_Back_Buffer();
    copy->Release();
    target->Release();
}

} // namespace
} // namespace d3d8test
