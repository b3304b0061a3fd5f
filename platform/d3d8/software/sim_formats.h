#pragma once
// Memory layout of the surface formats the software device stores.

#include "d3d8/d3d8.h"

namespace d3d8sim {

bool Is_Block_Format(D3DFORMAT format);
bool Is_Depth_Format(D3DFORMAT format);
bool Has_Stencil(D3DFORMAT format);
// Bytes per pixel (per 4x4 block for DXT formats); 0 for formats that cannot be stored.
UINT Format_Bytes(D3DFORMAT format);
// Row pitch and row count of a width x height image (block rows for DXT).
UINT Format_Pitch(D3DFORMAT format, UINT width);
UINT Format_Rows(D3DFORMAT format, UINT height);
const char* Format_Name(D3DFORMAT format);
const char* Pool_Name(D3DPOOL pool);

// Size in bytes of one vertex of a flexible vertex format; 0 when the code is not valid.
UINT Fvf_Size(DWORD fvf);

// Number of indices or vertices a primitive count uses.
UINT Vertex_Count(D3DPRIMITIVETYPE type, UINT primitive_count);

// A8R8G8B8 value of a pixel of a colour format (opaque for formats without alpha).
bool Read_Argb(D3DFORMAT format, const BYTE* pixel, uint32_t* argb);
// Stores an A8R8G8B8 colour in a colour format.
bool Write_Argb(D3DFORMAT format, uint32_t argb, BYTE* pixel);

} // namespace d3d8sim
