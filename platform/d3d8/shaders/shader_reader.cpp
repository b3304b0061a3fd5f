/*
 * Turns a shader function token stream into a ShaderProgramStruct and back. Read_Shader_Function
 * walks the stream once: the version token, then instruction tokens, skipping comment blocks. For
 * each opcode it takes the version's entry from the rules table to learn how many parameter tokens
 * follow, decodes them with the Decode_* helpers and passes the instruction to
 * Check_Shader_Instruction. Validate_Shader_Function adds the whole-program checks on top.
 * Write_Shader_Function and the Encode_* functions emit parameters in the order the reader
 * consumes them: destination, def values, sources.
 */
#include "d3d8/shaders/shader_reader.h"

#include "d3d8/shaders/shader_check.h"
#include "d3d8/shaders/shader_rules.h"

#include <cstdio>

namespace {

// Bits 12, 14 and 15 are unused in every parameter token; bit 13 only marks relative sources.
constexpr DWORD UNUSED_PARAMETER_BITS = 0x0000D000u;

std::string Hex(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    return text;
}

// Destinations may not be relative, so the address-mode bit is rejected here along with the unused
// bits. Bits 20-23 may hold only no modifier or saturate.
bool Decode_Destination(DWORD token, ShaderDestinationStruct& dst, std::string& message) {
    if ((token & D3DSP_PARAMETER_BIT) == 0 ||
        (token & (UNUSED_PARAMETER_BITS | D3DVS_ADDRESSMODE_MASK)) != 0) {
        message = "bad destination parameter token " + Hex(token);
        return false;
    }
    const DWORD modifier = token & D3DSP_DSTMOD_MASK;
    if (modifier != D3DSPDM_NONE && modifier != D3DSPDM_SATURATE) {
        message = "bad result modifier in " + Hex(token);
        return false;
    }
    dst.Type = (token & D3DSP_REGTYPE_MASK) >> D3DSP_REGTYPE_SHIFT;
    dst.Number = token & D3DSP_REGNUM_MASK;
    dst.WriteMask = (token & D3DSP_WRITEMASK_ALL) >> D3DSP_WRITEMASK_SHIFT;
    dst.Saturate = modifier == D3DSPDM_SATURATE;
    // The shift field is a signed 4-bit value. 1 to 3 scale up, and 8 to 15 wrap to negative, so
    // 15 becomes -1 (_d2), 14 becomes -2 and 13 becomes -3.
    const int shift = static_cast<int>((token & D3DSP_DSTSHIFT_MASK) >> D3DSP_DSTSHIFT_SHIFT);
    dst.Shift = shift >= 8 ? shift - 16 : shift;
    return true;
}

// Unlike a destination, a source may carry the relative bit. The modifier stays unshifted in bits
// 24-27, matching the D3DSPSM_* values it is compared with.
bool Decode_Source(DWORD token, ShaderSourceStruct& src, std::string& message) {
    if ((token & D3DSP_PARAMETER_BIT) == 0 || (token & UNUSED_PARAMETER_BITS) != 0) {
        message = "bad source parameter token " + Hex(token);
        return false;
    }
    src.Type = (token & D3DSP_REGTYPE_MASK) >> D3DSP_REGTYPE_SHIFT;
    src.Number = token & D3DSP_REGNUM_MASK;
    src.Relative = (token & D3DVS_ADDRESSMODE_MASK) == D3DVS_ADDRMODE_RELATIVE;
    src.Swizzle = static_cast<BYTE>((token & D3DVS_SWIZZLE_MASK) >> D3DVS_SWIZZLE_SHIFT);
    src.Modifier = token & D3DSP_SRCMOD_MASK;
    return true;
}

// Decodes the parameters of one instruction starting at tokens[next]; next moves past them.
bool Decode_Parameters(const ShaderOpcodeInfo& info, const DWORD* tokens, size_t count,
                       size_t& next, ShaderInstructionStruct& ins, std::string& message) {
    // Every parameter token is counted before any is read: mad needs 1 + 3 = 4, def needs 1 + 0 +
    // 4 = 5. The caller has already moved next past the instruction token with next <= count, so
    // count - next cannot wrap.
    const size_t needed = (info.HasDestination ? 1u : 0u) + size_t(info.SourceCount) +
                          (info.Class == ShaderOpcodeClass::Definition ? 4u : 0u);
    if (needed > count - next) {
        message = std::string("'") + info.Name + "' runs past the end of the tokens";
        return false;
    }
    ins.HasDestination = info.HasDestination;
    // Destination, then def values, then sources is the same order Write_Shader_Function emits.
    if (info.HasDestination && !Decode_Destination(tokens[next++], ins.Destination, message)) {
        return false;
    }
    if (info.Class == ShaderOpcodeClass::Definition) {
        // The four def values are raw float bits, so no parameter-token checks apply to them.
        for (DWORD& value : ins.Values) {
            value = tokens[next++];
        }
    }
    ins.SourceCount = info.SourceCount;
    for (int i = 0; i < info.SourceCount; ++i) {
        if (!Decode_Source(tokens[next++], ins.Sources[i], message)) {
            return false;
        }
    }
    return true;
}

// Returns false so a caller can record the issue and return in one statement.
bool Fail(ShaderIssueStruct& issue, size_t index, std::string message) {
    issue.Instruction = index;
    issue.Message = std::move(message);
    return false;
}

} // namespace

bool Read_Shader_Function(const DWORD* tokens, size_t count, ShaderProgramStruct& program,
                          ShaderIssueStruct& issue) {
    // The program is reset first. On failure it keeps the version and the instructions accepted
    // before the failing one.
    program = ShaderProgramStruct{};
    if (tokens == nullptr || count == 0) {
        return Fail(issue, 0, "no version token");
    }
    program.Version = tokens[0];
    if (!Is_Supported_Shader_Version(program.Version)) {
        return Fail(issue, 0, "unsupported shader version token " + Hex(program.Version));
    }
    size_t next = 1;
    while (true) {
        // The index of the instruction being read. When the stream ends without an end token it
        // equals Instructions.size(), the value that marks a program-wide issue.
        const size_t index = program.Instructions.size();
        if (next >= count) {
            return Fail(issue, index, "no end token");
        }
        const DWORD token = tokens[next++];
        // Only the exact token 0x0000FFFF ends the function. TokenCount then counts the version
        // token, every instruction, parameter and comment token, and the end token.
        if (token == D3DSIO_END) {
            program.TokenCount = next;
            return true;
        }
        if ((token & D3DSP_PARAMETER_BIT) != 0) {
            return Fail(issue, index,
                        "parameter token " + Hex(token) + " where an instruction was expected");
        }
        const DWORD opcode = token & D3DSI_OPCODE_MASK;
        // Comment blocks are skipped without becoming instructions, so issue indexes count
        // instructions only. A length of 3 skips the next three DWORDs, and the bounds check keeps
        // next at or below count.
        if (opcode == D3DSIO_COMMENT) {
            const size_t length = (token & D3DSI_COMMENTSIZE_MASK) >> D3DSI_COMMENTSIZE_SHIFT;
            if (length > count - next) {
                return Fail(issue, index, "a comment runs past the end of the tokens");
            }
            next += length;
            continue;
        }
        // This check comes after the comment case because a comment token uses bits 16-30 for its
        // length. Any other instruction token may hold only the opcode and the co-issue bit.
        if ((token & ~(D3DSI_OPCODE_MASK | D3DSI_COISSUE)) != 0) {
            return Fail(issue, index, "reserved bits set in instruction token " + Hex(token));
        }
        ShaderInstructionStruct ins;
        ins.Opcode = opcode;
        ins.CoIssue = (token & D3DSI_COISSUE) != 0;
        std::string message;
        // When the version has no entry for the opcode, no parameter tokens are consumed. The
        // instruction goes to Check_Shader_Instruction with no destination and no sources.
        const ShaderOpcodeInfo* info = Find_Shader_Opcode(program.Version, opcode);
        if (info != nullptr && !Decode_Parameters(*info, tokens, count, next, ins, message)) {
            return Fail(issue, index, std::move(message));
        }
        if (!Check_Shader_Instruction(program.Version, ins, message)) {
            return Fail(issue, index, std::move(message));
        }
        program.Instructions.push_back(ins);
    }
}

bool Validate_Shader_Function(const DWORD* tokens, size_t count, ShaderProgramStruct& program,
                              std::vector<ShaderIssueStruct>& issues) {
    ShaderIssueStruct issue;
    // A failed read yields one issue and skips the program checks. Issues are appended to whatever
    // the vector already holds.
    if (!Read_Shader_Function(tokens, count, program, issue)) {
        issues.push_back(std::move(issue));
        return false;
    }
    return Check_Shader_Program(program, issues);
}

// Each field is masked into its own bits, so an out-of-range value cannot spill into a
// neighbouring field. A Shift of -1 becomes 0xFFFFFFFF << 24, which is masked to 15 in bits 24-27
// and which Decode_Destination reads back as -1.
DWORD Encode_Shader_Destination(const ShaderDestinationStruct& dst) {
    return D3DSP_PARAMETER_BIT | ((dst.Type << D3DSP_REGTYPE_SHIFT) & D3DSP_REGTYPE_MASK) |
           (dst.Number & D3DSP_REGNUM_MASK) |
           ((dst.WriteMask << D3DSP_WRITEMASK_SHIFT) & D3DSP_WRITEMASK_ALL) |
           (dst.Saturate ? D3DSPDM_SATURATE : D3DSPDM_NONE) |
           ((static_cast<DWORD>(dst.Shift) << D3DSP_DSTSHIFT_SHIFT) & D3DSP_DSTSHIFT_MASK);
}

// The swizzle is a byte, so shifting it by 16 fills exactly bits 16-23 without a mask. The
// modifier is masked in place because it is stored already shifted.
DWORD Encode_Shader_Source(const ShaderSourceStruct& src) {
    return D3DSP_PARAMETER_BIT | ((src.Type << D3DSP_REGTYPE_SHIFT) & D3DSP_REGTYPE_MASK) |
           (src.Number & D3DSP_REGNUM_MASK) |
           (src.Relative ? D3DVS_ADDRMODE_RELATIVE : D3DVS_ADDRMODE_ABSOLUTE) |
           (DWORD(src.Swizzle) << D3DVS_SWIZZLE_SHIFT) | (src.Modifier & D3DSP_SRCMOD_MASK);
}

// Appends to tokens without clearing them. Comments are not written, so a re-read program may have
// a smaller TokenCount than the stream it came from.
void Write_Shader_Function(const ShaderProgramStruct& program, std::vector<DWORD>& tokens) {
    tokens.push_back(program.Version);
    for (const ShaderInstructionStruct& ins : program.Instructions) {
        tokens.push_back((ins.Opcode & D3DSI_OPCODE_MASK) | (ins.CoIssue ? D3DSI_COISSUE : 0));
        if (ins.HasDestination) {
            tokens.push_back(Encode_Shader_Destination(ins.Destination));
        }
        if (ins.Opcode == D3DSIO_DEF) {
            tokens.insert(tokens.end(), std::begin(ins.Values), std::end(ins.Values));
        }
        // SourceCount is capped at SHADER_MAX_SOURCES, so the loop never indexes past the Sources
        // array.
        for (int i = 0; i < ins.SourceCount && i < SHADER_MAX_SOURCES; ++i) {
            tokens.push_back(Encode_Shader_Source(ins.Sources[i]));
        }
    }
    tokens.push_back(D3DSIO_END);
}
