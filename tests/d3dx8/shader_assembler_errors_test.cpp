// Assembler failures: "line N: message" in the error buffer, no code, D3DXERR_INVALIDDATA; the
// program-wide rules; the buffers and the file form.
#include "shader_assembler_support.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vn::test::Assemble;
using vn::test::AssembledShader;

// A failure means D3DXERR_INVALIDDATA, neither a code nor a constants buffer, and an error text
// that matches in full, including the newline after each message.
void Expect_Failure(const AssembledShader& out, const std::string& errors) {
    EXPECT_EQ(out.Result, D3DXERR_INVALIDDATA);
    EXPECT_FALSE(out.HasCode);
    EXPECT_FALSE(out.HasConstants);
    EXPECT_EQ(out.Errors, errors);
}

// Holds the shader source and the complete error buffer expected for it.
struct ErrorCase {
    const char* Text;
    const char* Errors;
};

// Every source has exactly one faulty line. Register numbers far past any range, such as r99999999
// or an offset of 99999, are still reported as out of range, with the version's valid range.
TEST(ShaderAssemblerErrorsTest, EachLineProblemNamesItsLine) {
    const ErrorCase cases[] = {
        // Unknown instructions, and those of another version or kind.
        {"vs.1.1\nmov oPos, v0\nfoo r0, v0\n", "line 3: unknown instruction 'foo'\n"},
        {"ps.1.1\ntexld r0, t0\n", "line 2: 'texld' is not available in ps.1.1\n"},
        {"ps.1.4\ntex t0\n", "line 2: 'tex' is not available in ps.1.4\n"},
        {"vs.1.1\nlrp r0, v0, v1, v2\n", "line 2: 'lrp' is not available in vs.1.1\n"},
        {"ps.1.1\nm4x4 r0, v0, c0\n", "line 2: 'm4x4' is not available in ps.1.1\n"},
        {"ps.1.1\ndp4 r0, t0, c0\n", "line 2: 'dp4' is not available in ps.1.1\n"},
        // Registers out of range or not of the version.
        {"vs.1.1\nmov r12, v0\n", "line 2: bad register 'r12' (vs.1.1 has r0 to r11)\n"},
        {"vs.1.1\nmov r0, v16\n", "line 2: bad register 'v16' (vs.1.1 has v0 to v15)\n"},
        {"vs.1.1\nmov r0, c96\n", "line 2: bad register 'c96' (vs.1.1 has c0 to c95)\n"},
        {"vs.1.1\nmov r0, c[a0.x + 96]\n",
         "line 2: bad register 'c[a0.x+96]' (vs.1.1 has c0 to c95)\n"},
        {"vs.1.1\nmov oT8, v0\n", "line 2: bad register 'oT8' (vs.1.1 has oT0 to oT7)\n"},
        {"vs.1.1\nmov oD2, v0\n", "line 2: bad register 'oD2' (vs.1.1 has oD0 to oD1)\n"},
        {"vs.1.1\nmov a1.x, v0\n", "line 2: bad register 'a1' (vs.1.1 has a0)\n"},
        {"vs.1.1\nmov r0, t0\n", "line 2: bad register 't0' (not a vs.1.1 register)\n"},
        {"ps.1.1\nmov r2, v0\n", "line 2: bad register 'r2' (ps.1.1 has r0 to r1)\n"},
        {"ps.1.1\ntex t4\n", "line 2: bad register 't4' (ps.1.1 has t0 to t3)\n"},
        {"ps.1.4\ntexld r6, t0\n", "line 2: bad register 'r6' (ps.1.4 has r0 to r5)\n"},
        {"ps.1.1\nmov r0, c8\n", "line 2: bad register 'c8' (ps.1.1 has c0 to c7)\n"},
        {"ps.1.1\nmov oPos, v0\n", "line 2: bad register 'oPos' (not a ps.1.1 register)\n"},
        {"vs.1.1\nmov r99999999, v0\n",
         "line 2: bad register 'r99999999' (vs.1.1 has r0 to r11)\n"},
        {"vs.1.1\nmov r0, c[a0.x + 99999]\n",
         "line 2: bad register 'c[a0.x + 99999]' (vs.1.1 has c0 to c95)\n"},
        // Registers used against their access.
        {"vs.1.1\nmov v0, r0\n", "line 2: register 'v0' cannot be written\n"},
        {"vs.1.1\nmov r0, oPos\n", "line 2: register 'oPos' cannot be read\n"},
        {"ps.1.1\nmov c0, v0\n", "line 2: register 'c0' cannot be written\n"},
        {"ps.1.1\nmov r0, c[a0.x]\n",
         "line 2: only c registers of vertex shaders take a0.x indexing\n"},
        {"vs.1.1\nadd a0.x, v0, v1\n", "line 2: a0 is written only by 'mov a0.x'\n"},
        {"ps.1.1\ntex r0\n", "line 2: 'tex' writes a t register, not 'r0'\n"},
        {"ps.1.4\nadd r0, t0, c0\n", "line 2: ps.1.4 reads t registers only in texld and texcrd\n"},
        // Operands, masks, swizzles, modifiers.
        {"vs.1.1\nadd r0, v0\n", "line 2: 'add' takes 3 operands\n"},
        {"vs.1.1\nnop r0\n", "line 2: 'nop' takes no operands\n"},
        {"vs.1.1\nmov r0.yx, v0\n", "line 2: bad write mask 'yx': components out of order\n"},
        {"vs.1.1\nmov r0.xg, v0\n", "line 2: bad write mask 'xg'\n"},
        {"vs.1.1\nmov r0, v0.xyzwx\n", "line 2: bad swizzle 'xyzwx'\n"},
        {"vs.1.1\nmov_sat r0, v0\n", "line 2: instruction modifiers are only for pixel shaders\n"},
        {"vs.1.1\nmov r0, v0_bx2\n", "line 2: vertex shaders take only '-' as a source modifier\n"},
        {"ps.1.1\nmov_x8 r0, v0\n", "line 2: bad instruction modifier for ps.1.1\n"},
        {"ps.1.1\nmov_foo r0, v0\n", "line 2: bad instruction modifier '_foo'\n"},
        {"ps.1.1\nmov r0, v0_foo\n", "line 2: unknown source modifier 'foo'\n"},
        {"ps.1.1\nmov r0, v0_x2\n", "line 2: _x2 on a source needs ps.1.4\n"},
        {"ps.1.1\nmov r0.rg, v0\n", "line 2: write mask must be .rgba, .rgb or .a in ps.1.1\n"},
        {"ps.1.1\nmov r0, v0.g\n", "line 2: ps.1.1 takes only .a or .b as a source swizzle\n"},
        {"ps.1.1\nmov r0, -1-v0\n", "line 2: bad register '1' (not a ps.1.1 register)\n"},
        {"vs.1.1\nm3x3 r0, v0, -c12\n", "line 2: the matrix of 'm3x3' takes no swizzle or '-'\n"},
        {"vs.1.1\nm3x3 r0.xyzw, v0, c12\n", "line 2: 'm3x3' writes .xyz\n"},
        {"vs.1.1\nmov r0, v0 v1\n", "line 2: unexpected ' v1' in an operand\n"},
        {"vs.1.1\n+mov r0, v0\n", "line 2: '+' (co-issue) is only for pixel shaders\n"},
        {"ps.1.1\n+tex t0\n", "line 2: 'tex' cannot be co-issued\n"},
        {"ps.1.1\ndef c0, 1, 2, x, 4\n", "line 2: bad number 'x'\n"},
        {"ps.1.1\ndef c0, 1, 2, 1e99, 4\n", "line 2: bad number '1e99'\n"},
        {"ps.1.1\ndef r0, 1, 2, 3, 4\n", "line 2: 'def' defines a whole c register\n"},
        {"vs.1.1\ndef c96, 1, 2, 3, 4\n", "line 2: bad register 'c96' (vs.1.1 has c0 to c95)\n"},
        {"vs.1.1\nmov oPos, v0\nvs.1.1\n",
         "line 3: the version line comes once, before the instructions\n"},
        {"vs.1.1\n#define X 1\n", "line 2: unexpected '#define X 1'\n"},
    };
    // SCOPED_TRACE attaches the failing source text to any mismatch, since the rows share one
    // loop.
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.Text);
        Expect_Failure(Assemble(c.Text), c.Errors);
    }
}

TEST(ShaderAssemblerErrorsTest, TheVersionLineMustComeFirstAndBeKnown) {
    const ErrorCase cases[] = {
        {"", "line 1: missing version line (vs.1.1 or ps.1.x)\n"},
        {"\n\n// only a comment\n", "line 3: missing version line (vs.1.1 or ps.1.x)\n"},
        {"mov oPos, v0\n",
         "line 1: missing version line (vs.1.1 or ps.1.x) before 'mov oPos, v0'\n"},
        {"\n; header\n\nvs.2.0\nmov oPos, v0\n", "line 4: unsupported shader version 'vs.2.0'\n"},
        {"ps.1.5\n", "line 1: unsupported shader version 'ps.1.5'\n"},
        {"ps.2.0\n", "line 1: unsupported shader version 'ps.2.0'\n"},
        {"vs.1\n", "line 1: bad version line 'vs.1'\n"},
        {"vs.1.1 mov oPos, v0\n", "line 1: bad version line 'vs.1.1 mov oPos, v0'\n"},
        {"vs.1.10\n", "line 1: bad version line 'vs.1.10'\n"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.Text);
        Expect_Failure(Assemble(c.Text), c.Errors);
    }
}

TEST(ShaderAssemblerErrorsTest, EveryBadLineIsReportedAndLinesCountAsWritten) {
    const auto out = Assemble("// shader\r\n"
                              "vs.1.1\r\n"
                              "/* a comment\r\n"
                              "   over lines */ mov oPos, v0\r\n"
                              "mov r12, v0\r\n"
                              "\r\n"
                              "bogus\r\n");
    Expect_Failure(out, "line 5: bad register 'r12' (vs.1.1 has r0 to r11)\n"
                        "line 7: unknown instruction 'bogus'\n");
}

TEST(ShaderAssemblerErrorsTest, LineMarkersOfAPreprocessorRenumber) {
    const auto out = Assemble("# 1 \"bump.vsh\"\n"
                              "vs.1.1\n"
                              "#line 40\n"
                              "mov oPos, v0\n"
                              "foo\n");
    Expect_Failure(out, "line 41: unknown instruction 'foo'\n");
}

// Every case here assembles once D3DXASM_SKIPVALIDATION is passed, so these rules are checked only
// by the validation pass and not by parsing. Several rules report where the program ends, such as
// a never-written oPos at the last line. The ps.1.4 case shows that two rule failures in one
// program are both reported.
TEST(ShaderAssemblerErrorsTest, ProgramRulesAreCheckedUnlessSkipped) {
    const ErrorCase cases[] = {
        {"vs.1.1\nmov r0, v0\n", "line 2: oPos is never written\n"},
        {"vs.1.1\nmov oPos.xyz, v0\n", "line 2: oPos must be written in full (.xyzw)\n"},
        {"vs.1.1\nmad oPos, v0, c1, c2\n",
         "line 2: 'mad' reads 2 different c registers; vs.1.1 allows 1\n"},
        {"vs.1.1\nadd oPos, v0, v1\n",
         "line 2: 'add' reads 2 different v registers; vs.1.1 allows 1\n"},
        {"ps.1.1\nmov r0, v0\ntex t0\n",
         "line 3: texture instructions must come before the arithmetic ones\n"},
        {"ps.1.1\nmov r0, v0\ndef c0, 1, 1, 1, 1\n",
         "line 3: 'def' must come before the other instructions\n"},
        {"ps.1.1\nmov r0.rgb, v0\n+mov r0.rgb, v1\n",
         "line 3: a co-issued pair writes .rgb in one instruction and .a in the other\n"},
        {"ps.1.1\ntex t0\n+mov r0.a, t0\n",
         "line 3: '+mov' has no arithmetic instruction to pair with\n"},
        {"ps.1.1\ncnd r0, r1.a, v0, v1\n",
         "line 2: 'cnd' takes r0.a as its first source in ps.1.1\n"},
        {"ps.1.1\ntex t0\nmov r1, t0\n", "line 3: r0 (the pixel colour) is never written\n"},
        {"ps.1.1\ntex t0\ntexm3x3pad t1, t0\ntexm3x3vspec t2, t0\nmov r0, t2\n",
         "line 4: the texm3x3 sequence needs 'texm3x3pad' on t2 next\n"},
        {"ps.1.1\ntex t0\ntexm3x3pad t1, t0\ntexm3x3pad t2, t0\nmov r0, t0\n",
         "line 5: the texm3x3 sequence needs its last row on t3 next\n"},
        {"ps.1.1\ntexm3x2tex t1, t0\nmov r0, t1\n",
         "line 2: 'texm3x2tex' must follow 'texm3x2pad'\n"},
        {"ps.1.1\ntex t1\ntexbem t0, t1\nmov r0, t0\n",
         "line 3: 'texbem' must read a t register below t0\n"},
        {"ps.1.1\ntex t0\nmul r0, t0, c0\nlrp r0, c0, c1, c2\n",
         "line 4: 'lrp' reads 3 different c registers; ps.1.1 allows 2\n"},
        {"ps.1.4\nmov r0, v0\nphase\ntexld r1, r0\nphase\n",
         "line 2: v registers are read only after 'phase'\n"
         "line 5: only one 'phase' is allowed\n"},
        {"ps.1.4\ntexld r1, r0\nmov r0, r1\n",
         "line 2: 'texld' reads an r register only after 'phase'\n"},
        {"ps.1.4\nbem r1.rg, c0, c1\nmov r0, r1\n", "line 2: 'bem' belongs before 'phase'\n"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.Text);
        Expect_Failure(Assemble(c.Text), c.Errors);
        EXPECT_EQ(Assemble(c.Text, D3DXASM_SKIPVALIDATION).Result, D3D_OK);
    }
}

TEST(ShaderAssemblerErrorsTest, InstructionSlotsAreCounted) {
    // Eight slots, the last a co-issued pair.
    std::string eight = "ps.1.1\ntex t0\ntex t1\ntex t2\ntex t3\n";
    for (int i = 0; i < 7; ++i) {
        eight += "mov r0.rgb, t0\n";
    }
    eight += "mov r0.rgb, t1\n+mov r0.a, t2\n";
    EXPECT_EQ(Assemble(eight).Result, D3D_OK) << Assemble(eight).Errors;
    Expect_Failure(Assemble(eight + "mov r0, t3\n"),
                   "line 15: too many arithmetic instructions (ps.1.1 allows 8 slots)\n");
    Expect_Failure(Assemble("ps.1.1\ntex t0\ntex t1\ntex t2\ntex t3\ntexkill t0\nmov r0, t0\n"),
                   "line 6: too many texture instructions (ps.1.1 allows 4)\n");

    std::string vertex = "vs.1.1\nm4x4 oPos, v0, c0\n"; // 4 slots
    for (int i = 0; i < 124; ++i) {
        vertex += "mov r0, v0\n";
    }
    EXPECT_EQ(Assemble(vertex).Result, D3D_OK);
    Expect_Failure(Assemble(vertex + "m3x2 r1.xy, v0, c4\n"),
                   "line 127: too many instructions (vs.1.1 allows 128 slots)\n");
}

// The outputs start as the non-null value 1 to show that a failure writes null to both. Null
// output pointers are accepted on success, and null text with a nonzero length gives
// D3DERR_INVALIDCALL.
TEST(ShaderAssemblerErrorsTest, OutputPointersMayBeNullAndAreClearedOnFailure) {
    const std::string text = "vs.1.1\nfoo\n";
    ID3DXBuffer* constants = reinterpret_cast<ID3DXBuffer*>(1);
    ID3DXBuffer* code = reinterpret_cast<ID3DXBuffer*>(1);
    EXPECT_EQ(D3DXAssembleShader(text.data(), UINT(text.size()), 0, &constants, &code, nullptr),
              D3DXERR_INVALIDDATA);
    EXPECT_EQ(constants, nullptr);
    EXPECT_EQ(code, nullptr);
    const std::string good = "vs.1.1\nmov oPos, v0\n";
    EXPECT_EQ(D3DXAssembleShader(good.data(), UINT(good.size()), 0, nullptr, nullptr, nullptr),
              D3D_OK);
    EXPECT_EQ(D3DXAssembleShader(nullptr, 10, 0, nullptr, &code, nullptr), D3DERR_INVALIDCALL);
    // The length bounds the text: nothing past it is read; a terminator ends it too.
    const char cut[] = "vs.1.1\nmov oPos, v0\nfoo";
    // sizeof cut is 24, the 23 characters plus the terminator. Taking away 4 leaves 20 bytes,
    // which are the version and mov lines only, so 'foo' is never read.
    EXPECT_EQ(D3DXAssembleShader(cut, UINT(sizeof cut - 4), 0, nullptr, nullptr, nullptr), D3D_OK);
    const char whole[] = "vs.1.1\nmov oPos, v0\n";
    // This length includes the terminator, and the terminator ends the text instead of being read
    // as a bad character.
    EXPECT_EQ(D3DXAssembleShader(whole, UINT(sizeof whole), 0, nullptr, nullptr, nullptr), D3D_OK);
}

// A new buffer holds zeroed bytes. QueryInterface with the buffer's own IID returns the same
// pointer and adds a reference, which is why AddRef then reports 3. An unknown IID gives
// E_NOINTERFACE and writes null to the output. The third Release brings the count to 0, after
// which the buffer must not be touched.
TEST(ShaderAssemblerErrorsTest, BuffersAreReferenceCounted) {
    ID3DXBuffer* buffer = nullptr;
    ASSERT_EQ(D3DXCreateBuffer(12, &buffer), D3D_OK);
    EXPECT_EQ(buffer->GetBufferSize(), 12u);
    const auto* bytes = static_cast<const unsigned char*>(buffer->GetBufferPointer());
    EXPECT_EQ(std::string(bytes, bytes + 12), std::string(12, '\0'));
    void* same = nullptr;
    EXPECT_EQ(buffer->QueryInterface(IID_ID3DXBuffer, &same), S_OK);
    EXPECT_EQ(same, buffer);
    EXPECT_EQ(buffer->AddRef(), 3u);
    EXPECT_EQ(buffer->Release(), 2u);
    EXPECT_EQ(buffer->Release(), 1u);
    void* other = &same;
    const IID unknown = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(buffer->QueryInterface(unknown, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(buffer->Release(), 0u);
    EXPECT_EQ(D3DXCreateBuffer(4, nullptr), D3DERR_INVALIDCALL);
}

// The files are written under one case and opened under another, so this passes only if the path
// lookup ignores case. A file that cannot be read fails with the path itself in place of a line
// number. A null file name gives D3DERR_INVALIDCALL.
TEST(ShaderAssemblerErrorsTest, TheFileFormReadsThroughThePathLayer) {
    vn::test::TempDir dir;
    dir.Write("Light.vsh", "vs.1.1\ndef c0, 0, 1, 0.5, 2\nm4x4 oPos, v0, c1\n");
    dir.Write("bad.psh", "ps.1.1\ntex t0\nmov r0, t9\n");
    // Names match without regard to case.
    auto out = vn::test::Assemble_File(dir.File("LIGHT.VSH"));
    EXPECT_EQ(out.Result, D3D_OK) << out.Errors;
    const std::vector<DWORD> tokens = {0xFFFE0101, 0x00000014, 0xC00F0000,
                                       0x90E40000, 0xA0E40001, 0x0000FFFF};
    EXPECT_EQ(out.Code, tokens);
    EXPECT_EQ(out.Constants.size(), 5u);
    Expect_Failure(vn::test::Assemble_File(dir.File("bad.psh")),
                   "line 3: bad register 't9' (ps.1.1 has t0 to t3)\n");
    const std::string missing = dir.File("missing.vsh");
    Expect_Failure(vn::test::Assemble_File(missing), missing + ": cannot read the file\n");
    ID3DXBuffer* code = nullptr;
    EXPECT_EQ(D3DXAssembleShaderFromFileA(nullptr, 0, nullptr, &code, nullptr), D3DERR_INVALIDCALL);
}

} // namespace
