// Argument files and command lines from arbitrary bytes: the table never overflows and every
// argument stays a bounded, terminated text.
#include "foundation/args/argument_list.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// The path is made once per process with mkstemp; the descriptor is closed and the file is
// rewritten for each input. An empty TMPDIR falls back to /tmp.
const std::string& Scratch_File() {
    static const std::string path = [] {
        const char* folder = std::getenv("TMPDIR");
        std::string name =
            std::string(folder != nullptr && *folder ? folder : "/tmp") + "/argfile_fuzz_XXXXXX";
        const int fd = mkstemp(name.data());
        if (fd >= 0) {
            close(fd);
        }
        return name;
    }();
    return path;
}

void Check_Table() {
    const int count = ArgumentListClass::Get_Count();
    // Aborts when the count is outside 0..MAX_ARGUMENTS or any index below the count gives null.
    if (count < 0 || count > ArgumentListClass::MAX_ARGUMENTS) {
        std::abort();
    }
    for (int i = 0; i < count; ++i) {
        if (ArgumentListClass::Get_Argument(i) == nullptr) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The table is static and shared by all runs, so it is cleared first and again at the end.
    ArgumentListClass::Clear();

    FILE* file = std::fopen(Scratch_File().c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    // Empty input leaves an empty file, which is still read.
    if (size > 0) {
        std::fwrite(data, 1, size, file);
    }
    std::fclose(file);
    ArgumentListClass::Read_Argument_File(Scratch_File().c_str());
    Check_Table();
    for (int i = 0; i < ArgumentListClass::Get_Count(); ++i) {
        // Each argument read from the file must be no longer than MAX_LINE_LENGTH.
        if (std::strlen(ArgumentListClass::Get_Argument(i)) > ArgumentListClass::MAX_LINE_LENGTH) {
            std::abort();
        }
    }

    // The same bytes as a command line, with an argument-file prefix that may name the file.
    const std::string line(reinterpret_cast<const char*>(data), size);
    // The appended " @path" lets parsing with the "@" prefix read the scratch file again.
    const std::string with_file = line + " @" + Scratch_File();
    ArgumentListClass::Parse_Command_Line(with_file.c_str(), "@");
    Check_Table();

    // Find_Value, Replace and Remove run through an instance against the table left by parsing.
    ArgumentListClass cursor(false, false);
    cursor.Find_Value("-");
    cursor.Replace("-x", "1");
    cursor.Remove("-x");
    Check_Table();

    ArgumentListClass::Clear();
    return 0;
}
