#pragma once
// What each shader version offers: its instructions, its registers with their counts, access and
// read ports, and its instruction slots. One table per fact; the assembler, the token reader and
// the checks all look here.

#include "d3d8/shaders/shader_program.h"

#include <string>
#include <string_view>

constexpr bool Is_Pixel_Shader(DWORD version) {
    return (version >> 16) == 0xFFFFu;
}
// major << 8 | minor.
constexpr DWORD Shader_Version_Number(DWORD version) {
    return version & 0xFFFFu;
}
// ps.1.0 to ps.1.3, with their texture registers; ps.1.4 with its phases.
constexpr bool Is_Legacy_Pixel_Shader(DWORD version) {
    return Is_Pixel_Shader(version) && Shader_Version_Number(version) <= 0x0103;
}
constexpr bool Is_Pixel_Shader_1_4(DWORD version) {
    return Is_Pixel_Shader(version) && Shader_Version_Number(version) == 0x0104;
}
// vs.1.0, vs.1.1 and ps.1.0 to ps.1.4.
bool Is_Supported_Shader_Version(DWORD version);
// "vs.1.1", "ps.1.4".
std::string Shader_Version_Name(DWORD version);

enum class ShaderOpcodeClass {
    Arithmetic,
    Texture,
    Definition,
    Phase,
};

struct ShaderOpcodeInfo {
    const char* Name;
    DWORD Opcode;
    bool Pixel;         // a pixel-shader instruction, else a vertex-shader one
    DWORD FirstVersion; // major << 8 | minor
    DWORD LastVersion;
    bool HasDestination;
    int SourceCount;
    int Slots; // instruction slots it takes (macros take several); 0 for def and phase
    ShaderOpcodeClass Class;
};

// "'mad'": the name in quotes, for messages.
std::string Quoted_Opcode_Name(const ShaderOpcodeInfo& info);

// The entry of the opcode for that version, or null when the version has no such instruction.
const ShaderOpcodeInfo* Find_Shader_Opcode(DWORD version, DWORD opcode);
// The entry named so (lower case) for the shader kind of the version, whatever its version
// range, or null.
const ShaderOpcodeInfo* Find_Shader_Opcode_Name(DWORD version, std::string_view name);
// Any entry with that opcode (for messages about instructions of other versions), or null.
const ShaderOpcodeInfo* Find_Any_Shader_Opcode(DWORD opcode);
bool Opcode_In_Version(const ShaderOpcodeInfo& info, DWORD version);

// The write mask a vertex-shader matrix macro takes (m4x4 xyzw, m3x3 xyz, m3x2 xy, ...), or 0
// for any other instruction.
DWORD Shader_Matrix_Mask(DWORD opcode);

struct ShaderRegisterLimit {
    DWORD Count;   // 0: the version has no register of the type
    int ReadPorts; // distinct registers of the type one instruction may read
    bool Readable; // as a source
    bool Writable; // as a destination
};
ShaderRegisterLimit Shader_Register_Limit(DWORD version, DWORD type);

// Text names of registers: "r3", "c[a0.x+4]", "oPos", "oD1", "t2".
std::string Shader_Register_Name(DWORD version, DWORD type, DWORD number, bool relative = false);
// "r0 to r11", "a0", "oPos, oFog, oPts".
std::string Shader_Register_Range(DWORD version, DWORD type);
// "bad register 'r12' (vs.1.1 has r0 to r11)" for a register written so.
std::string Bad_Register_Message(DWORD version, DWORD type, std::string_view written);

enum class ShaderRegisterMatch {
    Found,
    NotARegister, // no register of the kind is named so
};
// Reads a register name of the version's shader kind: "r12", "oPos", "oT3". Case is ignored and
// the number saturates at 0xFFFF. A numbered register given without its number ("c" before an
// index in brackets) is found with index_missing set.
ShaderRegisterMatch Parse_Shader_Register_Name(DWORD version, std::string_view name, DWORD& type,
                                               DWORD& number, bool& index_missing);

struct ShaderSlotLimit {
    int Texture;    // texture instructions (per phase in ps.1.4)
    int Arithmetic; // arithmetic instructions, or all instructions of a vertex shader
};
ShaderSlotLimit Shader_Slot_Limit(DWORD version);
