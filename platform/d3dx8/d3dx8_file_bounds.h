#pragma once
// The bounds of the files the D3DX loaders read whole. A larger file is refused unread with
// E_OUTOFMEMORY, and a line on the debugger output names the call, the file and the bound.

#include "win32/files/size_bound.h"

namespace d3dxfile {

// Room for the largest texture with all its levels, six faces over.
inline win32::SizeBound Image_File_Bound{512u << 20};
// Shader source is a page or two of text.
inline win32::SizeBound Shader_Source_Bound{16u << 20};

} // namespace d3dxfile
