#pragma once
// The crash report: when a fault reaches the top of the process, "_except.txt" is written into
// the current folder with the fault, a stack walk, the named threads, the processor, the
// registers, the floating-point state, the code bytes and a dump of the stack.

#include <cstdint>

// Exception codes as the report names them.
constexpr uint32_t EXCEPTION_ACCESS_VIOLATION = 0xC0000005;
constexpr uint32_t EXCEPTION_IN_PAGE_ERROR = 0xC0000006;
constexpr uint32_t EXCEPTION_ILLEGAL_INSTRUCTION = 0xC000001D;
constexpr uint32_t EXCEPTION_INT_DIVIDE_BY_ZERO = 0xC0000094;
constexpr uint32_t EXCEPTION_INT_OVERFLOW = 0xC0000095;
constexpr uint32_t EXCEPTION_PRIV_INSTRUCTION = 0xC0000096;
constexpr uint32_t EXCEPTION_FLT_DIVIDE_BY_ZERO = 0xC000008E;
constexpr uint32_t EXCEPTION_FLT_INEXACT_RESULT = 0xC000008F;
constexpr uint32_t EXCEPTION_FLT_INVALID_OPERATION = 0xC0000090;
constexpr uint32_t EXCEPTION_FLT_OVERFLOW = 0xC0000091;
constexpr uint32_t EXCEPTION_FLT_UNDERFLOW = 0xC0000093;
constexpr uint32_t EXCEPTION_BREAKPOINT = 0x80000003;
constexpr uint32_t EXCEPTION_STACK_OVERFLOW = 0xC00000FD;
// An abort has no exception code of its own; it reports as an unknown exception.
constexpr uint32_t EXCEPTION_ABORT = 0x40000015;

// Filter dispositions.
constexpr int EXCEPTION_CONTINUE_SEARCH = 0;
constexpr int EXCEPTION_EXECUTE_HANDLER = 1;

// Exit code of a process that the report ends (never 0: the parent must see a failure).
constexpr int EXCEPTION_EXIT_CODE = 70;

// The report buffer's size; pieces that would take the text to 0xFFFF bytes or more are dropped.
constexpr int EXCEPTION_REPORT_SIZE = 65536;

struct ExceptionRecordStruct {
    uint32_t Code = 0;
    uint32_t ParameterCount = 0;
    // Access violations: [0] not 0 for a write, [1] the address.
    uint64_t Parameters[2] = {};
    uint64_t Address = 0;
};

// The registers at the fault (x86-64).
struct ExceptionContextStruct {
    uint64_t Rip = 0, Rsp = 0, Rbp = 0;
    uint64_t Rax = 0, Rbx = 0, Rcx = 0, Rdx = 0, Rsi = 0, Rdi = 0;
    uint64_t R8 = 0, R9 = 0, R10 = 0, R11 = 0, R12 = 0, R13 = 0, R14 = 0, R15 = 0;
    uint64_t EFlags = 0;
    uint16_t Cs = 0, Ss = 0, Ds = 0, Es = 0, Fs = 0, Gs = 0;
    // Floating-point save area.
    uint32_t ControlWord = 0, StatusWord = 0, TagWord = 0;
    uint64_t ErrorOffset = 0, DataOffset = 0;
    uint32_t ErrorSelector = 0, DataSelector = 0, Cr0NpxState = 0;
    uint8_t Registers[8][10] = {}; // ST0..ST7, 80 bits each
};

struct ExceptionPointersStruct {
    ExceptionRecordStruct* ExceptionRecord;
    ExceptionContextStruct* ContextRecord;
};

using ExceptionCallback = void (*)();
using ReportTextCallback = const char* (*)();

// The top-level filter: builds and writes the report for the first exception, runs the
// callback, and applies the exit rule.
int Handle_Unhandled_Exception(ExceptionPointersStruct* pointers);
void Set_Exception_Callback(ExceptionCallback callback);
void Set_Report_Text_Callback(ReportTextCallback callback);
void Set_Exit_On_Exception(bool exit);
bool Is_Exiting_After_Exception();

// Fills the report buffer.
void Build_Exception_Report(ExceptionPointersStruct* pointers);
// The last report built.
const char* Get_Exception_Report();

// Symbols and stack walks.
bool Load_Symbol_Library();
// Name (up to 1000 characters; the buffer takes at least 1001) and displacement of the symbol
// at the address.
bool Get_Symbol_Name(uint64_t address, char* name, uint64_t* displacement);
int Walk_Stack(uint64_t* addresses, int maximum, const ExceptionContextStruct* context);

// Description that opens the report for an exception code.
const char* Get_Exception_Description(uint32_t code);
// Exception code of a signal with its si_code.
uint32_t Exception_Code_From_Signal(int signal_number, int signal_code);

// Signals: installs Handle_Unhandled_Exception for SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP and
// SIGABRT, and gives the calling thread an alternate signal stack.
bool Install_Exception_Handler();
// Gives the calling thread an alternate signal stack so that its stack overflow is reported.
// Every thread that may fault calls it once.
bool Prepare_Thread_For_Exceptions();
