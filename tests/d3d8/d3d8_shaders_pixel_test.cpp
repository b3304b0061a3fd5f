// ps.1.1-1.4 programs drawn through the pixel path: texture loads, the dot3 light, cnd, lrp,
// source and result modifiers, the register range, co-issue, the cube-map reflection of
// texm3x3vspec, ps.1.4 phases, and pixel shaders behind the fixed-function vertex stage.

#include "bytes/byte_order.h"
#include "tests/d3d8/d3d8_shader_fixture.h"

#include <gtest/gtest.h>

namespace d3d8test {
namespace {

// Shared vertex program. m4x4 reads the four rows c1-c4 as the position transform. The vertex
// colour v2 becomes the pixel shader's v0, and v3 becomes texture coordinate set 0, which t0
// reads.
const char* const PASS_VS = "vs.1.1\n"
                            "m4x4 oPos, v0, c1\n"
                            "mov oD0, v2\n"
                            "mov oT0, v3\n";

// Red, green / blue, white.
const std::vector<D3DCOLOR> QUADRANTS = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};

class PixelShaderPixels : public ShaderPixelTest {
protected:
    // Hands the caller's reference to the device: once SetTexture succeeds, the reference from
    // Make_Texture is released, so the test must not use the pointer again. A null texture just
    // unbinds. A failed ASSERT returns from Bind before the Release.
    void Bind(DWORD stage, IDirect3DBaseTexture8* texture) {
        ASSERT_EQ(device->SetTexture(stage, texture), D3D_OK);
        if (texture) {
            texture->Release(); // the device holds it
        }
    }
};

TEST_F(PixelShaderPixels, TextureTimesDiffuse) {
    Clear(0xFF000000);
    ASSERT_NE(Vertex_Shader(PASS_VS), 0u);
    ASSERT_NE(Pixel_Shader("ps.1.1\ntex t0\nmul r0, t0, v0\n"), 0u);
    Bind(0, Make_Texture(2, 2, QUADRANTS));
    // Diffuse 0x80 is about 0.5 in every channel, so each texel is halved, alpha included: red
    // 0xFFFF0000 becomes 0x80800000. Pixels 3 and 12 fall in different texels of the 2x2 texture.
    Full_Quad(0x80808080);
    Expect_Drawn(1);
    Expect_Pixel(3, 3, 0x80800000);
    Expect_Pixel(12, 3, 0x80008000);
    Expect_Pixel(3, 12, 0x80000080);
    Expect_Pixel(12, 12, 0x80808080);
}

// The shader library's bump step: a normal map against a light packed into the colour.
TEST_F(PixelShaderPixels, Dot3LightWithSignedScale) {
    Clear(0xFF000000);
    ASSERT_NE(Vertex_Shader(PASS_VS), 0u);
    // _bx2 maps each channel c to 2c - 1, so 0x80 becomes about 0.004 and 0xFF becomes 1. dp3_sat
    // clamps the dot product to [0, 1] and writes it to all four channels.
    ASSERT_NE(Pixel_Shader("ps.1.1\ntex t0\ndp3_sat r0, t0_bx2, v0_bx2\n"), 0u);
    // Left: normal +z; right: normal +x.
    Bind(0, Make_Texture(2, 1, {0xFF8080FF, 0xFFFF8080}));
    Full_Quad(0xFF8080FF); // light +z
    Expect_Pixel(3, 8, 0xFFFFFFFF);
    // Normal (1, 0.004, 0.004) against light (0.004, 0.004, 1) gives about 0.0078, which is 2 of
    // 255 in every channel including alpha, because 0x80 does not map to exactly zero.
    Expect_Pixel(12, 8, 0x02020202);
}

TEST_F(PixelShaderPixels, CndSelectsOnR0AlphaAboveHalf) {
    Clear(0xFF000000);
    ASSERT_NE(Vertex_Shader(PASS_VS), 0u);
    ASSERT_NE(Pixel_Shader("ps.1.1\ndef c1, 1, 0, 0, 1\ndef c2, 0, 0, 1, 1\nmov r0, v0\n"
                           "cnd r0, r0.a, c1, c2\n"),
              0u);
    // cnd takes c1 where r0.a > 0.5 and c2 otherwise, so 0xCC (0.8) picks red and 0x33 (0.2) picks
    // blue. Each quad spans one half of the clip range in x.
    Quad(-1, -1, 0, 1, 0xCC000000); // alpha 0.8
    Quad(0, -1, 1, 1, 0x33000000);  // alpha 0.2
    Expect_Pixel(4, 8, 0xFFFF0000);
    Expect_Pixel(12, 8, 0xFF0000FF);
}

TEST_F(PixelShaderPixels, LrpBlendsTextureAndDiffuse) {
    Clear(0xFF000000);
    ASSERT_NE(Vertex_Shader(PASS_VS), 0u);
    ASSERT_NE(Pixel_Shader("ps.1.1\ntex t0\nlrp r0, c0, t0, v0\n"), 0u);
    Set_Pixel_Constant(0, 0.25f, 0.25f, 0.25f, 0.25f);
    Bind(0, Make_Texture(1, 1, {0xFFFFFFFF}));
    // lrp gives c0 * t0 + (1 - c0) * v0 = 0.25 * 1 + 0.75 * 0 = 0.25 in every channel, which is
    // 0x40. This holds for alpha too, with the texture's alpha 1 and the diffuse alpha 0.
    Full_Quad(0x00000000);
    Expect_Pixel(8, 8, 0x40404040);
}

TEST_F(PixelShaderPixels, ConstantsChangeBetweenDrawsInOneProgram) {
    Clear(0xFF000000);
    ASSERT_NE(Vertex_Shader(PASS_VS), 0u);
    ASSERT_NE(Pixel_Shader("ps.1.1\nmov r0, c3\n"), 0u);
    // Each frame sets c3 before each quad, so the second frame redraws the same colours over the
    // first; four draws in all.
    for (int frame = 0; frame < 2; ++frame) {
        Set_Pixel_Constant(3, 1, 0, 0, 1);
        Quad(-1, -1, 0, 1);
        Set_Pixel_Constant(3, 0, 1, 0, 1);
        Quad(0, -1, 1, 1);
    }
    Expect_Pixel(4, 8, 0xFFFF0000);
    Expect_Pixel(12, 8, 0xFF00FF00);
    d3d8core::PixelStats stats = d3d8core::Pixel_Stats(device);
    EXPECT_EQ(stats.draws, 4u);
    // Changing constants never forces a new build: the first draw builds the program and the three
    // after it reuse it.
    EXPECT_EQ(stats.programs_built, 1u);
    EXPECT_EQ(stats.program_hits, 3u);
}

// Arithmetic on constants c0-c2 read back as the colour.
struct ArithmeticCase {
    const char* name;
    const char* text;
    // Row i is loaded into pixel constant ci. Rows a case leaves out are zero, because aggregate
    // initialisation fills them.
    float c[3][4];
    D3DCOLOR expected;
};

const ArithmeticCase ARITHMETIC[] = {
    {"x2", "ps.1.1\nmul_x2 r0, c0, c1", {{0.25f, 0.25f, 0.25f, 0.25f}, {1, 1, 1, 1}}, 0x80808080},
    {"x4", "ps.1.1\nmul_x4 r0, c0, c1", {{0.125f, 0, 0.125f, 0.125f}, {1, 1, 1, 1}}, 0x80800080},
    {"d2", "ps.1.1\nadd_d2 r0, c0, c1", {{1, 0, 0.5f, 1}, {0, 0, 0.5f, 1}}, 0xFF800080},
    {"sat before use",
     "ps.1.1\nsub_sat r1, c0, c1\nadd r0, r1, c1",
     {{0.25f, 0.25f, 0.25f, 1}, {0.75f, 0.75f, 0.75f, 0}},
     0xFFBFBFBF},
    {"range clamp",
     "ps.1.1\nadd r1, c0, c0\nsub r0, r1, c1",
     {{0.8f, 0.8f, 0.8f, 1}, {0.5f, 0.5f, 0.5f, 0}},
     0xFF808080},
    {"complement", "ps.1.1\nmov r0, 1-c0", {{0.25f, 0.75f, 0, 0}}, 0xFFBF40FF},
    {"bias",
     "ps.1.1\nadd r0, c0_bias, c1",
     {{0.75f, 0.75f, 0.75f, 0.75f}, {0, 0.25f, 0, 0}},
     0x40408040},
    {"bx2", "ps.1.1\nadd r0, c0_bx2, c1", {{0.75f, 0.5f, 1, 1}, {0, 0, 0, 0}}, 0xFF8000FF},
    {"negate", "ps.1.1\nadd r0, c1, -c0", {{0.25f, 0.5f, 0, 0}, {1, 1, 1, 1}}, 0xFFBF80FF},
    {"write mask", "ps.1.1\nmov r0, c0\nmov r0.a, c1", {{1, 0, 0, 0}, {0, 0, 0, 0.5f}}, 0x80FF0000},
    {"co-issue",
     "ps.1.1\nmul r0.rgb, c0, c1\n+mov r0.a, c1.a",
     {{1, 0.5f, 0, 1}, {1, 1, 1, 0.25f}},
     0x40FF8000},
    {"cmp",
     "ps.1.2\nmov r1, c2\ncmp r0, c0, c1, r1",
     {{-0.5f, 0.5f, 0, -0.1f}, {1, 1, 1, 1}, {0, 0, 0, 0}},
     0x0000FFFF},
    {"dp3 replicates",
     "ps.1.1\ndp3 r0, c0, c1",
     {{0.5f, 0.5f, 0, 0}, {0.5f, 0.5f, 0, 0}},
     0x80808080},
    {"mad",
     "ps.1.1\nmov r1, c2\nmad r0, c0, c1, r1",
     {{0.5f, 0.5f, 0.5f, 1}, {0.5f, 1, 0, 1}, {0.25f, 0, 0, 0}},
     0xFF808000},
};

class PixelArithmetic : public ShaderPixelTest,
                        public ::testing::WithParamInterface<ArithmeticCase> {};

TEST_P(PixelArithmetic, ValueReachesTheColour) {
    const ArithmeticCase& c = GetParam();
    // No case expects this clear colour, so a pixel the quad never reaches fails the comparison.
    Clear(0x12345678);
    ASSERT_NE(Vertex_Shader(PASS_VS), 0u);
    ASSERT_NE(Pixel_Shader(c.text), 0u) << c.name;
    // All three constants are written for every case, including rows that are zero.
    for (DWORD i = 0; i < 3; ++i) {
        Set_Pixel_Constant(i, c.c[i][0], c.c[i][1], c.c[i][2], c.c[i][3]);
    }
    Full_Quad();
    Expect_Drawn(1);
    Expect_Pixel(8, 8, c.expected, 4);
}

// Runs the test once per ARITHMETIC row.
INSTANTIATE_TEST_SUITE_P(Each, PixelArithmetic, ::testing::ValuesIn(ARITHMETIC), Case_Name());

// The cube-map reflection of the shader library's cube-map kind: a flat normal map, the eye
// vector in the w of the three matrix rows, a cube with one colour per face.
TEST_F(PixelShaderPixels, Texm3x3VspecReflectsTheEyeIntoTheCube) {
    // oT1-oT3 copy c10-c12, which are the same for every vertex, so every pixel gets the same
    // three matrix rows with the eye vector in their w.
    ASSERT_NE(Vertex_Shader("vs.1.1\nm4x4 oPos, v0, c1\nmov oT0, v3\nmov oT1, c10\n"
                            "mov oT2, c11\nmov oT3, c12\n"),
              0u);
    ASSERT_NE(Pixel_Shader("ps.1.1\ntex t0\ntexm3x3pad t1, t0_bx2\ntexm3x3pad t2, t0_bx2\n"
                           "texm3x3vspec t3, t0_bx2\nmov r0, t3\n"),
              0u);
    // Through _bx2, 0xFF8080FF is close to the normal (0, 0, 1) at every pixel.
    Bind(0, Make_Texture(1, 1, {0xFF8080FF}));
    IDirect3DCubeTexture8* cube = nullptr;
    ASSERT_EQ(device->CreateCubeTexture(4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube), D3D_OK);
    const D3DCOLOR faces[6] = {0xFFFF0000, 0xFF00FFFF, 0xFF00FF00,
                               0xFFFF00FF, 0xFF0000FF, 0xFFFFFF00}; // +x -x +y -y +z -z
    // Each face's 4x4 texels take that face's colour. Rows step by Pitch, which can be wider than
    // 4 * 4 bytes.
    for (DWORD face = 0; face < 6; ++face) {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACES(face), 0, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < 4; ++y) {
            for (UINT x = 0; x < 4; ++x) {
                std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + 4 * x,
                            &faces[face], 4);
            }
        }
        cube->UnlockRect(D3DCUBEMAP_FACES(face), 0);
    }
    // texm3x3vspec t3 samples stage 3. Bind gives up the creation reference.
    Bind(3, cube);
    struct Case {
        float eye[3];
        D3DCOLOR expected;
    };
    // The reflection is 2N(N.E) - E with N = (0, 0, 1) through identity rows. E = +z reflects to
    // +z. E = +x has N.E = 0 and gives -x. E = -y gives +y.
    const Case cases[] = {{{0, 0, 1}, faces[4]}, {{1, 0, 0}, faces[1]}, {{0, -1, 0}, faces[2]}};
    for (const Case& c : cases) {
        Clear(0xFF000000);
        // The rows are the identity in xyz, so only their w carries the case's eye.
        Set_Constant(10, 1, 0, 0, c.eye[0]);
        Set_Constant(11, 0, 1, 0, c.eye[1]);
        Set_Constant(12, 0, 0, 1, c.eye[2]);
        Full_Quad();
        Expect_Pixel(8, 8, c.expected);
    }
}

TEST_F(PixelShaderPixels, Ps14DependentReadAcrossThePhase) {
    Clear(0xFF000000);
    ASSERT_NE(Vertex_Shader(PASS_VS), 0u);
    // Phase 1 reads coordinates (0.75, 0.25) from stage 1; phase 2 samples stage 0 there.
    ASSERT_NE(Pixel_Shader("ps.1.4\ntexld r1, t0\nphase\ntexld r0, r1\n"), 0u);
    Bind(0, Make_Texture(2, 2, QUADRANTS));
    Bind(1, Make_Texture(1, 1, {0xFFBF4000}));
    Full_Quad();
    Expect_Drawn(1);
    // Every pixel samples the same spot, the top-right green texel, so even the bottom-left pixel
    // is green where a plain t0 lookup would give blue.
    Expect_Pixel(3, 12, 0xFF00FF00);
}

TEST_F(PixelShaderPixels, Ps14TexcrdCopiesCoordinates) {
    Clear(0xFF000000);
    ASSERT_NE(Vertex_Shader(PASS_VS), 0u);
    // texcrd writes only rgb, so the alpha comes from c0.a = 1.
    ASSERT_NE(Pixel_Shader("ps.1.4\ndef c0, 0, 0, 0, 1\ntexcrd r0.rgb, t0\nmov r0.a, c0.a\n"), 0u);
    Full_Quad();
    // Coordinates x / 16 and y / 16: the API's pixel centres are on whole coordinates.
    Expect_Pixel(12, 4, 0xFFBF4000);
    // Pixel (4, 8) gives (0.25, 0.5): 0x40 red, 0x80 green, blue 0.
    Expect_Pixel(4, 8, 0xFF408000);
}

TEST_F(PixelShaderPixels, Ps14TexdepthWritesTheDepth) {
    // Depth is cleared to 1.0 so that any quad passes the less-than test where nothing has been
    // drawn yet.
    Clear(0xFF000000, 1.0f);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    ASSERT_NE(Vertex_Shader(PASS_VS), 0u);
    // r5 is written in the first phase; texdepth reads it after the phase marker.
    ASSERT_NE(Pixel_Shader("ps.1.4\ndef c0, 0.25, 1, 0, 1\nmov r5, c0\nphase\ntexdepth r5\n"
                           "mov r0, c0\n"),
              0u);
    Quad(-1, -1, 0, 1, 0xFFFFFFFF, 0.5f); // depth 0.25 from r5.r / r5.g
    device->SetPixelShader(0);
    // A fixed-function quad over the whole width at depth 0.4. On the left it meets the written
    // 0.25 and fails. Had the first quad's own 0.5 been kept, 0.4 would pass and the left half
    // would turn blue.
    Quad(-1, -1, 1, 1, 0xFF0000FF, 0.4f);
    Expect_Pixel(4, 8, 0xFF40FF00); // 0.4 is behind 0.25
    Expect_Pixel(12, 8, 0xFF0000FF);
}

// A signed offset (du, dv) = (64, 0) / 127 moves the next lookup half a texture right, through
// the bump matrix of the stage the offset is applied for.
struct BumpCase {
    const char* name;
    const char* vs;
    const char* ps;
};

class PixelBump : public ShaderPixelTest, public ::testing::WithParamInterface<BumpCase> {};

TEST_P(PixelBump, OffsetMovesTheDependentLookup) {
    const BumpCase& c = GetParam();
    Clear(0xFF000000);
    ASSERT_NE(Vertex_Shader(c.vs), 0u);
    ASSERT_NE(Pixel_Shader(c.ps), 0u) << c.name;
    IDirect3DTexture8* bump = nullptr;
    // A 1x1 signed two-channel texture on stage 0 supplies the offset.
    ASSERT_EQ(device->CreateTexture(1, 1, 1, 0, D3DFMT_V8U8, D3DPOOL_MANAGED, &bump), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(bump->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // du = 64 and dv = 0 as signed bytes; 64 / 127 is about half the texture width.
    static_cast<BYTE*>(locked.pBits)[0] = 64;
    static_cast<BYTE*>(locked.pBits)[1] = 0;
    bump->UnlockRect(0);
    // Each texture is set before it is released, so the device's reference keeps it alive.
    device->SetTexture(0, bump);
    bump->Release();
    IDirect3DTexture8* colours = Make_Texture(2, 2, QUADRANTS);
    device->SetTexture(1, colours);
    colours->Release();
    // The bump matrix states hold a float's bit pattern in the DWORD.
    const DWORD one_bits = ByteOrder::Bits_From_Float(1.0f);
    const DWORD zero_bits = ByteOrder::Bits_From_Float(0.0f);
    // The identity matrix goes on stage 1, the stage whose lookup is offset, so the offset reaches
    // the coordinates unchanged.
    device->SetTextureStageState(1, D3DTSS_BUMPENVMAT00, one_bits);
    device->SetTextureStageState(1, D3DTSS_BUMPENVMAT01, zero_bits);
    device->SetTextureStageState(1, D3DTSS_BUMPENVMAT10, zero_bits);
    device->SetTextureStageState(1, D3DTSS_BUMPENVMAT11, one_bits);
    Full_Quad();
    Expect_Drawn(1);
    // Pixel 3 sits near u = 0.2, and adding 0.5 lands it in the right texel. Pixel 12 near 0.75
    // goes to 1.25 and wraps to 0.25.
    Expect_Pixel(3, 3, 0xFF00FF00);   // red moved onto green
    Expect_Pixel(12, 3, 0xFFFF0000);  // green wraps round to red
    Expect_Pixel(3, 12, 0xFFFFFFFF);  // blue onto white
    Expect_Pixel(12, 12, 0xFF0000FF); // white wraps round to blue
}

// Both coordinate sets copy v3, so without the offset stage 1 would read the texel under stage 0's
// coordinates.
const char* const TWO_SETS_VS =
    "vs.1.1\nm4x4 oPos, v0, c1\nmov oD0, v2\nmov oT0, v3\nmov oT1, v3\n";

// texbem offsets stage 1's lookup by the stage 0 texel through stage 1's matrix. The ps.1.4 form
// computes the offset coordinates into r1.rg with bem before the phase and samples stage 1 with
// them after it.
const BumpCase BUMPS[] = {
    {"texbem", TWO_SETS_VS, "ps.1.1\ntex t0\ntexbem t1, t0\nmov r0, t1\n"},
    {"bem", TWO_SETS_VS,
     "ps.1.4\ntexld r0, t0\ntexcrd r1.rgb, t1\nbem r1.rg, r1, r0\nphase\ntexld r1, r1\n"
     "mov r0, r1\n"},
};

INSTANTIATE_TEST_SUITE_P(Each, PixelBump, ::testing::ValuesIn(BUMPS), Case_Name());

// Fog (the vertex shader's oFog) and the alpha test apply to the pixel shader's colour.
TEST_F(PixelShaderPixels, FogAndAlphaTestFollowThePixelShader) {
    Clear(0xFF000000);
    // oFog.x is 0.25 at every vertex, so the fog factor is constant over the quad.
    ASSERT_NE(Vertex_Shader("vs.1.1\nm4x4 oPos, v0, c1\nmov oFog.x, c5.x\n"), 0u);
    ASSERT_NE(Pixel_Shader("ps.1.1\nmov r0, c0\n"), 0u);
    Set_Constant(5, 0.25f, 0, 0, 0);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGCOLOR, 0xFFFF0000);
    // With no table fog, the per-vertex oFog value is used.
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    // Pixels pass only where alpha > 0x80: alpha 1 (255) passes, alpha 0.25 (about 64) does not.
    device->SetRenderState(D3DRS_ALPHAREF, 0x80);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    Set_Pixel_Constant(0, 0, 0, 1, 1);
    Quad(-1, -1, 0, 1);
    Set_Pixel_Constant(0, 0, 0, 1, 0.25f); // fails the alpha test
    Quad(0, -1, 1, 1);
    // 0.25 * blue + 0.75 * red = (0.75, 0, 0.25), which is 0xBF, 0x00, 0x40.
    Expect_Pixel(4, 8, 0xFFBF0040); // a quarter of the colour, three quarters fog
    Expect_Pixel(12, 8, 0xFF000000);
}

// A pixel shader after the fixed-function vertex stage (FVF vertices).
TEST_F(PixelShaderPixels, PixelShaderBehindFixedFunctionVertices) {
    Clear(0xFF000000);
    Screen_States();
    ASSERT_NE(Pixel_Shader("ps.1.1\ntex t0\nmul r0, t0, v0\n"), 0u);
    Bind(0, Make_Texture(2, 2, QUADRANTS));
    Screen_Quad(0, 0, 16, 16, 0xFFFFFFFF);
    Expect_Drawn(1);
    // White diffuse leaves the texels unchanged.
    Expect_Pixel(3, 3, 0xFFFF0000);
    Expect_Pixel(12, 12, 0xFFFFFFFF);
}

// Tokens the reader does not take pass creation as before, and the draw is counted, not drawn.
TEST_F(PixelShaderPixels, UnreadableTokensAreNotDrawn) {
    Clear(0xFF000000);
    ASSERT_NE(Vertex_Shader(PASS_VS), 0u);
    // A version token, one word the reader does not take, and the end token.
    const DWORD function[] = {D3DPS_VERSION(1, 1), 0x0000007Fu, D3DPS_END()};
    DWORD handle = 0;
    ASSERT_EQ(device->CreatePixelShader(function, &handle), D3D_OK);
    ASSERT_EQ(device->SetPixelShader(handle), D3D_OK);
    // Two draws, so the skip count shows that each draw is skipped, not only the first.
    Full_Quad();
    Full_Quad();
    d3d8core::PixelStats stats = d3d8core::Pixel_Stats(device);
    EXPECT_EQ(stats.draws, 0u);
    EXPECT_EQ(stats.draws_skipped, 2u);
    // No program is built for the skipped draws, and the clear colour stays.
    EXPECT_EQ(stats.programs_built, 0u);
    Expect_Pixel(8, 8, 0xFF000000);
}

TEST_F(PixelShaderPixels, VersionTheAdapterDoesNotReportIsRefused) {
    std::vector<DWORD> function = Assemble("ps.1.4\ntexld r0, t0\n");
    ASSERT_FALSE(function.empty());
    // Only the version token changes while the body stays the assembled ps.1.4 program, so the
    // refusal comes from the version alone.
    function[0] = D3DPS_VERSION(2, 0);
    DWORD handle = 0;
    EXPECT_EQ(device->CreatePixelShader(function.data(), &handle), D3DERR_INVALIDCALL);
}

class PixelShaderOnOlderAdapter : public PixelShaderPixels {
protected:
    // The only adapter listed is Test_Adapter(), which the test below shows accepts ps.1.1 and
    // refuses ps.1.4.
    std::vector<D3D8AdapterDescription> Adapters() override { return {Test_Adapter()}; }
};

TEST_F(PixelShaderOnOlderAdapter, Ps14IsRefusedWhereOnlyPs11IsReported) {
    std::vector<DWORD> function = Assemble("ps.1.4\ntexld r0, t0\n");
    ASSERT_FALSE(function.empty());
    DWORD handle = 0;
    EXPECT_EQ(device->CreatePixelShader(function.data(), &handle), D3DERR_INVALIDCALL);
    // A refused creation leaves the handle at zero.
    EXPECT_EQ(handle, 0u);
    function = Assemble("ps.1.1\ntex t0\nmov r0, t0\n");
    EXPECT_EQ(device->CreatePixelShader(function.data(), &handle), D3D_OK);
}

} // namespace
} // namespace d3d8test
