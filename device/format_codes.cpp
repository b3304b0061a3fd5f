/*
 * Each function reads one field of the row that Texture_Format_Row or Depth_Format_Row picks, so
 * range checking lives only in those lookups and adding a row needs no change here.
 */
#include "device/format_codes.h"

#include "foundation/strings/pooled_string.h"

void Get_Texture_Format_Name(TextureFormatType format, PooledStringClass& name) {
    name = Texture_Format_Row(format).Name;
}

void Get_Depth_Format_Name(DepthFormatType format, PooledStringClass& name) {
    name = Depth_Format_Row(format).Name;
}

int Get_Bytes_Per_Pixel(TextureFormatType format) {
    return Texture_Format_Row(format).BytesPerPixel;
}

int Get_Depth_Bits(DepthFormatType format) {
    return Depth_Format_Row(format).DepthBits;
}

int Get_Stencil_Bits(DepthFormatType format) {
    return Depth_Format_Row(format).StencilBits;
}
