#pragma once
// DXT1-DXT5 blocks of 4x4 pixels, row by row.
//
// Decoding: the two 5:6:5 end colours widen to 8 bits by repeating their top bits
// ((v << 3) | (v >> 2) for 5 bits, (v << 2) | (v >> 4) for 6); the in-between colours are
// (2 c0 + c1 + 1) / 3 and (c0 + 2 c1 + 1) / 3 per channel, or (c0 + c1) / 2 and transparent
// black when a DXT1 block has c0 <= c1 (DXT2-5 always use four colours). DXT2/3 alpha is 4 bits
// per pixel (times 17); DXT4/5 alpha interpolates its two ends in sevenths ((6 a0 + a1 + 3) / 7,
// ...) when a0 > a1, else in fifths with 0 and 255 as the last two codes. DXT2 and DXT4 hold
// colour multiplied by alpha: decoding divides it out, encoding multiplies it in.
//
// Encoding takes the two pixels farthest apart as end colours and gives each pixel its nearest
// code; a DXT1 block with a pixel of alpha below one half uses the three-colour form with that
// pixel transparent; DXT5 alpha spans the block's lowest and highest alpha.

#include "d3dx8/images/float_image.h"

#include "d3d8/d3d8_formats.h"

namespace d3dximg {

void Decode_Dxt_Block(D3DFORMAT format, const BYTE* block, Rgba pixels[16]);
void Encode_Dxt_Block(D3DFORMAT format, const Rgba pixels[16], BYTE* block);

} // namespace d3dximg
