#include "foundation/args/argument_list.h"
#include "foundation/args/argument_table.h"

#include "foundation/files/file_provider.h"
#include "win32/files/regular_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// A full table takes 256 lines of at most 253 characters; comments and blank lines aside, a file
// many times that size is no argument file.
constexpr uint64_t MAX_FILE_BYTES = 1u << 20;

// Opens a regular file for reading through the path layer. Directories, pipes and devices are
// refused: they are no argument files and some never end. So is a file past the bound.
FILE* Open_Text_File(const char* name) {
    if (name == nullptr || *name == '\0') {
        errno = ENOENT;
        return nullptr;
    }
    return win32::Open_Regular_Stream(name, MAX_FILE_BYTES);
}

// Strips trailing bytes whose value as a signed 8-bit number is at most 32 (line ends, blanks,
// control characters and bytes 128 to 255).
size_t Trimmed_Length(const char* line) {
    size_t length = std::strlen(line);
    while (length > 0 && static_cast<signed char>(line[length - 1]) <= 32) {
        --length;
    }
    return length;
}

} // namespace

bool ArgumentListClass::Read_Argument_File(const char* name) {
    if (name == nullptr) {
        return false;
    }
    // The provider resolves the name; the file is read under the name it reports, else under
    // the name given.
    FileHolderClass holder(Current_File_Provider, name);
    FILE* file = Open_Text_File(holder->Get_Name());
    if (file == nullptr && errno != EFBIG) {
        file = Open_Text_File(name);
    }
    if (file == nullptr) {
        return false;
    }
    char line[MAX_LINE_LENGTH + 1];
    while (argument_table::Count() < MAX_ARGUMENTS) {
        if (std::fgets(line, sizeof(line), file) == nullptr) {
            break;
        }
        if (line[0] == '#' || line[0] == ';') {
            continue;
        }
        const size_t length = Trimmed_Length(line);
        if (length > 0) {
            argument_table::Append(line, length);
        }
    }
    std::fclose(file);
    return true;
}
