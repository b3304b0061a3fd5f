#pragma once
// Format fall-backs: from a wanted texture format to one the device takes, and the texture and
// source formats of a Targa image; pixel packing of the simple colour formats; RGB <-> HSV.

#include "device/format_codes.h"
#include "math/vector/float3.h"

#include <cstdint>

struct TGAHeader;

// The wanted format, or what stands in for it on this device, display and bit-depth setting.
TextureFormatType Get_Supported_Texture_Format(TextureFormatType wanted, bool allow_compression);

// The format of the Targa file's pixels and their size (format 0 and 0 bytes for a depth the
// engine does not read).
void Get_Targa_Source_Format(TextureFormatType& source_format, int& bytes_per_pixel,
                             const TGAHeader& header);
// The same and the texture format it loads into.
void Get_Targa_Texture_Format(TextureFormatType& texture_format, TextureFormatType& source_format,
                              int& bytes_per_pixel, const TGAHeader& header);

// Red, green and blue of a pixel of R8G8B8, A8R8G8B8, X8R8G8B8, R5G6B5, A1R5G5B5 or A4R4G4B4 as
// 0..1 (black for other formats); `pixel` is the pixel's first byte.
void Unpack_Pixel_RGB(Float3Class& rgb, TextureFormatType format, const uint8_t* pixel);
// The inverse: the colour bits are replaced, the alpha bits kept.
void Pack_Pixel_RGB(uint8_t* pixel, TextureFormatType format, const Float3Class& rgb);

// Hue in degrees 0..360 (-1 when undefined: grey), saturation and value 0..1.
void RGB_To_HSV(Float3Class& hsv, const Float3Class& rgb);
void HSV_To_RGB(Float3Class& rgb, const Float3Class& hsv);
