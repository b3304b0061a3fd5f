#pragma once
// Targa images: colour-mapped, true-colour and grey, plain or run-length encoded, with the
// version 2 extension area and footer. In memory an image is left to right, bottom row first.
// Reading trusts nothing in the file: sizes that do not fit the file or the buffers are refused,
// and no packet writes past the image. Work is bounded by the file's size.

#include "foundation/files/file.h"
#include "foundation/files/file_provider.h"

#include <cstddef>
#include <cstdint>

// The 18-byte header, field for field as in the file.
struct TGAHeader {
    uint8_t IDLength = 0;
    uint8_t ColorMapType = 0;
    uint8_t ImageType = 0;
    uint16_t CMapStart = 0;
    uint16_t CMapLength = 0;
    uint8_t CMapDepth = 0;
    uint16_t XOffset = 0;
    uint16_t YOffset = 0;
    int16_t Width = 0;
    int16_t Height = 0;
    uint8_t PixelDepth = 0;
    uint8_t ImageDescriptor = 0;
};

class TargaFileClass {
public:
    // Results.
    static constexpr int32_t TGA_OK = 0;
    static constexpr int32_t TGA_ERROR_OPEN = -1;
    static constexpr int32_t TGA_ERROR_READ = -2;
    static constexpr int32_t TGA_ERROR_WRITE = -3;
    static constexpr int32_t TGA_ERROR_NO_MEMORY = -5;
    static constexpr int32_t TGA_ERROR_UNSUPPORTED = -6;

    // Image types.
    static constexpr uint8_t TGA_MAPPED = 1;
    static constexpr uint8_t TGA_TRUE_COLOR = 2;
    static constexpr uint8_t TGA_GREY = 3;
    static constexpr uint8_t TGA_RLE_MAPPED = 9;
    static constexpr uint8_t TGA_RLE_TRUE_COLOR = 10;
    static constexpr uint8_t TGA_RLE_GREY = 11;

    // Image descriptor bits.
    static constexpr uint8_t TGA_RIGHT_TO_LEFT = 0x10;
    static constexpr uint8_t TGA_TOP_TO_BOTTOM = 0x20;

    // Open modes.
    static constexpr int32_t TGA_READ = 0;
    static constexpr int32_t TGA_WRITE = 1;
    static constexpr int32_t TGA_READ_WRITE = 2;

    // Load flags: make an owned image / palette buffer of the size the header gives.
    static constexpr int32_t TGA_LOAD_IMAGE = 1;
    static constexpr int32_t TGA_LOAD_PALETTE = 2;
    // Save flags.
    static constexpr int32_t TGA_SAVE_IMAGE = 1;
    static constexpr int32_t TGA_SAVE_PALETTE = 2;
    static constexpr int32_t TGA_SAVE_RLE = 4;

    static constexpr int32_t HEADER_SIZE = 18;
    static constexpr int32_t FOOTER_SIZE = 26;
    static constexpr int32_t EXTENSION_SIZE = 495;
    // A borrowed palette given without a size holds 256 entries of up to 4 bytes.
    static constexpr size_t DEFAULT_PALETTE_CAPACITY = 256 * 4;
    // A borrowed image given without a size holds the image its header describes.
    static constexpr size_t CAPACITY_FROM_HEADER = SIZE_MAX;

    TargaFileClass();
    ~TargaFileClass();
    TargaFileClass(const TargaFileClass&) = delete;
    TargaFileClass& operator=(const TargaFileClass&) = delete;

    // Opening in the mode already open returns TGA_OK at once, so a Load after an Open reads on
    // from the header (which the caller may change in between).
    int32_t Open(const char* name, int32_t mode);
    // Closes the file and frees the owned buffers.
    void Close();

    // Reads types 1, 2, 3, 9 and 10 (others give TGA_ERROR_UNSUPPORTED), leaving the image left
    // to right, bottom row first. TGA_ERROR_READ for a size not above 0, an image or colour map
    // that does not fit the file's data (which ends at the extension area or footer) or its
    // buffer, and a packet that runs past the last pixel. The file is closed afterwards.
    int32_t Load(const char* name, int32_t load_flags, bool swap);
    // Reads into the given buffers; the capacities bound what may be written into them.
    int32_t Load(const char* name, void* palette, void* image, bool swap,
                 size_t palette_capacity = DEFAULT_PALETTE_CAPACITY,
                 size_t image_capacity = CAPACITY_FROM_HEADER);
    // True colour is taken in reversed byte order (red first) and put back afterwards. The colour
    // map is written only under colour map type 1; without TGA_SAVE_RLE a run-length type is
    // saved as its plain type.
    int32_t Save(const char* name, int32_t save_flags, bool write_extension);

    // Borrow the caller's buffer; the previous one is returned when it was borrowed, freed when
    // it was owned (null is returned then).
    void* Set_Image(void* pixels, size_t capacity = CAPACITY_FROM_HEADER);
    void* Set_Palette(void* palette, size_t capacity = DEFAULT_PALETTE_CAPACITY);
    void* Get_Image() const { return Image; }
    void* Get_Palette() const { return Palette; }

    TGAHeader& Get_Header() { return Header; }
    const TGAHeader& Get_Header() const { return Header; }
    bool Is_Compressed() const { return Header.ImageType > 8; }
    // The extension area when the file had one, else null.
    const uint8_t* Get_Extension() const;

    void X_Flip();
    void Y_Flip();
    // Reverses the bytes of every pixel when the depth is above 16 bits.
    void Reverse_Pixel_Bytes();

    // The held file.
    bool File_Open_Read(const char* name);
    bool File_Open_Write(const char* name);
    bool File_Open_Read_Write(const char* name);
    int32_t File_Seek(int32_t offset, int32_t origin);
    int32_t File_Read(void* buffer, int32_t count);
    int32_t File_Write(const void* buffer, int32_t count);
    void File_Close();
    bool Is_File_Open() const { return File != nullptr; }
    void Clear_File();

private:
    static constexpr uint32_t FLAG_OWN_IMAGE = 0x1;
    static constexpr uint32_t FLAG_OWN_PALETTE = 0x2;
    static constexpr uint32_t FLAG_HAS_EXTENSION = 0x8;

    bool Take_File(FileProviderClass* provider, const char* name, int32_t rights);
    int32_t Open_Read();
    int32_t Read_Header();
    int32_t Read_Palette(void* palette, size_t capacity);
    int32_t Read_Image(uint8_t* image, size_t capacity, bool swap);
    int32_t Write_Palette();
    int32_t Write_Image(int32_t save_flags);
    int32_t Write_Extension_And_Footer(bool write_extension);
    int32_t Decode_RLE(uint8_t* image);
    int32_t Encode_RLE();
    // Reads or skips exactly count bytes of image data; false past the data's end.
    bool Read_Data(void* buffer, int64_t count);
    bool Skip_Data(int64_t count);
    // False when the header's image could not come from the data left after skipping `ahead`.
    bool Image_Fits_File(int64_t ahead) const;
    void Free_Image();
    void Free_Palette();

    TGAHeader Header;
    FileClass* File = nullptr;
    FileProviderClass* Provider = nullptr;
    int32_t Mode = TGA_READ;
    uint32_t Flags = 0;
    uint8_t* Image = nullptr;
    uint8_t* Palette = nullptr;
    size_t ImageCapacity = 0;
    size_t PaletteCapacity = 0;
    // Bytes between the read position and the end of the data (the extension area or footer).
    int64_t DataLeft = 0;
    uint8_t Extension[EXTENSION_SIZE] = {};
};

// Callers pass every Open and Load result through here before testing it.
int32_t Targa_Error_Hook(int32_t result);

namespace TargaFormat {

// Bytes of one pixel or colour-map entry of the given bit depth.
constexpr int32_t Bytes_Per_Entry(int32_t bits) {
    return (bits + 7) / 8;
}
// Bytes of the header's image in memory, or 0 for an empty or negative size.
size_t Image_Bytes(const TGAHeader& header);
// Bytes of the header's colour map from entry 0 to its last entry.
size_t Palette_Bytes(const TGAHeader& header);

void Read_Header(const uint8_t* bytes, TGAHeader* header);
void Write_Header(const TGAHeader& header, uint8_t* bytes);

// In place over the header's image; each does nothing without an image.
void Reverse_Pixel_Bytes(uint8_t* image, const TGAHeader& header);
void X_Flip(uint8_t* image, const TGAHeader& header);
void Y_Flip(uint8_t* image, const TGAHeader& header);

} // namespace TargaFormat
