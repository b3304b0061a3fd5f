#pragma once
// The machine's display cards as the kernel's DRM class lists them in sysfs.

#include <string>
#include <vector>

namespace d3d8_adapters {

struct DrmMode {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<unsigned> rates; // Hz, ascending; 60 when the monitor does not say
};

struct DrmCard {
    int number = 0; // N of "cardN"
    unsigned vendor = 0;
    unsigned device = 0;
    unsigned subsystem_vendor = 0;
    unsigned subsystem_device = 0;
    unsigned revision = 0;
    std::string driver;         // kernel driver name, empty when unknown
    std::string driver_version; // the driver module's version text, empty when unknown
    // Sizes of the connected connectors, without repeats; the first is the preferred size of
    // the first connected connector.
    std::vector<DrmMode> modes;
};

// Reads <sysfs_root>/class/drm. Entries that are not PCI cards (no device/vendor) are left out;
// a card whose ids cannot be read is left out with a note on the debugger output. Cards come
// in the order of their numbers.
std::vector<DrmCard> Read_Drm_Cards(const std::string& sysfs_root);

} // namespace d3d8_adapters
