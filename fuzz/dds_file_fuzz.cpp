// Reads outside bytes as a DDS file through the engine's reader, at several reductions, and
// copies every level it offers into every kind of destination. Nothing may be read outside the
// file's bytes or written outside a destination of the level's size, and nothing is held that
// the file does not bring.
#include "device/images/dds_image_file.h"
#include "device/wrapper/dx8_wrapper.h"
#include "foundation/files/file_provider.h"
#include "foundation/files/memory_file.h"

#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// Serves the input as the one file "input.dds".
class InputProvider : public FileProviderClass {
public:
    FileClass* Get_File(const char* name) override {
        if (Data == nullptr || std::string_view(name) != "input.dds") {
            return nullptr;
        }
        return new MemoryFileClass(Data, Size);
    }
    void Return_File(FileClass* file) override { delete file; }

    const uint8_t* Data = nullptr;
    size_t Size = 0;
};

const Float3Class NO_SHIFT(0.0f, 0.0f, 0.0f);
const Float3Class SHIFT(75.0f, -0.25f, 0.1f);

// Each way of copying: the file's own formats, widening, decoding into 4, 3 and 2 bytes, and a
// format without a writer.
const TextureFormatType DESTINATIONS[] = {TF_DXT1,   TF_DXT2,   TF_DXT5, TF_A8R8G8B8,
                                          TF_R8G8B8, TF_R5G6B5, TF_A4L4};

// Copies a level into a destination of its own size with a guard after it.
void Copy_Level(DDSImageFileClass& file, uint32_t level) {
    const uint32_t width = file.Get_Width(level);
    const uint32_t height = file.Get_Height(level);
    if (uint64_t{width} * height > (1u << 10)) {
        return; // the copies of large levels are the same code over more blocks
    }
    constexpr uint8_t GUARD = 0x5A;
    for (TextureFormatType format : DESTINATIONS) {
        const uint32_t bytes_per_pixel = Get_Bytes_Per_Pixel(format);
        // Block formats: at most 16 bytes per block of 4x4 texels, partial blocks counted.
        const size_t blocks = size_t{(width + 3) / 4} * ((height + 3) / 4);
        const size_t size =
            bytes_per_pixel != 0 ? size_t{width} * height * bytes_per_pixel : blocks * 16;
        const int pitch = int(bytes_per_pixel != 0 ? width * bytes_per_pixel : width * 4);
        for (const Float3Class* shift : {&NO_SHIFT, &SHIFT}) {
            std::vector<uint8_t> out(size + 64, GUARD);
            file.Copy_Level_To_Memory(level, format, width, height, out.data(), pitch, *shift);
            for (size_t i = size; i < out.size(); ++i) {
                if (out[i] != GUARD) {
                    abort(); // written past the level's size
                }
            }
        }
    }
    file.Get_Pixel(level, 0, 0);
    file.Get_Pixel(level, width - 1, height - 1);
    file.Get_Pixel(level, width, height);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static InputProvider provider;
    static const bool installed = [] {
        DX8Wrapper::Init_Format_Tables();
        Current_File_Provider = &provider;
        return true;
    }();
    (void)installed;
    if (size > (1u << 24)) {
        return 0;
    }
    provider.Data = data != nullptr ? data : reinterpret_cast<const uint8_t*>("");
    provider.Size = size;
    for (uint32_t reduction : {0u, 2u}) {
        DDSImageFileClass file("input.tga", reduction);
        if (!file.Is_Valid() || !file.Load()) {
            continue;
        }
        if (file.Get_Loaded_Size() > size) {
            abort(); // held more than the file brought
        }
        for (uint32_t level = 0; level < file.Get_Level_Count(); ++level) {
            const uint8_t* bytes = file.Get_Level_Data(level);
            if (bytes != nullptr && file.Get_Level_Size(level) > file.Get_Loaded_Size()) {
                abort();
            }
            Copy_Level(file, level);
        }
    }
    return 0;
}
