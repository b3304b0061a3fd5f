#pragma once
// Vendor and device names from a pci.ids database file.

#include <string>
#include <vector>

namespace d3d8_adapters {

struct PciNames {
    std::string vendor; // empty when the vendor is not listed
    std::string device; // empty when the device is not listed under the vendor
};

// The usual places of the database on Debian and others, in the order they are tried.
const std::vector<std::string>& Default_Pci_Ids_Paths();

// Looks the ids up in the first of the files that can be read. False when none can be read;
// true otherwise, with empty names for ids the file does not list. Names are UTF-8.
bool Find_Pci_Names(const std::vector<std::string>& paths, unsigned vendor, unsigned device,
                    PciNames* names);

// The same over the text of one database.
void Find_Pci_Names_In_Text(const std::string& text, unsigned vendor, unsigned device,
                            PciNames* names);

} // namespace d3d8_adapters
