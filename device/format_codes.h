#pragma once
// The engine's own pixel format codes: texture and surface formats, and depth-stencil formats,
// with their names and sizes. Conversions to and from Direct3D formats live in DX8Wrapper.

class PooledStringClass;

// Texture and surface formats; the value is the code stored and passed around.
enum TextureFormatType : int {
    TF_UNKNOWN = 0,
    TF_R8G8B8,
    TF_A8R8G8B8,
    TF_X8R8G8B8,
    TF_R5G6B5,
    TF_X1R5G5B5,
    TF_A1R5G5B5,
    TF_A4R4G4B4,
    TF_R3G3B2,
    TF_A8,
    TF_A8R3G3B2,
    TF_X4R4G4B4,
    TF_A8P8,
    TF_P8,
    TF_L8,
    TF_A8L8,
    TF_A4L4,
    TF_U8V8, // bump-map formats
    TF_L6V5U5,
    TF_X8L8V8U8,
    TF_DXT1, // block-compressed formats
    TF_DXT2,
    TF_DXT3,
    TF_DXT4,
    TF_DXT5,
    TF_COUNT
};

// Depth-stencil formats.
enum DepthFormatType : int {
    DF_UNKNOWN = 0,
    DF_D16_LOCKABLE,
    DF_D32,
    DF_D15S1,
    DF_D24S8,
    DF_D16,
    DF_D24X8,
    DF_D24X4S4,
    DF_COUNT
};

// The format's name; a code outside the table gives "Unknown".
void Get_Texture_Format_Name(TextureFormatType format, PooledStringClass& name);
void Get_Depth_Format_Name(DepthFormatType format, PooledStringClass& name);

// Bytes per pixel; 0 for unknown and block-compressed formats and for codes outside the table.
int Get_Bytes_Per_Pixel(TextureFormatType format);

// Depth and stencil bits; 0 for unknown and for codes outside the table.
int Get_Depth_Bits(DepthFormatType format);
int Get_Stencil_Bits(DepthFormatType format);
