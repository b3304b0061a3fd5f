#pragma once
// Adapter descriptions for the machine's DRM cards.

#include "d3d8/adapters/adapter_list.h"
#include "d3d8/adapters/drm_cards.h"

#include <string>
#include <vector>

namespace d3d8_adapters {

// One description per card: PCI ids, the driver name as the driver file, the module version
// when it reads as numbers, the name from the pci.ids files (else "DRM card N (vvvv:dddd,
// driver)"), each mode size in X8R8G8B8 and R5G6B5 at its rates, the preferred size as the
// desktop, and the device core's caps and format tables.
D3D8AdapterDescription Drm_Card_Description(const DrmCard& card,
                                            const std::vector<std::string>& pci_ids_paths);

// "1.2.3" -> product 1, version 2, sub-version 3, build 0; false unless one to four numbers
// 0..65535 separated by dots.
bool Parse_Module_Version(const std::string& text, LARGE_INTEGER* version);

// UTF-8 text as the identifier's 8-bit text (Windows-1252; '?' for what it cannot hold).
std::string Utf8_To_Ansi(const std::string& text);

} // namespace d3d8_adapters
