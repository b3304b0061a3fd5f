#pragma once
// Reading the pieces of one assembler line: words, register operands with their masks,
// swizzles and modifiers, and def values. Each reader takes one operand's text (without the
// separating commas) and answers false with a message when the text is not well formed. Whether
// the version allows what was written is left to the checks.

#include "d3d8/shaders/shader_program.h"

#include <string>
#include <string_view>

// A position in one line.
class ShaderCursor {
public:
    explicit ShaderCursor(std::string_view text) : Text(text) {}

    void Skip_Spaces();
    bool At_End() const { return Pos >= Text.size(); }
    char Peek() const { return At_End() ? '\0' : Text[Pos]; }
    // Takes c when it comes next.
    bool Take(char c);
    // Letters, digits and (when underscores is set) underscores.
    std::string_view Take_Word(bool underscores);
    std::string_view Rest() const { return Text.substr(Pos); }

private:
    std::string_view Text;
    size_t Pos = 0;
};

std::string_view Trim_Shader_Text(std::string_view text);
// The text in quotes, cut to a readable length.
std::string Quote_Shader_Text(std::string_view text);

// Without a mask the destination is written whole and mask_given is false.
bool Parse_Shader_Destination(DWORD version, std::string_view text, ShaderDestinationStruct& dst,
                              bool& mask_given, std::string& message);
bool Parse_Shader_Source(DWORD version, std::string_view text, ShaderSourceStruct& src,
                         std::string& message);
// A decimal float ("1", "-0.5", ".25", "1e-3", "0.5f"); its bits go to value.
bool Parse_Shader_Float(std::string_view text, DWORD& value, std::string& message);
