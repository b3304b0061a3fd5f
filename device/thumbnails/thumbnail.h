#pragma once
// One texture's thumbnail: a small image of 16-bit A4R4G4B4 pixels (little-endian words, row by
// row) with the size, mip count, format and file date of the full texture. A thumbnail is filed
// in the manager that holds it; its pixels are its own when it was built from a texture file,
// else they lie in the manager's pixel block.

#include "device/format_codes.h"
#include "foundation/strings/pooled_string.h"

#include <cstdint>

class ThumbnailManagerClass;

class ThumbnailClass {
public:
    // Builds the thumbnail from the texture file, the DDS file of the name first, then its Targa
    // file, and files it in the manager. When neither can be read it has no pixels and is not
    // filed.
    ThumbnailClass(ThumbnailManagerClass* manager, const char* name);
    // A thumbnail of a database record, filed in the manager.
    ThumbnailClass(ThumbnailManagerClass* manager, const char* name, uint8_t* pixels, int width,
                   int height, int full_width, int full_height, int mip_count,
                   TextureFormatType format, bool owns_pixels, uint32_t date);
    // Frees owned pixels and leaves the manager (which is marked changed).
    ~ThumbnailClass();
    ThumbnailClass(const ThumbnailClass&) = delete;
    ThumbnailClass& operator=(const ThumbnailClass&) = delete;

    const char* Get_Name() const { return Name; }
    // Width x height x 2 bytes; null when the thumbnail could not be built.
    const uint8_t* Peek_Bitmap() const { return Pixels; }
    int Get_Width() const { return Width; }
    int Get_Height() const { return Height; }
    int Get_Original_Texture_Width() const { return FullWidth; }
    int Get_Original_Texture_Height() const { return FullHeight; }
    int Get_Original_Texture_Mip_Level_Count() const { return MipCount; }
    TextureFormatType Get_Original_Texture_Format() const { return Format; }
    // DOS date << 16 | DOS time of the texture file.
    uint32_t Get_Date_Time() const { return Date; }
    bool Owns_Pixels() const { return OwnsPixels != 0; }
    ThumbnailManagerClass* Peek_Manager() const { return Manager; }

    // The table key of a texture name: lower case, without its last four characters
    // ("Textures\Rock01.TGA" gives "textures\rock01").
    static PooledStringClass Make_Thumbnail_Key(const char* name);

private:
    bool Build_From_DDS();
    bool Build_From_Targa();
    // Owned, zeroed pixels of the thumbnail's size.
    uint8_t* Allocate_Pixels();
    // The name with its last three characters replaced.
    void Set_Extension(const char* extension);

    PooledStringClass Name;
    uint8_t* Pixels = nullptr;
    int Width = 0;
    int Height = 0;
    int FullWidth = 0;
    int FullHeight = 0;
    int MipCount = 0;
    TextureFormatType Format = TF_UNKNOWN;
    uint32_t Date = 0;
    uint8_t OwnsPixels = 0;
    ThumbnailManagerClass* Manager;
};
