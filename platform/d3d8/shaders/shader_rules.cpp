/*
 * Answers per-version questions about vs.1.x and ps.1.x shaders from four constant tables:
 * instructions, register names, register limits and slot limits. Each lookup scans its table in
 * order and returns the first row whose shader kind matches and whose inclusive range holds the
 * version number (major << 8 | minor). Row order therefore decides between rows that could both
 * match. One name table serves Shader_Register_Name, Shader_Register_Range and
 * Parse_Shader_Register_Name. A missing entry gives null, a zero limit or a fallback text.
 */
#include "d3d8/shaders/shader_rules.h"

#include "d3d8/d3d8_caps.h"

#include <algorithm>
#include <cctype>

namespace {

// Version numbers are major << 8 | minor: 0x0101 is 1.1 and 0x0104 is 1.4. These are the bounds
// Is_Supported_Shader_Version accepts.
constexpr DWORD VS_FIRST = 0x0100;
constexpr DWORD VS_LAST = 0x0101;
constexpr DWORD PS_FIRST = 0x0100;
constexpr DWORD PS_LAST = 0x0104;

using enum ShaderOpcodeClass;

// Fields follow ShaderOpcodeInfo: name, opcode, pixel, first and last version, destination, source
// count, slots, class. An opcode can have several rows: one per shader kind, and in pixel shaders
// tex and texcoord change shape at 1.4, becoming texld and texcrd with one source. Within one
// kind, an opcode's version ranges do not overlap, so Find_Shader_Opcode picks one row per
// version.
constexpr ShaderOpcodeInfo OPCODES[] = {
    // Vertex shaders.
    {"nop", D3DSIO_NOP, false, 0x0100, 0x0101, false, 0, 1, Arithmetic},
    {"mov", D3DSIO_MOV, false, 0x0100, 0x0101, true, 1, 1, Arithmetic},
    {"add", D3DSIO_ADD, false, 0x0100, 0x0101, true, 2, 1, Arithmetic},
    {"sub", D3DSIO_SUB, false, 0x0100, 0x0101, true, 2, 1, Arithmetic},
    {"mad", D3DSIO_MAD, false, 0x0100, 0x0101, true, 3, 1, Arithmetic},
    {"mul", D3DSIO_MUL, false, 0x0100, 0x0101, true, 2, 1, Arithmetic},
    {"rcp", D3DSIO_RCP, false, 0x0100, 0x0101, true, 1, 1, Arithmetic},
    {"rsq", D3DSIO_RSQ, false, 0x0100, 0x0101, true, 1, 1, Arithmetic},
    {"dp3", D3DSIO_DP3, false, 0x0100, 0x0101, true, 2, 1, Arithmetic},
    {"dp4", D3DSIO_DP4, false, 0x0100, 0x0101, true, 2, 1, Arithmetic},
    {"min", D3DSIO_MIN, false, 0x0100, 0x0101, true, 2, 1, Arithmetic},
    {"max", D3DSIO_MAX, false, 0x0100, 0x0101, true, 2, 1, Arithmetic},
    {"slt", D3DSIO_SLT, false, 0x0100, 0x0101, true, 2, 1, Arithmetic},
    {"sge", D3DSIO_SGE, false, 0x0100, 0x0101, true, 2, 1, Arithmetic},
    {"exp", D3DSIO_EXP, false, 0x0100, 0x0101, true, 1, 12, Arithmetic},
    {"log", D3DSIO_LOG, false, 0x0100, 0x0101, true, 1, 12, Arithmetic},
    {"lit", D3DSIO_LIT, false, 0x0100, 0x0101, true, 1, 1, Arithmetic},
    {"dst", D3DSIO_DST, false, 0x0100, 0x0101, true, 2, 1, Arithmetic},
    {"frc", D3DSIO_FRC, false, 0x0100, 0x0101, true, 1, 3, Arithmetic},
    {"m4x4", D3DSIO_M4x4, false, 0x0100, 0x0101, true, 2, 4, Arithmetic},
    {"m4x3", D3DSIO_M4x3, false, 0x0100, 0x0101, true, 2, 3, Arithmetic},
    {"m3x4", D3DSIO_M3x4, false, 0x0100, 0x0101, true, 2, 4, Arithmetic},
    {"m3x3", D3DSIO_M3x3, false, 0x0100, 0x0101, true, 2, 3, Arithmetic},
    {"m3x2", D3DSIO_M3x2, false, 0x0100, 0x0101, true, 2, 2, Arithmetic},
    {"expp", D3DSIO_EXPP, false, 0x0100, 0x0101, true, 1, 1, Arithmetic},
    {"logp", D3DSIO_LOGP, false, 0x0100, 0x0101, true, 1, 1, Arithmetic},
    // Pixel shaders: arithmetic.
    {"nop", D3DSIO_NOP, true, 0x0100, 0x0104, false, 0, 1, Arithmetic},
    {"mov", D3DSIO_MOV, true, 0x0100, 0x0104, true, 1, 1, Arithmetic},
    {"add", D3DSIO_ADD, true, 0x0100, 0x0104, true, 2, 1, Arithmetic},
    {"sub", D3DSIO_SUB, true, 0x0100, 0x0104, true, 2, 1, Arithmetic},
    {"mad", D3DSIO_MAD, true, 0x0100, 0x0104, true, 3, 1, Arithmetic},
    {"mul", D3DSIO_MUL, true, 0x0100, 0x0104, true, 2, 1, Arithmetic},
    {"dp3", D3DSIO_DP3, true, 0x0100, 0x0104, true, 2, 1, Arithmetic},
    {"lrp", D3DSIO_LRP, true, 0x0100, 0x0104, true, 3, 1, Arithmetic},
    {"cnd", D3DSIO_CND, true, 0x0100, 0x0104, true, 3, 1, Arithmetic},
    {"dp4", D3DSIO_DP4, true, 0x0102, 0x0104, true, 2, 1, Arithmetic},
    {"cmp", D3DSIO_CMP, true, 0x0102, 0x0104, true, 3, 1, Arithmetic},
    {"bem", D3DSIO_BEM, true, 0x0104, 0x0104, true, 2, 1, Arithmetic},
    {"def", D3DSIO_DEF, true, 0x0100, 0x0104, true, 0, 0, Definition},
    {"phase", D3DSIO_PHASE, true, 0x0104, 0x0104, false, 0, 0, Phase},
    // Pixel shaders: texture addressing.
    {"tex", D3DSIO_TEX, true, 0x0100, 0x0103, true, 0, 1, Texture},
    {"texcoord", D3DSIO_TEXCOORD, true, 0x0100, 0x0103, true, 0, 1, Texture},
    {"texkill", D3DSIO_TEXKILL, true, 0x0100, 0x0104, true, 0, 1, Texture},
    {"texbem", D3DSIO_TEXBEM, true, 0x0100, 0x0103, true, 1, 1, Texture},
    {"texbeml", D3DSIO_TEXBEML, true, 0x0100, 0x0103, true, 1, 1, Texture},
    {"texreg2ar", D3DSIO_TEXREG2AR, true, 0x0100, 0x0103, true, 1, 1, Texture},
    {"texreg2gb", D3DSIO_TEXREG2GB, true, 0x0100, 0x0103, true, 1, 1, Texture},
    {"texm3x2pad", D3DSIO_TEXM3x2PAD, true, 0x0100, 0x0103, true, 1, 1, Texture},
    {"texm3x2tex", D3DSIO_TEXM3x2TEX, true, 0x0100, 0x0103, true, 1, 1, Texture},
    {"texm3x3pad", D3DSIO_TEXM3x3PAD, true, 0x0100, 0x0103, true, 1, 1, Texture},
    {"texm3x3tex", D3DSIO_TEXM3x3TEX, true, 0x0100, 0x0103, true, 1, 1, Texture},
    {"texm3x3spec", D3DSIO_TEXM3x3SPEC, true, 0x0100, 0x0103, true, 2, 1, Texture},
    {"texm3x3vspec", D3DSIO_TEXM3x3VSPEC, true, 0x0100, 0x0103, true, 1, 1, Texture},
    {"texreg2rgb", D3DSIO_TEXREG2RGB, true, 0x0102, 0x0103, true, 1, 1, Texture},
    {"texdp3tex", D3DSIO_TEXDP3TEX, true, 0x0102, 0x0103, true, 1, 1, Texture},
    {"texdp3", D3DSIO_TEXDP3, true, 0x0102, 0x0103, true, 1, 1, Texture},
    {"texm3x3", D3DSIO_TEXM3x3, true, 0x0102, 0x0103, true, 1, 1, Texture},
    {"texm3x2depth", D3DSIO_TEXM3x2DEPTH, true, 0x0103, 0x0103, true, 1, 1, Texture},
    {"texld", D3DSIO_TEX, true, 0x0104, 0x0104, true, 1, 1, Texture},
    {"texcrd", D3DSIO_TEXCOORD, true, 0x0104, 0x0104, true, 1, 1, Texture},
    {"texdepth", D3DSIO_TEXDEPTH, true, 0x0104, 0x0104, true, 0, 1, Texture},
};

// A numbered row names a range of registers as prefix plus index. An unnumbered row names the one
// register of its type whose number is FixedNumber; this is how the three rasteriser outputs share
// D3DSPR_RASTOUT.
struct RegisterName {
    bool Pixel;
    DWORD Type;
    const char* Prefix;
    bool Numbered;
    DWORD FixedNumber; // when not numbered
};

// Rows are matched in order. D3DSPR_ADDR and D3DSPR_TEXTURE share the value 3 and are told apart
// only by the Pixel flag: a in vertex shaders, t in pixel shaders.
constexpr RegisterName REGISTER_NAMES[] = {
    {false, D3DSPR_TEMP, "r", true, 0},
    {false, D3DSPR_INPUT, "v", true, 0},
    {false, D3DSPR_CONST, "c", true, 0},
    {false, D3DSPR_ADDR, "a", true, 0},
    {false, D3DSPR_RASTOUT, "oPos", false, D3DSRO_POSITION},
    {false, D3DSPR_RASTOUT, "oFog", false, D3DSRO_FOG},
    {false, D3DSPR_RASTOUT, "oPts", false, D3DSRO_POINT_SIZE},
    {false, D3DSPR_ATTROUT, "oD", true, 0},
    {false, D3DSPR_TEXCRDOUT, "oT", true, 0},
    {true, D3DSPR_TEMP, "r", true, 0},
    {true, D3DSPR_INPUT, "v", true, 0},
    {true, D3DSPR_CONST, "c", true, 0},
    {true, D3DSPR_TEXTURE, "t", true, 0},
};

struct RegisterLimitRow {
    bool Pixel;
    DWORD FirstVersion;
    DWORD LastVersion;
    DWORD Type;
    ShaderRegisterLimit Limit;
};

// Each limit is {Count, ReadPorts, Readable, Writable}. vs.1.x has 12 temporaries with three read
// ports, read-only inputs and constants, and write-only a0 and outputs. ps.1.0 to 1.3 may write t0
// to t3, while the six ps.1.4 texture registers can be read but not written.
constexpr RegisterLimitRow REGISTER_LIMITS[] = {
    {false, 0x0100, 0x0101, D3DSPR_TEMP, {12, 3, true, true}},
    {false, 0x0100, 0x0101, D3DSPR_INPUT, {16, 1, true, false}},
    {false, 0x0100, 0x0101, D3DSPR_CONST, {D3D8_VERTEX_SHADER_CONSTANTS, 1, true, false}},
    {false, 0x0100, 0x0101, D3DSPR_ADDR, {1, 1, false, true}},
    {false, 0x0100, 0x0101, D3DSPR_RASTOUT, {3, 0, false, true}},
    {false, 0x0100, 0x0101, D3DSPR_ATTROUT, {2, 0, false, true}},
    {false, 0x0100, 0x0101, D3DSPR_TEXCRDOUT, {8, 0, false, true}},
    {true, 0x0100, 0x0103, D3DSPR_TEMP, {2, 2, true, true}},
    {true, 0x0100, 0x0103, D3DSPR_INPUT, {2, 2, true, false}},
    {true, 0x0100, 0x0103, D3DSPR_CONST, {8, 2, true, false}},
    {true, 0x0100, 0x0103, D3DSPR_TEXTURE, {4, 2, true, true}},
    {true, 0x0104, 0x0104, D3DSPR_TEMP, {6, 3, true, true}},
    {true, 0x0104, 0x0104, D3DSPR_INPUT, {2, 2, true, false}},
    {true, 0x0104, 0x0104, D3DSPR_CONST, {8, 2, true, false}},
    {true, 0x0104, 0x0104, D3DSPR_TEXTURE, {6, 1, true, false}},
};

struct SlotLimitRow {
    bool Pixel;
    DWORD FirstVersion;
    DWORD LastVersion;
    ShaderSlotLimit Limit;
};

constexpr SlotLimitRow SLOT_LIMITS[] = {
    {false, 0x0100, 0x0101, {0, 128}},
    {true, 0x0100, 0x0103, {4, 8}},
    {true, 0x0104, 0x0104, {6, 8}},
};

// The shader kind must match, then the number must lie in the inclusive range. 0xFFFF0103 (ps.1.3)
// falls in a pixel row for 0x0100 to 0x0103, but not in a ps.1.4 row or any vertex row.
bool In_Range(DWORD version, bool pixel, DWORD first, DWORD last) {
    const DWORD number = Shader_Version_Number(version);
    return Is_Pixel_Shader(version) == pixel && number >= first && number <= last;
}

// The sizes are compared first so std::equal never reads past b. Characters go through unsigned
// char because std::tolower is undefined for negative values other than EOF.
bool Equal_Ignoring_Case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

// The upper 16 bits give the kind: 0xFFFE is vertex and 0xFFFF is pixel. 0xFFFE0101 (vs.1.1) is
// accepted; 0xFFFE0102 and every other kind are not.
bool Is_Supported_Shader_Version(DWORD version) {
    const DWORD kind = version >> 16;
    const DWORD number = Shader_Version_Number(version);
    if (kind == 0xFFFEu) {
        return number >= VS_FIRST && number <= VS_LAST;
    }
    return kind == 0xFFFFu && number >= PS_FIRST && number <= PS_LAST;
}

// Any version that is not a pixel one is named as a vertex one. 0xFFFF0104 gives ps.1.4, with
// major from bits 8-15 and minor from bits 0-7.
std::string Shader_Version_Name(DWORD version) {
    return std::string(Is_Pixel_Shader(version) ? "ps." : "vs.") +
           std::to_string((version >> 8) & 0xFF) + "." + std::to_string(version & 0xFF);
}

std::string Quoted_Opcode_Name(const ShaderOpcodeInfo& info) {
    return std::string("'") + info.Name + "'";
}

bool Opcode_In_Version(const ShaderOpcodeInfo& info, DWORD version) {
    return In_Range(version, info.Pixel, info.FirstVersion, info.LastVersion);
}

// Returns the first row with the opcode whose range holds the version. Opcode 66 in ps.1.4 passes
// over tex, whose last version is 1.3, and returns texld.
const ShaderOpcodeInfo* Find_Shader_Opcode(DWORD version, DWORD opcode) {
    for (const ShaderOpcodeInfo& info : OPCODES) {
        if (info.Opcode == opcode && Opcode_In_Version(info, version)) {
            return &info;
        }
    }
    return nullptr;
}

// The version range is not checked, so a ps.1.1 lookup of texld still finds the 1.4 row and the
// caller can report a wrong version rather than an unknown name. The comparison is case-sensitive.
const ShaderOpcodeInfo* Find_Shader_Opcode_Name(DWORD version, std::string_view name) {
    for (const ShaderOpcodeInfo& info : OPCODES) {
        if (info.Pixel == Is_Pixel_Shader(version) && name == info.Name) {
            return &info;
        }
    }
    return nullptr;
}

// The first row in table order wins. For opcodes that both kinds have, that is the vertex row.
const ShaderOpcodeInfo* Find_Any_Shader_Opcode(DWORD opcode) {
    for (const ShaderOpcodeInfo& info : OPCODES) {
        if (info.Opcode == opcode) {
            return &info;
        }
    }
    return nullptr;
}

// The masks are in ShaderDestinationStruct::WriteMask bits, not token bits. The second number of
// the macro name is the count of components written: m3x4 gives xyzw and m4x3 gives xyz.
DWORD Shader_Matrix_Mask(DWORD opcode) {
    switch (opcode) {
    case D3DSIO_M4x4:
    case D3DSIO_M3x4:
        return SHADER_MASK_ALL;
    case D3DSIO_M4x3:
    case D3DSIO_M3x3:
        return SHADER_MASK_RGB;
    case D3DSIO_M3x2:
        return SHADER_MASK_X | SHADER_MASK_Y;
    default:
        return 0;
    }
}

// A type the version lacks, or an unsupported version, gets Count 0 and neither access.
// D3DSPR_RASTOUT in any pixel shader is one such case.
ShaderRegisterLimit Shader_Register_Limit(DWORD version, DWORD type) {
    for (const RegisterLimitRow& row : REGISTER_LIMITS) {
        if (row.Type == type && In_Range(version, row.Pixel, row.FirstVersion, row.LastVersion)) {
            return row.Limit;
        }
    }
    return {0, 0, false, false};
}

// An unsupported version gets {0, 0}.
ShaderSlotLimit Shader_Slot_Limit(DWORD version) {
    for (const SlotLimitRow& row : SLOT_LIMITS) {
        if (In_Range(version, row.Pixel, row.FirstVersion, row.LastVersion)) {
            return row.Limit;
        }
    }
    return {0, 0};
}

// The first row matching the version's kind and type decides. A fixed row answers only for its own
// number, so RASTOUT 1 gives oFog while RASTOUT 3 falls through to "register 3 of type 4". The
// number is not checked against the limits, and the relative form is produced only for numbered
// rows.
std::string Shader_Register_Name(DWORD version, DWORD type, DWORD number, bool relative) {
    const bool pixel = Is_Pixel_Shader(version);
    for (const RegisterName& row : REGISTER_NAMES) {
        if (row.Pixel != pixel || row.Type != type) {
            continue;
        }
        if (!row.Numbered) {
            if (row.FixedNumber == number) {
                return row.Prefix;
            }
            continue;
        }
        if (relative) {
            return std::string(row.Prefix) + "[a0.x+" + std::to_string(number) + "]";
        }
        return row.Prefix + std::to_string(number);
    }
    return "register " + std::to_string(number) + " of type " + std::to_string(type);
}

// The count comes from the limit table and the names from the name table. A numbered type with
// count 12 gives r0 to r11, and count 1 gives the single name. Fixed rows are listed only when
// their number is below the count, joined by commas.
std::string Shader_Register_Range(DWORD version, DWORD type) {
    const DWORD count = Shader_Register_Limit(version, type).Count;
    if (count == 0) {
        return "none of its type";
    }
    const bool pixel = Is_Pixel_Shader(version);
    std::string fixed;
    for (const RegisterName& row : REGISTER_NAMES) {
        if (row.Pixel != pixel || row.Type != type) {
            continue;
        }
        if (row.Numbered) {
            if (count == 1) {
                return row.Prefix + std::string("0");
            }
            return row.Prefix + std::string("0 to ") + row.Prefix + std::to_string(count - 1);
        }
        if (row.FixedNumber < count) {
            fixed += (fixed.empty() ? "" : ", ") + std::string(row.Prefix);
        }
    }
    return fixed;
}

// The register is quoted exactly as written, not rebuilt from type and number, so the message
// shows the user's spelling and case.
std::string Bad_Register_Message(DWORD version, DWORD type, std::string_view written) {
    return "bad register '" + std::string(written) + "' (" + Shader_Version_Name(version) +
           " has " + Shader_Register_Range(version, type) + ")";
}

// Rows of the version's kind are tried in table order, and a row that fails moves on to the next,
// so oPos, oFog and oPts are tried before oD and oT. type, number and index_missing are written
// only when a row matches.
ShaderRegisterMatch Parse_Shader_Register_Name(DWORD version, std::string_view name, DWORD& type,
                                               DWORD& number, bool& index_missing) {
    const bool pixel = Is_Pixel_Shader(version);
    for (const RegisterName& row : REGISTER_NAMES) {
        if (row.Pixel != pixel) {
            continue;
        }
        const std::string_view prefix = row.Prefix;
        if (!row.Numbered) {
            // An unnumbered name must match as a whole, so oPos1 is not taken as oPos.
            if (Equal_Ignoring_Case(name, prefix)) {
                type = row.Type;
                number = row.FixedNumber;
                index_missing = false;
                return ShaderRegisterMatch::Found;
            }
            continue;
        }
        if (name.size() < prefix.size() ||
            !Equal_Ignoring_Case(name.substr(0, prefix.size()), prefix)) {
            continue;
        }
        // Everything after the prefix must be digits, so r1x fails this row. An empty remainder is
        // allowed and marks the index as missing.
        const std::string_view digits = name.substr(prefix.size());
        if (!std::all_of(digits.begin(), digits.end(),
                         [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        // Capping at 0xFFFF after each digit keeps value * 10 + 9 at most 655359, so the DWORD
        // cannot overflow. For r99999 the value goes 9, 99, 999, 9999, then 99999 is capped to
        // 65535.
        DWORD value = 0;
        for (char c : digits) {
            value = std::min<DWORD>(value * 10 + DWORD(c - '0'), 0xFFFF);
        }
        type = row.Type;
        number = value;
        // A bare prefix such as c is found with number 0 and index_missing set, leaving the caller
        // to read the bracketed index.
        index_missing = digits.empty();
        return ShaderRegisterMatch::Found;
    }
    return ShaderRegisterMatch::NotARegister;
}
