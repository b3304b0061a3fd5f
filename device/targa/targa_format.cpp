/*
 * Stateless helpers over the 18-byte header and an image in memory: size arithmetic, packing the
 * header to and from bytes through ByteOrder, and reversing or flipping pixels in place. An
 * image's size is width times bytes per pixel times height, with the bytes per pixel rounded up
 * from bits. The flips and the reversal take the image's extent from the header alone, so the
 * buffer passed must hold at least Image_Bytes of that header.
 */
#include "bytes/byte_order.h"
#include "device/targa/targa_file.h"

#include <algorithm>
#include <cstring>

namespace TargaFormat {

// Example: 640 x 480 at 24 bits is 640 x 3 x 480 = 921,600 bytes. The sum is done in size_t rather
// than int.
size_t Image_Bytes(const TGAHeader& header) {
    if (header.Width <= 0 || header.Height <= 0) {
        return 0;
    }
    return size_t(header.Width) * size_t(Bytes_Per_Entry(header.PixelDepth)) *
           size_t(header.Height);
}

// Counts from entry 0, so the entries before CMapStart are included: start 16, length 240 and
// depth 24 give 256 x 3 = 768 bytes.
size_t Palette_Bytes(const TGAHeader& header) {
    return (size_t(header.CMapStart) + header.CMapLength) *
           size_t(Bytes_Per_Entry(header.CMapDepth));
}

// Width and Height are signed, so stored values of 0x8000 and above become negative, which
// Image_Bytes treats as empty.
void Read_Header(const uint8_t* bytes, TGAHeader* header) {
    header->IDLength = bytes[0];
    header->ColorMapType = bytes[1];
    header->ImageType = bytes[2];
    header->CMapStart = ByteOrder::Get_U16(bytes + 3);
    header->CMapLength = ByteOrder::Get_U16(bytes + 5);
    header->CMapDepth = bytes[7];
    header->XOffset = ByteOrder::Get_U16(bytes + 8);
    header->YOffset = ByteOrder::Get_U16(bytes + 10);
    header->Width = ByteOrder::Get_I16(bytes + 12);
    header->Height = ByteOrder::Get_I16(bytes + 14);
    header->PixelDepth = bytes[16];
    header->ImageDescriptor = bytes[17];
}

void Write_Header(const TGAHeader& header, uint8_t* bytes) {
    bytes[0] = header.IDLength;
    bytes[1] = header.ColorMapType;
    bytes[2] = header.ImageType;
    ByteOrder::Put_U16(bytes + 3, header.CMapStart);
    ByteOrder::Put_U16(bytes + 5, header.CMapLength);
    bytes[7] = header.CMapDepth;
    ByteOrder::Put_U16(bytes + 8, header.XOffset);
    ByteOrder::Put_U16(bytes + 10, header.YOffset);
    // The cast writes the same bit pattern that Read_Header turns back into a signed value.
    ByteOrder::Put_U16(bytes + 12, static_cast<uint16_t>(header.Width));
    ByteOrder::Put_U16(bytes + 14, static_cast<uint16_t>(header.Height));
    bytes[16] = header.PixelDepth;
    bytes[17] = header.ImageDescriptor;
}

void Reverse_Pixel_Bytes(uint8_t* image, const TGAHeader& header) {
    const size_t pixel = size_t(Bytes_Per_Entry(header.PixelDepth));
    const size_t size = Image_Bytes(header);
    // Depths of 16 bits and below are left alone; a 24-bit pixel has its 3 bytes reversed, first
    // byte swapped with last.
    if (image == nullptr || header.PixelDepth <= 16) {
        return;
    }
    for (size_t offset = 0; offset < size; offset += pixel) {
        std::reverse(image + offset, image + offset + pixel);
    }
}

void X_Flip(uint8_t* image, const TGAHeader& header) {
    const size_t pixel = size_t(Bytes_Per_Entry(header.PixelDepth));
    // A depth of 0 gives 0 bytes per pixel, so there is nothing to swap.
    if (image == nullptr || Image_Bytes(header) == 0 || pixel == 0) {
        return;
    }
    const size_t width = size_t(header.Width);
    const size_t row_bytes = width * pixel;
    for (size_t row = 0; row < size_t(header.Height); ++row) {
        uint8_t* line = image + row * row_bytes;
        // For width 5 this swaps 0 with 4 and 1 with 3, and the middle pixel stays put.
        for (size_t j = 0; j < width / 2; ++j) {
            std::swap_ranges(line + j * pixel, line + (j + 1) * pixel,
                             line + (width - 1 - j) * pixel);
        }
    }
}

void Y_Flip(uint8_t* image, const TGAHeader& header) {
    if (image == nullptr || Image_Bytes(header) == 0) {
        return;
    }
    const size_t height = size_t(header.Height);
    const size_t row_bytes = size_t(header.Width) * size_t(Bytes_Per_Entry(header.PixelDepth));
    // Whole rows are swapped; with an odd height the middle row stays.
    for (size_t i = 0; i < height / 2; ++i) {
        std::swap_ranges(image + i * row_bytes, image + (i + 1) * row_bytes,
                         image + (height - 1 - i) * row_bytes);
    }
}

} // namespace TargaFormat
