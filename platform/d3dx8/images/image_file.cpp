/*
 * Sizes mip chains, lays every face and level into one zeroed byte buffer, and sends data to the
 * DDS or Targa reader by its first four bytes.
 */
#include "d3dx8/images/image_file.h"

#include <algorithm>
#include <cstring>

namespace d3dximg {
namespace {

UINT Level_Side(UINT side, UINT level) {
    // Halves per level but never goes below 1: a side of 8 is 1 at level 3 and still 1 at level 4.
    return std::max(1u, side >> level);
}

} // namespace

bool Image_Size_Allowed(uint64_t width, uint64_t height) {
    return width != 0 && height != 0 && width <= MAX_IMAGE_SIDE && height <= MAX_IMAGE_SIDE &&
           width * height <= MAX_IMAGE_PIXELS;
}

uint64_t Chain_Bytes(const ImageFile& image) {
    uint64_t bytes = 0;
    for (UINT level = 0; level < image.levels; ++level) {
        const UINT w = Level_Side(image.width, level), h = Level_Side(image.height, level);
        bytes += uint64_t{Region_Pitch(image.format, w)} * Region_Rows(image.format, h);
    }
    return bytes * image.faces;
}

void Lay_Out_Surfaces(ImageFile* image) {
    image->pixels.assign(Chain_Bytes(*image), 0);
    image->surfaces.clear();
    size_t offset = 0;
    for (UINT face = 0; face < image->faces; ++face) {
        for (UINT level = 0; level < image->levels; ++level) {
            PixelRegion region;
            region.width = Level_Side(image->width, level);
            region.height = Level_Side(image->height, level);
            region.format = image->format;
            region.pitch = Region_Pitch(image->format, region.width);
            // Regions point into pixels, which is sized above before any pointer is taken;
            // resizing pixels later would leave them dangling.
            region.bits = image->pixels.data() + offset;
            offset += size_t{region.pitch} * Region_Rows(image->format, region.height);
            image->surfaces.push_back(region);
        }
    }
}

bool Read_Image_File(const BYTE* data, size_t size, ImageFile* image) {
    // With fewer than four bytes, the data goes to the Targa reader.
    if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0) {
        return Read_Dds(data, size, image);
    }
    return Read_Targa(data, size, image);
}

} // namespace d3dximg
