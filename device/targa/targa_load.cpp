// Reading: the colour map and the image, normalised to left to right, bottom row first.
#include "device/targa/targa_file.h"

#include <new>

namespace {

// The five types this reader accepts; run-length grey is not among them, so such a file is refused
// here and in Read_Image.
bool Is_Readable_Type(uint8_t type) {
    return type == TargaFileClass::TGA_MAPPED || type == TargaFileClass::TGA_TRUE_COLOR ||
           type == TargaFileClass::TGA_GREY || type == TargaFileClass::TGA_RLE_MAPPED ||
           type == TargaFileClass::TGA_RLE_TRUE_COLOR;
}

bool Has_Color_Map(const TGAHeader& header) {
    return header.ColorMapType == 1;
}

// Bytes of the colour map as stored in the file.
int64_t Color_Map_File_Bytes(const TGAHeader& header) {
    // Zero when no map is declared, so the size checks and the skip in Read_Palette treat a
    // missing map as taking no bytes; 256 entries of 3 bytes give 768.
    return Has_Color_Map(header)
               ? int64_t(header.CMapLength) * TargaFormat::Bytes_Per_Entry(header.CMapDepth)
               : 0;
}

} // namespace

// Allocates members from the header Open has read, then hands them to the buffer overload, which
// calls Open again and does the reading. A buffer the caller set and this object does not own is
// kept and filled as it is.
int32_t TargaFileClass::Load(const char* name, int32_t load_flags, bool swap) {
    if (Open(name, TGA_READ) != TGA_OK) {
        return TGA_ERROR_OPEN;
    }
    if ((load_flags & TGA_LOAD_IMAGE) != 0 && (Image == nullptr || (Flags & FLAG_OWN_IMAGE) != 0)) {
        Free_Image();
        if (!Is_Readable_Type(Header.ImageType)) {
            File_Close();
            return TGA_ERROR_UNSUPPORTED;
        }
        const size_t size = TargaFormat::Image_Bytes(Header);
        // The colour map lies before the pixels in the file, so its bytes are passed as the amount
        // that must be left ahead of them.
        if (size == 0 || !Image_Fits_File(Color_Map_File_Bytes(Header))) {
            File_Close();
            return TGA_ERROR_READ;
        }
        Image = new (std::nothrow) uint8_t[size];
        if (Image == nullptr) {
            File_Close();
            return TGA_ERROR_NO_MEMORY;
        }
        Flags |= FLAG_OWN_IMAGE;
        ImageCapacity = size;
    }
    if ((load_flags & TGA_LOAD_PALETTE) != 0 &&
        (Palette == nullptr || (Flags & FLAG_OWN_PALETTE) != 0) && Has_Color_Map(Header) &&
        Header.CMapLength >= 1) {
        Free_Palette();
        // Checked before allocating, so a header claiming more map than the file holds costs no
        // memory.
        if (Color_Map_File_Bytes(Header) > DataLeft) {
            File_Close();
            return TGA_ERROR_READ;
        }
        const size_t size = TargaFormat::Palette_Bytes(Header);
        Palette = new (std::nothrow) uint8_t[size];
        if (Palette == nullptr) {
            File_Close();
            return TGA_ERROR_NO_MEMORY;
        }
        Flags |= FLAG_OWN_PALETTE;
        PaletteCapacity = size;
    }
    // Image is passed even when TGA_LOAD_IMAGE is clear, so an existing buffer is refilled; a null
    // Image means only the map is read.
    return Load(name, Palette, Image, swap, PaletteCapacity, ImageCapacity);
}

int32_t TargaFileClass::Load(const char* name, void* palette, void* image, bool swap,
                             size_t palette_capacity, size_t image_capacity) {
    if (Open(name, TGA_READ) != TGA_OK) {
        return TGA_ERROR_OPEN;
    }
    // The map is read or skipped first so the image read starts at the pixel data.
    int32_t result = Read_Palette(palette, palette_capacity);
    if (result == TGA_OK && image != nullptr) {
        result = Read_Image(static_cast<uint8_t*>(image), image_capacity, swap);
    }
    File_Close();
    return result;
}

int32_t TargaFileClass::Read_Palette(void* palette, size_t capacity) {
    if (!Has_Color_Map(Header)) {
        return TGA_OK;
    }
    const int64_t file_bytes = Color_Map_File_Bytes(Header);
    // With nowhere to store it, the map is still consumed so the image that follows is read from
    // the right place.
    if (palette == nullptr || Header.CMapLength < 1) {
        return Skip_Data(file_bytes) ? TGA_OK : TGA_ERROR_READ;
    }
    // The entries go at their own index; a map that does not fit the buffer is refused.
    if (TargaFormat::Palette_Bytes(Header) > capacity) {
        return TGA_ERROR_READ;
    }
    // With 3-byte entries and CMapStart 16, the first stored entry lands at byte 48.
    const size_t offset = size_t(Header.CMapStart) * TargaFormat::Bytes_Per_Entry(Header.CMapDepth);
    return Read_Data(static_cast<uint8_t*>(palette) + offset, file_bytes) ? TGA_OK : TGA_ERROR_READ;
}

int32_t TargaFileClass::Read_Image(uint8_t* image, size_t capacity, bool swap) {
    const uint8_t type = Header.ImageType;
    if (!Is_Readable_Type(type)) {
        return TGA_ERROR_UNSUPPORTED;
    }
    const size_t size = TargaFormat::Image_Bytes(Header);
    // Zero is passed ahead because the map has already been read; CAPACITY_FROM_HEADER skips the
    // capacity test and relies on the buffer holding the header's size.
    if (size == 0 || !Image_Fits_File(0) || (capacity != CAPACITY_FROM_HEADER && size > capacity)) {
        return TGA_ERROR_READ;
    }
    if (Is_Compressed()) {
        const int32_t result = Decode_RLE(image);
        if (result != TGA_OK) {
            return result;
        }
    } else if (!Read_Data(image, int64_t(size))) {
        return TGA_ERROR_READ;
    }
    if (swap && (type == TGA_TRUE_COLOR || type == TGA_RLE_TRUE_COLOR)) {
        TargaFormat::Reverse_Pixel_Bytes(image, Header);
    }
    if ((Header.ImageDescriptor & TGA_RIGHT_TO_LEFT) != 0) {
        TargaFormat::X_Flip(image, Header);
        // Clearing the bit leaves the header describing the buffer as it now is, so a later Save
        // writes matching orientation.
        Header.ImageDescriptor &= ~TGA_RIGHT_TO_LEFT;
    }
    if ((Header.ImageDescriptor & TGA_TOP_TO_BOTTOM) != 0) {
        TargaFormat::Y_Flip(image, Header);
        Header.ImageDescriptor &= ~TGA_TOP_TO_BOTTOM;
    }
    return TGA_OK;
}

bool TargaFileClass::Image_Fits_File(int64_t ahead) const {
    // A lower bound only, since compressed data can be no smaller than full runs: 256×256 at 3
    // bytes per pixel needs 196608 bytes plain, but at least 512 packets × 4 = 2048 compressed.
    // Zero or negative sizes are refused.
    const int64_t pixels = int64_t(Header.Width) * Header.Height;
    const int64_t pixel_bytes = TargaFormat::Bytes_Per_Entry(Header.PixelDepth);
    // A run packet of one header byte and one pixel stands for at most 128 pixels.
    const int64_t needed =
        Is_Compressed() ? (pixels + 127) / 128 * (1 + pixel_bytes) : pixels * pixel_bytes;
    return pixels > 0 && needed <= DataLeft - ahead;
}
