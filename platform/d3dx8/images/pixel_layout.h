#pragma once
// What the D3DX stand-in derives from the channel layout of a format (d3d8_pixel_layout.h): the
// pixels and bytes of one element, the precision of each channel.

#include "d3d8/d3d8.h"
#include "d3d8/d3d8_pixel_layout.h"

namespace d3dximg {

using PixelKind = D3D8PixelKind;
using Channel = D3D8Channel;
using PixelLayout = D3D8PixelLayout;

// Pixels per element across and down (4 x 4 for DXT, 2 x 1 for YUV, else 1 x 1), and the bytes
// of one element.
UINT Block_Width(const PixelLayout& layout);
UINT Block_Height(const PixelLayout& layout);
UINT Block_Bytes(const PixelLayout& layout);

// Bits of precision of red, green, blue and alpha (index 0..3); 0 for a channel the format lacks.
UINT Channel_Precision(const PixelLayout& layout, int channel);
// Whether any channel is signed (the bump-map formats).
bool Is_Signed(const PixelLayout& layout);

} // namespace d3dximg
