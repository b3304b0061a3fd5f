// Copying and decoding the levels of a loaded DDS file.
#include "device/images/dds_image_file.h"
#include "device/images/dxt_blocks.h"
#include "device/images/hsv_shift.h"
#include "device/images/pixel_codecs.h"
#include "device/wrapper/dx8_wrapper.h"

#include <algorithm>
#include <cstring>

namespace {

// Relies on TF_DXT1 to TF_DXT5 being adjacent in the enum.
bool Is_DXT(TextureFormatType format) {
    return format >= TF_DXT1 && format <= TF_DXT5;
}

// Get_Pixel passes this zero vector whatever shift the other calls use.
const Float3Class NO_SHIFT(0.0f, 0.0f, 0.0f);

} // namespace

void DDSImageFileClass::Copy_Level_To_Surface(uint32_t level, IDirect3DSurface8* surface,
                                              const Float3Class& shift) {
    if (surface == nullptr) {
        return;
    }
    D3DSURFACE_DESC desc{};
    // A failed GetDesc is only logged. desc then stays zeroed, its width of 0 never equals
    // Get_Width (4 or more), and Copy_Level_To_Memory writes nothing.
    HRESULT result = surface->GetDesc(&desc);
    if (FAILED(result)) {
        DX8Wrapper::Log_DX8_Error(result);
    }
    D3DLOCKED_RECT locked{};
    result = surface->LockRect(&locked, nullptr, 0);
    if (FAILED(result)) {
        DX8Wrapper::Log_DX8_Error(result);
        return;
    }
    Copy_Level_To_Memory(level, DX8Wrapper::From_D3D_Format(desc.Format), desc.Width, desc.Height,
                         static_cast<uint8_t*>(locked.pBits), locked.Pitch, shift);
    // Reached only after a successful lock, so every lock is paired with one unlock.
    result = surface->UnlockRect();
    if (FAILED(result)) {
        DX8Wrapper::Log_DX8_Error(result);
    }
}

void DDSImageFileClass::Copy_Level_To_Memory(uint32_t level, TextureFormatType format,
                                             uint32_t width, uint32_t height, uint8_t* bits,
                                             int pitch, const Float3Class& shift) {
    // A non-null Get_Level_Data proves that the level is kept and its bytes are loaded, and the
    // helpers below rely on that without checking again.
    if (bits == nullptr || !Is_DXT(Format) || Get_Level_Data(level) == nullptr ||
        width != Get_Width(level) || height != Get_Height(level)) {
        return;
    }
    // pitch is ignored here: the level goes out as one packed run of LevelSizes[level] bytes.
    if (format == Format) {
        Copy_Same_Format(level, bits, shift);
        return;
    }
    // The output is twice the level's size, 16 bytes for each 8-byte block.
    if (Format == TF_DXT1 && format == TF_DXT2) {
        Widen_DXT1_To_DXT2(level, bits, shift);
        return;
    }
    const int bytes_per_pixel = Get_Bytes_Per_Pixel(format);
    // Both are needed: the step across each row uses the byte count, and Decode_Block needs the
    // writer.
    if (bytes_per_pixel == 0 || Get_Pixel_Row_Writer(format) == nullptr) {
        return;
    }
    // The sizes are at least 4 but need not be multiples of 4; at width 6 the blocks at x = 0 and
    // 4 are decoded, and Decode_Block clips the second to 2 columns.
    for (uint32_t y = 0; y < height; y += 4) {
        uint8_t* row = bits + ptrdiff_t(y) * pitch;
        for (uint32_t x = 0; x < width; x += 4) {
            Decode_Block(row + ptrdiff_t(x) * bytes_per_pixel, pitch, format, level, x, y, shift);
        }
    }
}

void DDSImageFileClass::Copy_Same_Format(uint32_t level, uint8_t* bits,
                                         const Float3Class& shift) const {
    const uint8_t* data = Get_Level_Data(level);
    const uint32_t size = LevelSizes[level];
    std::memcpy(bits, data, size);
    if (!Is_HSV_Shift_Active(shift)) {
        return;
    }
    // Only the two colours of each block change; alpha data and indices stay as they are.
    const uint32_t block_bytes = Block_Bytes();
    // The colour block is the last 8 bytes of a block: offset 0 for DXT1 and 8 for DXT2 to DXT5.
    const uint32_t colour_offset = block_bytes - DXT1_BLOCK_BYTES;
    // Only whole blocks are shifted; a partial block at the end is copied but left unshifted.
    for (uint32_t offset = 0; offset + block_bytes <= size; offset += block_bytes) {
        Shift_Colour_Block(bits + offset + colour_offset, shift);
    }
}

void DDSImageFileClass::Widen_DXT1_To_DXT2(uint32_t level, uint8_t* bits,
                                           const Float3Class& shift) const {
    const uint8_t* data = Get_Level_Data(level);
    const bool shifting = Is_HSV_Shift_Active(shift);
    const uint32_t blocks = LevelSizes[level] / DXT1_BLOCK_BYTES;
    for (uint32_t block = 0; block < blocks; ++block) {
        uint8_t* out = bits + size_t(block) * DXT_ALPHA_BLOCK_BYTES;
        // Each explicit 4-bit alpha becomes 15, which decodes to 255.
        std::memset(out, 0xFF, 8); // fully opaque explicit alpha
        std::memcpy(out + 8, data + size_t(block) * DXT1_BLOCK_BYTES, DXT1_BLOCK_BYTES);
        if (shifting) {
            Shift_Colour_Block(out + 8, shift);
        }
    }
}

const uint8_t* DDSImageFileClass::Block_At(uint32_t level, uint32_t x, uint32_t y) const {
    const uint8_t* data = Get_Level_Data(level);
    if (data == nullptr || x >= Get_Width(level) || y >= Get_Height(level)) {
        return nullptr;
    }
    // For example, a DXT5 level 16 wide has 4 blocks across, so texel (9, 5) is at (1 x 4 + 2) x
    // 16 = 96.
    const uint64_t offset = (uint64_t{y / 4} * Blocks_Across(level) + x / 4) * Block_Bytes();
    // Keeps the read inside the level's table size even when the sizes disagree.
    if (offset + Block_Bytes() > LevelSizes[level]) {
        return nullptr;
    }
    return data + offset;
}

void DDSImageFileClass::Decode_Block(uint8_t* destination, int pitch, TextureFormatType format,
                                     uint32_t level, uint32_t x, uint32_t y,
                                     const Float3Class& shift) {
    const PixelRowWriter writer = Get_Pixel_Row_Writer(format);
    const uint8_t* block = Is_DXT(Format) ? Block_At(level, x, y) : nullptr;
    uint32_t texels[16];
    if (destination == nullptr || writer == nullptr || block == nullptr ||
        !Decode_DXT_Block(Format, block, shift, texels)) {
        return;
    }
    // Block_At has already checked x < width, so the subtraction cannot wrap; width 6 at x = 4
    // gives 2 columns.
    const int columns = static_cast<int>(std::min(4u, Get_Width(level) - x));
    const uint32_t rows = std::min(4u, Get_Height(level) - y);
    for (uint32_t row = 0; row < rows; ++row) {
        writer(texels + 4 * row, destination + ptrdiff_t(row) * pitch, columns);
    }
}

uint32_t DDSImageFileClass::Get_Pixel(uint32_t level, uint32_t x, uint32_t y) const {
    const uint8_t* block = Is_DXT(Format) ? Block_At(level, x, y) : nullptr;
    uint32_t texels[16];
    if (block == nullptr || !Decode_DXT_Block(Format, block, NO_SHIFT, texels)) {
        return 0xFFFFFFFFu;
    }
    // The texel's place inside its block; (9, 5) is index 1 x 4 + 1 = 5.
    return texels[(y % 4) * 4 + x % 4];
}
