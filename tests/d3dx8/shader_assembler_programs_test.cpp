// Whole programs in the manner of the shader library's bump shaders assemble with every check
// on, and the token reader accepts what the assembler wrote; the reader refuses broken streams.
#include "d3d8/shaders/shader_reader.h"
#include "shader_assembler_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vn::test::Assemble;

// Per-vertex diffuse lighting: matrix macro, normalisation, four lights, one constant per
// instruction.
const char* VERTEX_DIFFUSE = R"(vs.1.1
m4x4 oPos, v0, c1            ; clip position
m3x3 r0, v1, c12             ; normal to world
dp3 r0.w, r0, r0
rsq r0.w, r0.w
mul r0.xyz, r0, r0.w
dp3 r1.x, r0, c16
dp3 r1.y, r0, c17
dp3 r1.z, r0, c18
dp3 r1.w, r0, c19
max r1, r1, c0.x
mul r1.x, r1.x, c20.w
mul r1.y, r1.y, c21.w
mul r1.z, r1.z, c22.w
mul r1.w, r1.w, c23.w
mul r2, c20, r1.x
mad r2, c21, r1.y, r2
mad r2, c22, r1.z, r2
mad r2, c23, r1.w, r2
mul r2, r2, v2
mul r2, r2, c25
add oD0, r2, c24
mov oT0.xy, v3
)";

// Light vector in tangent space, packed into a colour; four dp4 for the position.
const char* TANGENT_LIGHT = R"(vs.1.1
dp4 oPos.x, v0, c1
dp4 oPos.y, v0, c2
dp4 oPos.z, v0, c3
dp4 oPos.w, v0, c4
m3x3 r3, v4, c12             // t
m3x3 r4, v5, c12             // b
m3x3 r5, v6, c12             // m
dp3 r6.x, r3, c16
dp3 r6.y, r4, c16
dp3 r6.z, r5, c16
dp3 r6.w, r6, r6
rsq r6.w, r6.w
mul r6.xyz, r6, r6.w
add r6.xyz, r6, c0.y
mul r6.xyz, r6, c0.z
mul r6.xyz, r6, c27.x
add oD0.xyz, r6, c27.y
m3x3 r0, v1, c12
dp3 r1.x, r0, c16
max r1, r1, c0.x
add oD0.w, c0.y, -r1.x
mul oD1, c20, r1.x
mov oT0.xy, v3
mov oT1.xy, v3
)";

// Skinned position through a0: m4x4 with c-relative addressing, and a def constant.
const char* INDEXED_MATRIX = R"(vs.1.1
def c90, 0, 1, 0.5, 2
mov a0.x, v2.x
m4x4 r0, v0, c[a0.x + 32]
m4x4 oPos, r0, c1
mov oD0, c90.y
)";

// Used by the loop below and by CountsInstructionsAndKeepsTheirOrder, which expects these nine
// instructions in exactly this order, with the '+mov' kept as its own instruction that carries the
// co-issue flag.
const char* BUMP_DIFFUSE = R"(ps.1.1
tex t0                        ; normal map
tex t1                        ; base texture
dp3 r1, t0_bx2, v0_bx2        ; k
mul r0.rgb, t1, v1
+mov r0.a, t1.a
mul_sat t0, r0, r1
mul_sat t1, r0, -r1
mad r0, r0, v0.a, t0
add r0, r0, t1
)";

// Opens like BUMP_DIFFUSE, then texcoord brings in t2, and the last two lines read r0.a as a
// scalar source inside a validated program.
const char* BUMP_SPECULAR = R"(ps.1.1
tex t0
tex t1
texcoord t2
dp3 r1, t0_bx2, v0_bx2
mul r0.rgb, t1, v1
+mov r0.a, t1.a
mul_sat t0, r0, r1
mul_sat t1, r0, -r1
add r0, t0, t1
mul_sat r1, r0.a, r1
mad r0, t2, r1, r0
)";

// A plain string with no comments; like the raw literals, every line ends with a newline, the last
// one included.
const char* PROJECTED_TEXTURE = "ps.1.1\ntex t0\nmov r0, t0\n";

// Environment-mapped bump: the 3x3 texture-matrix sequence.
const char* ENVIRONMENT_BUMP = R"(ps.1.1
tex t0
texm3x3pad t1, t0_bx2
texm3x3pad t2, t0_bx2
texm3x3vspec t3, t0_bx2
mul r0, t3, v0
)";

// lrp, cnd on r0.a, def constants.
const char* BLEND = R"(ps.1.1
def c0, 0.5, 0.5, 0.5, 1.0
def c1, 1.0, 0.0, 0.0, 0.0
tex t0
tex t1
lrp r1, c0, t0, t1
mov r0.a, t0.a
cnd r0, r0.a, r1, c1
)";

// A ps.1.4 program in two phases: the bem result in r2 becomes the texture coordinate of the texld
// after 'phase', and the _dz source modifier is used in a checked program.
const char* TWO_PHASES = R"(ps.1.4
def c0, 0.5, 0.5, 0, 0
texld r0, t0
texcrd r1.rgb, t1
bem r2.rg, c0, r0
phase
texld r2, r2
texld r3, t2_dz.xyz
mul r0.rgb, r2, v0
+mov r0.a, r3.b
)";

// Each entry is assembled, validated and rewritten on its own, so any program added here gets all
// three checks.
const char* PROGRAMS[] = {VERTEX_DIFFUSE,   TANGENT_LIGHT, INDEXED_MATRIX,
                          BUMP_DIFFUSE,     BUMP_SPECULAR, PROJECTED_TEXTURE,
                          ENVIRONMENT_BUMP, BLEND,         TWO_PHASES};

// Unlike the token tests, these programs are assembled with no flags, so the assembler's own
// checks run. The tokens must then pass Validate_Shader_Function, and writing the decoded program
// must give back the assembled stream word for word, version and end token included.
TEST(ShaderAssemblerProgramsTest, LibraryStyleProgramsAssembleAndReadBack) {
    for (const char* text : PROGRAMS) {
        SCOPED_TRACE(text);
        const auto out = Assemble(text);
        // An ASSERT leaves the whole test, so any programs after a failing one go unchecked; the
        // SCOPED_TRACE above shows which text failed.
        ASSERT_EQ(out.Result, D3D_OK) << out.Errors;
        EXPECT_FALSE(out.HasErrors);
        ShaderProgramStruct program;
        std::vector<ShaderIssueStruct> issues;
        // The first issue's message is streamed only when validation fails.
        ASSERT_TRUE(Validate_Shader_Function(out.Code.data(), out.Code.size(), program, issues))
            << issues.front().Message;
        std::vector<DWORD> written;
        Write_Shader_Function(program, written);
        EXPECT_EQ(written, out.Code);
    }
}

TEST(ShaderAssemblerProgramsTest, CountsInstructionsAndKeepsTheirOrder) {
    const auto out = Assemble(BUMP_DIFFUSE);
    ASSERT_EQ(out.Result, D3D_OK) << out.Errors;
    ShaderProgramStruct program;
    ShaderIssueStruct issue;
    ASSERT_TRUE(Read_Shader_Function(out.Code.data(), out.Code.size(), program, issue));
    std::vector<DWORD> opcodes;
    for (const ShaderInstructionStruct& ins : program.Instructions) {
        // The reader keeps co-issue as a flag apart from Opcode. Folding it back into the
        // 0x40000000 bit lets one list hold both, so the '+mov' appears as D3DSIO_MOV |
        // D3DSI_COISSUE.
        opcodes.push_back(ins.Opcode | (ins.CoIssue ? D3DSI_COISSUE : 0));
    }
    const std::vector<DWORD> expected = {
        D3DSIO_TEX, D3DSIO_TEX, D3DSIO_DP3, D3DSIO_MUL, D3DSIO_MOV | D3DSI_COISSUE,
        D3DSIO_MUL, D3DSIO_MUL, D3DSIO_MAD, D3DSIO_ADD};
    EXPECT_EQ(opcodes, expected);
}

// One hand-built token stream that the reader must refuse. Instruction is the index the issue must
// report, counted in instructions rather than tokens, and Message is the issue's exact text.
struct BrokenStream {
    const char* Name;
    std::vector<DWORD> Tokens;
    size_t Instruction;
    const char* Message;
};

// Version tokens follow Version_Token in the tokens test: 0xFFFE in the high half for vertex
// shaders, 0xFFFF for pixel shaders. In 'cut parameters', add needs three tokens (a destination
// and two sources) but only two remain. In 'long comment', the comment claims five DWORDs but only
// three follow. 'no end' and 'second instruction' report index 1 because the instruction at index
// 0 decoded whole before the stream ran out.
TEST(ShaderAssemblerProgramsTest, TheReaderRefusesBrokenStreams) {
    const BrokenStream cases[] = {
        {"empty", {}, 0, "no version token"},
        {"pixel 2.0", {0xFFFF0200, 0x0000FFFF}, 0, "unsupported shader version token 0xFFFF0200"},
        {"no end", {0xFFFE0101, 0x00000001, 0xC00F0000, 0x90E40000}, 1, "no end token"},
        {"cut parameters",
         {0xFFFE0101, 0x00000002, 0x800F0000, 0x90E40000},
         0,
         "'add' runs past the end of the tokens"},
        {"parameter first",
         {0xFFFE0101, 0x800F0000, 0x0000FFFF},
         0,
         "parameter token 0x800F0000 where an instruction was expected"},
        {"unknown opcode", {0xFFFE0101, 0x00000063, 0x0000FFFF}, 0, "unknown opcode 99"},
        {"pixel opcode in vertex shader",
         {0xFFFE0101, 0x00000042, 0xB00F0000, 0x0000FFFF},
         0,
         "'tex' is not available in vs.1.1"},
        {"reserved bits",
         {0xFFFE0101, 0x01000001, 0xC00F0000, 0x90E40000, 0x0000FFFF},
         0,
         "reserved bits set in instruction token 0x01000001"},
        {"source without bit 31",
         {0xFFFE0101, 0x00000001, 0xC00F0000, 0x10E40000, 0x0000FFFF},
         0,
         "bad source parameter token 0x10E40000"},
        {"relative destination",
         {0xFFFE0101, 0x00000001, 0x800F2000, 0x90E40000, 0x0000FFFF},
         0,
         "bad destination parameter token 0x800F2000"},
        {"result modifier 2",
         {0xFFFF0101, 0x00000001, 0x802F0000, 0x90E40000, 0x0000FFFF},
         0,
         "bad result modifier in 0x802F0000"},
        {"r2 in ps.1.1",
         {0xFFFF0101, 0x00000001, 0x800F0002, 0x90E40000, 0x0000FFFF},
         0,
         "bad register 'r2' (ps.1.1 has r0 to r1)"},
        {"register type 7",
         {0xFFFE0101, 0x00000001, 0xF00F0000, 0x90E40000, 0x0000FFFF},
         0,
         "bad register type 7 for vs.1.1"},
        {"source modifier 11",
         {0xFFFF0104, 0x00000001, 0x800F0000, 0x9BE40000, 0x0000FFFF},
         0,
         "bad source modifier"},
        {"long comment",
         {0xFFFE0101, 0x0005FFFE, 1, 2, 0x0000FFFF},
         0,
         "a comment runs past the end of the tokens"},
        {"second instruction",
         {0xFFFE0101, 0x00000000, 0x00000001, 0xC00F0000},
         1,
         "'mov' runs past the end of the tokens"},
        {"end token as a source",
         {0xFFFE0101, 0x00000001, 0xC00F0000, 0x0000FFFF},
         0,
         "bad source parameter token 0x0000FFFF"},
    };
    for (const BrokenStream& c : cases) {
        SCOPED_TRACE(c.Name);
        ShaderProgramStruct program;
        ShaderIssueStruct issue;
        EXPECT_FALSE(Read_Shader_Function(c.Tokens.data(), c.Tokens.size(), program, issue));
        // Both the index and the exact message are compared, so rewording any reader message means
        // updating this table.
        EXPECT_EQ(issue.Instruction, c.Instruction);
        EXPECT_EQ(issue.Message, c.Message);
    }
}

// TokenCount runs from the version token through the end token: 1 + 3 comment words (header and
// two DWORDs) + 3 for the mov + 1 = 8. The word after the end token is left out, and the comment
// yields no instruction.
TEST(ShaderAssemblerProgramsTest, TheReaderSkipsCommentsAndStopsAtTheEndToken) {
    const std::vector<DWORD> tokens = {
        0xFFFE0101, 0x0002FFFE, 0x6C6C6568, 0x0000006F, // a comment of two DWORDs
        0x00000001, 0xC00F0000, 0x90E40000,             // mov oPos, v0
        0x0000FFFF,
        0xDEADBEEF, // past the end: not read
    };
    ShaderProgramStruct program;
    std::vector<ShaderIssueStruct> issues;
    ASSERT_TRUE(Validate_Shader_Function(tokens.data(), tokens.size(), program, issues));
    EXPECT_EQ(program.TokenCount, 8u);
    ASSERT_EQ(program.Instructions.size(), 1u);
    EXPECT_EQ(program.Instructions[0].Opcode, DWORD(D3DSIO_MOV));
    // The destination 0xC00F0000 has bit 31 set and type bits 30-28 equal to 100, which is type 4
    // (D3DSPR_RASTOUT), register 0.
    EXPECT_EQ(program.Instructions[0].Destination.Type, DWORD(D3DSPR_RASTOUT));
}

TEST(ShaderAssemblerProgramsTest, ValidationOfTokensReportsProgramRules) {
    // mad oPos, v0, c1, c2: two constant registers in one vertex instruction.
    const std::vector<DWORD> tokens = {0xFFFE0101, 0x00000004, 0xC00F0000, 0x90E40000,
                                       0xA0E40001, 0xA0E40002, 0x0000FFFF};
    ShaderProgramStruct program;
    std::vector<ShaderIssueStruct> issues;
    EXPECT_FALSE(Validate_Shader_Function(tokens.data(), tokens.size(), program, issues));
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].Instruction, 0u);
    EXPECT_EQ(issues[0].Message, "'mad' reads 2 different c registers; vs.1.1 allows 1");
}

} // namespace
