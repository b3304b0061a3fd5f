#pragma once
// Writes adapters in the description-file format, so that what one machine reports can be read
// back as simulated cards elsewhere.

#include "d3d8/adapters/adapter_list.h"

#include <string>
#include <vector>

namespace d3d8_adapters {

// Every field of every adapter (caps in full, from Caps=None); reading the text back gives the
// same descriptions. Lines end in "\n".
std::string Format_Adapter_Description(const std::vector<D3D8AdapterDescription>& adapters);

} // namespace d3d8_adapters
