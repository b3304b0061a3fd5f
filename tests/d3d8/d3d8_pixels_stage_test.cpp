// Pixels of the texture stage combiner: every operation with its formula, every argument with
// its modifiers, the temporary register, several stages with their own coordinates, bump
// environment mapping (with luminance) and the dot product.

#include "tests/d3d8/d3d8_pixel_fixture.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace d3d8test {
namespace {

// A pre-transformed vertex with diffuse and specular colours and two coordinate sets.
struct Vertex {
    // Field order has to match VERTEX_FVF: the position, then diffuse, then specular, then the two
    // coordinate sets. Dot and Dot_At pass sizeof(Vertex) as the stride, so the struct's layout is
    // the vertex layout.
    float x, y, z, rhw;
    D3DCOLOR diffuse, specular;
    float u0, v0, u1, v1;
};
// D3DFVF_TEX2 declares two 2D coordinate sets, which are u0/v0 and u1/v1. Stage 1 picks one of
// them with D3DTSS_TEXCOORDINDEX.
constexpr DWORD VERTEX_FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2;

// The colours every case combines.
constexpr D3DCOLOR DIFFUSE = 0xC0806040u;
// Every channel of these constants differs, and no alpha is 0 or 0xFF. A swapped channel or a
// wrong alpha source therefore shows up as a wrong pixel.
constexpr D3DCOLOR SPECULAR = 0x30205070u;
constexpr D3DCOLOR TFACTOR = 0x60A0C0E0u;
constexpr D3DCOLOR TEXEL = 0x80204080u;

// SetUp leaves each test with a black target, screen-space states, the Vertex format, TFACTOR as
// the texture factor and the 1x1 TEXEL texture on stage 0. Tests then only set stage states and
// draw one-pixel dots.
class PixelStageTest : public PixelTest {
protected:
    void SetUp() override {
        PixelTest::SetUp();
        // If the base fixture skipped or failed, nothing is set up and texel_ stays null. TearDown
        // then skips the Release.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        Clear(BLACK);
        Screen_States();
        device->SetVertexShader(VERTEX_FVF);
        device->SetRenderState(D3DRS_TEXTUREFACTOR, TFACTOR);
        texel_ = Make_Texture(1, 1, {TEXEL});
        device->SetTexture(0, texel_);
    }

    void TearDown() override {
        if (texel_) {
            texel_->Release();
        }
        PixelTest::TearDown();
    }

    // Sets all eight combiner states of one stage, in this order: the colour operation and its
    // arg1, arg2 and arg0, then the same four for alpha. Every state is set each time, so nothing
    // from an earlier case leaks into the next one.
    void Stage(DWORD stage, DWORD colour_op, DWORD arg1, DWORD arg2, DWORD arg0, DWORD alpha_op,
               DWORD alpha1, DWORD alpha2, DWORD alpha0) {
        device->SetTextureStageState(stage, D3DTSS_COLOROP, colour_op);
        device->SetTextureStageState(stage, D3DTSS_COLORARG1, arg1);
        device->SetTextureStageState(stage, D3DTSS_COLORARG2, arg2);
        device->SetTextureStageState(stage, D3DTSS_COLORARG0, arg0);
        device->SetTextureStageState(stage, D3DTSS_ALPHAOP, alpha_op);
        device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, alpha1);
        device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, alpha2);
        device->SetTextureStageState(stage, D3DTSS_ALPHAARG0, alpha0);
    }

    // One pixel at (x, y) with the case colours; coordinates u0 and u1 for the two sets.
    void Dot(UINT x, UINT y, float u0 = 0.5f, float u1 = 0.5f) {
        // The quad runs from (x, y) to (x + 1, y + 1). By the integer-centre coverage that
        // ScreenQuadCoversItsPixelsExactly checks, it fills exactly pixel (x, y). All four
        // vertices carry equal colours and coordinates, so the pixel gets constant inputs. With v
        // fixed at 0.5, u = 0.5 lands in the middle of a 1x1 texture, and u = 0.25 or 0.75 picks
        // the left or right texel of a 2-wide one.
        float x0 = float(x), y0 = float(y), x1 = x0 + 1, y1 = y0 + 1;
        Vertex quad[4] = {{x0, y0, 0.5f, 1, DIFFUSE, SPECULAR, u0, 0.5f, u1, 0.5f},
                          {x1, y0, 0.5f, 1, DIFFUSE, SPECULAR, u0, 0.5f, u1, 0.5f},
                          {x0, y1, 0.5f, 1, DIFFUSE, SPECULAR, u0, 0.5f, u1, 0.5f},
                          {x1, y1, 0.5f, 1, DIFFUSE, SPECULAR, u0, 0.5f, u1, 0.5f}};
        // ASSERT_EQ inside a void helper only leaves Dot. The calling test keeps running and then
        // fails on the pixels it reads.
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
    }

    IDirect3DTexture8* texel_ = nullptr;
};

// The API's result of an operation on one channel, with arguments a1, a2, a0 and the blend
// alphas of the diffuse colour, the texture and the factor.
double Operate(DWORD op, double a1, double a2, double a0, const Rgba& d, const Rgba& x,
               const Rgba& t) {
    // Gives the expected value of one channel before packing. For example, MODULATE with a1 = 0.5
    // and a2 = 0.25 returns 0.125. Operations not listed return 0.
    switch (op) {
    case D3DTOP_SELECTARG1:
        return a1;
    case D3DTOP_SELECTARG2:
        return a2;
    case D3DTOP_MODULATE:
        return a1 * a2;
    case D3DTOP_MODULATE2X:
        return 2 * a1 * a2;
    case D3DTOP_MODULATE4X:
        return 4 * a1 * a2;
    case D3DTOP_ADD:
        return a1 + a2;
    case D3DTOP_ADDSIGNED:
        return a1 + a2 - 0.5;
    case D3DTOP_ADDSIGNED2X:
        return 2 * (a1 + a2 - 0.5);
    case D3DTOP_SUBTRACT:
        return a1 - a2;
    case D3DTOP_ADDSMOOTH:
        return a1 + a2 - a1 * a2;
    case D3DTOP_BLENDDIFFUSEALPHA:
        return a1 * d[3] + a2 * (1 - d[3]);
    case D3DTOP_BLENDTEXTUREALPHA:
        return a1 * x[3] + a2 * (1 - x[3]);
    case D3DTOP_BLENDFACTORALPHA:
        return a1 * t[3] + a2 * (1 - t[3]);
    case D3DTOP_BLENDTEXTUREALPHAPM:
        return a1 + a2 * (1 - x[3]);
    case D3DTOP_BLENDCURRENTALPHA:
        return a1 * d[3] + a2 * (1 - d[3]); // current is diffuse on stage 0
    case D3DTOP_MULTIPLYADD:
        return a0 + a1 * a2;
    case D3DTOP_LERP:
        // arg0 is the weight of a1, so a0 = 1 gives a1 and a0 = 0 gives a2.
        return a0 * a1 + (1 - a0) * a2;
    default:
        return 0;
    }
}

// Colour and alpha operations with arguments DIFFUSE, TFACTOR and (arg 0) TEXTURE.
TEST_F(PixelStageTest, EveryOperationCombinesAsItsFormula) {
    // The same list drives both the drawing loop and the checking loop, so the index i ties each
    // operation to its pixel.
    const DWORD ops[] = {D3DTOP_SELECTARG1,
                         D3DTOP_SELECTARG2,
                         D3DTOP_MODULATE,
                         D3DTOP_MODULATE2X,
                         D3DTOP_MODULATE4X,
                         D3DTOP_ADD,
                         D3DTOP_ADDSIGNED,
                         D3DTOP_ADDSIGNED2X,
                         D3DTOP_SUBTRACT,
                         D3DTOP_ADDSMOOTH,
                         D3DTOP_BLENDDIFFUSEALPHA,
                         D3DTOP_BLENDTEXTUREALPHA,
                         D3DTOP_BLENDFACTORALPHA,
                         D3DTOP_BLENDTEXTUREALPHAPM,
                         D3DTOP_BLENDCURRENTALPHA,
                         D3DTOP_MULTIPLYADD,
                         D3DTOP_LERP};
    const size_t count = sizeof ops / sizeof ops[0];
    for (size_t i = 0; i < count; ++i) {
        Stage(0, ops[i], D3DTA_DIFFUSE, D3DTA_TFACTOR, D3DTA_TEXTURE, ops[i], D3DTA_DIFFUSE,
              D3DTA_TFACTOR, D3DTA_TEXTURE);
        // Dot i goes to column i % SIZE of row i / SIZE, which is index y * SIZE + x = i in the
        // read-back. That is why pixels[i] below is the result of ops[i].
        Dot(UINT(i % SIZE), UINT(i / SIZE));
    }
    std::vector<D3DCOLOR> pixels = Read_Back_Buffer();
    Rgba d = Unpack(DIFFUSE), t = Unpack(TFACTOR), x = Unpack(TEXEL);
    for (size_t i = 0; i < count; ++i) {
        Rgba expected;
        for (int c = 0; c < 4; ++c) {
            // The call passes a1 = diffuse, a2 = factor and a0 = texel, matching the arguments set
            // by Stage. Channel 3 is alpha, which uses the same operation and the same sources.
            expected[c] = Operate(ops[i], d[c], t[c], x[c], d, x, t);
        }
        D3DCOLOR got = pixels[i];
        EXPECT_TRUE(Near(got, Pack(expected), 3))
            << "op " << ops[i] << ": " << Hex(got) << " expected " << Hex(Pack(expected));
    }
}

// The colour-only operations that mix in alpha, and the dot product (replicated to alpha).
TEST_F(PixelStageTest, AlphaMixingOperationsAndDotProduct) {
    // The dots go to pixels (0..4, 0). The loop bound and expected[5] below both rely on this list
    // having five entries.
    const DWORD ops[] = {D3DTOP_MODULATEALPHA_ADDCOLOR, D3DTOP_MODULATECOLOR_ADDALPHA,
                         D3DTOP_MODULATEINVALPHA_ADDCOLOR, D3DTOP_MODULATEINVCOLOR_ADDALPHA,
                         D3DTOP_DOTPRODUCT3};
    for (UINT i = 0; i < 5; ++i) {
        // Alpha is SELECTARG1 of the diffuse colour, so the first four cases expect d[3] in alpha.
        Stage(0, ops[i], D3DTA_DIFFUSE, D3DTA_TFACTOR, D3DTA_CURRENT, D3DTOP_SELECTARG1,
              D3DTA_DIFFUSE, D3DTA_TFACTOR, D3DTA_CURRENT);
        Dot(i, 0);
    }
    Rgba d = Unpack(DIFFUSE), t = Unpack(TFACTOR);
    double dot = 0;
    for (int c = 0; c < 3; ++c) {
        // DOTPRODUCT3 maps each colour channel from [0, 1] to [-1, 1] before multiplying, and sums
        // over red, green and blue only.
        dot += (2 * d[c] - 1) * (2 * t[c] - 1);
    }
    Rgba expected[5];
    for (int c = 0; c < 3; ++c) {
        expected[0][c] = d[c] + d[3] * t[c];
        expected[1][c] = d[c] * t[c] + d[3];
        expected[2][c] = (1 - d[3]) * t[c] + d[c];
        expected[3][c] = (1 - d[c]) * t[c] + d[3];
        expected[4][c] = dot;
    }
    for (int i = 0; i < 4; ++i) {
        expected[i][3] = d[3];
    }
    expected[4][3] = dot;
    for (UINT i = 0; i < 5; ++i) {
        EXPECT_TRUE(Near(Pixel(i, 0), Pack(expected[i]), 3))
            << "op " << ops[i] << ": " << Hex(Pixel(i, 0)) << " expected "
            << Hex(Pack(expected[i]));
    }
}

// SELECTARG1 of each source with no modifier, COMPLEMENT, ALPHAREPLICATE and both.
TEST_F(PixelStageTest, EveryArgumentWithItsModifiers) {
    // sources and values are parallel arrays. CURRENT pairs with DIFFUSE because on stage 0 the
    // current colour is the diffuse colour.
    const DWORD sources[] = {D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTA_TEXTURE, D3DTA_TFACTOR,
                             D3DTA_SPECULAR};
    const D3DCOLOR values[] = {DIFFUSE, DIFFUSE, TEXEL, TFACTOR, SPECULAR};
    const DWORD modifiers[] = {0, D3DTA_COMPLEMENT, D3DTA_ALPHAREPLICATE,
                               D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE};
    for (UINT s = 0; s < 5; ++s) {
        for (UINT m = 0; m < 4; ++m) {
            DWORD arg = sources[s] | modifiers[m];
            Stage(0, D3DTOP_SELECTARG1, arg, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_SELECTARG1, arg,
                  D3DTA_DIFFUSE, D3DTA_CURRENT);
            // Columns are modifiers and rows are sources, so dot (m, s) is read back at Pixel(m,
            // s).
            Dot(m, s);
        }
    }
    for (UINT s = 0; s < 5; ++s) {
        for (UINT m = 0; m < 4; ++m) {
            Rgba v = Unpack(values[s]);
            // ALPHAREPLICATE is applied before COMPLEMENT. Both orders give the same value here,
            // since each channel is complemented alone.
            if (modifiers[m] & D3DTA_ALPHAREPLICATE) {
                v = {v[3], v[3], v[3], v[3]};
            }
            if (modifiers[m] & D3DTA_COMPLEMENT) {
                for (double& c : v) {
                    c = 1 - c;
                }
            }
            EXPECT_TRUE(Near(Pixel(m, s), Pack(v), 2))
                << "source " << sources[s] << " modifier " << modifiers[m] << ": "
                << Hex(Pixel(m, s)) << " expected " << Hex(Pack(v));
        }
    }
}

// Stage 0 writes the factor to TEMP instead of CURRENT, so CURRENT reaching stage 1 is still the
// diffuse colour. Stage 1 then gets factor times diffuse in colour and the factor's alpha from
// TEMP.
TEST_F(PixelStageTest, TemporaryRegisterKeepsAStageResultApart) {
    Stage(0, D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_SELECTARG1,
          D3DTA_TFACTOR, D3DTA_DIFFUSE, D3DTA_CURRENT);
    device->SetTextureStageState(0, D3DTSS_RESULTARG, D3DTA_TEMP);
    Stage(1, D3DTOP_MODULATE, D3DTA_TEMP, D3DTA_CURRENT, D3DTA_CURRENT, D3DTOP_SELECTARG1,
          D3DTA_TEMP, D3DTA_CURRENT, D3DTA_CURRENT);
    Dot(0, 0);
    Rgba d = Unpack(DIFFUSE), t = Unpack(TFACTOR);
    Rgba expected = {t[0] * d[0], t[1] * d[1], t[2] * d[2], t[3]};
    EXPECT_TRUE(Near(Pixel(0, 0), Pack(expected), 2)) << Hex(Pixel(0, 0));
}

TEST_F(PixelStageTest, StagesSampleTheirOwnTexturesAndCoordinates) {
    // The stripes are one red and one green texel. u = 0.25 samples red and u = 0.75 samples
    // green.
    IDirect3DTexture8* stripes = Make_Texture(2, 1, {RED, GREEN});
    device->SetTexture(0, stripes);
    device->SetTexture(1, stripes);
    Stage(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_SELECTARG1,
          D3DTA_DIFFUSE, D3DTA_DIFFUSE, D3DTA_CURRENT);
    Stage(1, D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTA_CURRENT, D3DTOP_SELECTARG1,
          D3DTA_CURRENT, D3DTA_CURRENT, D3DTA_CURRENT);
    // Stage 1 reads coordinate set 1 (u1), while stage 0 keeps set 0. This lets one dot sample
    // different texels on the two stages.
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    Dot(0, 0, 0.25f, 0.75f); // red from set 0 plus green from set 1
    Dot(1, 0, 0.25f, 0.25f); // red plus red
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    Dot(2, 0, 0.75f, 0.25f); // stage 1 off: green only
    // Alpha is forced to 0xFF so that only the colour channels are compared.
    EXPECT_EQ(Hex(Pixel(0, 0) | 0xFF000000u), Hex(0xFFFFFF00u));
    EXPECT_EQ(Hex(Pixel(1, 0) | 0xFF000000u), Hex(RED));
    EXPECT_EQ(Hex(Pixel(2, 0) | 0xFF000000u), Hex(GREEN));
    // Textures are unbound before stripes is released, so no stage still refers to it.
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
    stripes->Release();
}

// With no texture bound, TEXTURE is expected to read as white. MODULATE then yields the diffuse
// colour and SELECTARG2 yields diffuse alpha, so the pixel must equal DIFFUSE exactly.
TEST_F(PixelStageTest, StageWithoutTextureReadsWhite) {
    device->SetTexture(0, nullptr);
    Stage(0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_SELECTARG2,
          D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT);
    Dot(0, 0);
    EXPECT_EQ(Hex(Pixel(0, 0)), Hex(DIFFUSE));
}

// Bump mapping: stage 0 perturbs the coordinates of stage 1 by its (du, dv) through the
// BUMPENVMAT matrix; with luminance, stage 1's texel is scaled too.
class PixelBumpTest : public PixelStageTest {
protected:
    // The 2x2 stripes form a checkerboard: row 0 is red then green, row 1 is green then red. Stage
    // 0 runs the bump operation on its bump texture, and stage 1 shows the stripes sampled at the
    // perturbed coordinates.
    void Bump_Stages(IDirect3DTexture8* bump, DWORD op) {
        stripes_ = Make_Texture(2, 2, {RED, GREEN, GREEN, RED});
        device->SetTexture(0, bump);
        device->SetTexture(1, stripes_);
        Stage(0, op, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_DIFFUSE,
              D3DTA_CURRENT, D3DTA_CURRENT);
        Stage(1, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTA_CURRENT, D3DTOP_SELECTARG1,
              D3DTA_CURRENT, D3DTA_CURRENT, D3DTA_CURRENT);
        // Dot_At fills only coordinate set 0 and leaves set 1 at zero, so stage 1 must read set 0
        // to be offset from (u, v).
        device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    }

    // Stage states are DWORDs, so each float matrix entry is passed through Bits. The matrix
    // belongs to stage 0, the stage doing the bump lookup.
    void Matrix(float m00, float m01, float m10, float m11) {
        device->SetTextureStageState(0, D3DTSS_BUMPENVMAT00, Bits(m00));
        device->SetTextureStageState(0, D3DTSS_BUMPENVMAT01, Bits(m01));
        device->SetTextureStageState(0, D3DTSS_BUMPENVMAT10, Bits(m10));
        device->SetTextureStageState(0, D3DTSS_BUMPENVMAT11, Bits(m11));
    }

    // A point at (u, v) of the 2x2 stripes.
    void Dot_At(UINT x, float u, float v) {
        // A one-pixel quad at (x, 0) with coordinate set 0 at (u, v). With no offset, u and v of
        // 0.25 or 0.75 pick the centre of one checkerboard cell.
        float x0 = float(x), x1 = x0 + 1;
        Vertex quad[4] = {{x0, 0, 0.5f, 1, DIFFUSE, SPECULAR, u, v, 0, 0},
                          {x1, 0, 0.5f, 1, DIFFUSE, SPECULAR, u, v, 0, 0},
                          {x0, 1, 0.5f, 1, DIFFUSE, SPECULAR, u, v, 0, 0},
                          {x1, 1, 0.5f, 1, DIFFUSE, SPECULAR, u, v, 0, 0}};
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
    }

    void TearDown() override {
        if (stripes_) {
            stripes_->Release();
        }
        PixelStageTest::TearDown();
    }

    IDirect3DTexture8* stripes_ = nullptr;
};

TEST_F(PixelBumpTest, BumpEnvMapMovesTheNextStagesCoordinates) {
    // V8U8 (du, dv) = (64, 0) / 127: half a texture to the right.
    IDirect3DTexture8* bump = nullptr;
    ASSERT_EQ(device->CreateTexture(1, 1, 1, 0, D3DFMT_V8U8, D3DPOOL_MANAGED, &bump), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(bump->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // Byte 0 is du and byte 1 is dv. Per the comment above, 64/127 ≈ 0.504, so the identity matrix
    // moves u from 0.25 to about 0.754, which is the green cell of row 0.
    static_cast<BYTE*>(locked.pBits)[0] = 64;
    static_cast<BYTE*>(locked.pBits)[1] = 0;
    // The bump texel is written and unlocked before Bump_Stages binds the texture and any dot is
    // drawn.
    bump->UnlockRect(0);
    Bump_Stages(bump, D3DTOP_BUMPENVMAP);
    Matrix(0, 0, 0, 0);
    Dot_At(0, 0.25f, 0.25f); // no offset: red
    Matrix(1, 0, 0, 1);
    Dot_At(1, 0.25f, 0.25f); // du moves u by 0.5: green
    Matrix(0, 1, 0, 0);
    // With only BUMPENVMAT01 set, the test expects du to move v. From (0.25, 0.25), v becomes
    // about 0.754, which is the green cell of row 1.
    Dot_At(2, 0.25f, 0.25f); // du moves v instead: green
    Matrix(0, 1, 0, 0);
    Dot_At(3, 0.75f, 0.25f); // and from green to red
    EXPECT_EQ(Hex(Pixel(0, 0) | 0xFF000000u), Hex(RED));
    EXPECT_EQ(Hex(Pixel(1, 0) | 0xFF000000u), Hex(GREEN));
    EXPECT_EQ(Hex(Pixel(2, 0) | 0xFF000000u), Hex(GREEN));
    EXPECT_EQ(Hex(Pixel(3, 0) | 0xFF000000u), Hex(RED));
    device->SetTexture(0, nullptr);
    bump->Release();
}

TEST_F(PixelBumpTest, BumpEnvMapLuminanceScalesTheNextTexel) {
    // X8L8V8U8 with no offset and luminance 0x80.
    IDirect3DTexture8* bump = nullptr;
    ASSERT_EQ(device->CreateTexture(1, 1, 1, 0, D3DFMT_X8L8V8U8, D3DPOOL_MANAGED, &bump), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(bump->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // Bytes are U, V, L and then the unused X byte. U and V are 0, so (0.75, 0.25) stays on the
    // green cell and only the luminance changes the result.
    const BYTE texel[4] = {0, 0, 0x80, 0};
    std::memcpy(locked.pBits, texel, 4);
    bump->UnlockRect(0);
    Bump_Stages(bump, D3DTOP_BUMPENVMAPLUMINANCE);
    Matrix(1, 0, 0, 1);
    device->SetTextureStageState(0, D3DTSS_BUMPENVLSCALE, Bits(1.0f));
    device->SetTextureStageState(0, D3DTSS_BUMPENVLOFFSET, Bits(0.0f));
    // Scale 1 and offset 0 give L = 0x80/255 ≈ 0.502. Full green scaled by that is about 0x80.
    Dot_At(0, 0.75f, 0.25f);
    device->SetTextureStageState(0, D3DTSS_BUMPENVLSCALE, Bits(0.5f));
    device->SetTextureStageState(0, D3DTSS_BUMPENVLOFFSET, Bits(0.25f));
    // 0.502 * 0.5 + 0.25 ≈ 0.501, almost the same factor as before. Both dots therefore expect
    // about 0x80 green.
    Dot_At(1, 0.75f, 0.25f);
    EXPECT_TRUE(Near(Pixel(0, 0) | 0xFF000000u, 0xFF008000u, 2)) << Hex(Pixel(0, 0));
    EXPECT_TRUE(Near(Pixel(1, 0) | 0xFF000000u, 0xFF008000u, 2)) << Hex(Pixel(1, 0));
    device->SetTexture(0, nullptr);
    bump->Release();
}

TEST_F(PixelStageTest, DotProductOfANormalMapAndTheFactor) {
    // In each texel, 0x80 maps to about 0 and 0xFF to 1. The left texel is therefore the normal
    // (0, 0, 1) and the right one is (1, 0, 0).
    IDirect3DTexture8* normals = Make_Texture(2, 1, {0xFF8080FFu, 0xFFFF8080u}); // +z, +x
    device->SetTexture(0, normals);
    device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF8080FFu); // light along +z
    Stage(0, D3DTOP_DOTPRODUCT3, D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTA_CURRENT, D3DTOP_SELECTARG1,
          D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTA_CURRENT);
    Dot(0, 0, 0.25f);
    Dot(1, 0, 0.75f);
    // (0, 0, 1) · (0, 0, 1) = 1 gives white. (1, 0, 0) · (0, 0, 1) = 0 gives all zeros, alpha
    // included, even though the alpha operation selects diffuse.
    EXPECT_TRUE(Near(Pixel(0, 0), WHITE, 3)) << Hex(Pixel(0, 0));
    EXPECT_TRUE(Near(Pixel(1, 0), 0x00000000u, 3)) << Hex(Pixel(1, 0));
    device->SetTexture(0, nullptr);
    normals->Release();
}

} // namespace
} // namespace d3d8test
