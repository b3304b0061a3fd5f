#pragma once
// Display sizes and refresh rates announced by a monitor's EDID base block.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace d3d8_adapters {

struct EdidTiming {
    unsigned width;
    unsigned height;
    unsigned refresh; // Hz
};

// Established, standard and detailed (progressive) timings of the 128-byte base block. An empty
// list when the block is short, lacks the fixed header or fails its checksum.
std::vector<EdidTiming> Read_Edid_Timings(const uint8_t* data, size_t size);

} // namespace d3d8_adapters
