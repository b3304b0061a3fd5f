// The assembler's tokens, derived by hand from the documented layout, and their round trip
// through the token reader and writer.
//
// How the expected tokens are composed:
//   instruction  opcode | 0x40000000 when co-issued ('+')
//   destination  0x80000000 | type << 28 | shift << 24 | saturate << 20 | mask << 16 | number
//   source       0x80000000 | type << 28 | modifier << 24 | swizzle << 16 | relative << 13 | number
//   types        r 0, v 1, c 2, a0 / t 3, oPos oFog oPts 4, oD 5, oT 6
//   masks        x 1, y 2, z 4, w 8 (rgb = 7, a = 8)
//   swizzle      two bits per component, x lowest: identity xyzw = E4, .x = 00, .y = 55,
//                .w = FF, .xyz (xyzz) = A4, .xyw (xyww) = F4, .wzyx = 1B
//   modifiers    neg 1, bias 2, -bias 3, bx2 4, -bx2 5, 1- 6, x2 7, -x2 8, dz 9, dw 10
//   shifts       x2 1, x4 2, x8 3, d2 F, d4 E, d8 D
#include "d3d8/shaders/shader_reader.h"
#include "shader_assembler_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vn::test::Assemble;

struct TokenCase {
    const char* Version;
    const char* Text;
    std::vector<DWORD> Tokens; // the instruction's tokens, without version and end token
};

const TokenCase CASES[] = {
    // vs.1.1 arithmetic.
    {"vs.1.1", "mov oPos, v0", {0x00000001, 0xC00F0000, 0x90E40000}},
    // r1 mask xy = 3; -c3.wzyx: neg 1, swizzle 1B, c type 2, number 3.
    {"vs.1.1", "add r1.xy, v2, -c3.wzyx", {0x00000002, 0x80030001, 0x90E40002, 0xA11B0003}},
    // v1.x swizzle 00; c[a0.x + 5] relative bit 0x2000; r2.xyz swizzle A4.
    {"vs.1.1",
     "mad r0, v1.x, c[a0.x + 5], r2.xyz",
     {0x00000004, 0x800F0000, 0x90000001, 0xA0E42005, 0x80A40002}},
    {"vs.1.1",
     "mad r0, v1, c[5 + a0.x], r2",
     {0x00000004, 0x800F0000, 0x90E40001, 0xA0E42005, 0x80E40002}},
    {"vs.1.1", "mul r11, r10, c95", {0x00000005, 0x800F000B, 0x80E4000A, 0xA0E4005F}},
    {"vs.1.1", "rcp r0.x, v0.w", {0x00000006, 0x80010000, 0x90FF0000}},
    {"vs.1.1", "rsq r0.w, r0.w", {0x00000007, 0x80080000, 0x80FF0000}},
    {"vs.1.1", "dp3 r0.x, v1, c16", {0x00000008, 0x80010000, 0x90E40001, 0xA0E40010}},
    // oT7 type 6, mask x; v15; c95 = 0x5F.
    {"vs.1.1", "dp4 oT7.x, v15, c95", {0x00000009, 0xE0010007, 0x90E4000F, 0xA0E4005F}},
    {"vs.1.1", "min r1, r1, c0.y", {0x0000000A, 0x800F0001, 0x80E40001, 0xA0550000}},
    {"vs.1.1", "max r1, r1, c0.x", {0x0000000B, 0x800F0001, 0x80E40001, 0xA0000000}},
    {"vs.1.1", "slt r2, r0, r1", {0x0000000C, 0x800F0002, 0x80E40000, 0x80E40001}},
    {"vs.1.1", "sge r2, r0, r1", {0x0000000D, 0x800F0002, 0x80E40000, 0x80E40001}},
    {"vs.1.1", "exp r1, r0.w", {0x0000000E, 0x800F0001, 0x80FF0000}},
    {"vs.1.1", "log r1, r0.w", {0x0000000F, 0x800F0001, 0x80FF0000}},
    {"vs.1.1", "lit r1, r0", {0x00000010, 0x800F0001, 0x80E40000}},
    {"vs.1.1", "dst r1, r0, r2", {0x00000011, 0x800F0001, 0x80E40000, 0x80E40002}},
    {"vs.1.1", "frc r1.xy, v0", {0x00000013, 0x80030001, 0x90E40000}},
    {"vs.1.1", "expp r1, r0.y", {0x0000004E, 0x800F0001, 0x80550000}},
    {"vs.1.1", "logp r1, r0.y", {0x0000004F, 0x800F0001, 0x80550000}},
    {"vs.1.1", "nop", {0x00000000}},
    // Matrix macros: the matrix's first register; m3x3 and m4x3 write xyz (7), m3x2 xy (3).
    {"vs.1.1", "m4x4 oPos, v0, c1", {0x00000014, 0xC00F0000, 0x90E40000, 0xA0E40001}},
    {"vs.1.1", "m4x3 r0.xyz, v0, c12", {0x00000015, 0x80070000, 0x90E40000, 0xA0E4000C}},
    {"vs.1.1", "m3x4 r0, v1, c12", {0x00000016, 0x800F0000, 0x90E40001, 0xA0E4000C}},
    {"vs.1.1", "m3x3 r0, v1, c12", {0x00000017, 0x80070000, 0x90E40001, 0xA0E4000C}},
    {"vs.1.1", "m3x2 r0.xy, v1, c12", {0x00000018, 0x80030000, 0x90E40001, 0xA0E4000C}},
    {"vs.1.1", "m4x4 r0, v0, c[a0.x + 32]", {0x00000014, 0x800F0000, 0x90E40000, 0xA0E42020}},
    // Outputs and the address register: a0 type 3, oFog 4/1, oPts 4/2, oD1 5/1.
    {"vs.1.1", "mov a0.x, r0.x", {0x00000001, 0xB0010000, 0x80000000}},
    {"vs.1.1", "mov oFog.x, r11.w", {0x00000001, 0xC0010001, 0x80FF000B}},
    {"vs.1.1", "mov oPts.x, c0.x", {0x00000001, 0xC0010002, 0xA0000000}},
    {"vs.1.1", "mov oD1.w, c0.y", {0x00000001, 0xD0080001, 0xA0550000}},
    {"vs.1.1", "add oD0.w, c0.y, -r1.x", {0x00000002, 0xD0080000, 0xA0550000, 0x81000001}},
    {"vs.1.1", "mov oT0.xy, v3", {0x00000001, 0xE0030000, 0x90E40003}},
    {"vs.1.0", "mov oPos, v0", {0x00000001, 0xC00F0000, 0x90E40000}},
    // ps.1.1 texture instructions: t type 3.
    {"ps.1.1", "tex t0", {0x00000042, 0xB00F0000}},
    {"ps.1.1", "texcoord t1", {0x00000040, 0xB00F0001}},
    {"ps.1.1", "texkill t2", {0x00000041, 0xB00F0002}},
    {"ps.1.1", "texbem t1, t0", {0x00000043, 0xB00F0001, 0xB0E40000}},
    {"ps.1.1", "texbeml t1, t0", {0x00000044, 0xB00F0001, 0xB0E40000}},
    {"ps.1.1", "texreg2ar t1, t0", {0x00000045, 0xB00F0001, 0xB0E40000}},
    {"ps.1.1", "texreg2gb t1, t0", {0x00000046, 0xB00F0001, 0xB0E40000}},
    {"ps.1.1", "texm3x2pad t1, t0", {0x00000047, 0xB00F0001, 0xB0E40000}},
    {"ps.1.1", "texm3x2tex t2, t0", {0x00000048, 0xB00F0002, 0xB0E40000}},
    // t0_bx2: modifier 4.
    {"ps.1.1", "texm3x3pad t1, t0_bx2", {0x00000049, 0xB00F0001, 0xB4E40000}},
    {"ps.1.1", "texm3x3tex t3, t0", {0x0000004A, 0xB00F0003, 0xB0E40000}},
    {"ps.1.1", "texm3x3spec t3, t0, c0", {0x0000004C, 0xB00F0003, 0xB0E40000, 0xA0E40000}},
    {"ps.1.1", "texm3x3vspec t3, t0", {0x0000004D, 0xB00F0003, 0xB0E40000}},
    {"ps.1.2", "texreg2rgb t1, t0", {0x00000052, 0xB00F0001, 0xB0E40000}},
    {"ps.1.2", "texdp3tex t1, t0", {0x00000053, 0xB00F0001, 0xB0E40000}},
    {"ps.1.2", "texdp3 t1, t0", {0x00000055, 0xB00F0001, 0xB0E40000}},
    {"ps.1.2", "texm3x3 t3, t0", {0x00000056, 0xB00F0003, 0xB0E40000}},
    {"ps.1.3", "texm3x2depth t2, t0", {0x00000054, 0xB00F0002, 0xB0E40000}},
    // ps.1.1 arithmetic.
    {"ps.1.1", "mul r0, t0, v0", {0x00000005, 0x800F0000, 0xB0E40000, 0x90E40000}},
    // _sat: 1 << 20; rgb mask 7; v0_bx2: modifier 4.
    {"ps.1.1", "dp3_sat r1.rgb, t0_bx2, v0_bx2", {0x00000008, 0x80170001, 0xB4E40000, 0x94E40000}},
    {"ps.1.1", "dp3 r1, t0_bx2, -v0_bx2", {0x00000008, 0x800F0001, 0xB4E40000, 0x95E40000}},
    // 1-t1: modifier 6.
    {"ps.1.1",
     "lrp r0, v1.a, t0, 1-t1",
     {0x00000012, 0x800F0000, 0x90FF0001, 0xB0E40000, 0xB6E40001}},
    {"ps.1.1",
     "lrp r0, c0, t0, 1 - t1",
     {0x00000012, 0x800F0000, 0xA0E40000, 0xB0E40000, 0xB6E40001}},
    {"ps.1.1",
     "cnd r0, r0.a, t0, t1",
     {0x00000050, 0x800F0000, 0x80FF0000, 0xB0E40000, 0xB0E40001}},
    // _x2: shift 1 << 24; -t0_bias: modifier 3.
    {"ps.1.1",
     "mad_x2 r0, -t0_bias, c1, v0",
     {0x00000004, 0x810F0000, 0xB3E40000, 0xA0E40001, 0x90E40000}},
    {"ps.1.1", "mul_x4 r0, t0, c7", {0x00000005, 0x820F0000, 0xB0E40000, 0xA0E40007}},
    // _d2: shift F; with _sat as well, in either order.
    {"ps.1.1", "mul_d2_sat r0, t0, c7", {0x00000005, 0x8F1F0000, 0xB0E40000, 0xA0E40007}},
    {"ps.1.1", "mul_sat_d2 r0, t0, c7", {0x00000005, 0x8F1F0000, 0xB0E40000, 0xA0E40007}},
    {"ps.1.1", "sub r0.a, t0.b, r1_bias.a", {0x00000003, 0x80080000, 0xB0AA0000, 0x82FF0001}},
    {"ps.1.1", "add r0, t0, -c0", {0x00000002, 0x800F0000, 0xB0E40000, 0xA1E40000}},
    {"ps.1.1", "mov r0, v0", {0x00000001, 0x800F0000, 0x90E40000}},
    {"ps.1.1", "nop", {0x00000000}},
    {"ps.1.2", "dp4 r0, t0, c0", {0x00000009, 0x800F0000, 0xB0E40000, 0xA0E40000}},
    {"ps.1.2", "cmp r0, r1, t0, t1", {0x00000058, 0x800F0000, 0x80E40001, 0xB0E40000, 0xB0E40001}},
    // def: c0 whole, then the four float bit patterns 1.0, 0.5, 0, -1.
    {"ps.1.1",
     "def c0, 1.0, 0.5, 0, -1",
     {0x00000051, 0xA00F0000, 0x3F800000, 0x3F000000, 0x00000000, 0xBF800000}},
    {"ps.1.4",
     "def c7, .25f, +1e-1, -0.0, 1",
     {0x00000051, 0xA00F0007, 0x3E800000, 0x3DCCCCCD, 0x80000000, 0x3F800000}},
    // ps.1.4: texld and texcrd take a source; _dz 9, _dw 10 (also written _db, _da).
    {"ps.1.4", "texld r0, t0", {0x00000042, 0x800F0000, 0xB0E40000}},
    {"ps.1.4", "texcrd r1.rgb, t1", {0x00000040, 0x80070001, 0xB0E40001}},
    {"ps.1.4", "texld r2, t2_dz.xyz", {0x00000042, 0x800F0002, 0xB9A40002}},
    {"ps.1.4", "texld r2, t2_db.xyz", {0x00000042, 0x800F0002, 0xB9A40002}},
    {"ps.1.4", "texld r3, t3_dw.xyw", {0x00000042, 0x800F0003, 0xBAF40003}},
    {"ps.1.4", "texcrd r3, t5_da.xyw", {0x00000040, 0x800F0003, 0xBAF40005}},
    {"ps.1.4", "texkill t1", {0x00000041, 0xB00F0001}},
    {"ps.1.4", "texdepth r5", {0x00000057, 0x800F0005}},
    {"ps.1.4", "mul_x8 r0, r0, c0", {0x00000005, 0x830F0000, 0x80E40000, 0xA0E40000}},
    {"ps.1.4", "mul_d4 r0, r0, c0", {0x00000005, 0x8E0F0000, 0x80E40000, 0xA0E40000}},
    {"ps.1.4", "mul_d8 r0, r0, c0", {0x00000005, 0x8D0F0000, 0x80E40000, 0xA0E40000}},
    // r1_x2: modifier 7; -r2_x2: 8; r1.g swizzle 55.
    {"ps.1.4", "add r0, r1_x2, -r2_x2", {0x00000002, 0x800F0000, 0x87E40001, 0x88E40002}},
    {"ps.1.4", "mov r0.xz, r1.g", {0x00000001, 0x80050000, 0x80550001}},
    {"ps.1.4", "bem r2.rg, c0, r1", {0x00000059, 0x80030002, 0xA0E40000, 0x80E40001}},
    {"ps.1.4", "phase", {0x0000FFFD}},
    // Case is ignored; comments of both kinds end the line.
    {"VS.1.1", "MOV oPOS, V0 // position", {0x00000001, 0xC00F0000, 0x90E40000}},
    {"ps.1.1", "mov r0, v0 ; colour", {0x00000001, 0x800F0000, 0x90E40000}},
};

std::string Program_Text(const TokenCase& c) {
    return std::string(c.Version) + "\n" + c.Text + "\n";
}

DWORD Version_Token(const char* version) {
    const std::string text = version;
    const DWORD number = DWORD(text[3] - '0') << 8 | DWORD(text[5] - '0');
    return (text[0] == 'v' || text[0] == 'V' ? 0xFFFE0000u : 0xFFFF0000u) | number;
}

TEST(ShaderAssemblerTokensTest, EachInstructionGivesItsDocumentedTokens) {
    for (const TokenCase& c : CASES) {
        SCOPED_TRACE(c.Text);
        const auto out = Assemble(Program_Text(c), D3DXASM_SKIPVALIDATION);
        ASSERT_EQ(out.Result, D3D_OK) << out.Errors;
        std::vector<DWORD> expected = {Version_Token(c.Version)};
        expected.insert(expected.end(), c.Tokens.begin(), c.Tokens.end());
        expected.push_back(0x0000FFFF);
        EXPECT_EQ(out.Code, expected);
        EXPECT_FALSE(out.HasErrors);
    }
}

TEST(ShaderAssemblerTokensTest, ReadingBackAndWritingAgainGivesTheSameTokens) {
    for (const TokenCase& c : CASES) {
        SCOPED_TRACE(c.Text);
        const auto out = Assemble(Program_Text(c), D3DXASM_SKIPVALIDATION);
        ASSERT_EQ(out.Result, D3D_OK) << out.Errors;
        ShaderProgramStruct program;
        ShaderIssueStruct issue;
        ASSERT_TRUE(Read_Shader_Function(out.Code.data(), out.Code.size(), program, issue))
            << issue.Message;
        EXPECT_EQ(program.Version, Version_Token(c.Version));
        EXPECT_EQ(program.Instructions.size(), 1u);
        EXPECT_EQ(program.TokenCount, out.Code.size());
        std::vector<DWORD> written;
        Write_Shader_Function(program, written);
        EXPECT_EQ(written, out.Code);
    }
}

TEST(ShaderAssemblerTokensTest, TheReaderDecodesEveryField) {
    const auto out =
        Assemble("ps.1.4\nmad_x4_sat r2.xz, -r1_bias.g, c[3], r0_x2\n", D3DXASM_SKIPVALIDATION);
    ASSERT_EQ(out.Result, D3D_OK) << out.Errors;
    ShaderProgramStruct program;
    ShaderIssueStruct issue;
    ASSERT_TRUE(Read_Shader_Function(out.Code.data(), out.Code.size(), program, issue));
    ASSERT_EQ(program.Instructions.size(), 1u);
    ShaderInstructionStruct expected;
    expected.Opcode = D3DSIO_MAD;
    expected.HasDestination = true;
    expected.Destination = {D3DSPR_TEMP, 2, SHADER_MASK_X | SHADER_MASK_Z, true, 2};
    expected.SourceCount = 3;
    expected.Sources[0] = {D3DSPR_TEMP, 1, false, Shader_Replicate(1), D3DSPSM_BIASNEG};
    expected.Sources[1] = {D3DSPR_CONST, 3, false, SHADER_SWIZZLE_IDENTITY, D3DSPSM_NONE};
    expected.Sources[2] = {D3DSPR_TEMP, 0, false, SHADER_SWIZZLE_IDENTITY, D3DSPSM_X2};
    EXPECT_EQ(program.Instructions[0], expected);
}

TEST(ShaderAssemblerTokensTest, CoIssueSetsBit30OnTheSecondInstruction) {
    const auto out = Assemble("ps.1.1\n"
                              "tex t0\n"
                              "mul r0.rgb, t0, v0\n"
                              "+mov r0.a, t0.a\n");
    ASSERT_EQ(out.Result, D3D_OK) << out.Errors;
    const std::vector<DWORD> expected = {
        0xFFFF0101, 0x00000042, 0xB00F0000,             // tex t0
        0x00000005, 0x80070000, 0xB0E40000, 0x90E40000, // mul r0.rgb, t0, v0
        0x40000001, 0x80080000, 0xB0FF0000,             // +mov r0.a, t0.a
        0x0000FFFF,
    };
    EXPECT_EQ(out.Code, expected);
}

TEST(ShaderAssemblerTokensTest, VertexShaderDefinitionsGoToTheConstantDeclaration) {
    const auto out = Assemble("vs.1.1\n"
                              "def c5, 1, 0.5, -2, 0\n"
                              "def c95, 0, 0, 0, 1\n"
                              "mov oPos, v0\n");
    ASSERT_EQ(out.Result, D3D_OK) << out.Errors;
    // D3DVSD_CONST(register, 1): 4 << 29 | 1 << 25 | register.
    const std::vector<DWORD> constants = {
        0x82000005, 0x3F800000, 0x3F000000, 0xC0000000, 0x00000000,
        0x8200005F, 0x00000000, 0x00000000, 0x00000000, 0x3F800000,
    };
    EXPECT_EQ(out.Constants, constants);
    const std::vector<DWORD> code = {0xFFFE0101, 0x00000001, 0xC00F0000, 0x90E40000, 0x0000FFFF};
    EXPECT_EQ(out.Code, code);
}

TEST(ShaderAssemblerTokensTest, NoConstantBufferWithoutDefinitions) {
    const auto vertex = Assemble("vs.1.1\nmov oPos, v0\n");
    EXPECT_EQ(vertex.Result, D3D_OK);
    EXPECT_FALSE(vertex.HasConstants);
    const auto pixel = Assemble("ps.1.1\ndef c0, 1, 1, 1, 1\nmov r0, c0\n");
    EXPECT_EQ(pixel.Result, D3D_OK) << pixel.Errors;
    EXPECT_FALSE(pixel.HasConstants); // a pixel shader keeps def in its code
    EXPECT_EQ(pixel.Code[1], 0x00000051u);
}

} // namespace
