/*
 * Counts allocations and frees made through the small-block allocator's singleton, so that both
 * totals can be read and reset. The counters are global atomics shared by all callers.
 */
#include "device/stats/counted_allocation.h"

#include "foundation/diagnostics/small_block_allocator.h"

#include <atomic>

namespace {

// Relaxed counters: callers on other threads may count at any time.
std::atomic<int> Allocations{0};
std::atomic<int> Frees{0};

} // namespace

// The call is counted even when no allocator exists and nullptr is returned.
void* Counted_Allocate(size_t bytes) {
    Allocations.fetch_add(1, std::memory_order_relaxed);
    SmallBlockAllocatorClass* allocator = SmallBlockAllocatorClass::Get_Instance();
    return allocator != nullptr ? allocator->Allocate(bytes) : nullptr;
}

void Counted_Free(void* address) {
    // Every call is counted, including null addresses and calls made without an allocator, so
    // frees can exceed successful allocations.
    Frees.fetch_add(1, std::memory_order_relaxed);
    if (SmallBlockAllocatorClass* allocator = SmallBlockAllocatorClass::Get_Instance()) {
        allocator->Free(address);
    }
}

void Reset_Counted_Allocations() {
    // The two stores are separate, so a concurrent reader can see one counter reset and the other
    // not yet reset.
    Allocations.store(0, std::memory_order_relaxed);
    Frees.store(0, std::memory_order_relaxed);
}

int Get_Counted_Allocations() {
    return Allocations.load(std::memory_order_relaxed);
}

int Get_Counted_Frees() {
    return Frees.load(std::memory_order_relaxed);
}
