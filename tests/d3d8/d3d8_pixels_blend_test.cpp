// Pixels after the stage combiner: blending (every factor pair, every operation), colour
// write masks, the alpha test, fog and the stencil test. Each case draws one small quad and
// compares with the API's formula.

#include "tests/d3d8/d3d8_pixel_fixture.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace d3d8test {
namespace {

// The API's blend factor for source colour s and destination colour d.
Rgba Factor(DWORD blend, const Rgba& s, const Rgba& d) {
    // Weights come back in Unpack's r, g, b, a order; e.g. INVSRCALPHA with source alpha 0x99
    // (0.6) gives 0.4 on every channel.
    switch (blend) {
    case D3DBLEND_ZERO:
        return {0, 0, 0, 0};
    case D3DBLEND_ONE:
        return {1, 1, 1, 1};
    case D3DBLEND_SRCCOLOR:
        return s;
    case D3DBLEND_INVSRCCOLOR:
        return {1 - s[0], 1 - s[1], 1 - s[2], 1 - s[3]};
    case D3DBLEND_SRCALPHA:
        return {s[3], s[3], s[3], s[3]};
    case D3DBLEND_INVSRCALPHA:
        return {1 - s[3], 1 - s[3], 1 - s[3], 1 - s[3]};
    case D3DBLEND_DESTALPHA:
        return {d[3], d[3], d[3], d[3]};
    case D3DBLEND_INVDESTALPHA:
        return {1 - d[3], 1 - d[3], 1 - d[3], 1 - d[3]};
    case D3DBLEND_DESTCOLOR:
        return d;
    case D3DBLEND_INVDESTCOLOR:
        return {1 - d[0], 1 - d[1], 1 - d[2], 1 - d[3]};
    // Every value not listed lands here. SRCALPHASAT weights colour by min(source alpha, 1 -
    // destination alpha) and alpha by 1; with alphas 0.6 and 0x80 (0.502) that is min(0.6, 0.498)
    // = 0.498.
    default: { // SRCALPHASAT
        double f = std::min(s[3], 1 - d[3]);
        return {f, f, f, 1};
    }
    }
}

// Adds a one-pixel draw so each case writes its own pixel of the 16x16 back buffer.
class PixelBlendTest : public PixelTest {
protected:
    // Draws one pixel at (x, y) in `colour`.
    void Dot(UINT x, UINT y, D3DCOLOR colour) {
        // A 1x1 screen quad, so each draw touches the single pixel the checks read.
        Screen_Quad(float(x), float(y), float(x + 1), float(y + 1), colour);
    }
};

// Every source factor with every destination factor (11 x 11 pixels), over a destination
// with alpha, compared with src * Fs + dst * Fd.
TEST_F(PixelBlendTest, EveryFactorPairBlendsAsTheFormulaSays) {
    // Destination alpha 0x80 keeps DESTALPHA and INVDESTALPHA apart, and the source's four
    // distinct channels expose any swapped channel.
    const D3DCOLOR destination = 0x80406080u;
    const D3DCOLOR source = 0x99CC6633u;
    // Every pixel starts as the destination colour, so each blend reads the same d.
    Clear(destination);
    Screen_States();
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    const DWORD factors[] = {D3DBLEND_ZERO,         D3DBLEND_ONE,          D3DBLEND_SRCCOLOR,
                             D3DBLEND_INVSRCCOLOR,  D3DBLEND_SRCALPHA,     D3DBLEND_INVSRCALPHA,
                             D3DBLEND_DESTALPHA,    D3DBLEND_INVDESTALPHA, D3DBLEND_DESTCOLOR,
                             D3DBLEND_INVDESTCOLOR, D3DBLEND_SRCALPHASAT};
    // Pixel (i, j) holds source factor i over destination factor j; 11 fits inside SIZE 16.
    for (UINT i = 0; i < 11; ++i) {
        for (UINT j = 0; j < 11; ++j) {
            device->SetRenderState(D3DRS_SRCBLEND, factors[i]);
            device->SetRenderState(D3DRS_DESTBLEND, factors[j]);
            Dot(i, j, source);
        }
    }
    std::vector<D3DCOLOR> pixels = Read_Back_Buffer();
    Rgba s = Unpack(source), d = Unpack(destination);
    for (UINT i = 0; i < 11; ++i) {
        for (UINT j = 0; j < 11; ++j) {
            // The pixel drawn with SRCALPHASAT as destination factor is left unchecked.
            if (factors[j] == D3DBLEND_SRCALPHASAT) {
                continue; // a source-only factor
            }
            Rgba fs = Factor(factors[i], s, d), fd = Factor(factors[j], s, d);
            Rgba r;
            for (int c = 0; c < 4; ++c) {
                r[c] = s[c] * fs[c] + d[c] * fd[c];
            }
            // Row-major: row j, column i, rows of SIZE pixels.
            D3DCOLOR got = pixels[j * SIZE + i];
            // Pack clamps each channel to 0..1, so sums above 1, as with ONE over ONE, compare
            // against 255; a tolerance of 2 per channel absorbs rounding.
            EXPECT_TRUE(Near(got, Pack(r), 2))
                << "SRCBLEND " << factors[i] << " DESTBLEND " << factors[j] << ": " << Hex(got)
                << " expected " << Hex(Pack(r));
        }
    }
}

TEST_F(PixelBlendTest, BothSourceAlphaFactorsSetBothSides) {
    const D3DCOLOR destination = 0xFF204080u, source = 0x40FFFFFFu;
    Clear(destination);
    Screen_States();
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO); // ignored by both forms
    // BOTHSRCALPHA weights the source by its alpha and the destination by 1 minus it;
    // BOTHINVSRCALPHA swaps the two, matching both and inverse below.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_BOTHSRCALPHA);
    Dot(0, 0, source);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_BOTHINVSRCALPHA);
    Dot(1, 0, source);
    Rgba s = Unpack(source), d = Unpack(destination), both, inverse;
    for (int c = 0; c < 4; ++c) {
        // Red, worked: source alpha 0x40 is 0.251, so 1 * 0.251 + 0x20/255 * 0.749 = 0.345, which
        // packs to 0x58.
        both[c] = s[c] * s[3] + d[c] * (1 - s[3]);
        inverse[c] = s[c] * (1 - s[3]) + d[c] * s[3];
    }
    EXPECT_TRUE(Near(Pixel(0, 0), Pack(both), 2)) << Hex(Pixel(0, 0));
    EXPECT_TRUE(Near(Pixel(1, 0), Pack(inverse), 2)) << Hex(Pixel(1, 0));
}

TEST_F(PixelBlendTest, BlendOperationsCombineTheWeightedColours) {
    const D3DCOLOR destination = 0xFF8080C0u, source = 0xFFC04020u;
    Clear(destination);
    Screen_States();
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    // ONE and ONE leave the colours unweighted, so each pixel shows only its operation.
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    const DWORD ops[] = {D3DBLENDOP_ADD, D3DBLENDOP_SUBTRACT, D3DBLENDOP_REVSUBTRACT,
                         D3DBLENDOP_MIN, D3DBLENDOP_MAX};
    for (UINT i = 0; i < 5; ++i) {
        device->SetRenderState(D3DRS_BLENDOP, ops[i]);
        Dot(i, 0, source);
    }
    Rgba s = Unpack(source), d = Unpack(destination);
    for (UINT i = 0; i < 5; ++i) {
        Rgba r;
        for (int c = 0; c < 4; ++c) {
            switch (ops[i]) {
            case D3DBLENDOP_ADD:
                // Red overflows: 0xC0 + 0x80 is 1.255, clamped by Pack to 0xFF.
                r[c] = s[c] + d[c];
                break;
            case D3DBLENDOP_SUBTRACT:
                // Blue goes negative: 0x20 - 0xC0 clamps to 0.
                r[c] = s[c] - d[c];
                break;
            case D3DBLENDOP_REVSUBTRACT:
                r[c] = d[c] - s[c];
                break;
            case D3DBLENDOP_MIN:
                r[c] = std::min(s[c], d[c]);
                break;
            default:
                r[c] = std::max(s[c], d[c]);
                break;
            }
        }
        EXPECT_TRUE(Near(Pixel(i, 0), Pack(r), 2))
            << "BLENDOP " << ops[i] << ": " << Hex(Pixel(i, 0));
    }
}

TEST_F(PixelBlendTest, ColourWriteMaskKeepsTheMaskedChannels) {
    // Each channel differs from the white dots, so a written channel always shows.
    Clear(0x80102030u);
    Screen_States();
    // 0 writes no channel and 15 writes all four.
    const DWORD masks[] = {0,
                           D3DCOLORWRITEENABLE_RED,
                           D3DCOLORWRITEENABLE_GREEN,
                           D3DCOLORWRITEENABLE_BLUE,
                           D3DCOLORWRITEENABLE_ALPHA,
                           15};
    for (UINT i = 0; i < 6; ++i) {
        device->SetRenderState(D3DRS_COLORWRITEENABLE, masks[i]);
        Dot(i, 0, 0xFFFFFFFFu);
    }
    // Only the enabled byte turns to FF, e.g. the red mask makes 0x80102030 into 0x80FF2030.
    const D3DCOLOR expected[] = {0x80102030u, 0x80FF2030u, 0x8010FF30u,
                                 0x801020FFu, 0xFF102030u, 0xFFFFFFFFu};
    for (UINT i = 0; i < 6; ++i) {
        EXPECT_EQ(Hex(Pixel(i, 0)), Hex(expected[i])) << "mask " << masks[i];
    }
}

// Each comparison against ALPHAREF 0x60 with alpha below, equal to and above it.
TEST_F(PixelBlendTest, AlphaTestComparesWithTheReference) {
    Clear(BLACK);
    Screen_States();
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAREF, 0x60);
    // Alphas one below, at and one above the reference probe the equality edge.
    const BYTE alphas[3] = {0x5F, 0x60, 0x61};
    // NEVER through ALWAYS are consecutive API values, so func also picks the row of each dot.
    for (DWORD func = D3DCMP_NEVER; func <= D3DCMP_ALWAYS; ++func) {
        device->SetRenderState(D3DRS_ALPHAFUNC, func);
        for (UINT i = 0; i < 3; ++i) {
            // The colour is white, so any dot that passes differs from the black clear.
            Dot(i, func, (DWORD(alphas[i]) << 24) | 0x00FFFFFFu);
        }
    }
    std::vector<D3DCOLOR> pixels = Read_Back_Buffer();
    for (DWORD func = D3DCMP_NEVER; func <= D3DCMP_ALWAYS; ++func) {
        for (UINT i = 0; i < 3; ++i) {
            int a = alphas[i], ref = 0x60;
            // NEVER falls through to the last branch and so never passes.
            bool pass = func == D3DCMP_LESS           ? a < ref
                        : func == D3DCMP_EQUAL        ? a == ref
                        : func == D3DCMP_LESSEQUAL    ? a <= ref
                        : func == D3DCMP_GREATER      ? a > ref
                        : func == D3DCMP_NOTEQUAL     ? a != ref
                        : func == D3DCMP_GREATEREQUAL ? a >= ref
                                                      : func == D3DCMP_ALWAYS;
            // The same row func and column i the dot was drawn at.
            D3DCOLOR got = pixels[func * SIZE + i];
            EXPECT_EQ(got != BLACK, pass) << "ALPHAFUNC " << func << " alpha " << a;
        }
    }
}

TEST_F(PixelBlendTest, AlphaTestReadsTextureAlpha) {
    Clear(BLACK);
    Screen_States();
    // On the 4-wide quad, pixel 0 samples texel 0 (alpha 0x9F passes LESSEQUAL 0x9F) and pixel 3
    // samples texel 1 (0xA0 fails, leaving black).
    IDirect3DTexture8* texture = Make_Texture(2, 1, {0x9FFF0000u, 0xA0FF0000u});
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAREF, 0x9F);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_LESSEQUAL);
    Screen_Quad(0, 0, 4, 2, 0xFFFFFFFFu);
    EXPECT_EQ(Hex(Pixel(0, 0)), Hex(0x9FFF0000u));
    EXPECT_EQ(Hex(Pixel(3, 0)), Hex(BLACK));
    device->SetTexture(0, nullptr);
    texture->Release();
}

class PixelFogTest : public PixelTest {
protected:
    // Fog colour is blue; start, end and density are floats sent as their bit patterns through
    // Bits.
    void Fog(DWORD vertex_mode, DWORD table_mode, float start, float end, float density = 1.0f) {
        device->SetRenderState(D3DRS_FOGENABLE, TRUE);
        device->SetRenderState(D3DRS_FOGCOLOR, 0xFF0000FFu);
        device->SetRenderState(D3DRS_FOGVERTEXMODE, vertex_mode);
        device->SetRenderState(D3DRS_FOGTABLEMODE, table_mode);
        device->SetRenderState(D3DRS_FOGSTART, Bits(start));
        device->SetRenderState(D3DRS_FOGEND, Bits(end));
        device->SetRenderState(D3DRS_FOGDENSITY, Bits(density));
    }

    // Red fogged towards blue by the fog factor f (1: no fog).
    static D3DCOLOR Fogged(double f) { return Pack({f, 0.0, 1.0 - f, 1.0}); }
};

TEST_F(PixelFogTest, VertexLinearFogUsesCameraDepth) {
    Clear(BLACK);
    Model_States();
    // Linear fog is (end - z) / (end - start): z 0.25 gives 0.75 and z 0.75 gives 0.25, read at
    // pixel columns 4 and 12 of the top half.
    Fog(D3DFOG_LINEAR, D3DFOG_NONE, 0.0f, 1.0f);
    Model_Quad(-1, 0, 0, 1, 0.25f, RED);
    Model_Quad(0, 0, 1, 1, 0.75f, RED);
    EXPECT_TRUE(Near(Pixel(4, 4), Fogged(0.75), 2)) << Hex(Pixel(4, 4));
    EXPECT_TRUE(Near(Pixel(12, 4), Fogged(0.25), 2)) << Hex(Pixel(12, 4));
}

TEST_F(PixelFogTest, VertexExponentialFogs) {
    Clear(BLACK);
    Model_States();
    // Density 2 at z 0.5: EXP gives exp(-2 * 0.5) and EXP2 gives exp(-(2 * 0.5)^2), both exp(-1).
    Fog(D3DFOG_EXP, D3DFOG_NONE, 0.0f, 1.0f, 2.0f);
    Model_Quad(-1, 0, 0, 1, 0.5f, RED);
    Fog(D3DFOG_EXP2, D3DFOG_NONE, 0.0f, 1.0f, 2.0f);
    Model_Quad(0, 0, 1, 1, 0.5f, RED);
    EXPECT_TRUE(Near(Pixel(4, 4), Fogged(std::exp(-1.0)), 2)) << Hex(Pixel(4, 4));
    EXPECT_TRUE(Near(Pixel(12, 4), Fogged(std::exp(-1.0)), 2)) << Hex(Pixel(12, 4));
}

TEST_F(PixelFogTest, RangeFogUsesTheDistanceToTheCamera) {
    Clear(BLACK);
    Model_States();
    Fog(D3DFOG_LINEAR, D3DFOG_NONE, 0.0f, 2.0f);
    device->SetRenderState(D3DRS_RANGEFOGENABLE, TRUE);
    // A small quad around (0.6, 0.8) at depth 0: about 1 from the camera, against 0 in depth.
    Model_Quad(0.5f, 0.7f, 0.7f, 0.9f, 0.0f, RED);
    // Pixel (12, 1) sits at about (0.56, 0.81) in clip space; distance sqrt(0.36 + 0.64) = 1
    // against end 2 gives f = 0.5. Tolerance 3 covers the small offset from (0.6, 0.8).
    EXPECT_TRUE(Near(Pixel(12, 1), Fogged(0.5), 3)) << Hex(Pixel(12, 1));
}

TEST_F(PixelFogTest, TableFogUsesDepthOrEyeDistance) {
    Clear(BLACK);
    Model_States();
    Fog(D3DFOG_NONE, D3DFOG_LINEAR, 0.0f, 1.0f);
    Model_Quad(-1, 0, 0, 1, 0.25f, RED); // depth 0.25 without a perspective projection
    D3DMATRIX projection{};
    projection._11 = projection._22 = 1.0f;
    // With _34 = 1, w is the eye z; depth is (10/9)(z - 1)/z, so z 2 gives depth 0.556 but eye
    // distance 2.
    projection._33 = 10.0f / 9.0f;
    projection._34 = 1.0f;
    projection._43 = -10.0f / 9.0f;
    device->SetTransform(D3DTS_PROJECTION, &projection);
    Fog(D3DFOG_NONE, D3DFOG_LINEAR, 0.0f, 8.0f);
    Model_Quad(0, -2, 2, 0, 2.0f, RED); // eye distance 2 of 8: bottom-right quarter
    // The left quad's depth 0.25 of end 1 gives 0.75, the same factor as eye distance 2 of end 8
    // gives the right quad.
    EXPECT_TRUE(Near(Pixel(4, 4), Fogged(0.75), 2)) << Hex(Pixel(4, 4));
    EXPECT_TRUE(Near(Pixel(12, 12), Fogged(0.75), 2)) << Hex(Pixel(12, 12));
}

TEST_F(PixelFogTest, PretransformedVerticesFogBySpecularAlpha) {
    struct Vertex {
        float x, y, z, rhw;
        D3DCOLOR diffuse, specular;
    };
    Clear(BLACK);
    Screen_States();
    // A specular colour and no texture coordinates, so the vertex matches the local Vertex struct.
    device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR);
    Fog(D3DFOG_LINEAR, D3DFOG_NONE, 0.0f, 1.0f);
    // Specular alpha 0x40 becomes the fog factor, about 0.25, so the quad is mostly blue.
    Vertex quad[4] = {{0, 0, 0.5f, 1, RED, 0x40000000u},
                      {4, 0, 0.5f, 1, RED, 0x40000000u},
                      {0, 4, 0.5f, 1, RED, 0x40000000u},
                      {4, 4, 0.5f, 1, RED, 0x40000000u}};
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
    EXPECT_TRUE(Near(Pixel(1, 1), Fogged(0x40 / 255.0), 2)) << Hex(Pixel(1, 1));
}

// Every stencil operation on a stencil of 5 (reference 9), then an EQUAL test against the
// value each should leave.
TEST_F(PixelBlendTest, StencilOperationsWriteTheirValues) {
    // Stencil starts at 5 everywhere.
    Clear(BLACK, 1.0f, 5);
    Screen_States();
    device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    device->SetRenderState(D3DRS_STENCILREF, 9);
    // With colour writes off, the first pass changes only the stencil.
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    struct Case {
        DWORD op;
        DWORD result;
    };
    // INVERT of 5 in 8 bits is 0xFA; INCR and INCRSAT both give 6 and DECR and DECRSAT both give
    // 4, since 5 is far from either end.
    const Case cases[] = {{D3DSTENCILOP_KEEP, 5},    {D3DSTENCILOP_ZERO, 0},
                          {D3DSTENCILOP_REPLACE, 9}, {D3DSTENCILOP_INCRSAT, 6},
                          {D3DSTENCILOP_DECRSAT, 4}, {D3DSTENCILOP_INVERT, 0xFA},
                          {D3DSTENCILOP_INCR, 6},    {D3DSTENCILOP_DECR, 4}};
    for (UINT i = 0; i < 8; ++i) {
        device->SetRenderState(D3DRS_STENCILPASS, cases[i].op);
        Dot(i, 0, RED);
    }
    // The check pass keeps the stencil and draws green only where the stored value equals the
    // expected result.
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 15);
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    for (UINT i = 0; i < 8; ++i) {
        device->SetRenderState(D3DRS_STENCILREF, cases[i].result);
        Dot(i, 0, GREEN);
    }
    for (UINT i = 0; i < 8; ++i) {
        EXPECT_EQ(Hex(Pixel(i, 0)), Hex(GREEN)) << "stencil op " << cases[i].op;
    }
}

TEST_F(PixelBlendTest, StencilTestMasksAndFailPaths) {
    // Depth is cleared to 0.5, so a quad at 0.75 fails LESS.
    Clear(BLACK, 0.5f, 0);
    Screen_States();
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    device->SetRenderState(D3DRS_STENCILREF, 1);
    device->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_REPLACE);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    Screen_Quad(0, 0, 4, 4, RED, 0.75f); // fails depth: stencil 1, colour kept
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    device->SetRenderState(D3DRS_STENCILMASK, 0x01);
    device->SetRenderState(D3DRS_STENCILREF, 0xFF); // 0xFF & 1 == 1 & 1
    Screen_Quad(0, 0, 8, 8, GREEN);
    // Inside the first quad the stencil is 1, so the masked EQUAL passes and green is drawn.
    EXPECT_EQ(Hex(Pixel(1, 1)), Hex(GREEN));
    // Outside the first quad the stencil stays 0, so the test fails and black remains.
    EXPECT_EQ(Hex(Pixel(6, 6)), Hex(BLACK));
}

} // namespace
} // namespace d3d8test
