#pragma once
// The size bound of a file kind that is read whole. Its reader refuses a larger file and its
// writer refuses to write one, so what the program writes it can read back. One object per kind,
// read by both sides.

#include <atomic>
#include <cstdint>

namespace win32 {

class SizeBound {
public:
    constexpr explicit SizeBound(uint64_t bytes) : bytes_(bytes) {}
    SizeBound(const SizeBound&) = delete;
    SizeBound& operator=(const SizeBound&) = delete;

    uint64_t Bytes() const {
        const uint64_t lowered = test_bytes_.load(std::memory_order_relaxed);
        return lowered != 0 ? lowered : bytes_;
    }
    bool Admits(uint64_t size) const { return size <= Bytes(); }

    // For tests: a bound of a few KiB, so that a file past it is small; 0 restores the kind's own.
    void Set_For_Test(uint64_t bytes) { test_bytes_.store(bytes, std::memory_order_relaxed); }

private:
    const uint64_t bytes_;
    std::atomic<uint64_t> test_bytes_{0};
};

} // namespace win32
