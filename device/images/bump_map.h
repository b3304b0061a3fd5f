#pragma once
// The bump-map destinations of Convert_Image: slopes of the source's brightness.

#include "device/format_codes.h"
#include "device/images/pixel_codecs.h"

#include <cstdint>

constexpr bool Is_Bump_Format(TextureFormatType format) {
    return format == TF_U8V8 || format == TF_L6V5U5 || format == TF_X8L8V8U8;
}

// For every destination pixel: du across and dv down the source's brightness, neighbours outside
// the source replaced by its edge pixels, and l = 127 on black (brightness 0 or 1), else 63.
// Nothing is written when the source is smaller than the destination.
void Build_Bump_Map(uint8_t* destination, uint32_t width, uint32_t height, int pitch,
                    TextureFormatType format, const uint8_t* source, uint32_t source_width,
                    uint32_t source_height, int source_pitch, PixelRowReader reader);
