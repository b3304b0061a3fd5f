/*
 * Answers CPUID queries either from the processor or from a replaceable function that tests
 * install. Query_CPUID checks an atomic flag first, so with no source installed it reads the
 * processor without taking the mutex. Set_CPUID_Source swaps the function under that mutex and
 * hands back the previous one, so a test can restore it afterwards.
 */
#include "win32/system/cpuid.h"

#include <atomic>
#include <cpuid.h>
#include <mutex>

namespace win32 {

namespace {

std::mutex source_mutex;
CpuidSource cpuid_source;
// Mirrors whether cpuid_source is non-empty. The release store in Set_CPUID_Source pairs with the
// acquire load in Query_CPUID.
std::atomic<bool> has_source{false};

CpuidResult Processor_CPUID(uint32_t leaf, uint32_t subleaf) {
    CpuidResult result;
    // __get_cpuid_count checks the leaf against the highest leaf of its range.
    if (!__get_cpuid_count(leaf, subleaf, &result.eax, &result.ebx, &result.ecx, &result.edx)) {
        // Leaves the processor rejects come back as all zeros, not as whatever was left in the
        // registers.
        return CpuidResult{};
    }
    return result;
}

} // namespace

CpuidResult Query_CPUID(uint32_t leaf, uint32_t subleaf) {
    if (has_source.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(source_mutex);
        // Checked again under the lock, because the source may have been cleared between the flag
        // load and taking the lock.
        if (cpuid_source) {
            return cpuid_source(leaf, subleaf);
        }
    }
    return Processor_CPUID(leaf, subleaf);
}

CpuidSource Set_CPUID_Source(CpuidSource source) {
    std::lock_guard<std::mutex> lock(source_mutex);
    // The old function is moved out, not destroyed, so the caller gets it back for a later
    // restore.
    CpuidSource previous = std::move(cpuid_source);
    cpuid_source = std::move(source);
    has_source.store(static_cast<bool>(cpuid_source), std::memory_order_release);
    return previous;
}

} // namespace win32
