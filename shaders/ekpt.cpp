// ekpt <source> <output>: preprocesses a shader source into assembler text. Includes are found
// beside the source, macros may be defined in it; comments starting with ";" pass through.
// Exits 0 only when the preprocessor ran and succeeded.

#include "win32/processes/process.h"
#include "win32/threads/threads.h"

#include <cstdio>
#include <string>

namespace {

// A name that starts with '-' would read as an option.
std::string As_Operand(const std::string& name) {
    return !name.empty() && name[0] == '-' ? "./" + name : name;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ekpt <shader source> <output file>\n");
        return 2;
    }
    win32::ProcessRequest request;
    request.program = VN_CPP_PROGRAM;
    request.arguments = {
        "-P", "-undef",           "-nostdinc", "-x", "assembler-with-cpp", As_Operand(argv[1]),
        "-o", As_Operand(argv[2])};
    win32::ProcessClass preprocessor;
    if (!preprocessor.Start(request)) {
        std::fprintf(stderr, "ekpt: cannot start %s\n", VN_CPP_PROGRAM);
        return 3;
    }
    DWORD code = 1;
    if (preprocessor.Wait(INFINITE) != WAIT_OBJECT_0 || !preprocessor.Get_Exit_Code(&code)) {
        return 3;
    }
    return code == 0 ? 0 : 1;
}
