#pragma once
// A file kind's size bound lowered while an object lives, so that a file past it is a few KiB.

#include "win32/files/size_bound.h"

#include <cstdint>

namespace vn::test {

class LoweredBound {
public:
    LoweredBound(win32::SizeBound& bound, uint64_t bytes) : bound_(bound) {
        bound_.Set_For_Test(bytes);
    }
    ~LoweredBound() { bound_.Set_For_Test(0); }
    LoweredBound(const LoweredBound&) = delete;
    LoweredBound& operator=(const LoweredBound&) = delete;

private:
    win32::SizeBound& bound_;
};

} // namespace vn::test
