/*
 * Turns an exception code into its report text (name and description) by table lookup, and maps a
 * POSIX signal with its si_code onto those codes, so a crash caught as a signal can be described
 * through the same table. The two functions share no state; the second's result can be passed to
 * the first. A code with no row gets a fixed unknown text.
 */
#include "foundation/crash/exception_report.h"

#include <csignal>

namespace {

// One table row: the code and the full report text for it, both fixed at compile time.
struct CodeEntry {
    uint32_t Code;
    const char* Description;
};

// Searched in order; the first row with a matching code wins, so a repeated code would hide the
// later row.
constexpr CodeEntry CODES[] = {
    {0xC0000005, "Error code: EXCEPTION_ACCESS_VIOLATION\r\r\nDescription: The thread tried to "
                 "read from or write to a virtual address for which it does not have the "
                 "appropriate access."},
    {0xC000008C, "Error code: EXCEPTION_ARRAY_BOUNDS_EXCEEDED\r\r\nDescription: The thread tried "
                 "to access an array element that is out of bounds and the underlying hardware "
                 "supports bounds checking."},
    {0x80000003, "Error code: EXCEPTION_BREAKPOINT\r\r\nDescription: A breakpoint was "
                 "encountered."},
    {0x80000002, "Error code: EXCEPTION_DATATYPE_MISALIGNMENT\r\r\nDescription: The thread tried "
                 "to read or write data that is misaligned on hardware that does not provide "
                 "alignment."},
    {0xC000008D, "Error code: EXCEPTION_FLT_DENORMAL_OPERAND\r\r\nDescription: One of the "
                 "operands in a floating-point operation is denormal."},
    {0xC000008E, "Error code: EXCEPTION_FLT_DIVIDE_BY_ZERO\r\r\nDescription: The thread tried to "
                 "divide a floating-point value by a floating-point divisor of zero."},
    {0xC000008F, "Error code: EXCEPTION_FLT_INEXACT_RESULT\r\r\nDescription: The result of a "
                 "floating-point operation cannot be represented exactly as a decimal fraction."},
    {0xC0000090, "Error code: EXCEPTION_FLT_INVALID_OPERATION\r\r\nDescription: A floating-point "
                 "operation was invalid."},
    {0xC0000091, "Error code: EXCEPTION_FLT_OVERFLOW\r\r\nDescription: The exponent of a "
                 "floating-point operation is greater than the magnitude allowed by the "
                 "corresponding type."},
    {0xC0000092, "Error code: EXCEPTION_FLT_STACK_CHECK\r\r\nDescription: The stack overflowed "
                 "or underflowed as the result of a floating-point operation."},
    {0xC0000093, "Error code: EXCEPTION_FLT_UNDERFLOW\r\r\nDescription:\tThe exponent of a "
                 "floating-point operation is less than the magnitude allowed by the "
                 "corresponding type."},
    {0xC000001D, "Error code: EXCEPTION_ILLEGAL_INSTRUCTION\r\r\nDescription:\tThe thread tried "
                 "to execute an invalid instruction."},
    {0xC0000006, "Error code: EXCEPTION_IN_PAGE_ERROR\r\r\nDescription:\tThe thread tried to "
                 "access a page that was not present, and the system was unable to load the "
                 "page."},
    {0xC0000094, "Error code: EXCEPTION_INT_DIVIDE_BY_ZERO\r\r\nDescription: The thread tried to "
                 "divide an integer value by an integer divisor of zero."},
    {0xC0000095, "Error code: EXCEPTION_INT_OVERFLOW\r\r\nDescription: The result of an integer "
                 "operation caused a carry out of the most significant bit of the result."},
    {0xC0000026, "Error code: EXCEPTION_INVALID_DISPOSITION\r\r\nDescription: An exception "
                 "handler returned an invalid disposition to the exception dispatcher."},
    {0xC0000025, "Error code: EXCEPTION_NONCONTINUABLE_EXCEPTION\r\r\nDescription: The thread "
                 "tried to continue execution after a noncontinuable exception occurred."},
    {0xC0000096, "Error code: EXCEPTION_PRIV_INSTRUCTION\r\r\nDescription: The thread tried to "
                 "execute an instruction whose operation is not allowed in the current machine "
                 "mode."},
    {0x80000004, "Error code: EXCEPTION_SINGLE_STEP\r\r\nDescription: A trace trap or other "
                 "single-instruction mechanism signaled that one instruction has been executed."},
    {0xC00000FD, "Error code: EXCEPTION_STACK_OVERFLOW\r\r\nDescription: The thread used up its "
                 "stack."},
};

} // namespace

// Linear scan over CODES; the result is never null.
const char* Get_Exception_Description(uint32_t code) {
    // The range-for takes its bound from the array itself, so adding a row needs no count change.
    for (const CodeEntry& entry : CODES) {
        if (entry.Code == code) {
            return entry.Description;
        }
    }
    // Any code without a row, whatever its value, gets this fixed text.
    return "Error code: ?????\r\r\nDescription: Unknown exception.";
}

// signal_code is the signal's si_code, read only for SIGFPE and SIGILL; the other signals map by
// number alone.
uint32_t Exception_Code_From_Signal(int signal_number, int signal_code) {
    switch (signal_number) {
    // Both memory faults report as an access violation.
    case SIGSEGV:
    case SIGBUS:
        return EXCEPTION_ACCESS_VIOLATION;
    case SIGFPE:
        // For example, SIGFPE with FPE_INTDIV returns EXCEPTION_INT_DIVIDE_BY_ZERO.
        switch (signal_code) {
        case FPE_INTDIV:
            return EXCEPTION_INT_DIVIDE_BY_ZERO;
        case FPE_INTOVF:
            return EXCEPTION_INT_OVERFLOW;
        case FPE_FLTDIV:
            return EXCEPTION_FLT_DIVIDE_BY_ZERO;
        case FPE_FLTOVF:
            return EXCEPTION_FLT_OVERFLOW;
        case FPE_FLTUND:
            return EXCEPTION_FLT_UNDERFLOW;
        case FPE_FLTRES:
            return EXCEPTION_FLT_INEXACT_RESULT;
        // Every other si_code, FPE_FLTINV and FPE_FLTSUB included, reports an invalid
        // floating-point operation.
        default:
            return EXCEPTION_FLT_INVALID_OPERATION;
        }
    case SIGILL:
        // Only a privileged opcode differs; every other SIGILL code is an illegal instruction.
        return signal_code == ILL_PRVOPC ? EXCEPTION_PRIV_INSTRUCTION
                                         : EXCEPTION_ILLEGAL_INSTRUCTION;
    // A trap reports a breakpoint whatever its si_code, so this function never returns
    // EXCEPTION_SINGLE_STEP.
    case SIGTRAP:
        return EXCEPTION_BREAKPOINT;
    // Any other signal, such as SIGABRT, reports EXCEPTION_ABORT; Get_Exception_Description finds
    // a text for it only if CODES has a row with that value, otherwise the unknown text.
    default:
        return EXCEPTION_ABORT;
    }
}
