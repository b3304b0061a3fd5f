/*
 * Resolves code addresses to symbol names and collects stack addresses. Load_Symbol_Library runs
 * its work once: it calls backtrace and reads the code ranges. Get_Symbol_Name accepts only
 * addresses inside executable mappings and looks them up with dladdr. It demangles only when no
 * fault is being handled, because demangling allocates. Walk_Stack walks the current thread with
 * backtrace and drops the handler's frames by finding the faulting Rip among them.
 */
#include "foundation/crash/exception_report.h"
#include "foundation/crash/memory_probe.h"

#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

namespace {

// Copy_Name writes at most 1000 characters plus a terminator, so every name buffer needs 1001
// bytes.
constexpr size_t MAX_SYMBOL_NAME = 1000;
bool LibraryLoaded = false;
bool SymbolsAvailable = false;

void Copy_Name(char* out, const char* name) {
    size_t i = 0;
    for (; i < MAX_SYMBOL_NAME && name[i] != '\0'; ++i) {
        out[i] = name[i];
    }
    out[i] = '\0';
}

} // namespace

bool Load_Symbol_Library() {
    if (!LibraryLoaded) {
        // Set before the work is done, so the setup runs only once. SymbolsAvailable is true from
        // the first call onward.
        LibraryLoaded = true;
        // The first stack walk loads the unwinder; do it now, outside any fault.
        void* frames[4];
        backtrace(frames, 4);
        memory_probe::Refresh_Code_Ranges();
        SymbolsAvailable = true;
    }
    return SymbolsAvailable;
}

// Clears both outputs first. Displacement is the distance from the symbol's start: 0x401234 in a
// symbol starting at 0x401200 gives 0x34.
bool Get_Symbol_Name(uint64_t address, char* name, uint64_t* displacement) {
    name[0] = '\0';
    *displacement = 0;
    if (!memory_probe::Is_Code_Address(address)) {
        // The text is left in name, but the result is false, so the report callers print the raw
        // address instead.
        Copy_Name(name, "Bad code pointer");
        return false;
    }
    Dl_info info{};
    if (!SymbolsAvailable || dladdr(reinterpret_cast<void*>(address), &info) == 0 ||
        info.dli_sname == nullptr) {
        return false;
    }
    // Demangling allocates: only outside a fault.
    if (!memory_probe::Is_In_Fault()) {
        int status = 0;
        // The demangled name is allocated with malloc and freed after it is copied; free on a null
        // result does nothing.
        char* readable = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
        if (status == 0 && readable != nullptr) {
            Copy_Name(name, readable);
            std::free(readable);
        } else {
            Copy_Name(name, info.dli_sname);
            std::free(readable);
        }
    } else {
        Copy_Name(name, info.dli_sname);
    }
    *displacement = address - reinterpret_cast<uint64_t>(info.dli_saddr);
    return true;
}

// Walks the calling thread with backtrace, not the saved context. If the context's Rip is among
// the frames, the walk starts there; if not, Rip is stored first, followed by the frames from
// index 1 on. Returns the number stored, at most maximum.
int Walk_Stack(uint64_t* addresses, int maximum, const ExceptionContextStruct* context) {
    if (!LibraryLoaded) {
        Load_Symbol_Library();
    }
    if (!SymbolsAvailable || addresses == nullptr || maximum <= 0) {
        return 0;
    }
    // Static, so 512 frame pointers take no space on the signal stack.
    static void* frames[512];
    const int count = backtrace(frames, 512);
    int first = 1; // without a context: skip this routine's own frame
    if (context != nullptr) {
        // The walk starts at the faulting instruction: frames of the handler come first.
        first = -1;
        for (int i = 0; i < count; ++i) {
            if (reinterpret_cast<uint64_t>(frames[i]) == context->Rip) {
                first = i;
                break;
            }
        }
    }
    int stored = 0;
    if (first < 0) {
        addresses[stored++] = context->Rip;
        first = 1;
    }
    for (int i = first; i < count && stored < maximum; ++i) {
        addresses[stored++] = reinterpret_cast<uint64_t>(frames[i]);
    }
    return stored;
}
