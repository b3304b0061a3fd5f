#include "device/textures/texture_formats.h"

#include "bytes/byte_order.h"
#include "device/caps/device_caps.h"
#include "device/wrapper/dx8_wrapper.h"
#include "device/targa/targa_file.h"
#include "device/textures/texture_settings.h"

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
    if (format == TF_R8G8B8) {
        return TF_X8R8G8B8;
    }
    const bool compression =
        allow_compression && caps != nullptr && caps->Support_Texture_Compression();
    if (!compression) {
        if (format == TF_DXT1) {
            return TF_X8R8G8B8;
        }
        return format >= TF_DXT2 && format <= TF_DXT5 ? TF_A8R8G8B8 : format;
    }
    if (format == TF_DXT1 && !Supported(caps, TF_DXT1) && Supported(caps, TF_DXT2)) {
        return TF_DXT2;
    }
    if (format >= TF_DXT2 && format <= TF_DXT5 && !Supported(caps, format)) {
        return TF_A8R8G8B8;
    }
    return format;
}

uint32_t To_Byte(float component) {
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
    if (TextureSettings::Get_Texture_Bit_Depth() == 16 || bits <= 16) {
        if (format == TF_R8G8B8 || format == TF_X8R8G8B8) {
            return TF_R5G6B5;
        }
        if (format == TF_A8R8G8B8) {
            return TF_A4R4G4B4;
        }
    }
    if (caps == nullptr || Supported(caps, format)) {
        return format;
    }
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
    if (wanted == TF_P8 || wanted == TF_L8) {
        wanted = TF_X8R8G8B8;
    }
    // A depth the engine does not read has no texture format either.
    texture_format =
        wanted != TF_UNKNOWN ? Get_Supported_Texture_Format(wanted, false) : TF_UNKNOWN;
}

void Unpack_Pixel_RGB(Float3Class& rgb, TextureFormatType format, const uint8_t* pixel) {
    uint32_t r = 0;
    uint32_t g = 0;
    uint32_t b = 0;
    switch (format) {
    case TF_R8G8B8:
    case TF_A8R8G8B8:
    case TF_X8R8G8B8:
        r = pixel[2];
        g = pixel[1];
        b = pixel[0];
        break;
    case TF_R5G6B5: {
        const uint32_t v = ByteOrder::Get_U16(pixel);
        r = (v >> 8) & 0xF8;
        g = (v >> 3) & 0xFC;
        b = (v << 3) & 0xF8;
        break;
    }
    case TF_A1R5G5B5: {
        const uint32_t v = ByteOrder::Get_U16(pixel);
        r = (v >> 7) & 0xF8;
        g = (v >> 2) & 0xF8;
        b = (v << 3) & 0xF8;
        break;
    }
    case TF_A4R4G4B4: {
        const uint32_t v = ByteOrder::Get_U16(pixel);
        r = (v >> 4) & 0xF0;
        g = v & 0xF0;
        b = (v << 4) & 0xF0;
        break;
    }
    default:
        break;
    }
    rgb.Set(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f);
}

void Pack_Pixel_RGB(uint8_t* pixel, TextureFormatType format, const Float3Class& rgb) {
    const uint32_t r = To_Byte(rgb.x);
    const uint32_t g = To_Byte(rgb.y);
    const uint32_t b = To_Byte(rgb.z);
    switch (format) {
    case TF_R8G8B8:
    case TF_A8R8G8B8:
    case TF_X8R8G8B8:
        pixel[0] = uint8_t(b);
        pixel[1] = uint8_t(g);
        pixel[2] = uint8_t(r);
        break;
    case TF_R5G6B5:
        ByteOrder::Put_U16(pixel, uint16_t((r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3));
        break;
    case TF_A1R5G5B5:
        ByteOrder::Put_U16(pixel, uint16_t((ByteOrder::Get_U16(pixel) & 0x8000) | (r & 0xF8) << 7 |
                                           (g & 0xF8) << 2 | b >> 3));
        break;
    case TF_A4R4G4B4:
        ByteOrder::Put_U16(pixel, uint16_t((ByteOrder::Get_U16(pixel) & 0xF000) | (r & 0xF0) << 4 |
                                           (g & 0xF0) | b >> 4));
        break;
    default:
        break;
    }
}

void RGB_To_HSV(Float3Class& hsv, const Float3Class& rgb) {
    const float max = std::max({rgb.x, rgb.y, rgb.z});
    const float min = std::min({rgb.x, rgb.y, rgb.z});
    const float value = max;
    const float saturation = max != 0.0f ? (max - min) / max : 0.0f;
    float hue = -1.0f;
    if (saturation != 0.0f) {
        const float d = max - min;
        if (rgb.x == max) {
            hue = (rgb.y - rgb.z) / d;
        } else if (rgb.y == max) {
            hue = 2.0f + (rgb.z - rgb.x) / d;
        } else {
            hue = 4.0f + (rgb.x - rgb.y) / d;
        }
        hue *= 60.0f;
        if (hue < 0.0f) {
            hue += 360.0f;
        }
    }
    hsv.Set(hue, saturation, value);
}

void HSV_To_RGB(Float3Class& rgb, const Float3Class& hsv) {
    const float v = hsv.z;
    const float s = hsv.y;
    if (s == 0.0f) {
        rgb.Set(v, v, v);
        return;
    }
    const float hue = hsv.x >= 360.0f ? 0.0f : hsv.x;
    const float sector = std::floor(hue / 60.0f);
    const float f = hue / 60.0f - sector;
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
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
