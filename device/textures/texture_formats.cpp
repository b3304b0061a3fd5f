/*
 * Chooses a texture format the current device takes for a wanted one, maps Targa pixel depths to
 * source and texture formats, and converts single pixels between packed RGB, float RGB and HSV.
 * Get_Supported_Texture_Format first drops block compression that the caller or caps refuse, then
 * narrows to 16-bit formats for a 16-bit texture setting or display, then walks a fixed fallback
 * list. The pixel routines reach only the six formats Rgb_Layout lists; any other unpacks as black
 * and is left untouched on pack.
 */
#include "device/textures/texture_formats.h"

#include "bytes/byte_order.h"
#include "device/caps/device_caps.h"
#include "device/images/pixel_codecs.h"
#include "device/targa/targa_file.h"
#include "device/wrapper/dx8_wrapper.h"

#include <algorithm>
#include <cmath>

namespace {

bool Supported(const DeviceCapsClass* caps, TextureFormatType format) {
    return caps != nullptr && caps->Support_Texture_Format(format);
}

// Step 1: the block-compressed formats and R8G8B8.
TextureFormatType Without_Unsupported_Compression(const DeviceCapsClass* caps,
                                                  TextureFormatType format,
                                                  bool allow_compression) {
    // R8G8B8 always widens to X8R8G8B8, before compression is considered.
    if (format == TF_R8G8B8) {
        return TF_X8R8G8B8;
    }
    const bool compression =
        allow_compression && caps != nullptr && caps->Support_Texture_Compression();
    // Without compression, DXT1 (no alpha) becomes X8R8G8B8 and DXT2 to DXT5 become A8R8G8B8; the
    // range test relies on those four being consecutive in the enum.
    if (!compression) {
        if (format == TF_DXT1) {
            return TF_X8R8G8B8;
        }
        return format >= TF_DXT2 && format <= TF_DXT5 ? TF_A8R8G8B8 : format;
    }
    // DXT1 the device lacks moves up to DXT2 when that is supported.
    if (format == TF_DXT1 && !Supported(caps, TF_DXT1) && Supported(caps, TF_DXT2)) {
        return TF_DXT2;
    }
    if (format >= TF_DXT2 && format <= TF_DXT5 && !Supported(caps, format)) {
        return TF_A8R8G8B8;
    }
    return format;
}

// The channels of the formats whose colour Unpack_Pixel_RGB and Pack_Pixel_RGB reach.
const D3D8PixelLayout* Rgb_Layout(TextureFormatType format) {
    switch (format) {
    case TF_R8G8B8:
    case TF_A8R8G8B8:
    case TF_X8R8G8B8:
    case TF_R5G6B5:
    case TF_A1R5G5B5:
    case TF_A4R4G4B4:
        return D3D8_Pixel_Layout(Texture_Format_Row(format).D3DFormat);
    default:
        return nullptr;
    }
}

uint32_t To_Byte(float component) {
    // Clamps, then truncates: 0.5 gives 127, 1.5 gives 255.
    return uint32_t(std::clamp(component, 0.0f, 1.0f) * 255.0f);
}

} // namespace

TextureFormatType Get_Supported_Texture_Format(TextureFormatType wanted, bool allow_compression) {
    const DeviceCapsClass* caps = DX8Wrapper::Peek_Current_Caps();
    TextureFormatType format = Without_Unsupported_Compression(caps, wanted, allow_compression);

    int width = 0;
    int height = 0;
    int bits = 0;
    bool windowed = false;
    DX8Wrapper::Query_Resolution(width, height, bits, windowed);
    // Example: A8R8G8B8 on a 16-bit display becomes A4R4G4B4; DXT formats that survived step 1
    // pass unchanged.
    if (DX8Wrapper::Get_Texture_Bit_Depth() == 16 || bits <= 16) {
        if (format == TF_R8G8B8 || format == TF_X8R8G8B8) {
            return TF_R5G6B5;
        }
        if (format == TF_A8R8G8B8) {
            return TF_A4R4G4B4;
        }
    }
    // Without caps the format is returned unchecked.
    if (caps == nullptr || Supported(caps, format)) {
        return format;
    }
    // R5G6B5 is the last resort and is returned without a caps check.
    for (TextureFormatType fallback : {TF_A8R8G8B8, TF_A4R4G4B4, TF_X8R8G8B8}) {
        if (Supported(caps, fallback)) {
            return fallback;
        }
    }
    return TF_R5G6B5;
}

void Get_Targa_Source_Format(TextureFormatType& source_format, int& bytes_per_pixel,
                             const TGAHeader& header) {
    switch (header.PixelDepth) {
    case 8:
        bytes_per_pixel = 1;
        // A colour map makes 8-bit data palettised whatever the image type.
        if (header.ColorMapType != 0) {
            source_format = TF_P8;
        } else if (header.ImageType == TargaFileClass::TGA_GREY) {
            source_format = TF_L8;
        } else {
            source_format = TF_A8;
        }
        return;
    case 16:
        source_format = TF_A1R5G5B5;
        bytes_per_pixel = 2;
        return;
    case 24:
        source_format = TF_R8G8B8;
        bytes_per_pixel = 3;
        return;
    case 32:
        source_format = TF_A8R8G8B8;
        bytes_per_pixel = 4;
        return;
    default:
        source_format = TF_UNKNOWN;
        bytes_per_pixel = 0;
        return;
    }
}

void Get_Targa_Texture_Format(TextureFormatType& texture_format, TextureFormatType& source_format,
                              int& bytes_per_pixel, const TGAHeader& header) {
    Get_Targa_Source_Format(source_format, bytes_per_pixel, header);
    TextureFormatType wanted = source_format;
    // Palette and grey images are expanded to X8R8G8B8, and compression is never allowed for Targa
    // textures.
    if (wanted == TF_P8 || wanted == TF_L8) {
        wanted = TF_X8R8G8B8;
    }
    // A depth the engine does not read has no texture format either.
    texture_format =
        wanted != TF_UNKNOWN ? Get_Supported_Texture_Format(wanted, false) : TF_UNKNOWN;
}

void Unpack_Pixel_RGB(Float3Class& rgb, TextureFormatType format, const uint8_t* pixel) {
    uint32_t argb = 0;
    if (const D3D8PixelLayout* layout = Rgb_Layout(format)) {
        argb = Packed_To_Argb(*layout, Read_Pixel_Bits(pixel, Get_Bytes_Per_Pixel(format)));
    }
    rgb.Set(float((argb >> 16) & 255) / 255.0f, float((argb >> 8) & 255) / 255.0f,
            float(argb & 255) / 255.0f);
}

void Pack_Pixel_RGB(uint8_t* pixel, TextureFormatType format, const Float3Class& rgb) {
    const D3D8PixelLayout* layout = Rgb_Layout(format);
    if (layout == nullptr) {
        return;
    }
    const int bytes = Get_Bytes_Per_Pixel(format);
    // Only the colour channels' bits are replaced; alpha and unused bits keep their old values, so
    // A1R5G5B5's alpha bit survives.
    const uint32_t colour_bits =
        D3D8_Channel_Mask(layout->r) | D3D8_Channel_Mask(layout->g) | D3D8_Channel_Mask(layout->b);
    const uint32_t colour = (To_Byte(rgb.x) << 16) | (To_Byte(rgb.y) << 8) | To_Byte(rgb.z);
    const uint32_t kept = Read_Pixel_Bits(pixel, bytes) & ~colour_bits;
    Write_Pixel_Bits(pixel, bytes, kept | (Argb_To_Packed(*layout, colour) & colour_bits));
}

void RGB_To_HSV(Float3Class& hsv, const Float3Class& rgb) {
    const float max = std::max({rgb.x, rgb.y, rgb.z});
    const float min = std::min({rgb.x, rgb.y, rgb.z});
    const float value = max;
    // Black gets saturation 0, and any grey keeps hue -1.
    const float saturation = max != 0.0f ? (max - min) / max : 0.0f;
    float hue = -1.0f;
    if (saturation != 0.0f) {
        const float d = max - min;
        // Example: (1, 0.5, 0) has d 1, hue 0.5 times 60, so 30 degrees.
        if (rgb.x == max) {
            hue = (rgb.y - rgb.z) / d;
        } else if (rgb.y == max) {
            hue = 2.0f + (rgb.z - rgb.x) / d;
        } else {
            hue = 4.0f + (rgb.x - rgb.y) / d;
        }
        hue *= 60.0f;
        // Red largest with blue over green gives a negative hue: (1, 0, 0.5) gives -30, stored as
        // 330.
        if (hue < 0.0f) {
            hue += 360.0f;
        }
    }
    hsv.Set(hue, saturation, value);
}

void HSV_To_RGB(Float3Class& rgb, const Float3Class& hsv) {
    const float v = hsv.z;
    const float s = hsv.y;
    // Grey ignores the hue, including the -1 RGB_To_HSV gives it.
    if (s == 0.0f) {
        rgb.Set(v, v, v);
        return;
    }
    // 360 wraps to 0; the sector is 0 to 5 for hues in range, and the default case takes 5 and any
    // sector outside 0 to 4.
    const float hue = hsv.x >= 360.0f ? 0.0f : hsv.x;
    const float sector = std::floor(hue / 60.0f);
    const float f = hue / 60.0f - sector;
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    // Example: (30, 1, 1) gives sector 0, f 0.5, p 0, t 0.5, so (1, 0.5, 0), inverting the
    // RGB_To_HSV example.
    switch (int(sector)) {
    case 0:
        rgb.Set(v, t, p);
        break;
    case 1:
        rgb.Set(q, v, p);
        break;
    case 2:
        rgb.Set(p, v, t);
        break;
    case 3:
        rgb.Set(p, q, v);
        break;
    case 4:
        rgb.Set(t, p, v);
        break;
    default:
        rgb.Set(v, p, q);
        break;
    }
}
