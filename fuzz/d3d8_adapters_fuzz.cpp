// Parses outside bytes as an adapter description, writes what was read back in the same format
// and parses that again: the second reading must give the same adapters without an error. The
// same bytes also go through the other outside files of the adapter sources: a pci.ids database
// and a monitor's EDID block.
#include "bytes/byte_order.h"
#include "d3d8/adapters/description_file.h"
#include "d3d8/adapters/description_writer.h"
#include "d3d8/adapters/edid.h"
#include "d3d8/adapters/pci_ids.h"
#include "fuzz_quiet.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Quiet();
    const std::string text(reinterpret_cast<const char*>(data), size);

    d3d8_adapters::PciNames names;
    const unsigned vendor = size >= 2 ? ByteOrder::Get_U16(data) : 0x10de;
    const unsigned device = size >= 4 ? ByteOrder::Get_U16(data + 2) : 0x0020;
    d3d8_adapters::Find_Pci_Names_In_Text(text, vendor, device, &names);
    for (const d3d8_adapters::EdidTiming& timing : d3d8_adapters::Read_Edid_Timings(data, size)) {
        if (timing.width == 0 || timing.height == 0 || timing.refresh == 0) {
            __builtin_trap();
        }
    }

    const d3d8_adapters::DescriptionParse first = d3d8_adapters::Parse_Adapter_Description(text);
    const std::string written = d3d8_adapters::Format_Adapter_Description(first.adapters);
    const d3d8_adapters::DescriptionParse second =
        d3d8_adapters::Parse_Adapter_Description(written);
    if (!second.errors.empty() || second.adapters.size() != first.adapters.size()) {
        __builtin_trap();
    }
    for (size_t i = 0; i < first.adapters.size(); ++i) {
        const D3D8AdapterDescription& a = first.adapters[i];
        const D3D8AdapterDescription& b = second.adapters[i];
        if (std::memcmp(&a.identifier, &b.identifier, sizeof a.identifier) != 0 ||
            std::memcmp(&a.caps, &b.caps, sizeof a.caps) != 0 || a.modes.size() != b.modes.size() ||
            a.texture_formats != b.texture_formats ||
            a.failures.mode_indices != b.failures.mode_indices) {
            __builtin_trap();
        }
    }
    return 0;
}
