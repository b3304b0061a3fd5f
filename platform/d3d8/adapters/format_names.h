#pragma once
// Names of the Direct3D formats a description file may mention ("X8R8G8B8" or
// "D3DFMT_X8R8G8B8") and of the result codes a simulated failure may give.

#include "d3d8/d3d8_types.h"

#include <string>

namespace d3d8_adapters {

// False for an unknown name. Case-insensitive, with or without the "D3DFMT_" prefix.
bool Format_From_Name(const std::string& name, D3DFORMAT* format);
// The name without the prefix; "UNKNOWN" for a format without a name here.
const char* Format_Name(D3DFORMAT format);

// Result codes by name, with or without "D3DERR_" ("NOTAVAILABLE", "OUTOFVIDEOMEMORY",
// "INVALIDCALL", "DEVICELOST", "NOTFOUND", "DRIVERINTERNALERROR", "E_OUTOFMEMORY", "E_FAIL").
bool Result_From_Name(const std::string& name, HRESULT* result);
const char* Result_Name(HRESULT result);

} // namespace d3d8_adapters
