#include "device/wrapper/dx8_wrapper.h"

#include <algorithm>
#include <iterator>

namespace {

// Points each numbered Direct3D format of the rows back at its code; the rest read as row 0,
// the unknown code.
template <typename Row, typename Code, std::size_t COUNT, std::size_t LENGTH>
void Fill_Reverse_Table(const Row (&rows)[COUNT], Code (&reverse)[LENGTH]) {
    std::fill(std::begin(reverse), std::end(reverse), rows[0].Code);
    for (const Row& row : rows) {
        const DWORD format = row.D3DFormat;
        if (format < LENGTH) {
            reverse[format] = row.Code;
        }
    }
}

// Numbered formats go through the reverse table; the four-character codes past it are looked
// up in the rows.
template <typename Row, typename Code, std::size_t COUNT, std::size_t LENGTH>
Code Code_Of(const Row (&rows)[COUNT], const Code (&reverse)[LENGTH], D3DFORMAT format) {
    const DWORD value = format;
    if (value < LENGTH) {
        return reverse[value];
    }
    for (const Row& row : rows) {
        if (row.D3DFormat == format) {
            return row.Code;
        }
    }
    return rows[0].Code;
}

} // namespace

TextureFormatType DX8Wrapper::ReverseTextureFormats[REVERSE_TEXTURE_FORMATS] = {};
DepthFormatType DX8Wrapper::ReverseDepthFormats[REVERSE_DEPTH_FORMATS] = {};

void DX8Wrapper::Init_Format_Tables() {
    Fill_Reverse_Table(TEXTURE_FORMAT_ROWS, ReverseTextureFormats);
    Fill_Reverse_Table(DEPTH_FORMAT_ROWS, ReverseDepthFormats);
}

D3DFORMAT DX8Wrapper::To_D3D_Format(TextureFormatType format) {
    return Texture_Format_Row(format).D3DFormat;
}

TextureFormatType DX8Wrapper::From_D3D_Format(D3DFORMAT format) {
    return Code_Of(TEXTURE_FORMAT_ROWS, ReverseTextureFormats, format);
}

D3DFORMAT DX8Wrapper::To_D3D_Depth_Format(DepthFormatType format) {
    return Depth_Format_Row(format).D3DFormat;
}

DepthFormatType DX8Wrapper::From_D3D_Depth_Format(D3DFORMAT format) {
    return Code_Of(DEPTH_FORMAT_ROWS, ReverseDepthFormats, format);
}
