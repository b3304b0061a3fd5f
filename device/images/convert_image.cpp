/*
 * Converts an image between the engine's texture formats: each path decodes source rows to 32-bit
 * ARGB words through a row reader, optionally shifts them in HSV, and encodes them through the
 * destination's row writer. Convert_Image chooses nearest-neighbour resampling, a plain row
 * conversion, a straight copy of matching 32-bit rows, or a 2x2 block pass that also prepares a
 * half-size level inside the source; bump formats go to Build_Bump_Map. Copy_Level_And_Halve runs
 * the block pass into a separate next-level buffer.
 */
#include "device/images/convert_image.h"

#include "bytes/byte_order.h"
#include "device/images/bump_map.h"
#include "device/images/hsv_shift.h"
#include "device/images/pixel_codecs.h"

#include <cstring>
#include <vector>

namespace {

// One image: where its rows are and how large its pixels.
struct ImageStruct {
    uint8_t* Bits;
    int Pitch;
    int BytesPerPixel;

    uint8_t* Row(uint32_t y) const { return Bits + ptrdiff_t(y) * Pitch; }
    uint8_t* Pixel(uint32_t x, uint32_t y) const { return Row(y) + ptrdiff_t(x) * BytesPerPixel; }
};

void Shift_Row(uint32_t* argb, uint32_t count, const Float3Class& shift) {
    for (uint32_t i = 0; i < count; ++i) {
        argb[i] = Shift_HSV_Argb(argb[i], shift);
    }
}

// Both sides must be the same one of the two 32-bit formats, so A8R8G8B8 against X8R8G8B8 is not a
// pair and goes through the reader and writer.
bool Is_Word_Pair(TextureFormatType a, TextureFormatType b) {
    return a == b && (a == TF_A8R8G8B8 || a == TF_X8R8G8B8);
}

// Converts whole rows, same size.
void Convert_Rows(const ImageStruct& out, const ImageStruct& in, uint32_t width, uint32_t height,
                  PixelRowReader reader, PixelRowWriter writer, const PixelPaletteStruct& palette,
                  const Float3Class& shift) {
    // One decoded row is reused for every line; the reader and writer each step by their own
    // image's pitch, so source and destination may differ in row layout.
    std::vector<uint32_t> row(width);
    const bool shifting = Is_HSV_Shift_Active(shift);
    for (uint32_t y = 0; y < height; ++y) {
        reader(in.Row(y), row.data(), static_cast<int>(width), palette);
        if (shifting) {
            Shift_Row(row.data(), width, shift);
        }
        writer(row.data(), out.Row(y), static_cast<int>(width));
    }
}

void Sample_Nearest(const ImageStruct& out, uint32_t width, uint32_t height, const ImageStruct& in,
                    uint32_t source_width, uint32_t source_height, PixelRowReader reader,
                    PixelRowWriter writer, const PixelPaletteStruct& palette,
                    const Float3Class& shift) {
    std::vector<uint32_t> source_row(source_width);
    std::vector<uint32_t> row(width);
    std::vector<uint32_t> columns(width);
    // Destination column i samples source column i times source_width divided by width, computed
    // in 64 bits; width 4 from a source 10 wide gives columns 0, 2, 5 and 7.
    for (uint32_t i = 0; i < width; ++i) {
        columns[i] = static_cast<uint32_t>(uint64_t{i} * source_width / width);
    }
    const bool shifting = Is_HSV_Shift_Active(shift);
    // UINT64_MAX matches no row index, so the first destination row always decodes; when
    // enlarging, later rows mapping to the same source row reuse its decoded words.
    uint64_t read_row = UINT64_MAX;
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t source_y = static_cast<uint32_t>(uint64_t{y} * source_height / height);
        if (source_y != read_row) {
            reader(in.Row(source_y), source_row.data(), static_cast<int>(source_width), palette);
            read_row = source_y;
        }
        for (uint32_t i = 0; i < width; ++i) {
            row[i] = source_row[columns[i]];
        }
        // The shift runs on the sampled destination-width row, so each output pixel is shifted
        // once even when one source pixel is repeated.
        if (shifting) {
            Shift_Row(row.data(), width, shift);
        }
        writer(row.data(), out.Row(y), static_cast<int>(width));
    }
}

// Converts the 2x2 blocks. With `averages` set, each block's average is written there at half
// size; else each block's top-left source pixel, as it was, goes into the source at half size.
void Convert_Blocks(const ImageStruct& out, const ImageStruct& in, uint32_t width, uint32_t height,
                    PixelRowReader reader, PixelRowWriter writer, const PixelPaletteStruct& palette,
                    const Float3Class& shift, const ImageStruct* averages) {
    // Blocks cover whole pairs only: width 7 gives half_width 3 from the first 6 columns, and
    // height 5 gives 2 block rows.
    const uint32_t half_width = width / 2;
    const uint32_t used = half_width * 2;
    std::vector<uint32_t> top(used), bottom(used), next(half_width);
    const bool shifting = Is_HSV_Shift_Active(shift);
    // Source row y is written only after rows 2y and 2y+1 are decoded, and later passes read from
    // row 2y+2 on, so results written into the source never replace a row still to be read.
    for (uint32_t y = 0; y < height / 2; ++y) {
        reader(in.Row(2 * y), top.data(), static_cast<int>(used), palette);
        reader(in.Row(2 * y + 1), bottom.data(), static_cast<int>(used), palette);
        if (shifting) {
            Shift_Row(top.data(), used, shift);
            Shift_Row(bottom.data(), used, shift);
        }
        writer(top.data(), out.Row(2 * y), static_cast<int>(used));
        writer(bottom.data(), out.Row(2 * y + 1), static_cast<int>(used));
        if (averages != nullptr) {
            for (uint32_t x = 0; x < half_width; ++x) {
                // The averages come from the decoded, shifted words and are encoded by the
                // destination's writer, so the half-size level carries the same shift and format
                // as out.
                next[x] = Average_Four_Pixels(top[2 * x], top[2 * x + 1], bottom[2 * x],
                                              bottom[2 * x + 1]);
            }
            writer(next.data(), averages->Row(y), static_cast<int>(half_width));
        } else {
            // Forward order: in row 0 each pixel comes from one at or right of where it goes.
            for (uint32_t x = 0; x < half_width; ++x) {
                std::memmove(in.Pixel(x, y), in.Pixel(2 * x, 2 * y), in.BytesPerPixel);
            }
        }
    }
}

} // namespace

void Convert_Image(uint8_t* destination, uint32_t width, uint32_t height, int pitch,
                   TextureFormatType format, uint8_t* source, uint32_t source_width,
                   uint32_t source_height, int source_pitch, TextureFormatType source_format,
                   const uint8_t* palette, int palette_entry_bytes, bool make_next_level,
                   const Float3Class& shift) {
    if (destination == nullptr || source == nullptr || width == 0 || height == 0 ||
        source_width == 0 || source_height == 0) {
        return;
    }
    const PixelPaletteStruct colour_map{palette, palette_entry_bytes};
    // Bump formats take the slope path whatever the sizes and the next-level flag.
    if (Is_Bump_Format(format)) {
        Build_Bump_Map(destination, width, height, pitch, format, source, source_width,
                       source_height, source_pitch,
                       source_format == TF_P8 ? nullptr
                                              : Get_Pixel_Row_Reader(source_format, colour_map));
        return;
    }
    // The palette and its entry size go only to the reader; a format lacking a reader or a writer
    // leaves the destination untouched.
    const PixelRowReader reader = Get_Pixel_Row_Reader(source_format, colour_map);
    const PixelRowWriter writer = Get_Pixel_Row_Writer(format);
    if (reader == nullptr || writer == nullptr) {
        return;
    }
    const ImageStruct out{destination, pitch, Get_Bytes_Per_Pixel(format)};
    const ImageStruct in{source, source_pitch, Get_Bytes_Per_Pixel(source_format)};
    const bool words = Is_Word_Pair(format, source_format);
    // Any size change resamples by nearest neighbour and ignores make_next_level.
    if (width != source_width || height != source_height) {
        Sample_Nearest(out, width, height, in, source_width, source_height, reader, writer,
                       colour_map, shift);
    } else if (make_next_level && width > 1 && height > 1) {
        // Word images get the averages of their blocks, written back into the source.
        Convert_Blocks(out, in, width, height, reader, writer, colour_map, shift,
                       words ? &in : nullptr);
    } else if (words && !Is_HSV_Shift_Active(shift)) {
        // Identical 32-bit formats with no shift copy width times 4 bytes per row, skipping decode
        // and encode.
        for (uint32_t y = 0; y < height; ++y) {
            std::memcpy(out.Row(y), in.Row(y), size_t(width) * 4);
        }
    } else {
        // Everything else, including a make_next_level request on an image one pixel wide or high,
        // is a plain row conversion.
        Convert_Rows(out, in, width, height, reader, writer, colour_map, shift);
    }
}

void Copy_Level_And_Halve(uint32_t width, uint32_t height, uint8_t* destination, int pitch,
                          TextureFormatType format, const uint8_t* source, int source_pitch,
                          TextureFormatType source_format, uint8_t* next_level, int next_pitch,
                          const Float3Class& shift) {
    // The reader gets an empty palette, and P8 sources get no reader at all, so they return
    // without writing.
    const PixelRowReader reader =
        source_format == TF_P8 ? nullptr : Get_Pixel_Row_Reader(source_format, {});
    const PixelRowWriter writer = Get_Pixel_Row_Writer(format);
    // Fewer than two rows leaves no 2x2 block to average.
    if (height < 2 || destination == nullptr || source == nullptr || next_level == nullptr ||
        reader == nullptr || writer == nullptr) {
        return;
    }
    const ImageStruct out{destination, pitch, Get_Bytes_Per_Pixel(format)};
    // Only read: the averages go into the next level.
    const ImageStruct in{const_cast<uint8_t*>(source), source_pitch,
                         Get_Bytes_Per_Pixel(source_format)};
    const ImageStruct next{next_level, next_pitch, out.BytesPerPixel};
    // Convert_Blocks writes into its source only when no averages image is given, so passing next
    // leaves the source untouched despite the const_cast.
    Convert_Blocks(out, in, width, height, reader, writer, {}, shift, &next);
}

void Halve_Image_A8R8G8B8(uint8_t* destination, int pitch, const uint8_t* source, int source_pitch,
                          uint32_t width, uint32_t height) {
    if (destination == nullptr || source == nullptr) {
        return;
    }
    const uint32_t half_width = (width + 1) / 2;
    const uint32_t half_height = (height + 1) / 2;
    for (uint32_t y = 0; y < half_height; ++y) {
        const uint8_t* top = source + ptrdiff_t(2 * y) * source_pitch;
        const uint8_t* bottom = top + source_pitch;
        uint8_t* out = destination + ptrdiff_t(y) * pitch;
        // Each output pixel averages the 2x2 block at twice its position: two 32-bit words from
        // the top row and two from the row below.
        for (uint32_t x = 0; x < half_width; ++x, top += 8, bottom += 8, out += 4) {
            ByteOrder::Put_U32(out, Average_Four_Pixels(ByteOrder::Get_U32(top),
                                                        ByteOrder::Get_U32(top + 4),
                                                        ByteOrder::Get_U32(bottom),
                                                        ByteOrder::Get_U32(bottom + 4)));
        }
    }
}
