/*
 * Reads a Targa file for the texture loader. Load picks the texture and source formats from the
 * header and reads the pixels with their colour map into this object's Palette. Widen may replace
 * those pixels with an A8R8G8B8 buffer that the object owns. Convert_To passes whichever pixels
 * are current to Convert_Image, and Halve steps the source down one level after a conversion that
 * made the next one. Bits points into the file's image or into Widened, so it stays valid only
 * while this object does.
 */
#include "device/textures/targa_texture_source.h"

#include "device/images/convert_image.h"
#include "device/textures/texture_formats.h"

bool TargaTextureSourceClass::Load(const char* name) {
    if (name == nullptr || File.Open(name, TargaFileClass::TGA_READ) != TargaFileClass::TGA_OK) {
        return false;
    }
    TGAHeader& header = File.Get_Header();
    // The reader turns the rows to bottom first; the inverted bit makes that top first.
    header.ImageDescriptor ^= TargaFileClass::TGA_TOP_TO_BOTTOM;
    int bytes_per_pixel = 0;
    Get_Targa_Texture_Format(TextureFormat, SourceFormat, bytes_per_pixel, header);
    if (TextureFormat == TF_UNKNOWN) {
        return false;
    }
    // The palette buffer is attached to the file only for this load and detached afterwards, even
    // when the load fails.
    File.Set_Palette(Palette, sizeof Palette);
    const bool loaded =
        File.Load(name, TargaFileClass::TGA_LOAD_IMAGE, false) == TargaFileClass::TGA_OK;
    File.Set_Palette(nullptr, 0);
    if (!loaded) {
        return false;
    }
    // Bits per colour-map entry turned into bytes, for example 24 gives 3, and a file with no
    // colour map gives 0.
    PaletteEntryBytes = header.CMapDepth / 8;
    Width = uint32_t(header.Width);
    Height = uint32_t(header.Height);
    // Rows are tightly packed: 256 pixels at 3 bytes each give a pitch of 768.
    Pitch = int(Width) * bytes_per_pixel;
    Bits = static_cast<uint8_t*>(File.Get_Image());
    return Bits != nullptr;
}

bool TargaTextureSourceClass::Is_Widened_Format(TextureFormatType format) {
    return format == TF_R5G6B5 || format == TF_A1R5G5B5 || format == TF_A4R4G4B4 ||
           format == TF_P8 || format == TF_L8;
}

bool TargaTextureSourceClass::Widen(uint32_t width, uint32_t height, const Float3Class& shift) {
    if (!Is_Widened_Format(SourceFormat) && width == Width && height == Height) {
        return false;
    }
    auto widened = std::make_unique<uint8_t[]>(size_t(width) * size_t(height) * 4);
    // The conversion reads the old Bits, Width, Height, Pitch and SourceFormat, so it must run
    // before any of them is replaced below.
    Convert_To(widened.get(), width, height, int(width) * 4, TF_A8R8G8B8, false, shift);
    Widened = std::move(widened);
    Bits = Widened.get();
    Width = width;
    Height = height;
    Pitch = int(width) * 4;
    SourceFormat = TF_A8R8G8B8;
    return true;
}

void TargaTextureSourceClass::Convert_To(uint8_t* destination, uint32_t width, uint32_t height,
                                         int pitch, TextureFormatType format, bool make_next_level,
                                         const Float3Class& shift) {
    Convert_Image(destination, width, height, pitch, format, Bits, Width, Height, Pitch,
                  SourceFormat, Palette, PaletteEntryBytes, make_next_level, shift);
}
