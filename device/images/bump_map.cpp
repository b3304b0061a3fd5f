/*
 * Builds bump-map pixels from a source image's brightness: each destination row decodes three
 * neighbouring source rows, takes differences across and down, and packs du, dv and l. Destination
 * pixel (x, y) reads source pixel (x, y), so a larger source contributes its top-left part.
 */
#include "device/images/bump_map.h"

#include "bytes/byte_order.h"

#include <algorithm>
#include <vector>

namespace {

struct SlopeStruct {
    int Du;
    int Dv;
    int L;
};

// U8V8 and X8L8V8U8 keep the low eight bits of each value, so a slope of -3 is stored as 253.
void Write_Slope(uint8_t* out, TextureFormatType format, const SlopeStruct& slope) {
    switch (format) {
    case TF_U8V8:
        out[0] = static_cast<uint8_t>(slope.Du);
        out[1] = static_cast<uint8_t>(slope.Dv);
        break;
    case TF_L6V5U5:
        // Keeps the top six bits of l in bits 10 to 15 and the top five bits of dv and du below
        // them; du 16, dv 8 and l 127 give 124 << 8 | 1 << 5 | 2, which is 0x7C22.
        ByteOrder::Put_U16(out, static_cast<uint16_t>(((slope.L & 0xFC) << 8) |
                                                      (((slope.Dv >> 3) & 31) << 5) |
                                                      ((slope.Du >> 3) & 31)));
        break;
    default: // X8L8V8U8
        out[0] = static_cast<uint8_t>(slope.Du);
        out[1] = static_cast<uint8_t>(slope.Dv);
        out[2] = static_cast<uint8_t>(slope.L);
        out[3] = 0;
        break;
    }
}

// One source row as brightness values.
void Read_Brightness(const uint8_t* row, uint32_t count, PixelRowReader reader,
                     std::vector<uint32_t>& words, std::vector<int>& out) {
    reader(row, words.data(), static_cast<int>(count), PixelPaletteStruct{});
    for (uint32_t i = 0; i < count; ++i) {
        out[i] = static_cast<int>(Pixel_Brightness(words[i]));
    }
}

} // namespace

void Build_Bump_Map(uint8_t* destination, uint32_t width, uint32_t height, int pitch,
                    TextureFormatType format, const uint8_t* source, uint32_t source_width,
                    uint32_t source_height, int source_pitch, PixelRowReader reader) {
    // Convert_Image passes a null reader for P8 sources, so such a call ends here with nothing
    // written.
    if (reader == nullptr || source_width < width || source_height < height || width == 0 ||
        height == 0) {
        return;
    }
    const int bytes_per_pixel = Get_Bytes_Per_Pixel(format);
    std::vector<uint32_t> words(source_width);
    std::vector<int> previous(source_width), centre(source_width), next(source_width);
    const auto source_row = [&](uint32_t y) { return source + ptrdiff_t(y) * source_pitch; };
    const uint32_t last_row = source_height - 1;
    const uint32_t last_column = source_width - 1;
    for (uint32_t y = 0; y < height; ++y) {
        // All three rows are decoded again for each destination row; at the top and bottom the
        // missing neighbour is the centre row, making dv one-sided there.
        Read_Brightness(source_row(y == 0 ? 0 : y - 1), source_width, reader, words, previous);
        Read_Brightness(source_row(y), source_width, reader, words, centre);
        Read_Brightness(source_row(std::min(y + 1, last_row)), source_width, reader, words, next);
        uint8_t* out = destination + ptrdiff_t(y) * pitch;
        for (uint32_t x = 0; x < width; ++x, out += bytes_per_pixel) {
            const int here = centre[x];
            const int left = centre[x == 0 ? 0 : x - 1];
            const int right = centre[std::min(x + 1, last_column)];
            SlopeStruct slope;
            slope.Du = left - right;
            // A pixel darker than both neighbours takes its larger drop instead: left 10, here 4
            // and right 8 give du 6 rather than 2.
            if (here < left && here < right) {
                slope.Du = std::max(left - here, here - right);
            }
            slope.Dv = next[x] - previous[x];
            slope.L = here <= 1 ? 127 : 63;
            Write_Slope(out, format, slope);
        }
    }
}
