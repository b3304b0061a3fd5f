#pragma once
// A Targa file read as the texture loader reads it: rows top first, and a colour map in a buffer
// of this reading's own, so that the loader thread and the device thread can read files at once.

#include "device/format_codes.h"
#include "device/targa/targa_file.h"
#include "math/vector/float3.h"

#include <cstdint>
#include <memory>

class TargaTextureSourceClass {
public:
    // False when the file does not open, its pixels have no texture format or it does not load.
    bool Load(const char* name);

    // The format a texture of the file takes, and the format of the pixels as read.
    TextureFormatType Get_Texture_Format() const { return TextureFormat; }
    TextureFormatType Get_Source_Format() const { return SourceFormat; }
    uint32_t Get_Width() const { return Width; }
    uint32_t Get_Height() const { return Height; }
    int Get_Pitch() const { return Pitch; }
    uint8_t* Peek_Bits() const { return Bits; }

    // Formats whose pixels are converted to A8R8G8B8 before they fill levels.
    static bool Is_Widened_Format(TextureFormatType format);
    // Turns a source of such a format, or of another size than the one given, into an A8R8G8B8
    // image of that size, with the colour map and the shift. True when it did: the shift is then
    // spent.
    bool Widen(uint32_t width, uint32_t height, const Float3Class& shift);
    // Converts the source into the destination (Convert_Image), with the colour map.
    void Convert_To(uint8_t* destination, uint32_t width, uint32_t height, int pitch,
                    TextureFormatType format, bool make_next_level, const Float3Class& shift);
    // After a conversion that made the next level: the source is that level, at half size.
    void Halve() {
        Width >>= 1;
        Height >>= 1;
    }

private:
    TargaFileClass File;
    uint8_t Palette[TargaFileClass::DEFAULT_PALETTE_CAPACITY] = {};
    int PaletteEntryBytes = 0;
    std::unique_ptr<uint8_t[]> Widened;
    TextureFormatType TextureFormat = TF_UNKNOWN;
    TextureFormatType SourceFormat = TF_UNKNOWN;
    uint32_t Width = 0;
    uint32_t Height = 0;
    int Pitch = 0;
    uint8_t* Bits = nullptr;
};
