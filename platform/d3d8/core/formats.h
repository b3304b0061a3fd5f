#pragma once
// Memory layout of the surface formats the device core stores.

#include "d3d8/d3d8.h"

#include <cstdint>

namespace d3d8core {

bool Is_Block_Format(D3DFORMAT format);
bool Is_Depth_Format(D3DFORMAT format);
bool Has_Stencil(D3DFORMAT format);
// Bytes per pixel (per 4x4 block for DXT formats); 0 for formats that cannot be stored.
UINT Format_Bytes(D3DFORMAT format);
// Row pitch and row count of a width x height image (block rows for DXT).
UINT Format_Pitch(D3DFORMAT format, UINT width);
UINT Format_Rows(D3DFORMAT format, UINT height);
// The largest side and the largest memory of one resource the device core keeps; larger
// requests fail as out of memory instead of overflowing a pitch or exhausting the machine.
constexpr UINT MAX_SURFACE_SIDE = 16384;
constexpr unsigned long long MAX_RESOURCE_BYTES = 1ull << 30;
// Bytes of a width x height image of the format; 0 when it cannot be stored or passes the limits.
unsigned long long Surface_Bytes(D3DFORMAT format, UINT width, UINT height);
const char* Format_Name(D3DFORMAT format);
const char* Pool_Name(D3DPOOL pool);

// Size in bytes of one vertex of a flexible vertex format; 0 when the code is not valid.
UINT Fvf_Size(DWORD fvf);

// A8R8G8B8 value of a pixel of a format of unsigned bit fields (d3d8_pixel_layout.h): each channel
// rounded to 8 bits, a missing colour black, a missing alpha opaque. False for other formats.
bool Read_Argb(D3DFORMAT format, const BYTE* pixel, uint32_t* argb);
// Stores an A8R8G8B8 colour in such a format, each channel rounded to its bits.
bool Write_Argb(D3DFORMAT format, uint32_t argb, BYTE* pixel);

} // namespace d3d8core
