// Reads outside bytes as a Targa file through the engine's reader, from memory. Whatever loads
// is saved again (plain or run-length, with or without the extension area) and must load back
// to the same pixels and colour map. The reader's work is bounded by the input's size.
#include "device/targa/targa_file.h"
#include "foundation/files/memory_file.h"
#include "fuzz_quiet.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Serves the same bytes for any name and keeps what is written to it.
class BytesProvider : public FileProviderClass {
public:
    FileClass* Get_File(const char*) override { return new MemoryFileClass(Bytes); }
    void Return_File(FileClass* file) override {
        if (Keep) {
            Bytes = static_cast<MemoryFileClass*>(file)->Get_Bytes();
        }
        delete file;
    }

    std::vector<uint8_t> Bytes;
    bool Keep = false;
};

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool Is_True_Colour(uint8_t type) {
    return type == TargaFileClass::TGA_TRUE_COLOR || type == TargaFileClass::TGA_RLE_TRUE_COLOR;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Quiet();
    BytesProvider input;
    BytesProvider output;
    output.Keep = true;
    input.Bytes.assign(data, data + size);
    FileProviderClass* const saved_input = Current_File_Provider;
    FileProviderClass* const saved_output = Output_File_Provider;
    Current_File_Provider = &input;
    Output_File_Provider = &output;

    // The choices come from the input's first byte, so they differ across the corpus.
    const uint8_t choice = size > 0 ? data[0] : 0;
    const bool swap = (choice & 1) != 0;
    TargaFileClass targa;
    if ((choice & 2) != 0) {
        // A fixed palette buffer, as the texture loader keeps.
        static uint8_t palette[TargaFileClass::DEFAULT_PALETTE_CAPACITY];
        targa.Set_Palette(palette);
    }
    const int32_t result = targa.Load(
        "in.tga", TargaFileClass::TGA_LOAD_IMAGE | TargaFileClass::TGA_LOAD_PALETTE, swap);
    const TGAHeader header = targa.Get_Header();
    const size_t image_bytes = TargaFormat::Image_Bytes(header);
    if (result == TargaFileClass::TGA_OK && targa.Get_Image() != nullptr) {
        // An image is at most 128 pixels per packet of at least one byte.
        Require(image_bytes <=
                (size + 1) * 128 * size_t(TargaFormat::Bytes_Per_Entry(header.PixelDepth) + 1));
        Require((header.ImageDescriptor & 0x30) == 0);

        const bool grey = header.ImageType == TargaFileClass::TGA_GREY;
        const int32_t flags = TargaFileClass::TGA_SAVE_IMAGE | TargaFileClass::TGA_SAVE_PALETTE |
                              ((choice & 4) != 0 && !grey ? TargaFileClass::TGA_SAVE_RLE : 0);
        const bool extension = (choice & 8) != 0;
        Require(targa.Save("out.tga", flags, extension) == TargaFileClass::TGA_OK);

        // The writer takes true colour in reversed byte order; loading with the swap gives
        // back what was saved, whichever order the first load chose.
        input.Bytes = output.Bytes;
        TargaFileClass again;
        Require(again.Load("out.tga",
                           TargaFileClass::TGA_LOAD_IMAGE | TargaFileClass::TGA_LOAD_PALETTE,
                           true) == TargaFileClass::TGA_OK);
        Require(std::memcmp(again.Get_Image(), targa.Get_Image(), image_bytes) == 0);
        Require((again.Get_Extension() != nullptr) == extension);
        const TGAHeader& reread = again.Get_Header();
        Require(reread.Width == header.Width && reread.Height == header.Height &&
                reread.PixelDepth == header.PixelDepth);
        Require(Is_True_Colour(reread.ImageType) == Is_True_Colour(header.ImageType));
        if (header.ColorMapType == 1 && header.CMapLength > 0 && targa.Get_Palette() != nullptr) {
            const size_t entry = size_t(TargaFormat::Bytes_Per_Entry(header.CMapDepth));
            const size_t first = header.CMapStart * entry;
            Require(again.Get_Palette() != nullptr &&
                    std::memcmp(static_cast<const uint8_t*>(again.Get_Palette()) + first,
                                static_cast<const uint8_t*>(targa.Get_Palette()) + first,
                                header.CMapLength * entry) == 0);
        }
    }
    targa.Close();
    Current_File_Provider = saved_input;
    Output_File_Provider = saved_output;
    return 0;
}
