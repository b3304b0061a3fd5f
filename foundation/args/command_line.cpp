/*
 * Splits a command line into arguments at whitespace, with double quotes grouping text. Each piece
 * is appended to the argument table. A piece starting with the file prefix is read as an argument
 * file, whose lines are appended in its place. When that file cannot be read, the name without its
 * prefix is appended instead.
 */
#include "foundation/args/argument_list.h"
#include "foundation/args/argument_table.h"

#include <cstring>
#include <string>

namespace {

bool Is_White_Space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Adds one argument of the command line, reading it as an argument file when it carries the
// prefix.
void Add_Argument(const char* text, size_t length, const char* prefix) {
    // A null or empty prefix turns off argument-file handling.
    const size_t prefix_length = prefix != nullptr ? std::strlen(prefix) : 0;
    if (prefix_length > 0 && length >= prefix_length &&
        std::memcmp(text, prefix, prefix_length) == 0) {
        const std::string rest(text + prefix_length, length - prefix_length);
        // Example with prefix "@": "@opts.txt" reads opts.txt. If opts.txt cannot be opened,
        // "opts.txt" is appended as a plain argument, and a bare "@" appends an empty one.
        if (!rest.empty() && ArgumentListClass::Read_Argument_File(rest.c_str())) {
            return;
        }
        argument_table::Append(rest.data(), rest.size());
        return;
    }
    argument_table::Append(text, length);
}

} // namespace

int ArgumentListClass::Parse_Command_Line(const char* text, const char* file_prefix) {
    if (text == nullptr || *text == '\0') {
        return 0;
    }
    const int before = argument_table::Count();
    const char* cursor = text;
    while (*cursor != '\0') {
        if (Is_White_Space(*cursor)) {
            ++cursor;
            continue;
        }
        // Quotes have no escape. An unclosed quote runs to the end of the text, and "" adds an
        // empty argument.
        if (*cursor == '"') {
            const char* start = cursor + 1;
            const char* end = start;
            while (*end != '\0' && *end != '"') {
                ++end;
            }
            Add_Argument(start, static_cast<size_t>(end - start), file_prefix);
            cursor = *end == '"' ? end + 1 : end;
            continue;
        }
        const char* start = cursor;
        const char* end = start;
        while (*end != '\0' && !Is_White_Space(*end)) {
            ++end;
        }
        Add_Argument(start, static_cast<size_t>(end - start), file_prefix);
        // Steps over the whitespace character that ended the argument.
        cursor = *end != '\0' ? end + 1 : end;
    }
    // The count includes arguments read from argument files.
    return argument_table::Count() - before;
}
