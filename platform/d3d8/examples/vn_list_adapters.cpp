// Prints the display adapters and modes the Direct3D 8 stand-in reports on this machine, in the
// adapter description format (the output can be saved and named by VNCONFIG_D3D8_ADAPTERS).
//
//   vn_list_adapters [--sysfs ROOT] [--pci-ids FILE] [--file DESCRIPTION]

#include "d3d8/adapters/adapter_list.h"
#include "d3d8/adapters/description_writer.h"
#include "d3d8/adapters/format_names.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Turns the list's origin into the text for the header line. "?" covers any value outside the
// three named origins.
const char* Origin_Name(D3D8AdapterOrigin origin) {
    switch (origin) {
    case D3D8AdapterOrigin::DescriptionFile:
        return "description file";
    case D3D8AdapterOrigin::DrmCards:
        return "DRM cards";
    case D3D8AdapterOrigin::BuiltIn:
        return "built-in adapter";
    }
    return "?";
}

// Prints the accepted options to stderr and returns 2, which main passes on as its exit status.
int Usage() {
    std::fprintf(stderr, "usage: vn_list_adapters [--sysfs ROOT] [--pci-ids FILE] "
                         "[--file DESCRIPTION]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    D3D8AdapterSources sources;
    for (int i = 1; i < argc; ++i) {
        // An option counts only when a value follows it. An option at the end with nothing after
        // it, or any unknown word, stops the run through Usage.
        const bool has_value = i + 1 < argc;
        if (std::strcmp(argv[i], "--sysfs") == 0 && has_value) {
            sources.sysfs_root = argv[++i];
        } else if (std::strcmp(argv[i], "--pci-ids") == 0 && has_value) {
            // --pci-ids may be repeated, and each path is appended in the order given.
            sources.pci_ids_paths.push_back(argv[++i]);
        } else if (std::strcmp(argv[i], "--file") == 0 && has_value) {
            sources.description_file = argv[++i];
        } else {
            return Usage();
        }
    }
    const std::vector<D3D8AdapterDescription>& adapters = D3D8_Reload_Adapters(sources);
    // Lines starting with ';' form a summary header of one line per adapter. The full description
    // is printed after a blank line.
    std::printf("; %zu adapter(s) from the %s\n", adapters.size(),
                Origin_Name(D3D8_Adapters_Origin()));
    for (size_t i = 0; i < adapters.size(); ++i) {
        const D3D8AdapterDescription& adapter = adapters[i];
        // Indices and sizes are size_t, so they print with %zu. The ids are cast to unsigned to
        // match %X.
        std::printf("; %zu: %s (vendor 0x%04X, device 0x%04X, driver \"%s\"), %zu mode(s), "
                    "desktop %ux%u %s\n",
                    i, adapter.identifier.Description,
                    static_cast<unsigned>(adapter.identifier.VendorId),
                    static_cast<unsigned>(adapter.identifier.DeviceId), adapter.identifier.Driver,
                    adapter.modes.size(), adapter.desktop.Width, adapter.desktop.Height,
                    d3d8_adapters::Format_Name(adapter.desktop.Format));
    }
    std::printf("\n%s", d3d8_adapters::Format_Adapter_Description(adapters).c_str());
    return 0;
}
