/*
 * Assembles shader text into token code. SourceLines strips comments and numbers lines, honouring
 * line markers. Assembler treats the first non-empty line as the version, then parses each later
 * line into an instruction; errors are collected per line, so one pass reports them all. When
 * asked, it runs the whole-program checker before writing the function tokens. Errors accumulate
 * in Result.Errors as "line N: message". A vertex-shader def goes into constant declaration tokens
 * rather than the code. On any failure, the entry point clears the code and constants and keeps
 * the errors.
 */
#include "d3dx8/shader_assembler/shader_assembler.h"

#include "d3d8/shaders/shader_check.h"
#include "d3d8/shaders/shader_reader.h"
#include "d3d8/shaders/shader_rules.h"
#include "d3dx8/shader_assembler/shader_operands.h"

#include "d3d8/d3d8_flags.h"

#include <algorithm>
#include <cctype>

namespace {

// The line counter and marker values saturate here instead of overflowing.
constexpr size_t LINE_NUMBER_LIMIT = 1000000000;
// Split_Operands accepts at most MAX_OPERANDS + 1 pieces and fails beyond that; the exact count is
// checked afterwards.
constexpr size_t MAX_OPERANDS = 5;

std::string Lower_Case(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool All_Digits(std::string_view text) {
    // Empty text is not all digits.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The lines of the text with comments removed, numbered as the writer sees them; line markers
// renumber and are not returned.
class SourceLines {
public:
    // Keeps a view, so the text must outlive the object.
    explicit SourceLines(std::string_view text) : Text(text) {}

    // Returns the next line that is not a marker, with its number. A last line without a newline
    // is taken up to the end. A trailing newline yields no extra empty line, because Pos then
    // equals the size.
    bool Next(std::string& line, size_t& number) {
        while (Pos < Text.size()) {
            const size_t end = std::min(Text.find('\n', Pos), Text.size());
            Strip_Comments(Text.substr(Pos, end - Pos), line);
            Pos = end + 1;
            Number = std::min(Number + 1, LINE_NUMBER_LIMIT);
            if (!Line_Marker(line)) {
                number = Number;
                return true;
            }
        }
        return false;
    }

    size_t Last_Number() const { return std::max<size_t>(Number, 1); }

private:
    void Strip_Comments(std::string_view raw, std::string& line) {
        line.clear();
        for (size_t i = 0; i < raw.size(); ++i) {
            const char c = raw[i];
            const char next = i + 1 < raw.size() ? raw[i + 1] : '\0';
            if (InBlock) {
                if (c == '*' && next == '/') {
                    InBlock = false;
                    ++i;
                }
                continue;
            }
            if (c == ';' || (c == '/' && next == '/')) {
                return;
            }
            if (c == '/' && next == '*') {
                InBlock = true;
                line.push_back(' ');
                ++i;
                continue;
            }
            line.push_back(c);
        }
    }

    // "#line N ..." or "# N ...": the next line is line N.
    bool Line_Marker(const std::string& line) {
        // Only a '#' followed by digits (optionally after "line") counts as a marker; any other
        // '#' line is returned as text.
        ShaderCursor cursor(Trim_Shader_Text(line));
        if (!cursor.Take('#')) {
            return false;
        }
        cursor.Skip_Spaces();
        std::string_view word = cursor.Take_Word(false);
        if (word == "line") {
            cursor.Skip_Spaces();
            word = cursor.Take_Word(false);
        }
        if (!All_Digits(word)) {
            return false;
        }
        size_t value = 0;
        for (char c : word) {
            value = std::min(value * 10 + size_t(c - '0'), LINE_NUMBER_LIMIT);
        }
        Number = value > 0 ? value - 1 : 0;
        return true;
    }

    std::string_view Text;
    size_t Pos = 0;
    size_t Number = 0;
    bool InBlock = false;
};

// Program.Instructions and Lines grow together, so an instruction's index also finds its source
// line.
class Assembler {
public:
    Assembler(bool validate, ShaderAssemblyStruct& result) : Validate(validate), Result(result) {}

    // A bad or missing version stops at once. Instruction errors are recorded and parsing
    // continues.
    bool Run(std::string_view text) {
        SourceLines lines(text);
        std::string line;
        size_t number = 0;
        while (lines.Next(line, number)) {
            const std::string_view content = Trim_Shader_Text(line);
            if (content.empty()) {
                continue;
            }
            LastLine = number;
            if (!HaveVersion) {
                if (!Read_Version(content, number)) {
                    return false;
                }
                continue;
            }
            std::string message;
            if (!Read_Instruction(content, number, message)) {
                Error(number, message);
            }
        }
        if (!HaveVersion) {
            Error(lines.Last_Number(), "missing version line (vs.1.1 or ps.1.x)");
            return false;
        }
        if (Failed) {
            return false;
        }
        if (Validate) {
            std::vector<ShaderIssueStruct> issues;
            Check_Shader_Program(Program, issues);
            for (const ShaderIssueStruct& issue : issues) {
                // An issue index outside the instruction list falls back to the last line read.
                Error(issue.Instruction < Lines.size() ? Lines[issue.Instruction] : LastLine,
                      issue.Message);
            }
            if (Failed) {
                return false;
            }
        }
        // Code is written only when no error was recorded.
        Write_Shader_Function(Program, Result.Code);
        return true;
    }

private:
    void Error(size_t line, const std::string& message) {
        Result.Errors += "line " + std::to_string(line) + ": " + message + "\n";
        Failed = true;
    }

    // The kind is case-insensitive, major and minor are single digits, and nothing may follow.
    // Example: "ps.1.4" gives D3DPS_VERSION(1, 4), which must then pass the support check.
    bool Read_Version(std::string_view content, size_t number) {
        ShaderCursor cursor(content);
        const std::string kind = Lower_Case(cursor.Take_Word(false));
        if (kind != "vs" && kind != "ps") {
            Error(number,
                  "missing version line (vs.1.1 or ps.1.x) before " + Quote_Shader_Text(content));
            return false;
        }
        bool ok = cursor.Take('.');
        const std::string_view major = cursor.Take_Word(false);
        ok = ok && major.size() == 1 && All_Digits(major) && cursor.Take('.');
        const std::string_view minor = cursor.Take_Word(false);
        ok = ok && minor.size() == 1 && All_Digits(minor) && cursor.At_End();
        if (!ok) {
            Error(number, "bad version line " + Quote_Shader_Text(content));
            return false;
        }
        const DWORD high = DWORD(major[0] - '0');
        const DWORD low = DWORD(minor[0] - '0');
        const DWORD version = kind == "vs" ? D3DVS_VERSION(high, low) : D3DPS_VERSION(high, low);
        if (!Is_Supported_Shader_Version(version)) {
            Error(number, "unsupported shader version " + Quote_Shader_Text(content));
            return false;
        }
        Program.Version = version;
        HaveVersion = true;
        return true;
    }

    // The instruction named so in this version, or null with a message.
    const ShaderOpcodeInfo* Find_Instruction(const std::string& name, std::string& message) const {
        const ShaderOpcodeInfo* info = Find_Shader_Opcode_Name(Program.Version, name);
        if (info == nullptr) {
            const DWORD other =
                Is_Pixel_Shader(Program.Version) ? D3DVS_VERSION(1, 1) : D3DPS_VERSION(1, 1);
            // A name known to the other shader kind is reported as unavailable rather than
            // unknown.
            if (Find_Shader_Opcode_Name(other, name) != nullptr) {
                message =
                    "'" + name + "' is not available in " + Shader_Version_Name(Program.Version);
            } else {
                message = "unknown instruction " + Quote_Shader_Text(name);
            }
            return nullptr;
        }
        if (!Opcode_In_Version(*info, Program.Version)) {
            message = "'" + name + "' is not available in " + Shader_Version_Name(Program.Version);
            return nullptr;
        }
        return info;
    }

    // The text starts with '_', and each piece up to the next '_' is one modifier. "_sat" may
    // appear once and a shift once, so "_x2_sat" gives Shift 1 plus Saturate; a second "_sat"
    // fails as an unknown shift.
    static bool Read_Modifiers(std::string_view modifiers, ShaderDestinationStruct& dst,
                               std::string& message) {
        struct Modifier {
            const char* Name;
            int Shift;
        };
        static constexpr Modifier SHIFTS[] = {{"x2", 1},  {"x4", 2},  {"x8", 3},
                                              {"d2", -1}, {"d4", -2}, {"d8", -3}};
        bool shifted = false;
        while (!modifiers.empty()) {
            const size_t end = std::min(modifiers.find('_', 1), modifiers.size());
            const std::string_view name = modifiers.substr(1, end - 1);
            modifiers.remove_prefix(end);
            if (name == "sat" && !dst.Saturate) {
                dst.Saturate = true;
                continue;
            }
            const auto found = std::find_if(std::begin(SHIFTS), std::end(SHIFTS),
                                            [&](const Modifier& m) { return name == m.Name; });
            if (found == std::end(SHIFTS) || shifted) {
                message = "bad instruction modifier " + Quote_Shader_Text("_" + std::string(name));
                return false;
            }
            dst.Shift = found->Shift;
            shifted = true;
        }
        return true;
    }

    static bool Split_Operands(std::string_view rest, std::vector<std::string_view>& operands) {
        operands.clear();
        if (Trim_Shader_Text(rest).empty()) {
            return true;
        }
        while (operands.size() <= MAX_OPERANDS) {
            const size_t comma = rest.find(',');
            operands.push_back(Trim_Shader_Text(rest.substr(0, comma)));
            if (comma == std::string_view::npos) {
                return true;
            }
            rest.remove_prefix(comma + 1);
        }
        return false;
    }

    // Operands 1 to 4 are parsed into the values' DWORD bits; the caller has already confirmed
    // five operands.
    bool Read_Values(const std::vector<std::string_view>& operands, DWORD (&values)[4],
                     std::string& message) {
        for (size_t i = 0; i < 4; ++i) {
            if (!Parse_Shader_Float(operands[i + 1], values[i], message)) {
                return false;
            }
        }
        return true;
    }

    // def in a vertex shader: its values go to the constant declaration, not to the code.
    bool Read_Vertex_Definition(ShaderInstructionStruct& ins,
                                const std::vector<std::string_view>& operands,
                                std::string& message) {
        ShaderDestinationStruct& dst = ins.Destination;
        bool mask_given = false;
        if (!Parse_Shader_Destination(Program.Version, operands[0], dst, mask_given, message)) {
            return false;
        }
        // Only a whole c register with every component written is accepted.
        if (dst.Type != D3DSPR_CONST || dst.WriteMask != SHADER_MASK_ALL) {
            message = "'def' defines a whole c register";
            return false;
        }
        DWORD values[4] = {};
        if (!Check_Shader_Register(Program.Version, dst.Type, dst.Number, false, message) ||
            !Read_Values(operands, values, message)) {
            return false;
        }
        // Emits a declaration for one register followed by its four values. No instruction or line
        // entry is added.
        Result.Constants.push_back(D3DVSD_CONST(dst.Number, 1));
        Result.Constants.insert(Result.Constants.end(), std::begin(values), std::end(values));
        return true;
    }

    bool Read_Instruction(std::string_view content, size_t number, std::string& message) {
        ShaderCursor cursor(content);
        ShaderInstructionStruct ins;
        // A leading '+' marks co-issue.
        ins.CoIssue = cursor.Take('+');
        cursor.Skip_Spaces();
        const std::string word = Lower_Case(cursor.Take_Word(true));
        if (word.empty()) {
            message = "unexpected " + Quote_Shader_Text(cursor.Rest());
            return false;
        }
        const size_t underscore = std::min(word.find('_'), word.size());
        const std::string name = word.substr(0, underscore);
        // A second version line is reported as such rather than as an unknown instruction.
        if ((name == "vs" || name == "ps") && cursor.Peek() == '.') {
            message = "the version line comes once, before the instructions";
            return false;
        }
        std::vector<std::string_view> operands;
        const bool vertex_def = name == "def" && !Is_Pixel_Shader(Program.Version);
        // A vertex-shader def skips the opcode table. info is null then, and the lines below read
        // it only when vertex_def is false.
        const ShaderOpcodeInfo* info = vertex_def ? nullptr : Find_Instruction(name, message);
        if (!vertex_def && info == nullptr) {
            return false;
        }
        const bool has_destination = vertex_def || info->HasDestination;
        const bool definition = vertex_def || info->Class == ShaderOpcodeClass::Definition;
        // A definition takes a destination plus four values (5 operands). Otherwise the count is
        // the destination plus SourceCount; with three sources, "mad r0, r1, r2, r3" needs 4.
        const size_t expected =
            (has_destination ? 1u : 0u) + (definition ? 4u : size_t(info->SourceCount));
        if (!Split_Operands(cursor.Rest(), operands) || operands.size() != expected) {
            message = "'" + name + "' takes " +
                      (expected == 0 ? std::string("no operands")
                                     : std::to_string(expected) + " operands");
            return false;
        }
        // Modifiers apply only to instructions that write a destination and are not definitions.
        if (underscore < word.size() && (!has_destination || definition)) {
            message = "'" + name + "' takes no instruction modifier";
            return false;
        }
        if (!Read_Modifiers(std::string_view(word).substr(underscore), ins.Destination, message)) {
            return false;
        }
        if (vertex_def) {
            if (ins.CoIssue) {
                message = "'+' (co-issue) is only for pixel shaders";
                return false;
            }
            return Read_Vertex_Definition(ins, operands, message);
        }
        ins.Opcode = info->Opcode;
        ins.HasDestination = info->HasDestination;
        ins.SourceCount = info->SourceCount;
        bool mask_given = false;
        if (ins.HasDestination && !Parse_Shader_Destination(Program.Version, operands[0],
                                                            ins.Destination, mask_given, message)) {
            return false;
        }
        // A matrix macro with no written mask gets its default mask.
        if (!mask_given && Shader_Matrix_Mask(ins.Opcode) != 0) {
            ins.Destination.WriteMask = Shader_Matrix_Mask(ins.Opcode); // the macro's own mask
        }
        // A pixel-shader def keeps its values in the instruction itself.
        if (definition && !Read_Values(operands, ins.Values, message)) {
            return false;
        }
        const size_t first_source = ins.HasDestination ? 1 : 0;
        for (int i = 0; i < ins.SourceCount; ++i) {
            if (!Parse_Shader_Source(Program.Version, operands[first_source + size_t(i)],
                                     ins.Sources[i], message)) {
                return false;
            }
        }
        if (!Check_Shader_Instruction(Program.Version, ins, message)) {
            return false;
        }
        Program.Instructions.push_back(ins);
        // Pushed together with the instruction to keep the two lists aligned.
        Lines.push_back(number);
        return true;
    }

    bool Validate;
    ShaderAssemblyStruct& Result;
    ShaderProgramStruct Program;
    std::vector<size_t> Lines; // the line of each instruction
    size_t LastLine = 1;
    bool HaveVersion = false;
    bool Failed = false;
};

} // namespace

bool Assemble_Shader_Text(std::string_view text, bool validate, ShaderAssemblyStruct& result) {
    // The result is reset first, so errors from an earlier call never carry over.
    result = ShaderAssemblyStruct{};
    text = text.substr(0, text.find('\0')); // a length that counts the terminator
    Assembler assembler(validate, result);
    if (!assembler.Run(text)) {
        result.Code.clear();
        result.Constants.clear();
        return false;
    }
    return true;
}
