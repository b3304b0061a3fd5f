#pragma once
// Turns vs.1.x / ps.1.x assembler text into a token stream.
//
// The text ends at its length or at its first '\0'. The version line ("vs.1.1", "ps.1.4")
// comes first, then one instruction per line; blank lines anywhere; comments from "//" or ";"
// to the end of the line and between "/*" and "*/"; line markers ("#line 12", "# 12 \"f\"")
// renumber the following lines, as a C preprocessor leaves them. A "+" before an instruction
// co-issues it with the one before. Instruction modifiers follow the name ("mul_x2_sat").
// A source: [-|1-]register[_bias|_bx2|_x2|_dz|_db|_dw|_da][.swizzle]; a destination:
// register[.mask]; "c[a0.x + N]" indexes vertex-shader constants.
//
// Every problem is reported as "line N: message\n" in Errors, at most one per line; the
// program-wide rules (Check_Shader_Program) are applied when validate is set. Work and
// memory are linear in the length of the text.

#include "win32/types.h"

#include <string>
#include <string_view>
#include <vector>

struct ShaderAssemblyStruct {
    std::vector<DWORD> Code;      // the token stream; empty when assembly failed
    std::vector<DWORD> Constants; // vertex-shader def values as declaration tokens
    std::string Errors;
};

bool Assemble_Shader_Text(std::string_view text, bool validate, ShaderAssemblyStruct& result);
