#pragma once
// DXT-compressed DDS texture files. The file is a 4-byte magic (not compared), a 124-byte
// surface description and the mip levels, largest first. A reduction leaves out that many of the
// largest levels; the two smallest levels of a chain (below 4x4) are never kept.
//
// The object reads the header when it is made and the kept levels on Load, closing the file
// after each. Outside input is held to its word: a header whose description is short or lies
// about its size, a size of 0, a first level larger than any file, or a name that cannot name a
// ".dds" file leaves the object invalid; a level that the file does not hold whole has no data,
// and copies of it write nothing.

#include "d3d8/d3d8.h"
#include "device/format_codes.h"
#include "math/vector/float3.h"

#include <cstdint>
#include <memory>
#include <vector>

// (width / 4) x (height / 4) blocks, times 8 for DXT1 and 16 for DXT2 to DXT5; for any other
// format the block count itself.
uint32_t Calculate_DXT_Level_Size(uint32_t width, uint32_t height, TextureFormatType format);

class DDSImageFileClass {
public:
    static constexpr int NAME_LENGTH = 256; // with the terminator
    static constexpr int DESCRIPTION_SIZE = 124;
    static constexpr int HEADER_SIZE = 4 + DESCRIPTION_SIZE;

    // Opens the file (the name with its last three characters replaced by "dds") through
    // Current_File_Provider and reads its header. Test Is_Valid afterwards.
    DDSImageFileClass(const char* name, uint32_t reduction);
    ~DDSImageFileClass();
    DDSImageFileClass(const DDSImageFileClass&) = delete;
    DDSImageFileClass& operator=(const DDSImageFileClass&) = delete;

    bool Is_Valid() const { return !LevelSizes.empty(); }
    // Reads the kept levels with one seek and one read. False when invalid, already loaded,
    // missing, or when nothing follows the header; true also when no level bytes were left.
    bool Load();

    // The reduced size shifted right by the level, never less than 4.
    uint32_t Get_Width(uint32_t level) const;
    uint32_t Get_Height(uint32_t level) const;
    // The level's bytes; null when the level is outside the kept ones or the file does not hold
    // it whole.
    const uint8_t* Get_Level_Data(uint32_t level) const;
    // The level's byte count by its table (0 outside the kept levels).
    uint32_t Get_Level_Size(uint32_t level) const;

    uint32_t Get_Level_Count() const { return LevelCount; }
    TextureFormatType Get_Format() const { return Format; }
    uint32_t Get_Full_Width() const { return FullWidth; }
    uint32_t Get_Full_Height() const { return FullHeight; }
    uint32_t Get_Reduced_Width() const { return ReducedWidth; }
    uint32_t Get_Reduced_Height() const { return ReducedHeight; }
    // DOS date << 16 | DOS time of the file.
    uint32_t Get_File_Date() const { return FileDate; }
    uint32_t Get_Reduction() const { return Reduction; }
    const char* Get_Name() const { return Name; }
    // Bytes read by Load (0 before, or when nothing was left after the skipped levels).
    uint32_t Get_Loaded_Size() const { return LoadedSize; }

    // Locks the whole surface and copies the level into it as Copy_Level_To_Memory does, with
    // the surface's format and size. Failing surface calls are logged; a failed lock writes
    // nothing.
    void Copy_Level_To_Surface(uint32_t level, IDirect3DSurface8* surface,
                               const Float3Class& shift);
    // Fills the destination with the level when width and height are the level's: byte for byte
    // into the file's own format (DXT colour endpoints shifted when the shift is active), DXT1
    // widened into DXT2 blocks of opaque alpha, or decoded block by block into an uncompressed
    // format that has a pixel writer. Anything else writes nothing.
    void Copy_Level_To_Memory(uint32_t level, TextureFormatType format, uint32_t width,
                              uint32_t height, uint8_t* bits, int pitch, const Float3Class& shift);
    // Decodes the block whose top-left texel is (x, y) into up to 4 rows of 4 pixels (texels
    // outside the level are not written). DXT2 decodes as DXT3 and DXT4 as DXT5, colours as
    // stored.
    void Decode_Block(uint8_t* destination, int pitch, TextureFormatType format, uint32_t level,
                      uint32_t x, uint32_t y, const Float3Class& shift);
    // The ARGB word of one texel of a DXT level; 0xFFFFFFFF for anything else.
    uint32_t Get_Pixel(uint32_t level, uint32_t x, uint32_t y) const;

private:
    // Bytes of one block in the level tables: 8 for DXT1, 16 for DXT2 to DXT5, 1 otherwise.
    uint32_t Block_Bytes() const;
    // Blocks across a kept level.
    uint64_t Blocks_Across(uint32_t level) const { return (uint64_t{Get_Width(level)} + 3) / 4; }
    // Size of level `index` of the file, counted from its first level.
    uint64_t File_Level_Size(uint32_t index) const;
    // Sizes of the levels left out by the reduction.
    uint64_t Skipped_Size() const;
    // The block of texel (x, y); null when the level has no data there.
    const uint8_t* Block_At(uint32_t level, uint32_t x, uint32_t y) const;
    void Copy_Same_Format(uint32_t level, uint8_t* bits, const Float3Class& shift) const;
    void Widen_DXT1_To_DXT2(uint32_t level, uint8_t* bits, const Float3Class& shift) const;

    uint32_t ReducedWidth = 0;
    uint32_t ReducedHeight = 0;
    uint32_t FullWidth = 0;
    uint32_t FullHeight = 0;
    uint32_t LevelCount = 0;
    uint32_t FileDate = 0;
    uint32_t Reduction = 0;
    std::unique_ptr<uint8_t[]> LevelData;
    uint32_t LoadedSize = 0;
    TextureFormatType Format = TF_UNKNOWN;
    std::vector<uint32_t> LevelSizes;
    std::vector<uint32_t> LevelOffsets;
    uint8_t SurfaceDescription[DESCRIPTION_SIZE] = {};
    char Name[NAME_LENGTH] = {};
};
