/*
 * Maps each texture format code to a function that reads a run of its pixels into ARGB words and
 * one that writes ARGB words back. A table indexed by the code holds both functions. P8 is the
 * exception: its reader is chosen from the palette's entry size. Packed formats share one
 * template, instantiated per code, that takes its layout and pixel size from the format tables at
 * compile time. Callers fetch a function once and call it on a run of count pixels.
 */
#include "device/images/pixel_codecs.h"

#include "bytes/byte_order.h"

#include <iterator>

namespace {

// Each argument is expected in 0..255; nothing masks it, so a wider value would spill into the
// next channel. For example, (255, 1, 2, 3) gives 0xFF010203.
uint32_t Argb(uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue) {
    return (alpha << 24) | (red << 16) | (green << 8) | blue;
}

// The channels of a packed format's code, and the bytes of its pixels.
template <TextureFormatType CODE>
constexpr const D3D8PixelLayout& LAYOUT = *D3D8_Pixel_Layout(Texture_Format_Row(CODE).D3DFormat);
// Bytes per pixel of the code, fixed at compile time. Packed readers and writers step by this, so
// a run of count pixels spans count times this many bytes.
template <TextureFormatType CODE> constexpr int BYTES = Texture_Format_Row(CODE).BytesPerPixel;

// ---- Readers ----

template <TextureFormatType CODE>
void Read_Packed(const uint8_t* in, uint32_t* out, int count, const PixelPaletteStruct&) {
    for (int i = 0; i < count; ++i, in += BYTES<CODE>) {
        // Read_Pixel_Bits assembles the pixel little-endian, then each field is widened to a byte
        // by LAYOUT's channel widths.
        out[i] = Packed_To_Argb(LAYOUT<CODE>, Read_Pixel_Bits(in, BYTES<CODE>));
    }
}

// A8R8G8B8 and X8R8G8B8 pass the whole word, the X byte included.
void Read_Word(const uint8_t* in, uint32_t* out, int count, const PixelPaletteStruct&) {
    for (int i = 0; i < count; ++i, in += 4) {
        // Each pixel is one 32-bit word taken whole, so no channel is widened, masked or reordered
        // here.
        out[i] = ByteOrder::Get_U32(in);
    }
}

void Read_L8(const uint8_t* in, uint32_t* out, int count, const PixelPaletteStruct&) {
    // The luminance byte goes to red, green and blue with opaque alpha: 0x80 gives 0xFF808080.
    for (int i = 0; i < count; ++i) {
        out[i] = Argb(255, in[i], in[i], in[i]);
    }
}

void Read_P8_Three(const uint8_t* in, uint32_t* out, int count, const PixelPaletteStruct& palette) {
    for (int i = 0; i < count; ++i) {
        // An index selects a 3-byte entry stored blue, green, red; index 2 reads Entries[6..8].
        // Alpha is always 255.
        const uint8_t* entry = palette.Entries + 3 * in[i];
        out[i] = Argb(255, entry[2], entry[1], entry[0]);
    }
}

void Read_P8_Four(const uint8_t* in, uint32_t* out, int count, const PixelPaletteStruct& palette) {
    for (int i = 0; i < count; ++i) {
        const uint8_t* entry = palette.Entries + 4 * in[i];
        // The 4-byte entry carries its own alpha in its last byte.
        out[i] = Argb(entry[3], entry[2], entry[1], entry[0]);
    }
}

// ---- Writers ----

template <TextureFormatType CODE> void Write_Packed(const uint32_t* in, uint8_t* out, int count) {
    for (int i = 0; i < count; ++i, out += BYTES<CODE>) {
        // Argb_To_Packed keeps the top bits of each channel, and Write_Pixel_Bits stores only
        // BYTES bytes little-endian.
        Write_Pixel_Bits(out, BYTES<CODE>, Argb_To_Packed(LAYOUT<CODE>, in[i]));
    }
}

void Write_Word(const uint32_t* in, uint8_t* out, int count) {
    for (int i = 0; i < count; ++i, out += 4) {
        ByteOrder::Put_U32(out, in[i]);
    }
}

void Write_L8(const uint32_t* in, uint8_t* out, int count) {
    for (int i = 0; i < count; ++i) {
        // Only luminance survives; alpha is dropped. The weights sum to 65536, so white gives
        // (65536 * 255) >> 16 = 255, and black gives 0.
        out[i] = static_cast<uint8_t>(Pixel_Brightness(in[i]));
    }
}

// One row per format code; a null Reader or Writer tells the caller the format has no codec in
// that direction.
struct PixelCodecRow {
    TextureFormatType Code;
    PixelRowReader Reader; // P8's reader depends on its palette
    PixelRowWriter Writer;
};

// Row n must hold code n, because Codec_Row indexes by the code; the two static_asserts below
// check the count and the order at compile time.
constexpr PixelCodecRow CODEC_ROWS[] = {
    {TF_UNKNOWN, nullptr, nullptr},
    {TF_R8G8B8, Read_Packed<TF_R8G8B8>, Write_Packed<TF_R8G8B8>},
    {TF_A8R8G8B8, Read_Word, Write_Word},
    {TF_X8R8G8B8, Read_Word, Write_Word},
    {TF_R5G6B5, Read_Packed<TF_R5G6B5>, Write_Packed<TF_R5G6B5>},
    {TF_X1R5G5B5, nullptr, nullptr},
    {TF_A1R5G5B5, Read_Packed<TF_A1R5G5B5>, Write_Packed<TF_A1R5G5B5>},
    {TF_A4R4G4B4, Read_Packed<TF_A4R4G4B4>, Write_Packed<TF_A4R4G4B4>},
    {TF_R3G3B2, Read_Packed<TF_R3G3B2>, Write_Packed<TF_R3G3B2>},
    {TF_A8, Read_Packed<TF_A8>, Write_Packed<TF_A8>},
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
    // A negative code or one at or past TF_COUNT falls back to the TF_UNKNOWN row, whose null
    // functions mean unsupported.
    return (code >= 0 && code < TF_COUNT) ? CODEC_ROWS[code] : CODEC_ROWS[TF_UNKNOWN];
}

} // namespace

PixelRowReader Get_Pixel_Row_Reader(TextureFormatType format, const PixelPaletteStruct& palette) {
    // P8 is decided before the table. A null palette, or an entry size other than 3 or 4, yields
    // no reader.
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
    // Writers take no palette; the P8 row is null, so P8 cannot be written.
    return Codec_Row(format).Writer;
}
