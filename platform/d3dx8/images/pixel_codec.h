#pragma once
// Conversion of one element of a format (a pixel, a YUV pair, a DXT block) to and from floats.
//
// Unsigned channels read as value / (2^bits - 1) and are written rounded to the nearest step,
// clamped to 0..1 (bits no channel uses, such as the X of X8R8G8B8, are written as ones); signed
// channels read as value / (2^(bits-1) - 1) (the most negative value as -1) and are written clamped
// to -1..1. Luminance is written as 0.2126 R + 0.7152 G + 0.0722 B. A palette format reads its
// entry (peFlags is the alpha) and writes the nearest entry; without a palette the index is a grey
// level. YUV is video-range BT.601, the pair sharing the mean of its chroma.

#include "d3dx8/images/float_image.h"
#include "d3dx8/images/pixel_layout.h"

namespace d3dximg {

// Fills Block_Width x Block_Height pixels, row by row.
void Decode_Block(const PixelLayout& layout, const BYTE* element, const PALETTEENTRY* palette,
                  Rgba* pixels);
// Writes Block_Bytes bytes from Block_Width x Block_Height pixels, row by row.
void Encode_Block(const PixelLayout& layout, const Rgba* pixels, const PALETTEENTRY* palette,
                  BYTE* element);

} // namespace d3dximg
