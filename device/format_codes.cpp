#include "device/format_codes.h"

#include "foundation/strings/pooled_string.h"

namespace {

struct TextureFormatEntry {
    const char* Name;
    int BytesPerPixel;
};

struct DepthFormatEntry {
    const char* Name;
    int DepthBits;
    int StencilBits;
};

constexpr TextureFormatEntry TEXTURE_FORMATS[TF_COUNT] = {
    {"Unknown", 0},  {"R8G8B8", 3},   {"A8R8G8B8", 4}, {"X8R8G8B8", 4}, {"R5G6B5", 2},
    {"X1R5G5B5", 2}, {"A1R5G5B5", 2}, {"A4R4G4B4", 2}, {"R3G3B2", 1},   {"A8", 1},
    {"A8R3G3B2", 2}, {"X4R4G4B4", 2}, {"A8P8", 2},     {"P8", 1},       {"L8", 1},
    {"A8L8", 2},     {"A4L4", 1},     {"U8V8", 2},     {"L6V5U5", 2},   {"X8L8V8U8", 4},
    {"DXT1", 0},     {"DXT2", 0},     {"DXT3", 0},     {"DXT4", 0},     {"DXT5", 0},
};

constexpr DepthFormatEntry DEPTH_FORMATS[DF_COUNT] = {
    {"Unknown", 0, 0}, {"D16Lockable", 16, 0}, {"D32", 32, 0},   {"D15S1", 15, 1},
    {"D24S8", 24, 8},  {"D16", 16, 0},         {"D24X8", 24, 0}, {"D24X4S4", 24, 4},
};

// Codes come from files and callers as plain numbers, so check both ends.
const TextureFormatEntry& Texture_Entry(TextureFormatType format) {
    int index = static_cast<int>(format);
    return (index >= 0 && index < TF_COUNT) ? TEXTURE_FORMATS[index] : TEXTURE_FORMATS[TF_UNKNOWN];
}

const DepthFormatEntry& Depth_Entry(DepthFormatType format) {
    int index = static_cast<int>(format);
    return (index >= 0 && index < DF_COUNT) ? DEPTH_FORMATS[index] : DEPTH_FORMATS[DF_UNKNOWN];
}

} // namespace

void Get_Texture_Format_Name(TextureFormatType format, PooledStringClass& name) {
    name = Texture_Entry(format).Name;
}

void Get_Depth_Format_Name(DepthFormatType format, PooledStringClass& name) {
    name = Depth_Entry(format).Name;
}

int Get_Bytes_Per_Pixel(TextureFormatType format) {
    return Texture_Entry(format).BytesPerPixel;
}

int Get_Depth_Bits(DepthFormatType format) {
    return Depth_Entry(format).DepthBits;
}

int Get_Stencil_Bits(DepthFormatType format) {
    return Depth_Entry(format).StencilBits;
}
