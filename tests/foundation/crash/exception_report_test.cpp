/*
 * Exercises the exception report in pieces. It checks the description text for each exception code
 * and the mapping from POSIX signal and si_code to those codes. It builds whole reports from a
 * record and context the test fills in, then searches the text for the address line, stack walk,
 * code bytes, stack dump, float registers, application text and thread list. Last, inside forked
 * children, it drives Handle_Unhandled_Exception to check that one report is written and the
 * callback runs once per call until a limit. It also checks that the exit rule ends the process
 * with EXCEPTION_EXIT_CODE.
 */
#include "foundation/crash/exception_report.h"

#include "foundation/threads/thread_list.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

struct CodeCase {
    uint32_t code;
    const char* opening;
};

class DescriptionTable : public ::testing::TestWithParam<CodeCase> {};

// Each expected opening runs one character into the description, which pins the constant's name
// and the start of its text without copying the whole sentence.
TEST_P(DescriptionTable, OpensWithConstantName) {
    const std::string text = Get_Exception_Description(GetParam().code);
    EXPECT_EQ(text.rfind(GetParam().opening, 0), 0u) << text;
    // Searching for CRLF only in the last two characters checks that the description does not end
    // with a line break; for text shorter than 2 the start wraps past the end and find gives npos.
    EXPECT_EQ(text.find("\r\n", text.size() - 2), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, DescriptionTable,
    ::testing::Values(
        CodeCase{0xC0000005, "Error code: EXCEPTION_ACCESS_VIOLATION\r\r\nDescription: T"},
        CodeCase{0xC000008C, "Error code: EXCEPTION_ARRAY_BOUNDS_EXCEEDED\r\r\nDescription: T"},
        CodeCase{0x80000003, "Error code: EXCEPTION_BREAKPOINT\r\r\nDescription: A"},
        CodeCase{0x80000002, "Error code: EXCEPTION_DATATYPE_MISALIGNMENT\r\r\nDescription: T"},
        CodeCase{0xC000008D, "Error code: EXCEPTION_FLT_DENORMAL_OPERAND\r\r\nDescription: O"},
        CodeCase{0xC000008E, "Error code: EXCEPTION_FLT_DIVIDE_BY_ZERO\r\r\nDescription: T"},
        CodeCase{0xC000008F, "Error code: EXCEPTION_FLT_INEXACT_RESULT\r\r\nDescription: T"},
        CodeCase{0xC0000090, "Error code: EXCEPTION_FLT_INVALID_OPERATION\r\r\nDescription: A"},
        CodeCase{0xC0000091, "Error code: EXCEPTION_FLT_OVERFLOW\r\r\nDescription: T"},
        CodeCase{0xC0000092, "Error code: EXCEPTION_FLT_STACK_CHECK\r\r\nDescription: T"},
        CodeCase{0xC0000093, "Error code: EXCEPTION_FLT_UNDERFLOW\r\r\nDescription:\tT"},
        CodeCase{0xC000001D, "Error code: EXCEPTION_ILLEGAL_INSTRUCTION\r\r\nDescription:\tT"},
        CodeCase{0xC0000006, "Error code: EXCEPTION_IN_PAGE_ERROR\r\r\nDescription:\tT"},
        CodeCase{0xC0000094, "Error code: EXCEPTION_INT_DIVIDE_BY_ZERO\r\r\nDescription: T"},
        CodeCase{0xC0000095, "Error code: EXCEPTION_INT_OVERFLOW\r\r\nDescription: T"},
        CodeCase{0xC0000026, "Error code: EXCEPTION_INVALID_DISPOSITION\r\r\nDescription: A"},
        CodeCase{0xC0000025, "Error code: EXCEPTION_NONCONTINUABLE_EXCEPTION\r\r\nDescription: T"},
        CodeCase{0xC0000096, "Error code: EXCEPTION_PRIV_INSTRUCTION\r\r\nDescription: T"},
        CodeCase{0x80000004, "Error code: EXCEPTION_SINGLE_STEP\r\r\nDescription: A"},
        CodeCase{0xC00000FD, "Error code: EXCEPTION_STACK_OVERFLOW\r\r\nDescription: T"},
        CodeCase{0xE06D7363, "Error code: ?????\r\r\nDescription: Unknown exception."}));

struct SignalCodeCase {
    int signal, code;
    uint32_t expected;
};

class SignalCodes : public ::testing::TestWithParam<SignalCodeCase> {};

// SIGSEGV and SIGBUS both map to the access-violation code, while each FPE and ILL si_code keeps
// its own code.
TEST_P(SignalCodes, Map) {
    EXPECT_EQ(Exception_Code_From_Signal(GetParam().signal, GetParam().code), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SignalCodes,
                         ::testing::Values(SignalCodeCase{SIGSEGV, SEGV_MAPERR, 0xC0000005},
                                           SignalCodeCase{SIGBUS, BUS_ADRERR, 0xC0000005},
                                           SignalCodeCase{SIGFPE, FPE_INTDIV, 0xC0000094},
                                           SignalCodeCase{SIGFPE, FPE_INTOVF, 0xC0000095},
                                           SignalCodeCase{SIGFPE, FPE_FLTDIV, 0xC000008E},
                                           SignalCodeCase{SIGFPE, FPE_FLTOVF, 0xC0000091},
                                           SignalCodeCase{SIGFPE, FPE_FLTUND, 0xC0000093},
                                           SignalCodeCase{SIGFPE, FPE_FLTRES, 0xC000008F},
                                           SignalCodeCase{SIGFPE, FPE_FLTINV, 0xC0000090},
                                           SignalCodeCase{SIGILL, ILL_ILLOPN, 0xC000001D},
                                           SignalCodeCase{SIGILL, ILL_PRVOPC, 0xC0000096},
                                           SignalCodeCase{SIGTRAP, TRAP_BRKPT, 0x80000003}));

// A report built from a record and context made up by the test.
class ReportFixture : public ::testing::Test {
protected:
    // Each call wraps the fixture's record and context in a fresh pointers struct and returns the
    // report text kept by the report module.
    std::string Build() {
        ExceptionPointersStruct pointers{&record_, &context_};
        Build_Exception_Report(&pointers);
        return Get_Exception_Report();
    }

    ExceptionRecordStruct record_;
    ExceptionContextStruct context_;
};

// Parameters[0] of 1 selects the "written to" wording, and Parameters[1] is the address printed in
// eight hex digits, giving 00000010.
TEST_F(ReportFixture, AccessViolationWriting) {
    record_.Code = EXCEPTION_ACCESS_VIOLATION;
    record_.Parameters[0] = 1;
    record_.Parameters[1] = 0x10;
    const std::string report = Build();
    const std::string expected = std::string(Get_Exception_Description(0xC0000005)) +
                                 "\r\nAccess address:00000010 was written to.\r\n";
    EXPECT_EQ(report.rfind(expected, 0), 0u);
}

// This code has no access line, so "Exception occurred at" follows the description directly; the
// test expects the fresh context to give address 00000000.
TEST_F(ReportFixture, UnknownCodeHasNoAccessLine) {
    record_.Code = 0xE06D7363;
    const std::string report = Build();
    EXPECT_EQ(report.rfind("Error code: ?????\r\r\nDescription: Unknown exception.\r\n"
                           "Exception occurred at 00000000\r\n",
                           0),
              0u);
}

TEST_F(ReportFixture, StackWalkIndentsByFrame) {
    const std::string report = Build();
    const size_t walk = report.find("\r\n  Stack walk...\r\n");
    ASSERT_NE(walk, std::string::npos);
    size_t line = walk + std::strlen("\r\n  Stack walk...\r\n");
    // Frame 0 must be indented 2 spaces, frame 1 by 4 and frame 2 by 6; adding 2 to end skips the
    // CRLF to reach the next line.
    for (int frame = 0; frame < 3; ++frame) {
        const size_t end = report.find("\r\n", line);
        ASSERT_NE(end, std::string::npos);
        const std::string text = report.substr(line, end - line);
        const size_t blanks = text.find_first_not_of(' ');
        EXPECT_EQ(blanks, static_cast<size_t>(2 * (frame + 1))) << text;
        line = end + 2;
    }
}

TEST_F(ReportFixture, CodeBytesAndUnreadableBytes) {
    // Static, so the bytes after the three given ones are zero and the dump's fourth byte is 00;
    // the array stays valid while the report reads it.
    static const unsigned char code[32] = {0x90, 0xC3, 0xAB};
    context_.Rip = reinterpret_cast<uint64_t>(code);
    std::string report = Build();
    EXPECT_NE(report.find(")  : 90 C3 AB 00 "), std::string::npos);
    context_.Rip = 0;
    report = Build();
    EXPECT_NE(report.find("Bytes at CS:EIP (00000000)  : ?? ?? "), std::string::npos);
}

TEST_F(ReportFixture, StackDumpKindsOfWords) {
    // One readable page followed by an unreadable one.
    const long page = sysconf(_SC_PAGESIZE);
    char* area = static_cast<char*>(
        mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(area, MAP_FAILED);
    ASSERT_EQ(mprotect(area + page, page, PROT_NONE), 0);
    // The two words sit in the last 16 bytes of the readable page, so the dump reads Rsp and Rsp+8
    // and then meets the protected page at Rsp+16.
    uint64_t* words = reinterpret_cast<uint64_t*>(area + page - 16);
    words[0] = 0x1234;
    const uint64_t code_word = reinterpret_cast<uint64_t>(&write) + 1; // inside libc's code
    words[1] = code_word;
    context_.Rsp = reinterpret_cast<uint64_t>(words);
    const std::string report = Build();
    // The report is already a std::string copy, so unmapping before the searches does not affect
    // it.
    munmap(area, 2 * page);

    char line[128];
    std::snprintf(line, sizeof(line), "%08llX: %08llX DATA_PTR\r\n",
                  static_cast<unsigned long long>(context_.Rsp), 0x1234ull);
    EXPECT_NE(report.find(line), std::string::npos) << line;
    std::snprintf(line, sizeof(line), "%08llX: %08llX - ",
                  static_cast<unsigned long long>(context_.Rsp + 8),
                  static_cast<unsigned long long>(code_word));
    EXPECT_NE(report.find(line), std::string::npos) << line;
    std::snprintf(line, sizeof(line), "%08llX: ????????\r\n",
                  static_cast<unsigned long long>(context_.Rsp + 16));
    EXPECT_NE(report.find(line), std::string::npos) << line;
}

TEST_F(ReportFixture, FloatRegisters) {
    const long double one = 1.0L;
    // Ten bytes copy the x87 extended form of 1.0 into ST0; the line must show those raw bytes and
    // then the value in exponent form, while ST1 stays all zero.
    std::memcpy(context_.Registers[0], &one, 10);
    context_.ControlWord = 0x37F;
    const std::string report = Build();
    // The control word prints as eight lower-case hex digits, so 0x37F becomes 0000037f.
    EXPECT_NE(report.find("     Control word: 0000037f\r\n"), std::string::npos);
    EXPECT_NE(report.find("ST0 : 0000000000000080FF3F   +1.00000000000000000e+00\r\n"),
              std::string::npos);
    EXPECT_NE(report.find("ST1 : 00000000000000000000   +0.00000000000000000e+00\r\n"),
              std::string::npos);
}

const char* Long_Text() {
    // 70000 characters exceed the 0xFFFF report limit, so this text alone can never fit.
    static std::string text(70000, 'x');
    return text.c_str();
}
const char* Short_Text() {
    return "Application says hello";
}

TEST_F(ReportFixture, ApplicationTextAndSizeLimit) {
    Set_Report_Text_Callback(Short_Text);
    std::string report = Build();
    // The application's text sits between blank lines, just before the thread list.
    EXPECT_NE(report.find("\r\n\r\nApplication says hello\r\n\r\nThread list\r\n"),
              std::string::npos);
    // A piece that does not fit is dropped; later pieces still come.
    Set_Report_Text_Callback(Long_Text);
    report = Build();
    // Cleared before the checks, so reports built later in this process carry no application text.
    Set_Report_Text_Callback(nullptr);
    EXPECT_EQ(report.find("xxxx"), std::string::npos);
    EXPECT_NE(report.find("Thread list\r\n"), std::string::npos);
    EXPECT_LT(report.size(), 0xFFFFu);
}

TEST_F(ReportFixture, ThreadListMarksCurrentThread) {
    const uint32_t self = static_cast<uint32_t>(syscall(SYS_gettid));
    // The id 0x1234 belongs to no real thread; both entries are removed again after the report is
    // built, leaving the registry as it was.
    Register_Thread(self, "Report main", true);
    Register_Thread(0x1234, "Loader", false);
    const std::string report = Build();
    Unregister_Thread(self, "Report main");
    Unregister_Thread(0x1234, "Loader");
    char line[128];
    // Only the entry whose id matches the thread building the report carries the CURRENT THREAD
    // mark after its name.
    std::snprintf(line, sizeof(line), "  ID: %08X - Report main   ***CURRENT THREAD***\r\n", self);
    EXPECT_NE(report.find(line), std::string::npos);
    EXPECT_NE(report.find("  ID: 00001234 - Loader\r\n"), std::string::npos);
}

// ---- The filter's counter and exit rules, each in a child of its own ----

int Callbacks = 0;
// Each test below runs in its own forked child, so this counter starts at 0 there whatever earlier
// tests did.
void Count_Callback() {
    ++Callbacks;
}

TEST(UnhandledException, OneReportThenCallbackOnlyThenNothing) {
    vn::test::TempDir dir;
    const vn::test::ChildResult result = vn::test::Run_In_Child([&] {
        if (chdir(dir.Path().c_str()) != 0) {
            return 10;
        }
        ExceptionRecordStruct record;
        record.Code = EXCEPTION_BREAKPOINT;
        ExceptionContextStruct context;
        ExceptionPointersStruct pointers{&record, &context};
        Set_Exception_Callback(Count_Callback);
        // Each step returns its own exit code, 10 to 13, so a failure shows which step broke. With
        // no exit rule set, each call returns 0.
        if (Handle_Unhandled_Exception(&pointers) != 0 || Callbacks != 1) {
            return 11;
        }
        // The first report is removed so the next call can show that no second file is written.
        unlink("_except.txt");
        record.Code = EXCEPTION_ACCESS_VIOLATION;
        if (Handle_Unhandled_Exception(&pointers) != 0 || Callbacks != 2 ||
            access("_except.txt", F_OK) == 0) {
            return 12;
        }
        // The third call no longer runs the callback: the count stays at 2.
        if (Handle_Unhandled_Exception(&pointers) != 0 || Callbacks != 2) {
            return 13;
        }
        return 0;
    });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exit_code, 0);
}

TEST(UnhandledException, ExitRuleOnMainThreadAndAfter) {
    vn::test::TempDir dir;
    const vn::test::ChildResult result = vn::test::Run_In_Child([&] {
        if (chdir(dir.Path().c_str()) != 0) {
            return 10;
        }
        Register_Thread(static_cast<uint32_t>(syscall(SYS_gettid)), "Main", true);
        ExceptionRecordStruct record;
        ExceptionContextStruct context;
        ExceptionPointersStruct pointers{&record, &context};
        Set_Exit_On_Exception(true);
        // On the registered main thread, the first call returns 1 and marks the process as exiting
        // rather than ending it.
        if (Handle_Unhandled_Exception(&pointers) != 1 || !Is_Exiting_After_Exception()) {
            return 11;
        }
        // The second call must end the process with EXCEPTION_EXIT_CODE; the return 12 is reached
        // only if it does not.
        Handle_Unhandled_Exception(&pointers); // ends the process
        return 12;
    });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exit_code, EXCEPTION_EXIT_CODE);
    EXPECT_NE(vn::test::TempDir::Read(dir.File("_except.txt")).find("Thread list"),
              std::string::npos);
}

TEST(UnhandledException, ExitRuleOnWorkerThreadEndsProcess) {
    vn::test::TempDir dir;
    const vn::test::ChildResult result = vn::test::Run_In_Child([&] {
        if (chdir(dir.Path().c_str()) != 0) {
            return 10;
        }
        // Main is registered under an id that is not this thread's, so the call comes from a
        // worker and must end the process on the first call while still writing the report.
        Register_Thread(0x7FFFFFF0, "Main", true); // not this thread
        ExceptionRecordStruct record;
        ExceptionContextStruct context;
        ExceptionPointersStruct pointers{&record, &context};
        Set_Exit_On_Exception(true);
        Handle_Unhandled_Exception(&pointers);
        return 11;
    });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exit_code, EXCEPTION_EXIT_CODE);
    EXPECT_FALSE(vn::test::TempDir::Read(dir.File("_except.txt")).empty());
}

} // namespace
