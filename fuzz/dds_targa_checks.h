#pragma once
// What the DDS and Targa fuzz targets hold a read image to.

#include "d3dx8/images/image_file.h"

#include <cstddef>
#include <cstdint>

// Every surface inside the pixels, no more pixels than `most_bytes`; small images decode and
// encode back into their own format.
inline void Check_Image_File(d3dximg::ImageFile& image, size_t most_bytes) {
    if (image.pixels.size() > most_bytes ||
        image.surfaces.size() != size_t{image.faces} * image.levels) {
        __builtin_trap();
    }
    const BYTE* begin = image.pixels.data();
    const BYTE* end = begin + image.pixels.size();
    for (const d3dximg::PixelRegion& region : image.surfaces) {
        const size_t bytes =
            size_t{region.pitch} * d3dximg::Region_Rows(region.format, region.height);
        if (region.bits < begin || region.bits + bytes > end) {
            __builtin_trap();
        }
    }
    const d3dximg::PixelRegion& top = image.Surface(0, 0);
    if (uint64_t{top.width} * top.height > (1u << 12)) {
        return;
    }
    for (const d3dximg::PixelRegion& region : image.surfaces) {
        const RECT whole = {0, 0, LONG(region.width), LONG(region.height)};
        const PALETTEENTRY* palette = image.has_palette ? image.palette.data() : nullptr;
        const d3dximg::FloatImage pixels = d3dximg::Read_Region(region, palette, whole);
        d3dximg::Write_Region(region, palette, whole, pixels);
    }
}
