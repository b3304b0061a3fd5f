// Reads outside bytes as a Targa file through the reader that tells DDS from Targa. What is read
// must lie inside the image's own pixels; the image then decodes and encodes back.
#include "dds_targa_checks.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Targa unless the bytes start as a DDS file does.
    d3dximg::ImageFile image;
    if (d3dximg::Read_Image_File(data, size, &image)) {
        // A run packet of at most 1 + 4 bytes gives at most 128 pixels of up to 4 bytes.
        Check_Image_File(image, size * 128);
    }
    return 0;
}
