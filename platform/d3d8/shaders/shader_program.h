#pragma once
// A shader function decoded into plain values: what the assembler builds from text, what the
// token reader builds from a token stream, and what the token writer encodes.

#include "d3d8/shaders/shader_tokens.h"

#include <cstddef>
#include <string>
#include <vector>

// Write-mask bits in ShaderDestinationStruct::WriteMask.
constexpr DWORD SHADER_MASK_X = 1;
constexpr DWORD SHADER_MASK_Y = 2;
constexpr DWORD SHADER_MASK_Z = 4;
constexpr DWORD SHADER_MASK_W = 8;
constexpr DWORD SHADER_MASK_RGB = 7;
constexpr DWORD SHADER_MASK_ALL = 15;

// Swizzle bytes: two bits per output component, x in the lowest pair.
constexpr BYTE Shader_Swizzle(DWORD x, DWORD y, DWORD z, DWORD w) {
    return static_cast<BYTE>(x | (y << 2) | (z << 4) | (w << 6));
}
constexpr BYTE SHADER_SWIZZLE_IDENTITY = Shader_Swizzle(0, 1, 2, 3);
constexpr BYTE Shader_Replicate(DWORD component) {
    return Shader_Swizzle(component, component, component, component);
}
// The input component that output component i reads.
constexpr DWORD Swizzle_Component(BYTE swizzle, DWORD i) {
    return (swizzle >> (2 * i)) & 3;
}

struct ShaderDestinationStruct {
    DWORD Type = D3DSPR_TEMP;
    DWORD Number = 0;
    DWORD WriteMask = SHADER_MASK_ALL;
    bool Saturate = false;
    int Shift = 0; // result scale 2^Shift: 1 = _x2, 2 = _x4, 3 = _x8, -1 = _d2, -2 = _d4, -3 = _d8

    bool operator==(const ShaderDestinationStruct&) const = default;
};

struct ShaderSourceStruct {
    DWORD Type = D3DSPR_TEMP;
    DWORD Number = 0;
    bool Relative = false; // c[a0.x + Number]
    BYTE Swizzle = SHADER_SWIZZLE_IDENTITY;
    DWORD Modifier = D3DSPSM_NONE; // a D3DSPSM_* value (already in bits 24-27)

    bool operator==(const ShaderSourceStruct&) const = default;
};

constexpr int SHADER_MAX_SOURCES = 3;

struct ShaderInstructionStruct {
    DWORD Opcode = D3DSIO_NOP;
    bool CoIssue = false;
    bool HasDestination = false;
    ShaderDestinationStruct Destination;
    int SourceCount = 0;
    ShaderSourceStruct Sources[SHADER_MAX_SOURCES];
    DWORD Values[4] = {}; // def: the bits of its four floats

    bool operator==(const ShaderInstructionStruct&) const = default;
};

struct ShaderProgramStruct {
    DWORD Version = 0; // the version token
    std::vector<ShaderInstructionStruct> Instructions;
    size_t TokenCount = 0; // tokens read, the end token included (set by the reader)
};

// A problem found in a program: the instruction it concerns, or Instructions.size() when it
// concerns the program as a whole (or the token stream past its last instruction).
struct ShaderIssueStruct {
    size_t Instruction = 0;
    std::string Message;
};
