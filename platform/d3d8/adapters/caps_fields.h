#pragma once
// The fields of D3DCAPS8 by name, for the description file and the adapter listing.

#include "d3d8/d3d8_caps.h"

#include <cstddef>
#include <string>

namespace d3d8_adapters {

struct CapsField {
    const char* name;
    DWORD D3DCAPS8::*dword_field; // null for the float fields and DeviceType
    float D3DCAPS8::*float_field; // null for the others
};

// Every field in declaration order; DeviceType is the entry with both pointers null.
const CapsField* Caps_Fields(size_t* count);
// The field of that name (case ignored), or null.
const CapsField* Find_Caps_Field(const std::string& name);

} // namespace d3d8_adapters
