/*
 * Turns fatal signals into the crash report. Install_Exception_Handler loads symbols and prepares
 * the calling thread, then installs On_Signal for six signals to run on the alternate stack.
 * On_Signal copies the ucontext registers and the siginfo into static structures, in that order,
 * because the record reads the context's Rip and Rsp. It then calls Handle_Unhandled_Exception. If
 * that returns EXCEPTION_EXECUTE_HANDLER, the process ends with EXCEPTION_EXIT_CODE; otherwise the
 * handler restores the default action and raises the signal again. Other threads call
 * Prepare_Thread_For_Exceptions themselves.
 */
#include "foundation/crash/exception_report.h"
#include "foundation/crash/memory_probe.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

constexpr int SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT};
// Size of each thread's alternate signal stack: 256 KiB.
constexpr size_t ALTERNATE_STACK_SIZE = 256 * 1024;
// A fault this close to the stack pointer is the stack running out.
constexpr uint64_t STACK_GUARD_REACH = 64 * 1024;

// Per-thread flag, so each thread maps its alternate stack only once.
thread_local bool ThreadPrepared = false;

// Static storage shared by every signal; each fault overwrites the previous one.
ExceptionRecordStruct FaultRecord;
ExceptionContextStruct FaultContext;

void Fill_Context(const ucontext_t* uc, ExceptionContextStruct& c) {
    // Resetting first leaves every field the code below does not set at 0. This covers non-x86-64
    // builds, a missing fpregs area, and ErrorSelector, DataSelector and Cr0NpxState, which are
    // never filled here.
    c = ExceptionContextStruct{};
#if defined(__x86_64__)
    const greg_t* g = uc->uc_mcontext.gregs;
    c.Rip = static_cast<uint64_t>(g[REG_RIP]);
    c.Rsp = static_cast<uint64_t>(g[REG_RSP]);
    c.Rbp = static_cast<uint64_t>(g[REG_RBP]);
    c.Rax = static_cast<uint64_t>(g[REG_RAX]);
    c.Rbx = static_cast<uint64_t>(g[REG_RBX]);
    c.Rcx = static_cast<uint64_t>(g[REG_RCX]);
    c.Rdx = static_cast<uint64_t>(g[REG_RDX]);
    c.Rsi = static_cast<uint64_t>(g[REG_RSI]);
    c.Rdi = static_cast<uint64_t>(g[REG_RDI]);
    c.R8 = static_cast<uint64_t>(g[REG_R8]);
    c.R9 = static_cast<uint64_t>(g[REG_R9]);
    c.R10 = static_cast<uint64_t>(g[REG_R10]);
    c.R11 = static_cast<uint64_t>(g[REG_R11]);
    c.R12 = static_cast<uint64_t>(g[REG_R12]);
    c.R13 = static_cast<uint64_t>(g[REG_R13]);
    c.R14 = static_cast<uint64_t>(g[REG_R14]);
    c.R15 = static_cast<uint64_t>(g[REG_R15]);
    c.EFlags = static_cast<uint64_t>(g[REG_EFL]);
    // cs, gs and fs share one word; the other selectors are not saved in 64-bit mode.
    const uint64_t selectors = static_cast<uint64_t>(g[REG_CSGSFS]);
    c.Cs = static_cast<uint16_t>(selectors);
    c.Gs = static_cast<uint16_t>(selectors >> 16);
    c.Fs = static_cast<uint16_t>(selectors >> 32);
    if (uc->uc_mcontext.fpregs != nullptr) {
        const _libc_fpstate& f = *uc->uc_mcontext.fpregs;
        c.ControlWord = f.cwd;
        c.StatusWord = f.swd;
        c.TagWord = f.ftw;
        c.ErrorOffset = f.rip;
        c.DataOffset = f.rdp;
        for (int i = 0; i < 8; ++i) {
            // Each _st slot is copied for 10 bytes, the 80-bit register value.
            std::memcpy(c.Registers[i], &f._st[i], 10);
        }
    }
#else
    (void)uc;
#endif
}

// Reads FaultContext, so Fill_Context must run first.
void Fill_Record(int signal_number, const siginfo_t* info, const ucontext_t* uc,
                 ExceptionRecordStruct& r) {
    r = ExceptionRecordStruct{};
    r.Code = Exception_Code_From_Signal(signal_number, info->si_code);
    r.Address = FaultContext.Rip;
    if (r.Code == EXCEPTION_ACCESS_VIOLATION) {
        const uint64_t address = reinterpret_cast<uint64_t>(info->si_addr);
        r.ParameterCount = 2;
#if defined(__x86_64__)
        // Bit 1 of the page-fault error code: a write.
        r.Parameters[0] = (uc->uc_mcontext.gregs[REG_ERR] & 2) != 0 ? 1 : 0;
#else
        (void)uc;
#endif
        r.Parameters[1] = address;
        const uint64_t distance =
            address < FaultContext.Rsp ? FaultContext.Rsp - address : address - FaultContext.Rsp;
        // A SIGSEGV within 64 KiB of Rsp is reported as a stack overflow. For example, Rsp
        // 0x7ffd0000 and an address 0x7ffcfff8 lie 8 bytes apart. A SIGBUS access violation keeps
        // its code.
        if (signal_number == SIGSEGV && distance <= STACK_GUARD_REACH) {
            r.Code = EXCEPTION_STACK_OVERFLOW;
        }
    }
}

void Pass_On(int signal_number) {
    // The default action ends the process with the signal once the handler returns.
    signal(signal_number, SIG_DFL);
    raise(signal_number);
}

void On_Signal(int signal_number, siginfo_t* info, void* context) {
    // Calls made while handling the fault may change errno; it is restored before the signal is
    // passed on.
    const int saved_errno = errno;
    memory_probe::Set_In_Fault(true);
    const ucontext_t* uc = static_cast<const ucontext_t*>(context);
    Fill_Context(uc, FaultContext);
    Fill_Record(signal_number, info, uc, FaultRecord);
    ExceptionPointersStruct pointers{&FaultRecord, &FaultContext};
    const int disposition = Handle_Unhandled_Exception(&pointers);
    if (disposition == EXCEPTION_EXECUTE_HANDLER) {
        // No handler frame to unwind to: the main thread ends the process.
        _exit(EXCEPTION_EXIT_CODE);
    }
    memory_probe::Set_In_Fault(false);
    errno = saved_errno;
    Pass_On(signal_number);
}

} // namespace

// Returns true at once if this thread is already prepared. If sigaltstack fails, the new mapping
// is released and false is returned.
bool Prepare_Thread_For_Exceptions() {
    if (ThreadPrepared) {
        return true;
    }
    void* memory = mmap(nullptr, ALTERNATE_STACK_SIZE, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        return false;
    }
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = ALTERNATE_STACK_SIZE;
    if (sigaltstack(&stack, nullptr) != 0) {
        munmap(memory, ALTERNATE_STACK_SIZE);
        return false;
    }
    // The stack stays mapped for the life of the process: a thread may end while a fault on
    // another is being reported.
    ThreadPrepared = true;
    return true;
}

bool Install_Exception_Handler() {
    // Loads symbols now, so the unwinder load and the first read of the mappings happen outside a
    // fault.
    Load_Symbol_Library();
    if (!Prepare_Thread_For_Exceptions()) {
        return false;
    }
    struct sigaction action {};
    action.sa_sigaction = On_Signal;
    // SA_ONSTACK runs the handler on the alternate stack. SA_NODEFER and an empty mask leave every
    // signal unblocked, so a fault inside the handler enters On_Signal again.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    bool ok = true;
    for (const int signal_number : SIGNALS) {
        // sigaction comes first in the expression, so all six signals are tried even after one
        // fails; the result is false if any of them failed.
        ok = sigaction(signal_number, &action, nullptr) == 0 && ok;
    }
    return ok;
}
