#pragma once
// The checks a shader function must pass, in two steps:
//   - each instruction on its own: the version has the instruction, its operands name registers
//     the version has, within range, readable or writable as used, with masks, swizzles and
//     modifiers the version allows;
//   - the program as a whole: the order of definitions, texture and arithmetic instructions and
//     phases, co-issued pairs, instruction slots, register read ports, the texture-matrix
//     sequences of ps.1.0-1.3, and the outputs a shader must write (oPos in full, r0).
// Reads of registers not yet written are not tracked.

#include "d3d8/shaders/shader_program.h"

#include <string>
#include <vector>

// False with a message when the version has no such register (type and number).
bool Check_Shader_Register(DWORD version, DWORD type, DWORD number, bool relative,
                           std::string& message);

// False with a message when the instruction does not fit the version.
bool Check_Shader_Instruction(DWORD version, const ShaderInstructionStruct& instruction,
                              std::string& message);

// Appends every rule the program breaks to issues; true when there is none. The instructions
// are expected to have passed Check_Shader_Instruction.
bool Check_Shader_Program(const ShaderProgramStruct& program,
                          std::vector<ShaderIssueStruct>& issues);
