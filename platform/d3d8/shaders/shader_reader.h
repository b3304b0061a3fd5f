#pragma once
// Reads a shader function token stream into a ShaderProgramStruct and writes one back.
//
// The reader never reads past count tokens. It takes the version token, then instructions with
// the parameter tokens their opcode has in that version, skipping comment tokens, up to the end
// token; tokens after the end token are not looked at. Each instruction must pass
// Check_Shader_Instruction. It stops at the first problem.

#include "d3d8/shaders/shader_program.h"

#include <cstddef>
#include <vector>

bool Read_Shader_Function(const DWORD* tokens, size_t count, ShaderProgramStruct& program,
                          ShaderIssueStruct& issue);

// Read_Shader_Function, then Check_Shader_Program. Every issue found is appended.
bool Validate_Shader_Function(const DWORD* tokens, size_t count, ShaderProgramStruct& program,
                              std::vector<ShaderIssueStruct>& issues);

// The token stream of the program: version, instructions, end token.
void Write_Shader_Function(const ShaderProgramStruct& program, std::vector<DWORD>& tokens);

DWORD Encode_Shader_Destination(const ShaderDestinationStruct& destination);
DWORD Encode_Shader_Source(const ShaderSourceStruct& source);
