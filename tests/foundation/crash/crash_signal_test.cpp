/*
 * Crashes the process in eight ways, each inside a forked child that works in a fresh temporary
 * directory, installs the exception handler and registers its thread as main. The parent then
 * checks that the child died by the expected signal. It reads the _except.txt the handler left
 * behind and checks that it opens with the expected description and holds any extra detail and
 * every fixed section heading. It also checks that the file stays under 0xFFFF bytes.
 */
#include "foundation/crash/exception_report.h"

#include "foundation/threads/thread_list.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Volatile keeps the compiler from folding the divisor, the two low addresses or the recursion
// bound into constants and then removing or reshaping the faulting code.
volatile int Zero = 0;
volatile int Sink = 0;
volatile uintptr_t WriteAddress = 0x10;
volatile uintptr_t ReadAddress = 0x20;
// Depth starts at 0 and only grows, so -1 is never met and the recursion runs until the stack is
// exhausted.
volatile int Stop_Depth = -1;

int Write_Low_Address() {
    *reinterpret_cast<volatile int*>(WriteAddress) = 1;
    return 0;
}
int Read_Low_Address() {
    Sink = *reinterpret_cast<volatile int*>(ReadAddress);
    return 0;
}
// The sanitizer would report the division itself instead of letting the signal through.
__attribute__((no_sanitize("undefined"))) int Divide_By_Zero() {
    Sink = 7 / Zero;
    return 0;
}
int Illegal_Instruction() {
    __builtin_trap();
}
int Breakpoint() {
    asm volatile("int3");
    return 0;
}
int Abort() {
    std::abort();
}
// raise sends SIGBUS with no faulting address, so this case checks only the report's opening and
// no access line.
int Bus_Error() {
    return raise(SIGBUS);
}
// noinline, plus the use of block[0] after the recursive call, keep every level a real frame of at
// least 512 bytes, so the call cannot turn into a loop.
int __attribute__((noinline)) Recurse(int depth) {
    volatile char block[512];
    block[0] = static_cast<char>(depth);
    if (depth == Stop_Depth) {
        return 0;
    }
    return Recurse(depth + 1) + block[0];
}
int Overflow_Stack() {
    return Recurse(0);
}

struct SignalCase {
    const char* name;
    int (*crash)();
    int signal;
    const char* description;
    const char* detail; // another text the report holds, or null
};

class CrashInChild : public ::testing::TestWithParam<SignalCase> {};

TEST_P(CrashInChild, WritesReport) {
    const SignalCase& c = GetParam();
    vn::test::TempDir dir;
    const vn::test::ChildResult result = vn::test::Run_In_Child([&] {
        // The handler writes _except.txt into the working directory, so the child first moves into
        // the temporary directory. Exit code 2 marks a failed setup, and the assertion below
        // prints it.
        if (chdir(dir.Path().c_str()) != 0 || !Install_Exception_Handler()) {
            return 2;
        }
        // The kernel thread id ties this thread to the registry, so the report can mark it as the
        // current thread.
        Register_Thread(static_cast<uint32_t>(syscall(SYS_gettid)), "Main thread", true);
        return c.crash();
    });
    ASSERT_TRUE(result.signalled) << "exit code " << result.exit_code;
    EXPECT_EQ(result.signal, c.signal);
    const std::string report = vn::test::TempDir::Read(dir.File("_except.txt"));
    ASSERT_FALSE(report.empty());
    // rfind from position 0 is a starts-with test, so the description must be the report's very
    // first text.
    EXPECT_EQ(report.rfind(c.description, 0), 0u) << report.substr(0, 200);
    if (c.detail != nullptr) {
        EXPECT_NE(report.find(c.detail), std::string::npos) << report.substr(0, 400);
    }
    for (const char* part : {"Exception occurred at ", "\r\n  Stack walk...\r\n", "Thread list\r\n",
                             "   ***CURRENT THREAD***\r\n", "\r\nCPU ", "\r\nDetails:\r\n",
                             "\r\nFloating point status\r\n", "ST7 : ", "Bytes at CS:EIP (",
                             "Stack dump (* indicates possible code address) :\r\n"}) {
        EXPECT_NE(report.find(part), std::string::npos) << part;
    }
    EXPECT_LT(report.size(), 0xFFFFu);
}

// Each case gives its crash function, the signal that must end the child, the report's opening
// text and an optional text expected somewhere later. The last lambda names each instance by its
// name field, e.g. WritesReport/write.
INSTANTIATE_TEST_SUITE_P(
    Signals, CrashInChild,
    ::testing::Values(
        SignalCase{"write", Write_Low_Address, SIGSEGV,
                   "Error code: EXCEPTION_ACCESS_VIOLATION\r\r\nDescription: ",
                   "\r\nAccess address:00000010 was written to.\r\n"},
        SignalCase{"read", Read_Low_Address, SIGSEGV,
                   "Error code: EXCEPTION_ACCESS_VIOLATION\r\r\nDescription: ",
                   "\r\nAccess address:00000020 was read from.\r\n"},
        SignalCase{"bus", Bus_Error, SIGBUS, "Error code: EXCEPTION_ACCESS_VIOLATION", nullptr},
        SignalCase{"divide", Divide_By_Zero, SIGFPE,
                   "Error code: EXCEPTION_INT_DIVIDE_BY_ZERO\r\r\nDescription: ", nullptr},
        SignalCase{"illegal", Illegal_Instruction, SIGILL,
                   "Error code: EXCEPTION_ILLEGAL_INSTRUCTION\r\r\nDescription:\t", nullptr},
        SignalCase{"breakpoint", Breakpoint, SIGTRAP,
                   "Error code: EXCEPTION_BREAKPOINT\r\r\nDescription: ", nullptr},
        SignalCase{"abort", Abort, SIGABRT,
                   "Error code: ?????\r\r\nDescription: Unknown exception.\r\n", " - abort + "},
        SignalCase{"stack", Overflow_Stack, SIGSEGV,
                   "Error code: EXCEPTION_STACK_OVERFLOW\r\r\nDescription: ", nullptr}),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

} // namespace
