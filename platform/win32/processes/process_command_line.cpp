// Windows command-line quoting: the formatter and the splitter are each other's inverse.
#include "win32/processes/process.h"

namespace win32 {

namespace {

bool Needs_Quotes(const std::string& argument) {
    return argument.empty() || argument.find_first_of(" \t\n\v\"") != std::string::npos;
}

} // namespace

std::string Format_Command_Line(const std::vector<std::string>& arguments) {
    std::string line;
    for (size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        if (index > 0) {
            line += ' ';
        }
        if (!Needs_Quotes(argument)) {
            line += argument;
            continue;
        }
        line += '"';
        size_t backslashes = 0;
        for (char c : argument) {
            if (c == '\\') {
                ++backslashes;
                continue;
            }
            if (c == '"') {
                // Every backslash before a quote is doubled, and the quote escaped.
                line.append(backslashes * 2 + 1, '\\');
            } else {
                line.append(backslashes, '\\');
            }
            backslashes = 0;
            line += c;
        }
        // Backslashes before the closing quote are doubled so it stays a closing quote.
        line.append(backslashes * 2, '\\');
        line += '"';
    }
    return line;
}

std::vector<std::string> Split_Command_Line(const std::string& command_line) {
    std::vector<std::string> arguments;
    size_t position = 0;
    const size_t length = command_line.size();
    for (;;) {
        while (position < length &&
               (command_line[position] == ' ' || command_line[position] == '\t')) {
            ++position;
        }
        if (position >= length) {
            break;
        }
        std::string argument;
        bool quoted = false;
        while (position < length) {
            char c = command_line[position];
            if (!quoted && (c == ' ' || c == '\t')) {
                break;
            }
            if (c == '\\') {
                size_t backslashes = 0;
                while (position < length && command_line[position] == '\\') {
                    ++backslashes;
                    ++position;
                }
                if (position < length && command_line[position] == '"') {
                    // 2n backslashes and a quote: n backslashes, the quote is syntax;
                    // 2n + 1: n backslashes and a literal quote.
                    argument.append(backslashes / 2, '\\');
                    if (backslashes % 2 == 1) {
                        argument += '"';
                        ++position;
                    }
                } else {
                    argument.append(backslashes, '\\');
                }
                continue;
            }
            if (c == '"') {
                if (quoted && position + 1 < length && command_line[position + 1] == '"') {
                    // A doubled quote inside quotes is a literal quote.
                    argument += '"';
                    position += 2;
                    continue;
                }
                quoted = !quoted;
                ++position;
                continue;
            }
            argument += c;
            ++position;
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

} // namespace win32
