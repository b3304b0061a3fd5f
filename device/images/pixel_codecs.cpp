#include "device/images/pixel_codecs.h"

#include "bytes/byte_order.h"

#include <iterator>

namespace {

constexpr uint32_t OPAQUE = 0xFF000000u;

uint32_t Argb(uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue) {
    return (alpha << 24) | (red << 16) | (green << 8) | blue;
}

// ---- Readers ----

void Read_R8G8B8(const uint8_t* in, uint32_t* out, int count, const PixelPaletteStruct&) {
    if (count <= 0) {
        return;
    }
    // Each pixel but the last as a word whose top byte belongs to the next pixel.
    for (int i = 0; i < count - 1; ++i, in += 3) {
        out[i] = OPAQUE | ByteOrder::Get_U32(in);
    }
    out[count - 1] = Argb(255, in[2], in[1], in[0]);
}

void Read_Word(const uint8_t* in, uint32_t* out, int count, const PixelPaletteStruct&) {
    for (int i = 0; i < count; ++i, in += 4) {
        out[i] = ByteOrder::Get_U32(in);
    }
}

void Read_R5G6B5(const uint8_t* in, uint32_t* out, int count, const PixelPaletteStruct&) {
    for (int i = 0; i < count; ++i, in += 2) {
        out[i] = OPAQUE | Expand_R5G6B5(ByteOrder::Get_U16(in));
    }
}

void Read_A1R5G5B5(const uint8_t* in, uint32_t* out, int count, const PixelPaletteStruct&) {
    for (int i = 0; i < count; ++i, in += 2) {
        const uint32_t value = ByteOrder::Get_U16(in);
        out[i] = Argb((value & 0x8000) != 0 ? 255 : 0, ((value >> 10) & 31) << 3,
                      ((value >> 5) & 31) << 3, (value & 31) << 3);
    }
}

void Read_A4R4G4B4(const uint8_t* in, uint32_t* out, int count, const PixelPaletteStruct&) {
    for (int i = 0; i < count; ++i, in += 2) {
        const uint32_t value = ByteOrder::Get_U16(in);
        out[i] = Argb(((value >> 12) & 15) << 4, ((value >> 8) & 15) << 4, ((value >> 4) & 15) << 4,
                      (value & 15) << 4);
    }
}

void Read_R3G3B2(const uint8_t* in, uint32_t* out, int count, const PixelPaletteStruct&) {
    for (int i = 0; i < count; ++i) {
        const uint32_t value = in[i];
        out[i] = Argb(255, value & 0xE0, ((value >> 2) & 7) << 5, (value & 3) << 6);
    }
}

void Read_A8(const uint8_t* in, uint32_t* out, int count, const PixelPaletteStruct&) {
    for (int i = 0; i < count; ++i) {
        out[i] = static_cast<uint32_t>(in[i]) << 24;
    }
}

void Read_L8(const uint8_t* in, uint32_t* out, int count, const PixelPaletteStruct&) {
    for (int i = 0; i < count; ++i) {
        out[i] = Argb(255, in[i], in[i], in[i]);
    }
}

void Read_P8_Three(const uint8_t* in, uint32_t* out, int count, const PixelPaletteStruct& palette) {
    for (int i = 0; i < count; ++i) {
        const uint8_t* entry = palette.Entries + 3 * in[i];
        out[i] = Argb(255, entry[2], entry[1], entry[0]);
    }
}

void Read_P8_Four(const uint8_t* in, uint32_t* out, int count, const PixelPaletteStruct& palette) {
    for (int i = 0; i < count; ++i) {
        const uint8_t* entry = palette.Entries + 4 * in[i];
        out[i] = Argb(entry[3], entry[2], entry[1], entry[0]);
    }
}

// ---- Writers ----

void Write_R8G8B8(const uint32_t* in, uint8_t* out, int count) {
    for (int i = 0; i < count; ++i, out += 3) {
        out[0] = static_cast<uint8_t>(in[i]);
        out[1] = static_cast<uint8_t>(in[i] >> 8);
        out[2] = static_cast<uint8_t>(in[i] >> 16);
    }
}

void Write_Word(const uint32_t* in, uint8_t* out, int count) {
    for (int i = 0; i < count; ++i, out += 4) {
        ByteOrder::Put_U32(out, in[i]);
    }
}

void Write_R5G6B5(const uint32_t* in, uint8_t* out, int count) {
    for (int i = 0; i < count; ++i, out += 2) {
        ByteOrder::Put_U16(out, Pack_R5G6B5(in[i]));
    }
}

void Write_A1R5G5B5(const uint32_t* in, uint8_t* out, int count) {
    for (int i = 0; i < count; ++i, out += 2) {
        const uint32_t c = in[i];
        const uint32_t alpha = (c >> 24) != 0 ? 0x8000u : 0u;
        ByteOrder::Put_U16(out, static_cast<uint16_t>(alpha | (((c >> 19) & 31) << 10) |
                                                      (((c >> 11) & 31) << 5) | ((c >> 3) & 31)));
    }
}

void Write_A4R4G4B4(const uint32_t* in, uint8_t* out, int count) {
    for (int i = 0; i < count; ++i, out += 2) {
        const uint32_t c = in[i];
        ByteOrder::Put_U16(out, static_cast<uint16_t>(((c >> 28) << 12) | (((c >> 20) & 15) << 8) |
                                                      (((c >> 12) & 15) << 4) | ((c >> 4) & 15)));
    }
}

void Write_R3G3B2(const uint32_t* in, uint8_t* out, int count) {
    for (int i = 0; i < count; ++i) {
        const uint32_t c = in[i];
        out[i] =
            static_cast<uint8_t>((((c >> 21) & 7) << 5) | (((c >> 13) & 7) << 2) | ((c >> 6) & 3));
    }
}

void Write_A8(const uint32_t* in, uint8_t* out, int count) {
    for (int i = 0; i < count; ++i) {
        out[i] = static_cast<uint8_t>(in[i] >> 24);
    }
}

void Write_L8(const uint32_t* in, uint8_t* out, int count) {
    for (int i = 0; i < count; ++i) {
        out[i] = static_cast<uint8_t>(Pixel_Brightness(in[i]));
    }
}

struct PixelCodecRow {
    TextureFormatType Code;
    PixelRowReader Reader; // P8's reader depends on its palette
    PixelRowWriter Writer;
};

constexpr PixelCodecRow CODEC_ROWS[] = {
    {TF_UNKNOWN, nullptr, nullptr},
    {TF_R8G8B8, Read_R8G8B8, Write_R8G8B8},
    {TF_A8R8G8B8, Read_Word, Write_Word},
    {TF_X8R8G8B8, Read_Word, Write_Word},
    {TF_R5G6B5, Read_R5G6B5, Write_R5G6B5},
    {TF_X1R5G5B5, nullptr, nullptr},
    {TF_A1R5G5B5, Read_A1R5G5B5, Write_A1R5G5B5},
    {TF_A4R4G4B4, Read_A4R4G4B4, Write_A4R4G4B4},
    {TF_R3G3B2, Read_R3G3B2, Write_R3G3B2},
    {TF_A8, Read_A8, Write_A8},
    {TF_A8R3G3B2, nullptr, nullptr},
    {TF_X4R4G4B4, nullptr, nullptr},
    {TF_A8P8, nullptr, nullptr},
    {TF_P8, nullptr, nullptr},
    {TF_L8, Read_L8, Write_L8},
    {TF_A8L8, nullptr, nullptr},
    {TF_A4L4, nullptr, nullptr},
    {TF_U8V8, nullptr, nullptr},
    {TF_L6V5U5, nullptr, nullptr},
    {TF_X8L8V8U8, nullptr, nullptr},
    {TF_DXT1, nullptr, nullptr},
    {TF_DXT2, nullptr, nullptr},
    {TF_DXT3, nullptr, nullptr},
    {TF_DXT4, nullptr, nullptr},
    {TF_DXT5, nullptr, nullptr},
};
static_assert(std::size(CODEC_ROWS) == TF_COUNT, "one codec row per texture format code");
static_assert(format_rows::In_Code_Order(CODEC_ROWS), "codec rows in code order");

const PixelCodecRow& Codec_Row(TextureFormatType format) {
    const int code = static_cast<int>(format);
    return (code >= 0 && code < TF_COUNT) ? CODEC_ROWS[code] : CODEC_ROWS[TF_UNKNOWN];
}

} // namespace

PixelRowReader Get_Pixel_Row_Reader(TextureFormatType format, const PixelPaletteStruct& palette) {
    if (format == TF_P8) {
        if (palette.Entries == nullptr) {
            return nullptr;
        }
        if (palette.EntryBytes == 3) {
            return Read_P8_Three;
        }
        return palette.EntryBytes == 4 ? Read_P8_Four : nullptr;
    }
    return Codec_Row(format).Reader;
}

PixelRowWriter Get_Pixel_Row_Writer(TextureFormatType format) {
    return Codec_Row(format).Writer;
}
