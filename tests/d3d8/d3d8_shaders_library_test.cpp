// Programs in the shape of the shader library's: its constant map (c0 = (0, 1, 0.5, 2),
// c1-c4 the transform, c12-c14 the world rows, c16 the light direction, c20 its colour, c24
// ambient, c25 diffuse, c27 the light packing) and its two declarations.

#include "tests/d3d8/d3d8_shader_fixture.h"

#include <gtest/gtest.h>

namespace d3d8test {
namespace {

// Per-vertex light: world normal, normalised, one directional light, ambient.
const char* const VERTEX_DIFFUSE_VS = "vs.1.1\n"
                                      "m4x4 oPos, v0, c1\n"
                                      "m3x3 r0.xyz, v1, c12\n"
                                      "dp3 r0.w, r0, r0\n"
                                      "rsq r0.w, r0.w\n"
                                      "mul r0.xyz, r0, r0.w\n"
                                      "dp3 r1.x, r0, c16\n"
                                      "max r1.x, r1.x, c0.x\n"
                                      "mul r1, r1.x, c20\n"
                                      "mul r2, r1, c25\n"
                                      "add oD0, r2, c24\n"
                                      "mov oT0, v3\n";

// The light in tangent space packed into oD0, the light colour in oD1.
const char* const TANGENT_LIGHT_VS = "vs.1.1\n"
                                     "m4x4 oPos, v0, c1\n"
                                     "dp3 r0.x, v4, c16\n"
                                     "dp3 r0.y, v5, c16\n"
                                     "dp3 r0.z, v6, c16\n"
                                     "dp3 r0.w, r0, r0\n"
                                     "rsq r0.w, r0.w\n"
                                     "mul r0.xyz, r0, r0.w\n"
                                     "add r0, r0, c0.y\n"
                                     "mul r0, r0, c0.z\n"
                                     "mul r0, r0, c27.x\n"
                                     "add oD0.xyz, r0, c27.y\n"
                                     "mov oD0.w, c0.y\n"
                                     "mov oD1, c20\n"
                                     "mov oT0, v3\n"
                                     "mov oT1, v3\n";

// Per pixel, t0 is the normal map and t1 the base colour. dp3_sat of the expanded normal and the
// light packed in v0 gives a saturated N·L, which scales t1 times the light colour from v1. Alpha
// comes from t1 alone through the paired +mov.
const char* const BUMP_DIFFUSE_PS = "ps.1.1\n"
                                    "tex t0\n"
                                    "tex t1\n"
                                    "dp3_sat r1, t0_bx2, v0_bx2\n"
                                    "mul r0.rgb, t1, v1\n"
                                    "+mov r0.a, t1.a\n"
                                    "mul r0.rgb, r0, r1\n";

// The basic 36-byte vertex followed by tangent, binormal and normal for v4 to v6, 72 bytes,
// matching the declaration the bump test builds.
struct BumpVertex {
    ShaderVertex basic;
    float tangent[3], binormal[3], normal[3];
};
static_assert(sizeof(BumpVertex) == 72);

class LibraryShapedShaders : public ShaderPixelTest {
protected:
    // Before each test, c12 to c15 get identity world rows, c20 the light colour (1, 0.5, 0.25),
    // c24 an ambient of 0.1 with zero alpha, c25 a white diffuse, and c27 a packing scale of 1
    // with bias 0. The packed light is therefore just 0.5 * (L + 1).
    void SetUp() override {
        ShaderPixelTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) {
            return;
        }
        Set_Constant(0, 0, 1, 0.5f, 2);
        Set_Matrix(12, Identity_Matrix());
        Set_Constant(20, 1, 0.5f, 0.25f, 1);
        Set_Constant(24, 0.1f, 0.1f, 0.1f, 0);
        Set_Constant(25, 1, 1, 1, 1);
        Set_Constant(27, 1, 0, 0, 0);
    }
};

TEST_F(LibraryShapedShaders, VertexDiffuseLightsFacingQuads) {
    ASSERT_NE(Vertex_Shader(VERTEX_DIFFUSE_VS), 0u);
    // The facing light (0, 0, -1) gives N·L = 1, so oD0 = (1, 0.5, 0.25, 1) + ambient, with red
    // saturated and 0.6 and 0.35 giving 0x99 and 0x59. At a right angle or from behind, max clamps
    // N·L to 0 and only the ambient 0x1A is left, with alpha 0. (0.6, 0, -0.8) gives 0.8 and (0.9,
    // 0.5, 0.3, 0.8), because alpha is scaled with the light too.
    struct Case {
        float light[3];
        D3DCOLOR expected;
    };
    // The quad's normal is -z.
    const Case cases[] = {{{0, 0, -1}, 0xFFFF9959},
                          {{1, 0, 0}, 0x001A1A1A},
                          {{0, 0, 1}, 0x001A1A1A},
                          {{0.6f, 0, -0.8f}, Colour(0.9f, 0.5f, 0.3f, 0.8f)}};
    for (const Case& c : cases) {
        Clear(0xFF000000);
        Set_Constant(16, c.light[0], c.light[1], c.light[2], 1);
        Full_Quad();
        Expect_Pixel(8, 8, c.expected, 4);
    }
}

TEST_F(LibraryShapedShaders, BumpDiffuseWithTangentLight) {
    std::vector<DWORD> declaration = Basic_Declaration();
    // The three tangent-frame registers go before D3DVSD_END, where Vertex_Shader also puts the
    // shader's constants.
    declaration.insert(declaration.end() - 1,
                       {D3DVSD_REG(4, D3DVSDT_FLOAT3), D3DVSD_REG(5, D3DVSDT_FLOAT3),
                        D3DVSD_REG(6, D3DVSDT_FLOAT3)});
    ASSERT_NE(Vertex_Shader(TANGENT_LIGHT_VS, declaration), 0u);
    ASSERT_NE(Pixel_Shader(BUMP_DIFFUSE_PS), 0u);
    IDirect3DTexture8* normals = Make_Texture(1, 1, {0xFF8080FF}); // +z in tangent space
    IDirect3DTexture8* base = Make_Texture(1, 1, {0x80FFFFFF});
    device->SetTexture(0, normals);
    device->SetTexture(1, base);
    normals->Release();
    base->Release();
    // The normal map 0xFF8080FF expands to about (0, 0, 1). Light (0, 0, 1) packs to (0.5, 0.5, 1)
    // and expands back, so N·L = 1 and the white base times (1, 0.5, 0.25), with base alpha 0x80,
    // gives 0x80FF8040. Light (0, 0, -1) saturates to 0. The light 60 degrees off gives 0.5, which
    // is 0x80804020.
    struct Case {
        float light[3];
        D3DCOLOR expected;
    };
    // Tangent space is world space here; the light colour is (1, 0.5, 0.25).
    const Case cases[] = {
        {{0, 0, 1}, 0x80FF8040}, {{0, 0, -1}, 0x80000000}, {{0.8660254f, 0, 0.5f}, 0x80804020}};
    for (const Case& c : cases) {
        Clear(0xFF000000);
        Set_Constant(16, c.light[0], c.light[1], c.light[2], 1);
        BumpVertex quad[4];
        // Each row is x, y, u, v in the strip order top-left, top-right, bottom-left, bottom-right
        // that Quad uses.
        const float corners[4][4] = {{-1, 1, 0, 0}, {1, 1, 1, 0}, {-1, -1, 0, 1}, {1, -1, 1, 1}};
        for (int i = 0; i < 4; ++i) {
            quad[i] = BumpVertex{{corners[i][0], corners[i][1], 0.5f, 0, 0, 1, 0xFFFFFFFF,
                                  corners[i][2], corners[i][3]},
                                 {1, 0, 0},
                                 {0, 1, 0},
                                 {0, 0, 1}};
        }
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(BumpVertex)),
                  D3D_OK);
        Expect_Pixel(8, 8, c.expected, 4);
    }
    // Three cases make one draw each, and none may be skipped.
    Expect_Drawn(3);
}

// The texture projection of c30-c33, divided per pixel (D3DTTFF_PROJECTED with four values).
TEST_F(LibraryShapedShaders, ProjectedTextureDividesByW) {
    ASSERT_NE(Vertex_Shader("vs.1.1\nm4x4 oPos, v0, c1\ndp4 oT0.x, v0, c30\ndp4 oT0.y, v0, c31\n"
                            "dp4 oT0.z, v0, c32\ndp4 oT0.w, v0, c33\n"),
              0u);
    ASSERT_NE(Pixel_Shader("ps.1.1\ntex t0\nmov r0, t0\n"), 0u);
    // (x + 1, 1 - y, 0, 2): the viewport onto the texture once, after the division.
    Set_Constant(30, 1, 0, 0, 1);
    Set_Constant(31, 0, -1, 0, 1);
    Set_Constant(32, 0, 0, 0, 0);
    Set_Constant(33, 0, 0, 0, 2);
    IDirect3DTexture8* texture =
        Make_Texture(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    device->SetTexture(0, texture);
    texture->Release();
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS,
                                 D3DTTFF_COUNT4 | D3DTTFF_PROJECTED);
    Clear(0xFF000000);
    Full_Quad();
    Expect_Pixel(6, 6, 0xFFFF0000);
    Expect_Pixel(10, 6, 0xFF00FF00);
    Expect_Pixel(6, 10, 0xFF0000FF);
    Expect_Pixel(10, 10, 0xFFFFFFFF);
}

} // namespace
} // namespace d3d8test
