// The rules that span instructions: order, pairs, slots, read ports, sequences and outputs.
#include "d3d8/shaders/shader_check.h"

#include "d3d8/shaders/shader_rules.h"

#include <algorithm>

namespace {

// The texture-matrix sequences of ps.1.0-1.3: texm3x2pad then a 3x2 finisher, or two
// texm3x3pad then a 3x3 finisher, on consecutive t registers.
class MatrixSequence {
public:
    // A message when the instruction breaks a sequence, else empty.
    std::string Step(const ShaderOpcodeInfo& info, const ShaderInstructionStruct& ins) {
        const DWORD opcode = info.Opcode;
        const DWORD reg = ins.Destination.Number;
        const bool pad2 = opcode == D3DSIO_TEXM3x2PAD;
        const bool pad3 = opcode == D3DSIO_TEXM3x3PAD;
        const bool end2 = opcode == D3DSIO_TEXM3x2TEX || opcode == D3DSIO_TEXM3x2DEPTH;
        const bool end3 = opcode == D3DSIO_TEXM3x3TEX || opcode == D3DSIO_TEXM3x3SPEC ||
                          opcode == D3DSIO_TEXM3x3VSPEC || opcode == D3DSIO_TEXM3x3;
        // With no sequence open, a pad starts one with Rows 3 for texm3x3pad or 2 for texm3x2pad.
        // A finisher with no pads before it is an error.
        if (Rows == 0) {
            if (pad2 || pad3) {
                Start(pad3 ? 3 : 2, reg);
                return {};
            }
            if (end2 || end3) {
                return Quoted_Opcode_Name(info) + " must follow " +
                       (end3 ? "two 'texm3x3pad'" : "'texm3x2pad'");
            }
            return {};
        }
        // Trace: texm3x3pad t1 starts Rows 3, Pads 1, Next 2. texm3x3pad t2 is accepted because 2
        // < 3 still wants a pad, giving Pads 2, Next 3. texm3x3tex t3 is a finisher with Pads + 1
        // == Rows, giving Pads 3 and closing the sequence.
        const bool fits = reg == Next;
        const bool more_pads = Pads + 1 < Rows;
        if (fits &&
            ((more_pads && Rows == 3 && pad3) || (!more_pads && (Rows == 3 ? end3 : end2)))) {
            ++Pads;
            ++Next;
            if (Pads == Rows) {
                Rows = 0;
            }
            return {};
        }
        // On a mismatch the message names the register expected next and the sequence closes. If
        // the breaking instruction is itself a pad, a new sequence starts from it, so the rows
        // after it are still checked.
        const std::string message = std::string("the texm3x") + (Rows == 3 ? "3" : "2") +
                                    " sequence needs " +
                                    (more_pads ? "'texm3x3pad' on t" : "its last row on t") +
                                    std::to_string(Next) + " next";
        Rows = 0;
        if (pad2 || pad3) {
            Start(pad3 ? 3 : 2, reg);
        }
        return message;
    }

    // Finish uses this to report a sequence still open at the end of the program.
    bool Open() const { return Rows != 0; }

private:
    void Start(int rows, DWORD reg) {
        Rows = rows;
        Pads = 1;
        Next = reg + 1;
    }

    // Pads counts the rows already seen; Next is the t register the next row must use.
    int Rows = 0; // 0: no sequence open
    int Pads = 0; // rows done
    DWORD Next = 0;
};

// Distinct registers of each type an instruction reads, against the version's read ports.
std::string Read_Port_Message(DWORD version, const ShaderOpcodeInfo& info,
                              const ShaderInstructionStruct& ins) {
    // For each source type, counts distinct registers of that type. Repeats with the same number
    // and relative flag count once: c1 read twice counts 1, while c0, c1, c2 counts 3. The count
    // is compared with ReadPorts, and only the first type over its limit is reported.
    for (int i = 0; i < ins.SourceCount; ++i) {
        const DWORD type = ins.Sources[i].Type;
        int distinct = 0;
        for (int j = 0; j < ins.SourceCount; ++j) {
            const ShaderSourceStruct& other = ins.Sources[j];
            if (other.Type != type) {
                continue;
            }
            bool earlier = false;
            for (int k = 0; k < j; ++k) {
                const ShaderSourceStruct& seen = ins.Sources[k];
                earlier = earlier || (seen.Type == type && seen.Number == other.Number &&
                                      seen.Relative == other.Relative);
            }
            distinct += earlier ? 0 : 1;
        }
        const int ports = Shader_Register_Limit(version, type).ReadPorts;
        if (distinct > ports) {
            // The name of register 0 with its last character dropped names the register type in
            // the message.
            const std::string first = Shader_Register_Name(version, type, 0);
            return Quoted_Opcode_Name(info) + " reads " + std::to_string(distinct) + " different " +
                   first.substr(0, first.size() - 1) + " registers; " +
                   Shader_Version_Name(version) + " allows " + std::to_string(ports);
        }
    }
    return {};
}

struct ProgramChecker {
    ProgramChecker(const ShaderProgramStruct& program, std::vector<ShaderIssueStruct>& issues)
        : Program(program), Issues(issues) {}

    const ShaderProgramStruct& Program;
    std::vector<ShaderIssueStruct>& Issues;
    // Program is declared before these members, so it is already bound when Version, Pixel, Legacy
    // and Limit are initialised in declaration order.
    DWORD Version = Program.Version;
    bool Pixel = Is_Pixel_Shader(Version);
    bool Legacy = Is_Legacy_Pixel_Shader(Version);
    ShaderSlotLimit Limit = Shader_Slot_Limit(Version);
    // HasPhase is set by Check_Shader_Program before any Step, because the v-register rule must
    // know about a phase that comes later.
    bool HasPhase = false;
    bool AfterPhase = false;
    bool SeenOther = false;      // an instruction other than def
    bool SeenArithmetic = false; // in the current phase
    // The slot counters and their reported flags reset at phase, so limits apply per phase and
    // each overflow is reported once.
    int TextureSlots = 0;
    int ArithmeticSlots = 0;
    bool TextureReported = false;
    bool ArithmeticReported = false;
    DWORD PositionMask = 0;
    bool ColorWritten = false;
    MatrixSequence Matrices;

    void Add(size_t index, std::string message) { Issues.push_back({index, std::move(message)}); }

    void Count_Slots(size_t index, const ShaderOpcodeInfo& info, bool coissue) {
        if (coissue) {
            // The co-issued half adds no slots; the instruction before it already counted.
            return; // a co-issued pair takes one slot
        }
        // Only ps.1.4 (pixel, not legacy) counts per phase, so only its messages say so.
        const std::string phase = Pixel && !Legacy ? " in one phase" : "";
        if (info.Class == ShaderOpcodeClass::Texture) {
            TextureSlots += info.Slots;
            if (TextureSlots > Limit.Texture && !TextureReported) {
                TextureReported = true;
                Add(index, "too many texture instructions" + phase + " (" +
                               Shader_Version_Name(Version) + " allows " +
                               std::to_string(Limit.Texture) + ")");
            }
            return;
        }
        ArithmeticSlots += info.Slots;
        if (ArithmeticSlots > Limit.Arithmetic && !ArithmeticReported) {
            ArithmeticReported = true;
            Add(index,
                std::string(Pixel ? "too many arithmetic instructions" : "too many instructions") +
                    phase + " (" + Shader_Version_Name(Version) + " allows " +
                    std::to_string(Limit.Arithmetic) + " slots)");
        }
    }

    void Check_Order(size_t index, const ShaderOpcodeInfo& info) {
        // Each texture instruction after an arithmetic one in the same phase is reported.
        if (info.Class == ShaderOpcodeClass::Texture && SeenArithmetic) {
            Add(index, Legacy ? "texture instructions must come before the arithmetic ones"
                              : "texture instructions must come before the arithmetic ones of "
                                "their phase");
        }
        if (info.Class == ShaderOpcodeClass::Arithmetic) {
            SeenArithmetic = true;
        }
    }

    void Check_Pair(size_t index, const ShaderOpcodeInfo& info,
                    const ShaderInstructionStruct& ins) {
        if (!ins.CoIssue) {
            return;
        }
        // The partner must be the instruction just before: arithmetic, with a destination, and not
        // co-issued itself. Their masks must split as .rgb and .a in either order.
        const ShaderInstructionStruct* previous =
            index > 0 ? &Program.Instructions[index - 1] : nullptr;
        const ShaderOpcodeInfo* before =
            previous != nullptr ? Find_Shader_Opcode(Version, previous->Opcode) : nullptr;
        if (before == nullptr || previous->CoIssue ||
            before->Class != ShaderOpcodeClass::Arithmetic || !previous->HasDestination) {
            Add(index,
                "'+" + std::string(info.Name) + "' has no arithmetic instruction to pair with");
            return;
        }
        const DWORD a = previous->Destination.WriteMask;
        const DWORD b = ins.Destination.WriteMask;
        if (!((a == SHADER_MASK_RGB && b == SHADER_MASK_W) ||
              (a == SHADER_MASK_W && b == SHADER_MASK_RGB))) {
            Add(index, "a co-issued pair writes .rgb in one instruction and .a in the other");
        }
    }

    void Check_Pixel_Rules(size_t index, const ShaderOpcodeInfo& info,
                           const ShaderInstructionStruct& ins) {
        if (Legacy) {
            // Legacy cnd must select on r0.a exactly.
            if (info.Opcode == D3DSIO_CND) {
                const ShaderSourceStruct& s = ins.Sources[0];
                if (s.Type != D3DSPR_TEMP || s.Number != 0 || s.Swizzle != Shader_Replicate(3)) {
                    Add(index,
                        "'cnd' takes r0.a as its first source in " + Shader_Version_Name(Version));
                }
            }
            // A legacy texture instruction must read a register numbered below its destination, so
            // tex t2 reading t2 is reported.
            if (info.Class == ShaderOpcodeClass::Texture && ins.SourceCount > 0 &&
                ins.Sources[0].Number >= ins.Destination.Number) {
                Add(index, Quoted_Opcode_Name(info) + " must read a t register below t" +
                               std::to_string(ins.Destination.Number));
            }
            std::string sequence = Matrices.Step(info, ins);
            if (!sequence.empty()) {
                Add(index, std::move(sequence));
            }
            return;
        }
        // last_phase is true in a program without phase or after the phase instruction.
        const bool last_phase = !HasPhase || AfterPhase;
        for (int i = 0; i < ins.SourceCount; ++i) {
            if (ins.Sources[i].Type == D3DSPR_INPUT && !last_phase) {
                Add(index, "v registers are read only after 'phase'");
                break;
            }
        }
        // texld may read an r register only after phase. bem belongs only before it, and texdepth
        // only in the last phase.
        if (info.Opcode == D3DSIO_TEX && ins.Sources[0].Type == D3DSPR_TEMP && !AfterPhase) {
            Add(index, "'texld' reads an r register only after 'phase'");
        }
        if (info.Opcode == D3DSIO_BEM && last_phase) {
            Add(index, "'bem' belongs before 'phase'");
        }
        if (info.Opcode == D3DSIO_TEXDEPTH && !last_phase) {
            Add(index, "'texdepth' belongs after 'phase'");
        }
    }

    void Note_Outputs(const ShaderInstructionStruct& ins) {
        if (!ins.HasDestination) {
            return;
        }
        const ShaderDestinationStruct& dst = ins.Destination;
        // Vertex position masks accumulate across writes, so .xy followed by .zw counts as a full
        // write. Any write to r0 counts as writing the pixel colour.
        if (!Pixel && dst.Type == D3DSPR_RASTOUT && dst.Number == D3DSRO_POSITION) {
            PositionMask |= dst.WriteMask;
        }
        if (Pixel && dst.Type == D3DSPR_TEMP && dst.Number == 0) {
            ColorWritten = true;
        }
    }

    void Step(size_t index, const ShaderInstructionStruct& ins) {
        const ShaderOpcodeInfo* info = Find_Shader_Opcode(Version, ins.Opcode);
        // Unknown opcodes are skipped; Check_Shader_Instruction reports them.
        if (info == nullptr) {
            return;
        }
        if (info->Class == ShaderOpcodeClass::Definition) {
            if (SeenOther) {
                Add(index, "'def' must come before the other instructions");
            }
            return;
        }
        SeenOther = true;
        // phase is flagged if a second one appears. It ends the texture-before-arithmetic window
        // and restarts slot counting.
        if (info->Class == ShaderOpcodeClass::Phase) {
            if (AfterPhase) {
                Add(index, "only one 'phase' is allowed");
            }
            AfterPhase = true;
            SeenArithmetic = false;
            TextureSlots = ArithmeticSlots = 0;
            TextureReported = ArithmeticReported = false;
            return;
        }
        // An instruction can add several issues, in this order: order, slots, pair, read ports,
        // pixel rules.
        Check_Order(index, *info);
        Count_Slots(index, *info, ins.CoIssue);
        Check_Pair(index, *info, ins);
        const std::string ports = Read_Port_Message(Version, *info, ins);
        if (!ports.empty()) {
            Add(index, ports);
        }
        if (Pixel) {
            Check_Pixel_Rules(index, *info, ins);
        }
        Note_Outputs(ins);
    }

    void Finish() {
        // Program-wide issues use the index one past the last instruction.
        const size_t end = Program.Instructions.size();
        if (Matrices.Open()) {
            Add(end, "a texture-matrix sequence is not finished");
        }
        if (!Pixel && PositionMask != SHADER_MASK_ALL) {
            Add(end, PositionMask == 0 ? "oPos is never written"
                                       : "oPos must be written in full (.xyzw)");
        }
        if (Pixel && !ColorWritten) {
            Add(end, "r0 (the pixel colour) is never written");
        }
    }
};

} // namespace

bool Check_Shader_Program(const ShaderProgramStruct& program,
                          std::vector<ShaderIssueStruct>& issues) {
    // Issues already in the vector are kept; the result is true only when this call adds none.
    const size_t before = issues.size();
    ProgramChecker checker(program, issues);
    checker.HasPhase =
        std::any_of(program.Instructions.begin(), program.Instructions.end(),
                    [](const ShaderInstructionStruct& ins) { return ins.Opcode == D3DSIO_PHASE; });
    for (size_t i = 0; i < program.Instructions.size(); ++i) {
        checker.Step(i, program.Instructions[i]);
    }
    checker.Finish();
    return issues.size() == before;
}
