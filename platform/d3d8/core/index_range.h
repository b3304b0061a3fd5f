#pragma once
// The indices a draw reads, checked against the vertex range it names. An index buffer keeps the
// smallest and largest index of each range drawn until its contents change, so that drawing the
// same range again checks nothing more.

#include "d3d8/d3d8.h"

#include <cstdint>
#include <unordered_map>

namespace d3d8core {

struct IndexExtent {
    DWORD low = 0;
    DWORD high = 0;
};

// The first of `count` indices at `data` outside [low, low + vertices): true with its place.
bool Find_Index_Outside(const BYTE* data, UINT index_size, uint64_t count, UINT low, UINT vertices,
                        uint64_t* at, DWORD* index);

// Extents of the ranges drawn from one index buffer since it last changed.
class IndexExtentCache {
public:
    IndexExtent Of(const BYTE* data, UINT index_size, UINT start, uint64_t count);
    void Clear() { extents_.clear(); }

private:
    std::unordered_map<uint64_t, IndexExtent> extents_; // by start and count
};

} // namespace d3d8core
