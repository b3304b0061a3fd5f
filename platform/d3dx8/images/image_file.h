#pragma once
// Image files read from memory: DDS (textures with their mip chains, cube maps with all six
// faces) and Targa (types 1, 2, 3 and their run-length forms 9, 10, 11). The pixels keep the
// file's format (Targa colour maps become P8 with a palette, 16-bit colour A1R5G5B5 or X1R5G5B5,
// 24-bit R8G8B8, 32-bit A8R8G8B8 or X8R8G8B8, grey L8 or A8L8), rows top first.
//
// Every size and count is checked against the bytes present before anything is made, so the
// work and memory are linear in the file's size; an image larger than MAX_IMAGE_SIDE on a side
// or MAX_IMAGE_PIXELS in all is refused. A file that breaks any rule gives false.

#include "d3dx8/images/pixel_region.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace d3dximg {

constexpr UINT MAX_IMAGE_SIDE = 16384;
constexpr uint64_t MAX_IMAGE_PIXELS = uint64_t{1} << 26;

enum class ImageFileKind { TARGA, DDS };

// Moves but does not copy: the surfaces point into its own pixels.
struct ImageFile {
    ImageFile() = default;
    ImageFile(const ImageFile&) = delete;
    ImageFile& operator=(const ImageFile&) = delete;
    ImageFile(ImageFile&&) = default;
    ImageFile& operator=(ImageFile&&) = default;

    ImageFileKind kind = ImageFileKind::DDS;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    UINT width = 0; // of the top level
    UINT height = 0;
    UINT levels = 1;
    UINT faces = 1; // 6 for a cube map: +X, -X, +Y, -Y, +Z, -Z
    bool has_palette = false;
    std::array<PALETTEENTRY, 256> palette{};
    std::vector<BYTE> pixels;
    // faces x levels, face by face, each pointing into `pixels`.
    std::vector<PixelRegion> surfaces;

    const PixelRegion& Surface(UINT face, UINT level) const {
        return surfaces[size_t{face} * levels + level];
    }
};

// Whether an image of this size may be read.
bool Image_Size_Allowed(uint64_t width, uint64_t height);

bool Read_Dds(const BYTE* data, size_t size, ImageFile* image);
bool Read_Targa(const BYTE* data, size_t size, ImageFile* image);
// DDS when the data starts with "DDS ", else Targa.
bool Read_Image_File(const BYTE* data, size_t size, ImageFile* image);

// Bytes of faces x levels of the image's format and size, each level half the one before
// (never below 1), rows and elements packed.
uint64_t Chain_Bytes(const ImageFile& image);
// Sizes `pixels` to Chain_Bytes and points `surfaces` at each face and level in that order.
void Lay_Out_Surfaces(ImageFile* image);

} // namespace d3dximg
