#pragma once
// Reading and writing a rectangle of pixels in memory laid out as a surface: rows (of blocks,
// for DXT) one pitch apart. A rectangle that cuts through DXT blocks or YUV pairs keeps the
// pixels of those elements that lie outside it.

#include "d3dx8/images/float_image.h"

#include "d3d8/d3d8.h"

namespace d3dximg {

struct PixelRegion {
    BYTE* bits = nullptr; // first row
    UINT pitch = 0;
    UINT width = 0;
    UINT height = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
};

// Bytes of one row of elements and the number of element rows of a width x height image, for a
// format of the pixel layout table (0 for any other).
UINT Region_Pitch(D3DFORMAT format, UINT width);
UINT Region_Rows(D3DFORMAT format, UINT height);

// Whether the format can be read and written, and whether the rectangle lies inside the region
// and is not empty.
bool Convertible(D3DFORMAT format);
bool Rect_Inside(const PixelRegion& region, const RECT& rect);

// Decodes the rectangle (checked by the caller) into an image of its size.
FloatImage Read_Region(const PixelRegion& region, const PALETTEENTRY* palette, const RECT& rect);
// Encodes an image of the rectangle's size into it.
void Write_Region(const PixelRegion& region, const PALETTEENTRY* palette, const RECT& rect,
                  const FloatImage& image);
// Copies the bytes of a rectangle between two regions of one format when both rectangles have
// one size and start and end on element bounds (or at the region's edge); false otherwise.
bool Copy_Region_Bytes(const PixelRegion& dest, const RECT& dest_rect, const PixelRegion& source,
                       const RECT& source_rect);

} // namespace d3dximg
