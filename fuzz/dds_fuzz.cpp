// Reads outside bytes as a DDS file. What is read must lie inside the image's own pixels; every
// level of every face then decodes, and level 0 encodes back into its own format.
#include "dds_targa_checks.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    d3dximg::ImageFile image;
    if (d3dximg::Read_Dds(data, size, &image)) {
        // A DDS file holds its pixels: nothing more is made than the file brings.
        Check_Image_File(image, size);
    }
    return 0;
}
