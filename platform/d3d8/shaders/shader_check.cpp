/*
 * Checks one decoded instruction against a shader version. The opcode is looked up for that
 * version, then its operand count and co-issue flag are checked, then the destination and each
 * source in turn. Register ranges, readability and writability come from Shader_Register_Limit.
 * Each check stops at the first rule broken, writes one message and returns false.
 */
#include "d3d8/shaders/shader_check.h"

#include "d3d8/shaders/shader_rules.h"

#include <utility>

namespace {

// Stores the message and returns false, so a check can end with `return Fail(...)`.
bool Fail(std::string& message, std::string text) {
    message = std::move(text);
    return false;
}

// ".xyz" for a write mask.
std::string Mask_Text(DWORD mask) {
    // Bit i selects "xyzw"[i]; a mask of 0x7 gives ".xyz" and a mask of 0 gives ".".
    std::string text = ".";
    for (DWORD i = 0; i < 4; ++i) {
        if (mask & (1u << i)) {
            text += "xyzw"[i];
        }
    }
    return text;
}

// True when the swizzle copies one component to all four.
bool Is_Replicate(BYTE swizzle) {
    return swizzle == Shader_Replicate(0) || swizzle == Shader_Replicate(1) ||
           swizzle == Shader_Replicate(2) || swizzle == Shader_Replicate(3);
}

} // namespace

bool Check_Shader_Register(DWORD version, DWORD type, DWORD number, bool relative,
                           std::string& message) {
    const ShaderRegisterLimit limit = Shader_Register_Limit(version, type);
    // A count of zero means the version has no register of this type. `relative` is used only to
    // name the register in the message.
    if (limit.Count == 0) {
        return Fail(message, "bad register type " + std::to_string(type) + " for " +
                                 Shader_Version_Name(version));
    }
    // Numbers run from 0 to Count - 1.
    if (number >= limit.Count) {
        return Fail(message,
                    Bad_Register_Message(version, type,
                                         Shader_Register_Name(version, type, number, relative)));
    }
    return true;
}

namespace {

bool Check_Destination_Modifiers(DWORD version, const ShaderOpcodeInfo& info,
                                 const ShaderDestinationStruct& dst, std::string& message) {
    // Operands with no saturate and no shift pass for every version.
    if (!dst.Saturate && dst.Shift == 0) {
        return true;
    }
    if (!Is_Pixel_Shader(version)) {
        return Fail(message, "instruction modifiers are only for pixel shaders");
    }
    if (info.Class != ShaderOpcodeClass::Arithmetic) {
        return Fail(message, Quoted_Opcode_Name(info) + " takes no instruction modifier");
    }
    // The allowed shift range is -3..3 on ps.1.4 and -1..2 on earlier pixel versions.
    const int limit_up = Is_Pixel_Shader_1_4(version) ? 3 : 2;
    const int limit_down = Is_Pixel_Shader_1_4(version) ? -3 : -1;
    if (dst.Shift > limit_up || dst.Shift < limit_down) {
        return Fail(message, "bad instruction modifier for " + Shader_Version_Name(version));
    }
    return true;
}

bool Check_Texture_Destination(DWORD version, const ShaderOpcodeInfo& info,
                               const ShaderDestinationStruct& dst, std::string& message) {
    const std::string name = Shader_Register_Name(version, dst.Type, dst.Number);
    if (Is_Pixel_Shader_1_4(version)) {
        const bool kill = info.Opcode == D3DSIO_TEXKILL;
        // On ps.1.4, texture instructions write r registers. Only texkill may name a t register
        // instead.
        if (dst.Type != D3DSPR_TEMP && !(kill && dst.Type == D3DSPR_TEXTURE)) {
            return Fail(message, Quoted_Opcode_Name(info) + " cannot write '" + name + "'");
        }
        if (info.Opcode == D3DSIO_TEXDEPTH && dst.Number != 5) {
            return Fail(message, "'texdepth' writes r5");
        }
        // texcrd alone may write .rgb; every other texture instruction must write the full mask.
        const bool partial = info.Opcode == D3DSIO_TEXCOORD && dst.WriteMask == SHADER_MASK_RGB;
        if (dst.WriteMask != SHADER_MASK_ALL && !partial) {
            return Fail(message, Quoted_Opcode_Name(info) + " takes no write mask");
        }
        return true;
    }
    // Before ps.1.4, texture instructions always write a whole t register.
    if (dst.Type != D3DSPR_TEXTURE) {
        return Fail(message, Quoted_Opcode_Name(info) + " writes a t register, not '" + name + "'");
    }
    if (dst.WriteMask != SHADER_MASK_ALL) {
        return Fail(message, Quoted_Opcode_Name(info) + " takes no write mask");
    }
    return true;
}

bool Check_Arithmetic_Destination(DWORD version, const ShaderOpcodeInfo& info,
                                  const ShaderDestinationStruct& dst, std::string& message) {
    const std::string name = Shader_Register_Name(version, dst.Type, dst.Number);
    if (!Shader_Register_Limit(version, dst.Type).Writable) {
        return Fail(message, "register '" + name + "' cannot be written");
    }
    // Rejects an empty mask and any bits above .xyzw.
    if (dst.WriteMask == 0 || dst.WriteMask > SHADER_MASK_ALL) {
        return Fail(message, "bad write mask");
    }
    if (!Is_Pixel_Shader(version)) {
        // Vertex rules: a0 is set only through mov to .x. Fog and point size take .x only. A
        // matrix macro must write exactly the components it computes.
        if (dst.Type == D3DSPR_ADDR &&
            (info.Opcode != D3DSIO_MOV || dst.WriteMask != SHADER_MASK_X)) {
            return Fail(message, "a0 is written only by 'mov a0.x'");
        }
        if (dst.Type == D3DSPR_RASTOUT && dst.Number != D3DSRO_POSITION &&
            dst.WriteMask != SHADER_MASK_X) {
            return Fail(message, "'" + name + "' takes only .x");
        }
        const DWORD macro = Shader_Matrix_Mask(info.Opcode);
        if (macro != 0 && dst.WriteMask != macro) {
            return Fail(message, Quoted_Opcode_Name(info) + " writes " + Mask_Text(macro));
        }
        return true;
    }
    // bem writes exactly .rg.
    if (info.Opcode == D3DSIO_BEM && dst.WriteMask != (SHADER_MASK_X | SHADER_MASK_Y)) {
        return Fail(message, "'bem' writes .rg");
    }
    // Legacy pixel versions allow only .rgba, .rgb or .a as a write mask.
    if (Is_Legacy_Pixel_Shader(version) && dst.WriteMask != SHADER_MASK_ALL &&
        dst.WriteMask != SHADER_MASK_RGB && dst.WriteMask != SHADER_MASK_W) {
        return Fail(message,
                    "write mask must be .rgba, .rgb or .a in " + Shader_Version_Name(version));
    }
    return true;
}

bool Check_Destination(DWORD version, const ShaderOpcodeInfo& info,
                       const ShaderDestinationStruct& dst, std::string& message) {
    // Destinations are never relative, so the register is checked with `relative` false.
    if (!Check_Shader_Register(version, dst.Type, dst.Number, false, message)) {
        return false;
    }
    if (!Check_Destination_Modifiers(version, info, dst, message)) {
        return false;
    }
    switch (info.Class) {
    case ShaderOpcodeClass::Definition:
        // def must fill a whole constant register.
        if (dst.Type != D3DSPR_CONST || dst.WriteMask != SHADER_MASK_ALL) {
            return Fail(message, "'def' defines a whole c register");
        }
        return true;
    case ShaderOpcodeClass::Texture:
        return Check_Texture_Destination(version, info, dst, message);
    default:
        return Check_Arithmetic_Destination(version, info, dst, message);
    }
}

bool Check_Texture_Source(DWORD version, const ShaderOpcodeInfo& info, int index,
                          const ShaderSourceStruct& src, std::string& message) {
    const std::string name = Shader_Register_Name(version, src.Type, src.Number);
    if (Is_Pixel_Shader_1_4(version)) {
        // texld (D3DSIO_TEX) may also read an r register on ps.1.4; every other texture
        // instruction reads t only.
        const bool allowed =
            src.Type == D3DSPR_TEXTURE || (info.Opcode == D3DSIO_TEX && src.Type == D3DSPR_TEMP);
        if (!allowed) {
            return Fail(message, Quoted_Opcode_Name(info) + " cannot read '" + name + "'");
        }
        // Besides identity, only the swizzles that repeat z or w into the last place are allowed,
        // matching the .xyz and .xyw in the message.
        if (src.Swizzle != SHADER_SWIZZLE_IDENTITY && src.Swizzle != Shader_Swizzle(0, 1, 2, 2) &&
            src.Swizzle != Shader_Swizzle(0, 1, 3, 3)) {
            return Fail(message, Quoted_Opcode_Name(info) + " takes only .xyz or .xyw");
        }
        if (src.Modifier != D3DSPSM_NONE && src.Modifier != D3DSPSM_DZ &&
            src.Modifier != D3DSPSM_DW) {
            return Fail(message, Quoted_Opcode_Name(info) + " takes only _dz or _dw");
        }
        return true;
    }
    // Before ps.1.4, the second source of texm3x3spec must be a constant; every other texture
    // source must be a t register. Such sources take no swizzle, and _bx2 (D3DSPSM_SIGN) is the
    // only modifier allowed.
    const DWORD wanted =
        (info.Opcode == D3DSIO_TEXM3x3SPEC && index == 1) ? D3DSPR_CONST : D3DSPR_TEXTURE;
    if (src.Type != wanted) {
        return Fail(message, Quoted_Opcode_Name(info) + " cannot read '" + name + "'");
    }
    if (src.Swizzle != SHADER_SWIZZLE_IDENTITY) {
        return Fail(message, Quoted_Opcode_Name(info) + " takes no source swizzle");
    }
    if (src.Modifier != D3DSPSM_NONE && src.Modifier != D3DSPSM_SIGN) {
        return Fail(message, Quoted_Opcode_Name(info) + " takes only _bx2");
    }
    return true;
}

bool Check_Source_Modifier(DWORD version, const ShaderSourceStruct& src, std::string& message) {
    const DWORD modifier = src.Modifier;
    // Negation, or no modifier at all, passes for every version; vertex shaders allow nothing
    // else.
    if (modifier == D3DSPSM_NONE || modifier == D3DSPSM_NEG) {
        return true;
    }
    if (!Is_Pixel_Shader(version)) {
        return Fail(message, "vertex shaders take only '-' as a source modifier");
    }
    // _dz and _dw are rejected here because texture sources are checked in Check_Texture_Source
    // and never reach this point.
    if (modifier == D3DSPSM_DZ || modifier == D3DSPSM_DW) {
        return Fail(message, "_dz and _dw are only for texld and texcrd");
    }
    if ((modifier == D3DSPSM_X2 || modifier == D3DSPSM_X2NEG) && !Is_Pixel_Shader_1_4(version)) {
        return Fail(message, "_x2 on a source needs ps.1.4");
    }
    // Catches values past X2NEG and bits outside the modifier field.
    if (modifier > D3DSPSM_X2NEG || (modifier & ~D3DSP_SRCMOD_MASK) != 0) {
        return Fail(message, "bad source modifier");
    }
    return true;
}

bool Check_Source_Swizzle(DWORD version, const ShaderOpcodeInfo& info, int index,
                          const ShaderSourceStruct& src, std::string& message) {
    if (!Is_Pixel_Shader(version)) {
        // For vertex macros, source 1 is the first matrix row and is read whole, so it takes
        // neither a swizzle nor negation.
        if (Shader_Matrix_Mask(info.Opcode) != 0 && index == 1 &&
            (src.Swizzle != SHADER_SWIZZLE_IDENTITY || src.Modifier != D3DSPSM_NONE)) {
            return Fail(message,
                        "the matrix of " + Quoted_Opcode_Name(info) + " takes no swizzle or '-'");
        }
        return true;
    }
    if (src.Swizzle == SHADER_SWIZZLE_IDENTITY) {
        return true;
    }
    // ps.1.4 allows only the four single-component replicates. Earlier pixel versions allow only
    // the .b or .a replicate.
    if (Is_Pixel_Shader_1_4(version)) {
        if (!Is_Replicate(src.Swizzle)) {
            return Fail(message, "ps.1.4 takes only .r, .g, .b or .a as a source swizzle");
        }
        return true;
    }
    if (src.Swizzle != Shader_Replicate(3) && src.Swizzle != Shader_Replicate(2)) {
        return Fail(message,
                    Shader_Version_Name(version) + " takes only .a or .b as a source swizzle");
    }
    return true;
}

bool Check_Source(DWORD version, const ShaderOpcodeInfo& info, int index,
                  const ShaderSourceStruct& src, std::string& message) {
    if (!Check_Shader_Register(version, src.Type, src.Number, src.Relative, message)) {
        return false;
    }
    const std::string name = Shader_Register_Name(version, src.Type, src.Number);
    // Relative addressing is allowed only for vertex-shader constants.
    if (src.Relative && (Is_Pixel_Shader(version) || src.Type != D3DSPR_CONST)) {
        return Fail(message, "only c registers of vertex shaders take a0.x indexing");
    }
    if (!Shader_Register_Limit(version, src.Type).Readable) {
        return Fail(message, "register '" + name + "' cannot be read");
    }
    // Texture-class instructions get their own source rules and skip the modifier and swizzle
    // checks below.
    if (info.Class == ShaderOpcodeClass::Texture) {
        return Check_Texture_Source(version, info, index, src, message);
    }
    // On ps.1.4, t registers reach arithmetic only through texld and texcrd.
    if (Is_Pixel_Shader_1_4(version) && src.Type == D3DSPR_TEXTURE) {
        return Fail(message, "ps.1.4 reads t registers only in texld and texcrd");
    }
    // The modifier is checked before the swizzle, so only the first failure is reported.
    return Check_Source_Modifier(version, src, message) &&
           Check_Source_Swizzle(version, info, index, src, message);
}

} // namespace

bool Check_Shader_Instruction(DWORD version, const ShaderInstructionStruct& instruction,
                              std::string& message) {
    // Tells an unknown opcode apart from one that exists in some other version.
    const ShaderOpcodeInfo* info = Find_Shader_Opcode(version, instruction.Opcode);
    if (info == nullptr) {
        const ShaderOpcodeInfo* other = Find_Any_Shader_Opcode(instruction.Opcode);
        if (other == nullptr) {
            return Fail(message, "unknown opcode " + std::to_string(instruction.Opcode));
        }
        return Fail(message, Quoted_Opcode_Name(*other) + " is not available in " +
                                 Shader_Version_Name(version));
    }
    // The operand count in the message includes the destination: three for mad without a
    // destination would not match, since mad takes four.
    if (instruction.HasDestination != info->HasDestination ||
        instruction.SourceCount != info->SourceCount) {
        return Fail(message,
                    Quoted_Opcode_Name(*info) + " takes " +
                        std::to_string(info->SourceCount + (info->HasDestination ? 1 : 0)) +
                        " operands");
    }
    // Co-issue ('+') is allowed only for a pixel arithmetic instruction with a destination.
    if (instruction.CoIssue) {
        if (!Is_Pixel_Shader(version)) {
            return Fail(message, "'+' (co-issue) is only for pixel shaders");
        }
        if (info->Class != ShaderOpcodeClass::Arithmetic || !info->HasDestination) {
            return Fail(message, Quoted_Opcode_Name(*info) + " cannot be co-issued");
        }
    }
    // The destination is checked first, then the sources in order; the first failure ends the
    // check.
    if (info->HasDestination &&
        !Check_Destination(version, *info, instruction.Destination, message)) {
        return false;
    }
    for (int i = 0; i < instruction.SourceCount; ++i) {
        if (!Check_Source(version, *info, i, instruction.Sources[i], message)) {
            return false;
        }
    }
    return true;
}
