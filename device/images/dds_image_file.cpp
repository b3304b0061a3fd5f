/*
 * Reads a DDS header when the object is made and builds a table of sizes and offsets for the
 * levels kept after the reduction. Load later reads just those levels' bytes into LevelData with
 * one seek and one read. The constructor alone fills LevelSizes and LevelOffsets, and leaving them
 * empty is what marks the object invalid. Every size is counted in 4x4 blocks from the file's full
 * size, with each side held at 4 or more, so the offsets line up with the file. Get_Level_Data
 * checks each level against LoadedSize, so a short file gives null for the levels it lacks.
 */
#include "device/images/dds_image_file.h"

#include "bytes/byte_order.h"
#include "device/wrapper/dx8_wrapper.h"
#include "foundation/files/file_provider.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace {

// Fields of the surface description that are read (offsets inside it).
constexpr int DESCRIPTION_SIZE_FIELD = 0;
constexpr int HEIGHT_FIELD = 8;
constexpr int WIDTH_FIELD = 12;
constexpr int MIP_MAP_COUNT_FIELD = 24;
constexpr int FOUR_CC_FIELD = 80;

// A file through FileClass holds at most this many bytes.
constexpr uint64_t LARGEST_FILE = std::numeric_limits<int32_t>::max();

// Shifting a 32-bit value by 32 or more is undefined in C++, so larger shifts give 0 here:
// Shift_Down(512, 40) = 0.
uint32_t Shift_Down(uint32_t value, uint32_t shift) {
    return shift < 32 ? value >> shift : 0;
}

} // namespace

// The divisions truncate, so a 6x6 DXT1 level counts 1 block, 8 bytes, and a 2x2 level counts 0.
uint32_t Calculate_DXT_Level_Size(uint32_t width, uint32_t height, TextureFormatType format) {
    const uint32_t blocks = (width / 4) * (height / 4);
    if (format == TF_DXT1) {
        return blocks * 8;
    }
    if (format >= TF_DXT2 && format <= TF_DXT5) {
        return blocks * 16;
    }
    return blocks;
}

DDSImageFileClass::DDSImageFileClass(const char* name, uint32_t reduction) : Reduction(reduction) {
    // The name must leave three characters to replace and fit the field.
    const size_t length = name != nullptr ? strnlen(name, NAME_LENGTH) : 0;
    if (length < 3 || length >= NAME_LENGTH) {
        return;
    }
    std::memcpy(Name, name, length);
    // Name starts zeroed, so the copy stays terminated; "wall.tga" becomes "wall.dds".
    std::memcpy(Name + length - 3, "dds", 3);

    FileHolderClass file(Current_File_Provider, Name);
    if (file->Open(FileClass::READ) == 0) { // also a missing file
        return;
    }
    FileDate = file->Get_Time_Stamp();
    uint8_t magic[4];
    const int32_t magic_read = file->Read(magic, sizeof(magic));
    // The magic is only read, never compared; the description is read only when the magic read
    // returned bytes.
    const int32_t description_read =
        magic_read > 0 ? file->Read(SurfaceDescription, DESCRIPTION_SIZE) : 0;
    file->Close();
    if (description_read != DESCRIPTION_SIZE ||
        ByteOrder::Get_U32(SurfaceDescription + DESCRIPTION_SIZE_FIELD) != DESCRIPTION_SIZE) {
        return;
    }

    Format = DX8Wrapper::From_D3D_Format(
        static_cast<D3DFORMAT>(ByteOrder::Get_U32(SurfaceDescription + FOUR_CC_FIELD)));
    FullWidth = ByteOrder::Get_U32(SurfaceDescription + WIDTH_FIELD);
    FullHeight = ByteOrder::Get_U32(SurfaceDescription + HEIGHT_FIELD);
    // Level 0 is the largest level, so passing this check lets every kept level's size fit the
    // uint32 tables. For example, a 65536x65536 DXT5 file needs 16384 x 16384 x 16 bytes, which is
    // above the limit, so it is invalid.
    if (FullWidth == 0 || FullHeight == 0 || File_Level_Size(0) > LARGEST_FILE) {
        return;
    }

    // A chain has no more levels than it takes to reach 1x1.
    const uint32_t chain_length = std::bit_width(std::max(FullWidth, FullHeight));
    uint32_t count = ByteOrder::Get_U32(SurfaceDescription + MIP_MAP_COUNT_FIELD);
    // A stored count of 0 is read as 1.
    count = std::clamp(count, 1u, chain_length);
    // count is at least 1, so the else branch runs only when Reduction >= 1 and the decrement
    // cannot wrap. A one-level file with reduction 1 keeps that level at reduction 0.
    if (count > Reduction) {
        count -= Reduction;
    } else {
        count = 1;
        --Reduction;
    }
    // The two smallest levels of a full chain are below 4x4 and never used.
    LevelCount = count <= 2 ? 1 : count - 2;

    ReducedWidth = Shift_Down(FullWidth, Reduction);
    ReducedHeight = Shift_Down(FullHeight, Reduction);
    LevelSizes.resize(LevelCount);
    LevelOffsets.resize(LevelCount);
    uint64_t offset = 0;
    for (uint32_t level = 0; level < LevelCount; ++level) {
        // The index counts from the file's first level so the sizes match the file's layout;
        // 256x256 DXT1 at reduction 1 gives 32 x 32 x 8 = 8192 bytes for level 0.
        const uint64_t size = File_Level_Size(Reduction + level);
        LevelSizes[level] = static_cast<uint32_t>(size);
        LevelOffsets[level] = static_cast<uint32_t>(offset);
        offset += size;
    }
}

DDSImageFileClass::~DDSImageFileClass() = default;

// For a format other than DXT, the tables count one byte per block.
uint32_t DDSImageFileClass::Block_Bytes() const {
    if (Format == TF_DXT1) {
        return 8;
    }
    return (Format >= TF_DXT2 && Format <= TF_DXT5) ? 16 : 1;
}

uint64_t DDSImageFileClass::File_Level_Size(uint32_t index) const {
    // For example, 256x64 DXT5 at index 5 is 8x2, held to 8x4, which is 2 x 1 blocks of 16 bytes,
    // so 32 bytes.
    const uint64_t across = (uint64_t{std::max(4u, Shift_Down(FullWidth, index))} + 3) / 4;
    const uint64_t down = (uint64_t{std::max(4u, Shift_Down(FullHeight, index))} + 3) / 4;
    return across * down * Block_Bytes();
}

uint64_t DDSImageFileClass::Skipped_Size() const {
    // Past level 32 every level is one block.
    const uint32_t sized = std::min(Reduction, 33u);
    // Each level past index 32 is added as one block without looping, so a huge Reduction stays
    // cheap. Reduction 40 adds 7 blocks plus the first 33 sizes.
    uint64_t skipped = uint64_t{Reduction - sized} * Block_Bytes();
    for (uint32_t index = 0; index < sized; ++index) {
        skipped += File_Level_Size(index);
    }
    return skipped;
}

bool DDSImageFileClass::Load() {
    // Is_Valid keeps the tables non-empty, which back() below needs.
    if (LevelData != nullptr || !Is_Valid()) {
        return false;
    }
    FileHolderClass file(Current_File_Provider, Name);
    if (file->Open(FileClass::READ) == 0) { // also a missing file
        return false;
    }
    // Computed in int64 so that a file shorter than its header comes out negative rather than
    // wrapping.
    int64_t remaining = int64_t{file->Get_Size()} - HEADER_SIZE;
    if (remaining <= 0) {
        file->Close();
        return false;
    }
    const uint64_t skipped = Skipped_Size();
    // When the skipped levels use up the whole file, nothing is read, yet Load still returns true.
    remaining = skipped < uint64_t(remaining) ? remaining - int64_t(skipped) : 0;
    // Bytes past the last kept level are never used.
    const uint64_t table_bytes = uint64_t{LevelOffsets.back()} + LevelSizes.back();
    const uint64_t wanted = std::min(uint64_t(remaining), table_bytes);
    if (wanted > 0 &&
        file->Seek(static_cast<int32_t>(HEADER_SIZE + skipped), FileClass::SEEK_FROM_START) >= 0) {
        // The buffer is left uninitialised; Get_Level_Data hands out only the bytes inside
        // LoadedSize.
        LevelData = std::make_unique_for_overwrite<uint8_t[]>(wanted);
        const int32_t read = file->Read(LevelData.get(), static_cast<int32_t>(wanted));
        // A failed read leaves LoadedSize at 0, so every level then returns null.
        LoadedSize = read > 0 ? static_cast<uint32_t>(read) : 0;
    }
    file->Close();
    return true;
}

uint32_t DDSImageFileClass::Get_Width(uint32_t level) const {
    // For example, a reduced width of 256 at level 7 is 2, which is raised to 4.
    return std::max(4u, Shift_Down(ReducedWidth, level));
}

uint32_t DDSImageFileClass::Get_Height(uint32_t level) const {
    return std::max(4u, Shift_Down(ReducedHeight, level));
}

uint32_t DDSImageFileClass::Get_Level_Size(uint32_t level) const {
    return level < LevelCount ? LevelSizes[level] : 0;
}

const uint8_t* DDSImageFileClass::Get_Level_Data(uint32_t level) const {
    if (level >= LevelCount || LevelData == nullptr ||
        uint64_t{LevelOffsets[level]} + LevelSizes[level] > LoadedSize) {
        return nullptr;
    }
    return LevelData.get() + LevelOffsets[level];
}
