// vs.1.1 programs drawn through the pixel path: transforms from constants, colour and texture
// coordinate outputs, relative addressing, declaration constants and each instruction's value.

#include "bytes/byte_order.h"
#include "tests/d3d8/d3d8_shader_fixture.h"

#include <gtest/gtest.h>

namespace d3d8test {
namespace {

class VertexShaderPixels : public ShaderPixelTest {};

// The shader library's first step: position by c1-c4, colour from the vertex.
const char* const TRANSFORM_VS = "vs.1.1\n"
                                 "m4x4 oPos, v0, c1\n"
                                 "mov oD0, v2\n";

TEST_F(VertexShaderPixels, MatrixFromConstantsPlacesTheQuad) {
    Clear(0xFF000000);
    ASSERT_NE(Vertex_Shader(TRANSFORM_VS), 0u);
    // Half size, moved right by half the viewport: x in [0, 1], y in [-0.5, 0.5].
    D3DMATRIX m = Identity_Matrix();
    m._11 = m._22 = 0.5f;
    // _14 feeds the w of v0 into x, giving x' = 0.5x + 0.5. The quad's x from -1 to 1 lands on 0
    // to 1, and its y lands on -0.5 to 0.5.
    m._14 = 0.5f;
    Set_Matrix(1, m);
    Full_Quad(0xFF00FF00);
    Expect_Drawn(1);
    Expect_Pixel(12, 8, 0xFF00FF00);
    Expect_Pixel(4, 8, 0xFF000000);  // left half untouched
    Expect_Pixel(12, 1, 0xFF000000); // above the quad (y up in clip space)
    // The bottom quarter is outside the quad as well.
    Expect_Pixel(12, 14, 0xFF000000);
}

TEST_F(VertexShaderPixels, ConstantsChangeBetweenDrawsWithoutANewProgram) {
    Clear(0xFF000000);
    // c5 becomes the colour and is read at draw time.
    ASSERT_NE(Vertex_Shader("vs.1.1\nm4x4 oPos, v0, c1\nmov oD0, c5\n"), 0u);
    Set_Constant(5, 1, 0, 0, 1);
    Quad(-1, -1, 0, 1);
    Set_Constant(5, 0, 0, 1, 1);
    Quad(0, -1, 1, 1);
    Expect_Pixel(4, 8, 0xFFFF0000);
    Expect_Pixel(12, 8, 0xFF0000FF);
    d3d8core::PixelStats stats = d3d8core::Pixel_Stats(device);
    EXPECT_EQ(stats.draws, 2u);
    // The second draw uses the new c5 without a second build.
    EXPECT_EQ(stats.programs_built, 1u);
}

TEST_F(VertexShaderPixels, TextureCoordinatesPassThroughOT0) {
    Clear(0xFF000000);
    ASSERT_NE(Vertex_Shader("vs.1.1\nm4x4 oPos, v0, c1\nmov oD0, v2\nmov oT0, v3\n"), 0u);
    IDirect3DTexture8* texture =
        Make_Texture(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    ASSERT_NE(texture, nullptr);
    device->SetTexture(0, texture);
    // Stage 0 selects the texture for both colour and alpha, so the diffuse from v2 does not tint
    // the texels.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    Full_Quad();
    Expect_Pixel(3, 3, 0xFFFF0000);
    Expect_Pixel(12, 3, 0xFF00FF00);
    Expect_Pixel(3, 12, 0xFF0000FF);
    Expect_Pixel(12, 12, 0xFFFFFFFF);
    // The texture is unbound before the test's own reference is released.
    device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(VertexShaderPixels, AddressRegisterPicksTheConstant) {
    // a0.x takes c0.x and the colour comes from c[a0.x + 6]: index 0 reads c6 (red), and index 2
    // reads c8 (blue).
    ASSERT_NE(Vertex_Shader("vs.1.1\nm4x4 oPos, v0, c1\nmov a0.x, c0.x\nmov oD0, c[a0.x + 6]\n"),
              0u);
    Set_Constant(6, 1, 0, 0, 1);
    Set_Constant(7, 0, 1, 0, 1);
    Set_Constant(8, 0, 0, 1, 1);
    struct Case {
        float index;
        D3DCOLOR expected;
    };
    // 1.7 takes the floor; an index outside c0-c95 reads zero.
    const Case cases[] = {{0.0f, 0xFFFF0000},
                          {1.7f, 0xFF00FF00},
                          {2.0f, 0xFF0000FF},
                          {100.0f, 0x00000000},
                          {-7.0f, 0x00000000}};
    for (const Case& c : cases) {
        // The clear colour differs from the all-zero out-of-range result, so a pixel the draw
        // never reached fails those cases.
        Clear(0x80808080);
        Set_Constant(0, c.index, 0, 0, 0);
        Full_Quad();
        Expect_Pixel(8, 8, c.expected);
    }
}

TEST_F(VertexShaderPixels, DeclarationConstantsAreLoadedBySettingTheShader) {
    std::vector<DWORD> declaration = Basic_Declaration();
    DWORD words[4];
    const float colour[4] = {0.0f, 1.0f, 1.0f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        words[i] = ByteOrder::Bits_From_Float(colour[i]);
    }
    // The constant block goes before the declaration's last word, ahead of its end.
    declaration.insert(declaration.end() - 1,
                       {D3DVSD_CONST(9, 1), words[0], words[1], words[2], words[3]});
    // c9 is set to red first, so reading back cyan shows the declaration replaced it.
    Set_Constant(9, 1, 0, 0, 1);
    DWORD handle = Vertex_Shader("vs.1.1\nm4x4 oPos, v0, c1\nmov oD0, c9\n", declaration);
    ASSERT_NE(handle, 0u);
    float read[4] = {};
    ASSERT_EQ(device->GetVertexShaderConstant(9, read, 1), D3D_OK);
    EXPECT_EQ(read[0], 0.0f);
    EXPECT_EQ(read[1], 1.0f);
    Clear(0xFF000000);
    Full_Quad();
    Expect_Pixel(8, 8, 0xFF00FFFF);
}

// Each instruction's value read back through oD0 = r0 (operands c5 and r1 = c6).
struct InstructionCase {
    const char* name;
    const char* code; // writes r0
    // Loaded into c5 before each draw.
    float a[4];       // c5
    // Loaded into c6, which the program copies into r1 before the case code.
    float b[4];       // c6
    D3DCOLOR expected;
};

// Worked values. frc of -0.25 is 0.75 (0xBF), and frc of 3 is 0, which lands in alpha. expp of
// -1.5 gives 2^-2 = 0.25, fraction 0.5 and 2^-1.5 = 0.354 (0x5A). logp of 2^1.5 gives 1, 1.414 and
// 1.5, which c6 scales to 0.25, 0.354 and 0.75. lit with (0.5, 0.5, 0, 2) gives (1, 0.5, 0.25, 1).
// dst gives (1, 0.5 * 0.5, 0.25, 0.75). slt and sge give (1, 0, 1, 0), read back as alpha 0 with
// red and blue full.
const InstructionCase INSTRUCTIONS[] = {
    {"add", "add r0, c5, r1", {0.25f, 0.5f, 0, 1}, {0.25f, 0.25f, 0.5f, 0}, 0xFF80BF80},
    {"mad", "mad r0, c5, r1, r1", {0.5f, 1, 0, 1}, {0.5f, 0.5f, 0.5f, 0.5f}, 0xFFBFFF80},
    {"dp3 replicates", "dp3 r0, c5, r1", {0.5f, 0.5f, 0, 9}, {0.5f, 0.5f, 1, 9}, 0x80808080},
    {"dp4", "dp4 r0, c5, r1", {0.25f, 0.25f, 0.25f, 0.25f}, {1, 1, 0, 0}, 0x80808080},
    {"min max",
     "min r2, c5, r1\nmax r0, r2, c0.x",
     {0.5f, 0.2f, 1, 1},
     {0.3f, 0.6f, -1, 1},
     0xFF4D3300},
    {"slt sge", "slt r0.xy, c5, r1\nsge r0.zw, c5, r1", {0, 1, 1, 0}, {1, 0, 0, 1}, 0x00FF00FF},
    {"rcp", "rcp r0, c5.x", {4, 0, 0, 0}, {0, 0, 0, 0}, 0x40404040},
    {"rsq", "rsq r0, c5.y", {0, 16, 0, 0}, {0, 0, 0, 0}, 0x40404040},
    {"frc", "frc r0, c5", {1.25f, 2.5f, -0.25f, 3.0f}, {0, 0, 0, 0}, 0x004080BF},
    {"expp", "expp r0, c5.x", {-1.5f, 0, 0, 0}, {0, 0, 0, 0}, 0xFF40805A},
    {"logp",
     "logp r2, c5.x\nmul r0, r2, r1",
     {2.8284271f, 0, 0, 0},
     {0.25f, 0.25f, 0.5f, 1},
     0xFF405ABF},
    {"lit", "lit r0, c5", {0.5f, 0.5f, 0, 2}, {0, 0, 0, 0}, 0xFFFF8040},
    {"dst", "dst r0, c5, r1", {0, 0.5f, 0.25f, 0}, {0, 0.5f, 0, 0.75f}, 0xBFFF4040},
    {"m3x3",
     "mov r2, c5\nm3x3 r0.xyz, r2, c10\nmov r0.w, c0.y",
     {0.5f, 0.25f, 1, 0},
     {0, 0, 0, 0},
     0xFF4080FF},
    {"negate swizzle",
     "mov r2, c0.y\nadd r0, r2, -c5.wzyx",
     {0, 0.25f, 0.5f, 0.75f},
     {0, 0, 0, 0},
     0xFF4080BF},
};

class VertexInstructions : public ShaderPixelTest,
                           public ::testing::WithParamInterface<InstructionCase> {};

TEST_P(VertexInstructions, ValueReachesTheColour) {
    const InstructionCase& c = GetParam();
    // Every case runs between the same transform and the copy of r0 to oD0, so r0 becomes the
    // colour.
    std::string text =
        std::string("vs.1.1\nm4x4 oPos, v0, c1\nmov r1, c6\n") + c.code + "\nmov oD0, r0\n";
    ASSERT_NE(Vertex_Shader(text), 0u) << c.name;
    // c0 = (0, 1, 0.5, 2). "min max" clamps at c0.x = 0, so -1 becomes 0; m3x3 and "negate
    // swizzle" take 1 from c0.y.
    Set_Constant(0, 0, 1, 0.5f, 2);
    Set_Constant(5, c.a[0], c.a[1], c.a[2], c.a[3]);
    Set_Constant(6, c.b[0], c.b[1], c.b[2], c.b[3]);
    // m3x3 rows: swap x and y.
    Set_Constant(10, 0, 1, 0, 0);
    Set_Constant(11, 1, 0, 0, 0);
    Set_Constant(12, 0, 0, 1, 0);
    // Cleared just before the draw with a colour no case expects.
    Clear(0x12345678);
    Full_Quad();
    Expect_Pixel(8, 8, c.expected, 4);
}

INSTANTIATE_TEST_SUITE_P(Each, VertexInstructions, ::testing::ValuesIn(INSTRUCTIONS), Case_Name());

TEST_F(VertexShaderPixels, VersionTheAdapterDoesNotReportIsRefused) {
    std::vector<DWORD> function = Assemble("vs.1.1\nmov oPos, v0\n");
    ASSERT_FALSE(function.empty());
    // Only the version token changes to 2.0, so the refusal comes from the version.
    function[0] = D3DVS_VERSION(2, 0);
    std::vector<DWORD> declaration = Basic_Declaration();
    DWORD handle = 0;
    EXPECT_EQ(device->CreateVertexShader(declaration.data(), function.data(), &handle, 0),
              D3DERR_INVALIDCALL);
    // A refused creation leaves the handle at zero.
    EXPECT_EQ(handle, 0u);
}

} // namespace
} // namespace d3d8test
