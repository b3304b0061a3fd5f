// Building a thumbnail from its texture file: the DDS file's level three below the top, or an
// eighth of the Targa image, quartered until it fits 32 x 32 and raised to powers of two.
#include "device/images/convert_image.h"
#include "device/images/dds_image_file.h"
#include "device/targa/targa_file.h"
#include "device/textures/texture_formats.h"
#include "device/thumbnails/thumbnail.h"
#include "device/thumbnails/thumbnail_manager.h"
#include "foundation/files/file_provider.h"
#include "foundation/profiler/profiler.h"

namespace {

constexpr uint32_t DDS_REDUCTION = 3;
constexpr int TARGA_LIMIT = 32;

int Round_Up_Power_Of_Two(int value) {
    int result = 1;
    while (result < value) {
        result <<= 1;
    }
    return result;
}

// 1 + the number of times 1 can be doubled without passing either side.
int Targa_Mip_Count(int width, int height) {
    int count = 1;
    for (int side = 1; side * 2 <= width && side * 2 <= height; side *= 2) {
        ++count;
    }
    return count;
}

} // namespace

ThumbnailClass::ThumbnailClass(ThumbnailManagerClass* manager, const char* name)
    : Name(name), Manager(manager) {
    ProfileScopeClass profile("ThumbnailClass::ThumbnailClass");
    if (Build_From_DDS() || Build_From_Targa()) {
        Manager->Add_Thumbnail(this);
    }
}

bool ThumbnailClass::Build_From_DDS() {
    DDSImageFileClass file(Name, DDS_REDUCTION);
    if (!file.Is_Valid() || !file.Load()) {
        return false;
    }
    Date = file.Get_File_Date();
    Set_Extension("dds");
    FullWidth = int(file.Get_Full_Width());
    FullHeight = int(file.Get_Full_Height());
    MipCount = int(file.Get_Level_Count());
    Format = file.Get_Format();
    Width = int(file.Get_Width(0));
    Height = int(file.Get_Height(0));
    // A level the file does not hold leaves the zeroed pixels as they are.
    file.Copy_Level_To_Memory(0, TF_A4R4G4B4, uint32_t(Width), uint32_t(Height), Allocate_Pixels(),
                              Width * 2, Float3Class(0.0f, 0.0f, 0.0f));
    return true;
}

bool ThumbnailClass::Build_From_Targa() {
    TargaFileClass file;
    if (file.Open(Name, TargaFileClass::TGA_READ) != TargaFileClass::TGA_OK) {
        return false;
    }
    TGAHeader& header = file.Get_Header();
    // Top row first, as the texture loader reads every Targa image.
    header.ImageDescriptor ^= TargaFileClass::TGA_TOP_TO_BOTTOM;
    TextureFormatType source_format = TF_UNKNOWN;
    int bytes_per_pixel = 0;
    Get_Targa_Source_Format(source_format, bytes_per_pixel, header);
    if (source_format == TF_UNKNOWN) {
        return false;
    }
    int width = header.Width >> 3;
    int height = header.Height >> 3;
    while (width > TARGA_LIMIT || height > TARGA_LIMIT) {
        width >>= 2;
        height >>= 2;
    }
    uint8_t palette[TargaFileClass::DEFAULT_PALETTE_CAPACITY] = {};
    file.Set_Palette(palette, sizeof palette);
    if (file.Load(Name, TargaFileClass::TGA_LOAD_IMAGE, false) != TargaFileClass::TGA_OK) {
        file.Set_Palette(nullptr, 0);
        return false;
    }
    FullWidth = header.Width;
    FullHeight = header.Height;
    Format = source_format;
    MipCount = Targa_Mip_Count(FullWidth, FullHeight);
    Width = Round_Up_Power_Of_Two(width);
    Height = Round_Up_Power_Of_Two(height);
    {
        FileHolderClass texture(Current_File_Provider, Name);
        Date = texture->Get_Time_Stamp();
    }
    Set_Extension("tga");
    Convert_Image(Allocate_Pixels(), uint32_t(Width), uint32_t(Height), Width * 2, TF_A4R4G4B4,
                  static_cast<uint8_t*>(file.Get_Image()), uint32_t(FullWidth),
                  uint32_t(FullHeight), FullWidth * bytes_per_pixel, source_format, palette,
                  header.CMapDepth / 8, false, Float3Class(0.0f, 0.0f, 0.0f));
    file.Set_Palette(nullptr, 0);
    return true;
}
