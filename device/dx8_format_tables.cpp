/*
 * Maps the engine's texture and depth format codes to Direct3D formats and back. The To_ lookups
 * index two constant tables by code. The From_ lookups index static arrays by the Direct3D value,
 * and those arrays are only filled once Init_Format_Tables has run.
 */
#include "device/dx8_wrapper.h"

namespace {

// The table is indexed by texture format code, so entry order is the code order.
constexpr D3DFORMAT TEXTURE_FORMATS[TF_COUNT] = {
    D3DFMT_UNKNOWN,  D3DFMT_R8G8B8,   D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,
    D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_R3G3B2,   D3DFMT_A8,
    D3DFMT_A8R3G3B2, D3DFMT_X4R4G4B4, D3DFMT_A8P8,     D3DFMT_P8,       D3DFMT_L8,
    D3DFMT_A8L8,     D3DFMT_A4L4,     D3DFMT_V8U8,     D3DFMT_L6V5U5,   D3DFMT_X8L8V8U8,
    D3DFMT_DXT1,     D3DFMT_DXT2,     D3DFMT_DXT3,     D3DFMT_DXT4,     D3DFMT_DXT5,
};

constexpr D3DFORMAT DEPTH_FORMATS[DF_COUNT] = {
    D3DFMT_UNKNOWN, D3DFMT_D16_LOCKABLE, D3DFMT_D32,   D3DFMT_D15S1,
    D3DFMT_D24S8,   D3DFMT_D16,          D3DFMT_D24X8, D3DFMT_D24X4S4,
};

} // namespace

TextureFormatType DX8Wrapper::ReverseTextureFormats[REVERSE_TEXTURE_FORMATS] = {};
DepthFormatType DX8Wrapper::ReverseDepthFormats[REVERSE_DEPTH_FORMATS] = {};

void DX8Wrapper::Init_Format_Tables() {
    for (TextureFormatType& code : ReverseTextureFormats) {
        code = TF_UNKNOWN;
    }
    for (DepthFormatType& code : ReverseDepthFormats) {
        code = DF_UNKNOWN;
    }
    // Only formats whose value is below the reverse table size get an entry. The DXT formats are
    // four-character codes, far larger, so the switch in From_D3D_Format handles them.
    for (int code = 0; code < TF_COUNT; ++code) {
        const DWORD format = TEXTURE_FORMATS[code];
        if (format < static_cast<DWORD>(REVERSE_TEXTURE_FORMATS)) {
            ReverseTextureFormats[format] = static_cast<TextureFormatType>(code);
        }
    }
    for (int code = 0; code < DF_COUNT; ++code) {
        const DWORD format = DEPTH_FORMATS[code];
        if (format < static_cast<DWORD>(REVERSE_DEPTH_FORMATS)) {
            ReverseDepthFormats[format] = static_cast<DepthFormatType>(code);
        }
    }
}

D3DFORMAT DX8Wrapper::To_D3D_Format(TextureFormatType format) {
    const int code = static_cast<int>(format);
    // Codes outside the table give D3DFMT_UNKNOWN.
    return (code >= 0 && code < TF_COUNT) ? TEXTURE_FORMATS[code] : D3DFMT_UNKNOWN;
}

TextureFormatType DX8Wrapper::From_D3D_Format(D3DFORMAT format) {
    // Compressed formats can't index the reverse table, so they are matched here directly.
    switch (format) {
    case D3DFMT_DXT1:
        return TF_DXT1;
    case D3DFMT_DXT2:
        return TF_DXT2;
    case D3DFMT_DXT3:
        return TF_DXT3;
    case D3DFMT_DXT4:
        return TF_DXT4;
    case D3DFMT_DXT5:
        return TF_DXT5;
    default:
        break;
    }
    const DWORD value = format;
    // Values past the table, and values that no code maps to, give TF_UNKNOWN.
    return value < static_cast<DWORD>(REVERSE_TEXTURE_FORMATS) ? ReverseTextureFormats[value]
                                                               : TF_UNKNOWN;
}

D3DFORMAT DX8Wrapper::To_D3D_Depth_Format(DepthFormatType format) {
    const int code = static_cast<int>(format);
    // Codes outside the table give D3DFMT_UNKNOWN.
    return (code >= 0 && code < DF_COUNT) ? DEPTH_FORMATS[code] : D3DFMT_UNKNOWN;
}

DepthFormatType DX8Wrapper::From_D3D_Depth_Format(D3DFORMAT format) {
    const DWORD value = format;
    // Values past the table, and values that no depth code maps to, give DF_UNKNOWN.
    return value < static_cast<DWORD>(REVERSE_DEPTH_FORMATS) ? ReverseDepthFormats[value]
                                                             : DF_UNKNOWN;
}
