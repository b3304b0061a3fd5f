// The bump shader texts drawn through the stand-in's pixel path: what each computes, checked on
// quads whose lights and vectors make the result known.

#include "shaderlib/programs/bump_shader_texts.h"
#include "shaderlib/programs/vertex_declarations.h"
#include "tests/d3d8/d3d8_shader_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using d3d8test::Colour;

// The 72-byte vertex of the bump declaration.
struct BumpVertex {
    // Twenty-four bytes of position and normal, four of packed colour, eight of texture
    // coordinates and thirty-six of the three basis vectors add up to the 72 the assertion checks;
    // the field order is the byte order the draw call reads with a stride of sizeof(BumpVertex).
    float x, y, z;
    float nx, ny, nz;
    D3DCOLOR diffuse;
    float u, v;
    float t[3], b[3], m[3];
};
static_assert(sizeof(BumpVertex) == 72);

// Copies position, the vertex colour and the texture coordinates straight through, and puts
// constant 5 in the second colour, so the pixel-shader tests control their inputs exactly.
const char* const PASS_COLOURS_VS = "vs.1.1\n"
                                    "mov oPos, v0\n"
                                    "mov oD0, v2\n"
                                    "mov oD1, c5\n"
                                    "mov oT0, v3\n"
                                    "mov oT1, v3\n";

class BumpShaderPixels : public d3d8test::ShaderPixelTest {
protected:
    void SetUp() override {
        ShaderPixelTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) {
            return;
        }
        // Register defaults every test starts from. Registers 16 to 27 are cleared so a test sees
        // only the constants it sets itself, then 25 and 27 get their non-zero defaults; the black
        // clear makes an undrawn pixel read as 0.
        Set_Constant(0, 0, 1, 0.5f, 2);
        Set_Matrix(12, d3d8test::Identity_Matrix());
        for (DWORD reg = 16; reg < 28; ++reg) {
            Set_Constant(reg, 0, 0, 0, 0);
        }
        Set_Constant(25, 1, 1, 1, 1);
        Set_Constant(27, 1, 0, 1, 0);
        Clear(0xFF000000);
    }
    // Once the texture is set, the device holds its own reference, so releasing the test's
    // reference here leaves the device as its only holder.
    void Bind(DWORD stage, IDirect3DTexture8* texture) {
        ASSERT_EQ(device->SetTexture(stage, texture), D3D_OK);
        texture->Release();
    }
    // A full quad of bump vertices with the tangent basis of the axes, facing -z.
    void Bump_Quad() {
        BumpVertex quad[4];
        // In strip order, the first three corners and the last three make two triangles that
        // together cover the whole target.
        const float corners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
        for (int i = 0; i < 4; ++i) {
            quad[i] = {corners[i][0], corners[i][1], 0.5f,     0, 0, -1, 0xFFFFFFFF, 0, 0,
                       {1, 0, 0},     {0, 1, 0},     {0, 0, 1}};
        }
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(BumpVertex)),
                  D3D_OK);
    }
    // Reads only pixel (8, 8) and forces alpha to 0xFF on both sides, so only the colour channels
    // are compared.
    void Expect_Colour(D3DCOLOR expected, int tolerance = 3) {
        EXPECT_TRUE(d3d8test::Near(Pixel(8, 8) | 0xFF000000, expected | 0xFF000000, tolerance))
            << std::hex << Pixel(8, 8) << " expected " << expected;
    }
    // Copies the declaration tokens because Vertex_Shader is given a vector.
    std::vector<DWORD> Declaration(const DWORD* tokens, size_t count) {
        return std::vector<DWORD>(tokens, tokens + count);
    }
};

TEST_F(BumpShaderPixels, VertexDiffuseLightsWithTheLightsAndAddsTheAmbientTerm) {
    ASSERT_NE(Vertex_Shader(Vertex_Diffuse_VS,
                            Declaration(ShdBasicVertexDecl, std::size(ShdBasicVertexDecl))),
              0u);
    Set_Constant(16, 0, 0, -1, 1); // facing the quad's normal
    // The normal is (0, 0, -1) and the light direction is the same, so their dot product is 1: the
    // light colour (0.5, 0.25, 0) plus the ambient 0.25 gives (0.75, 0.5, 0.25).
    Set_Constant(20, 0.5f, 0.25f, 0, 1);
    Set_Constant(24, 0.25f, 0.25f, 0.25f, 0);
    Full_Quad();
    Expect_Colour(Colour(0.75f, 0.5f, 0.25f));

    Set_Constant(20, 0, 0, 0, 0); // no light: the ambient term alone
    Full_Quad();
    Expect_Colour(Colour(0.25f, 0.25f, 0.25f));
}

TEST_F(BumpShaderPixels, TangentLightPacksTheLightVectorIntoTheColourRange) {
    ASSERT_NE(Vertex_Shader(Tangent_Light_VS,
                            Declaration(ShdBumpVertexDecl, std::size(ShdBumpVertexDecl))),
              0u);
    struct Row {
        float light_x, scale, bias, red;
    };
    // The expected red follows (x * 0.5 + 0.5) * scale + bias: for x = -1, scale 0.5 and bias 0.25
    // that is 0 * 0.5 + 0.25 = 0.25. With y and z at 0, green and blue come to 0.5 * scale + bias.
    for (const Row row : {Row{1, 1, 0, 1}, Row{-1, 1, 0, 0}, Row{1, 0.5f, 0.25f, 0.75f},
                          Row{-1, 0.5f, 0.25f, 0.25f}}) {
        Set_Constant(16, row.light_x, 0, 0, 1);
        Set_Constant(27, row.scale, row.bias, 0, 0);
        Bump_Quad();
        const float middle = 0.5f * row.scale + row.bias;
        Expect_Colour(Colour(row.red, middle, middle));
    }
}

TEST_F(BumpShaderPixels, TangentLightBackReversesTheLightButNotItsShare) {
    ASSERT_NE(Vertex_Shader(Tangent_Light_Back_VS,
                            Declaration(ShdBumpVertexDecl, std::size(ShdBumpVertexDecl))),
              0u);
    ASSERT_NE(Pixel_Shader("ps.1.1\nmov r0.rgb, v0\n+mov r0.a, v0.a\n"), 0u);
    Set_Constant(16, 1, 0, 0, 1);
    Bump_Quad();
    Expect_Colour(Colour(0, 0.5f, 0.5f)); // the light along -x
    // The light facing the normal: d_0 = 0.5 from the unreversed light, so the share is 0.5.
    ASSERT_NE(Pixel_Shader("ps.1.1\nmov r0, v0.a\n"), 0u);
    Set_Constant(16, 0, 0, -1, 1);
    Set_Constant(20, 1, 1, 1, 0.5f);
    Bump_Quad();
    Expect_Colour(Colour(0.5f, 0.5f, 0.5f));
}

TEST_F(BumpShaderPixels, VertexSpecularHighlightIsTheEighthPowerOfTheHalfVectorTerm) {
    ASSERT_NE(Vertex_Shader(Vertex_Specular_VS,
                            Declaration(ShdBasicVertexDecl, std::size(ShdBasicVertexDecl))),
              0u);
    ASSERT_NE(Pixel_Shader("ps.1.1\nmov r0, v1\n"), 0u);
    Set_Constant(16, 0, 0, -1, 1);
    Set_Constant(20, 1, 1, 1, 1);
    Set_Constant(26, 0.5f, 0.75f, 1, 1);
    Set_Constant(28, 0, 0, -10, 1);
    Full_Quad();
    // Every corner (+-1, +-1, 0.5) sees the same highlight, so the middle shows it too.
    const double ex = -1, ey = -1, ez = -10.5;
    // This is the length of the vector from the corner (1, 1, 0.5) to the eye at (0, 0, -10).
    // Adding the light direction (0, 0, -1) to the normalised vector gives the half vector, which
    // is why hz subtracts 1.
    const double e_length = std::sqrt(ex * ex + ey * ey + ez * ez);
    const double hx = ex / e_length, hy = ey / e_length, hz = ez / e_length - 1.0;
    const double h_dot_n = -hz / std::sqrt(hx * hx + hy * hy + hz * hz);
    // h.n comes to about 0.998, and its eighth power is about 0.98, so the expected colour is
    // roughly (0.49, 0.74, 0.98).
    const float s = float(std::pow(h_dot_n, 8));
    Expect_Colour(Colour(0.5f * s, 0.75f * s, s));
}

TEST_F(BumpShaderPixels, BumpDiffuseLightsBothFacesOfTheBump) {
    ASSERT_NE(Vertex_Shader(PASS_COLOURS_VS), 0u);
    ASSERT_NE(Pixel_Shader(Bump_Diffuse_PS), 0u);
    // The texel 0x80, 0x80, 0xFF unpacks to the normal +z; the second texture holds the colour
    // that the light scales.
    Bind(0, Make_Texture(1, 1, {0xFF8080FF})); // normal +z
    Bind(1, Make_Texture(1, 1, {0xFFC08040}));
    Set_Constant(5, 1, 1, 1, 1);
    struct Row {
        D3DCOLOR light;
        D3DCOLOR expected;
    };
    // The packed light +z, -z and sideways; the light's alpha 0 adds nothing.
    for (const Row row :
         {Row{0x008080FF, 0xC08040}, Row{0x00808000, 0xC08040}, Row{0x00FF8080, 0x000000}}) {
        // A light along +z or -z gives the full texture colour, while the sideways light, at right
        // angles to the normal, gives black.
        Full_Quad(row.light);
        Expect_Colour(row.expected, 6);
    }
}

TEST_F(BumpShaderPixels, ProjectedTextureIgnoresTheVertexColours) {
    ASSERT_NE(Vertex_Shader(PASS_COLOURS_VS), 0u);
    ASSERT_NE(Pixel_Shader(Projected_Texture_PS), 0u);
    Bind(0, Make_Texture(1, 1, {0xFF336699}));
    // The quad's green and this red in the second colour would each change the result if the
    // shader read them; only the texel shows.
    Set_Constant(5, 1, 0, 0, 1);
    Full_Quad(0xFF00FF00);
    Expect_Colour(0x336699);
}

} // namespace
