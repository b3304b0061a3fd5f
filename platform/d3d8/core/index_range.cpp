// Index ranges of draws: extents, the first index out of range, and the cache per buffer.

#include "d3d8/core/index_range.h"

#include <algorithm>
#include <cstring>

namespace d3d8core {
namespace {

// Ranges kept per buffer before the cache starts again (a buffer drawn in many pieces).
constexpr size_t KEPT_EXTENTS = 4096;

template <class Index> IndexExtent Extent_Of_Type(const BYTE* data, uint64_t count) {
    IndexExtent extent{0xFFFFFFFFu, 0};
    for (uint64_t i = 0; i < count; ++i) {
        Index index;
        std::memcpy(&index, data + i * sizeof(Index), sizeof(Index));
        extent.low = std::min<DWORD>(extent.low, index);
        extent.high = std::max<DWORD>(extent.high, index);
    }
    return extent;
}

// Smallest and largest of `count` indices of `index_size` bytes (2 or 4) at `data`.
IndexExtent Extent_Of(const BYTE* data, UINT index_size, uint64_t count) {
    return index_size == 4 ? Extent_Of_Type<uint32_t>(data, count)
                           : Extent_Of_Type<uint16_t>(data, count);
}

DWORD Index_At(const BYTE* data, UINT index_size, uint64_t i) {
    DWORD index = 0;
    std::memcpy(&index, data + size_t(i) * index_size, index_size);
    return index;
}

} // namespace

bool Find_Index_Outside(const BYTE* data, UINT index_size, uint64_t count, UINT low, UINT vertices,
                        uint64_t* at, DWORD* index) {
    for (uint64_t i = 0; i < count; ++i) {
        DWORD value = Index_At(data, index_size, i);
        if (value < low || value >= uint64_t(low) + vertices) {
            *at = i;
            *index = value;
            return true;
        }
    }
    return false;
}

IndexExtent IndexExtentCache::Of(const BYTE* data, UINT index_size, UINT start, uint64_t count) {
    uint64_t key = (uint64_t(start) << 32) | count; // count < 2^31: it fits the buffer
    auto found = extents_.find(key);
    if (found != extents_.end()) {
        return found->second;
    }
    if (extents_.size() >= KEPT_EXTENTS) {
        extents_.clear();
    }
    IndexExtent extent = Extent_Of(data + size_t(start) * index_size, index_size, count);
    extents_.emplace(key, extent);
    return extent;
}

} // namespace d3d8core
