#pragma once
// Conversions of uncompressed images between texture formats, through one ARGB word per pixel
// (see pixel_codecs.h), with the HSV shift applied per pixel when it is active. Pitches are in
// bytes; every buffer holds its width x height at its pitch.

#include "device/format_codes.h"
#include "math/vector/float3.h"

#include <cstdint>

// Converts the source image into the destination, choosing in this order:
// - a bump-map destination (U8V8, L6V5U5, X8L8V8U8): built from the source's brightness, which
//   must be at least as large (shift and flag ignored; a P8 source is not read);
// - same size with make_next_level: every 2x2 block is converted and the next mip level is
//   written into the source buffer at half size: the blocks' averages when both formats are
//   A8R8G8B8 or both X8R8G8B8, else each block's top-left source pixel as it was. Odd sizes
//   lose their last row or column; an image one pixel wide or high is converted whole and
//   gets no next level;
// - same size: every pixel converted;
// - different sizes: nearest sampling, destination (i, j) from source
//   (i x source width / width, j x source height / height).
// The palette (256 entries of 3 or 4 bytes) is read for P8 sources. A source without a reader
// or a destination without a writer gets nothing written.
void Convert_Image(uint8_t* destination, uint32_t width, uint32_t height, int pitch,
                   TextureFormatType format, uint8_t* source, uint32_t source_width,
                   uint32_t source_height, int source_pitch, TextureFormatType source_format,
                   const uint8_t* palette, int palette_entry_bytes, bool make_next_level,
                   const Float3Class& shift);

// Converts width x height pixels (2x2 blocks; odd sizes lose their last row or column) and
// writes each block's average, in the destination format, into the next level at half size.
// Nothing happens when the height is below 2. The source may be the destination. P8 sources are
// not read.
void Copy_Level_And_Halve(uint32_t width, uint32_t height, uint8_t* destination, int pitch,
                          TextureFormatType format, const uint8_t* source, int source_pitch,
                          TextureFormatType source_format, uint8_t* next_level, int next_pitch,
                          const Float3Class& shift);

// Writes (height + 1) / 2 rows of (width + 1) / 2 averages of 2x2 source pixels; the source
// holds an even number of columns and rows covering width x height.
void Halve_Image_A8R8G8B8(uint8_t* destination, int pitch, const uint8_t* source, int source_pitch,
                          uint32_t width, uint32_t height);
