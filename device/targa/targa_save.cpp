// Writing: header, colour map, image (plain or run-length), extension area and footer.
#include "device/targa/targa_file.h"

#include "bytes/byte_order.h"
#include "device/targa/targa_layout.h"

#include <algorithm>
#include <cstring>

namespace {

// Writes in pieces that FileClass's 32-bit counts can carry.
bool Write_All(TargaFileClass& targa, const uint8_t* data, size_t size) {
    // 1 GiB pieces keep each count within int32_t, so 3 GiB goes out as three writes; a short
    // write ends the loop with false.
    constexpr size_t PIECE = size_t(1) << 30;
    while (size > 0) {
        const int32_t count = int32_t(std::min(size, PIECE));
        if (targa.File_Write(data, count) != count) {
            return false;
        }
        data += count;
        size -= size_t(count);
    }
    return true;
}

} // namespace

int32_t TargaFileClass::Save(const char* name, int32_t save_flags, bool write_extension) {
    if (Open(name, TGA_WRITE) != TGA_OK) {
        return TGA_ERROR_OPEN;
    }
    // No image ID is written, so the header must declare its length as zero.
    Header.IDLength = 0;
    // Each run-length type sits at the same distance from its plain type, so adding or subtracting
    // that distance switches between them.
    const bool plain = Header.ImageType >= TGA_MAPPED && Header.ImageType <= TGA_GREY;
    const bool encoded = Header.ImageType >= TGA_RLE_MAPPED && Header.ImageType <= TGA_RLE_GREY;
    if ((save_flags & TGA_SAVE_RLE) != 0) {
        if (plain) {
            Header.ImageType += TGA_RLE_MAPPED - TGA_MAPPED;
        } else if (!encoded) {
            // Other types have no run-length form here, so their image is written plain.
            save_flags &= ~TGA_SAVE_RLE;
        }
    } else if (encoded) {
        // Plain pixels under a run-length type could not be read back.
        Header.ImageType -= TGA_RLE_MAPPED - TGA_MAPPED;
    }

    // The header is built after the type has been adjusted, so it matches the data that follows.
    uint8_t header[HEADER_SIZE];
    TargaFormat::Write_Header(Header, header);
    int32_t result = File_Write(header, HEADER_SIZE) == HEADER_SIZE ? TGA_OK : TGA_ERROR_WRITE;
    if (result == TGA_OK && (save_flags & TGA_SAVE_PALETTE) != 0) {
        result = Write_Palette();
    }
    if (result == TGA_OK && (save_flags & TGA_SAVE_IMAGE) != 0 && Image != nullptr) {
        result = Write_Image(save_flags);
    }
    if (result == TGA_OK) {
        result = Write_Extension_And_Footer(write_extension);
    }
    // The file is closed whichever step failed; the first failure's code is returned and later
    // steps are skipped.
    File_Close();
    return result;
}

int32_t TargaFileClass::Write_Palette() {
    // A map goes only where the header says one follows, or the file would not read back.
    if (Palette == nullptr || Header.CMapLength == 0 || Header.ColorMapType != 1) {
        return TGA_OK;
    }
    // The test covers the whole map, but only entries from CMapStart on are written, matching
    // where Read_Palette stores them.
    if (TargaFormat::Palette_Bytes(Header) > PaletteCapacity) {
        return TGA_ERROR_WRITE;
    }
    const size_t entry = size_t(TargaFormat::Bytes_Per_Entry(Header.CMapDepth));
    return Write_All(*this, Palette + Header.CMapStart * entry, Header.CMapLength * entry)
               ? TGA_OK
               : TGA_ERROR_WRITE;
}

int32_t TargaFileClass::Write_Image(int32_t save_flags) {
    const size_t size = TargaFormat::Image_Bytes(Header);
    if (ImageCapacity != CAPACITY_FROM_HEADER && size > ImageCapacity) {
        return TGA_ERROR_WRITE;
    }
    // The file holds blue, green, red (alpha); the caller's image is put back afterwards.
    const bool reverse =
        (Header.ImageType == TGA_TRUE_COLOR || Header.ImageType == TGA_RLE_TRUE_COLOR) &&
        Header.PixelDepth > 16;
    if (reverse) {
        Reverse_Pixel_Bytes();
    }
    // Save has already dropped TGA_SAVE_RLE for types without a run-length form, so Encode_RLE
    // only runs under a run-length type.
    const int32_t result = (save_flags & TGA_SAVE_RLE) != 0 ? Encode_RLE()
                           : Write_All(*this, Image, size)  ? TGA_OK
                                                            : TGA_ERROR_WRITE;
    // Runs whether or not the write succeeded, so the caller's buffer is always restored.
    if (reverse) {
        Reverse_Pixel_Bytes();
    }
    return result;
}

int32_t TargaFileClass::Write_Extension_And_Footer(bool write_extension) {
    uint32_t extension_offset = 0;
    if (write_extension) {
        ByteOrder::Put_U16(Extension + TargaLayout::EXTENSION_SIZE_FIELD, EXTENSION_SIZE);
        // The whole ID field is cleared first, then the name is copied with its terminator, which
        // the layout's static_assert guarantees fits.
        std::memset(Extension + TargaLayout::EXTENSION_SOFTWARE_ID, 0,
                    TargaLayout::EXTENSION_SOFTWARE_ID_LENGTH);
        std::memcpy(Extension + TargaLayout::EXTENSION_SOFTWARE_ID, TargaLayout::SOFTWARE_ID,
                    sizeof(TargaLayout::SOFTWARE_ID));
        ByteOrder::Put_U16(Extension + TargaLayout::EXTENSION_SOFTWARE_VERSION,
                           TargaLayout::SOFTWARE_VERSION);
        Extension[TargaLayout::EXTENSION_VERSION_LETTER] = 0;
        // The extension's offset is the file position before it is written; the footer points
        // there, or holds zero when there is no extension.
        const int32_t position = File_Seek(0, FileClass::SEEK_FROM_CURRENT);
        if (position < 0 || File_Write(Extension, EXTENSION_SIZE) != EXTENSION_SIZE) {
            return TGA_ERROR_WRITE;
        }
        extension_offset = uint32_t(position);
    }
    // Zero-initialised so every byte not set below, including the one after the dot, is zero.
    uint8_t footer[FOOTER_SIZE] = {};
    ByteOrder::Put_U32(footer + TargaLayout::FOOTER_EXTENSION, extension_offset);
    ByteOrder::Put_U32(footer + TargaLayout::FOOTER_DIRECTORY, 0);
    std::memcpy(footer + TargaLayout::FOOTER_SIGNATURE, TargaLayout::SIGNATURE,
                TargaLayout::SIGNATURE_LENGTH);
    footer[TargaLayout::FOOTER_DOT] = '.';
    return File_Write(footer, FOOTER_SIZE) == FOOTER_SIZE ? TGA_OK : TGA_ERROR_WRITE;
}
