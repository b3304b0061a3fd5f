// Targa: an 18-byte header, the image id, the colour map, then the pixels (run-length packets
// for types 9-11), bottom row first unless bit 5 of the descriptor says top first, right to
// left when bit 4 is set. Pixel bytes are already in the Direct3D formats' byte order.

#include "d3dx8/images/image_file.h"

#include "bytes/byte_order.h"

#include <cstddef>
#include <cstring>

namespace d3dximg {
namespace {

// Header fields widened to UINT; bytes 8 to 11 are not read.
struct TargaHeader {
    UINT id_length, map_type, type, map_first, map_length, map_bits, width, height, bits;
    UINT descriptor;
};

// Reads one-byte fields directly and two-byte fields through ByteOrder::Get_U16; the caller
// guarantees 18 bytes.
TargaHeader Header_Of(const BYTE* d) {
    return {d[0],
            d[1],
            d[2],
            ByteOrder::Get_U16(d + 3),
            ByteOrder::Get_U16(d + 5),
            d[7],
            ByteOrder::Get_U16(d + 12),
            ByteOrder::Get_U16(d + 14),
            d[16],
            d[17]};
}

UINT Alpha_Bits(const TargaHeader& h) {
    // The low four descriptor bits; only zero versus nonzero is used.
    return h.descriptor & 15;
}

D3DFORMAT Pixel_Format(const TargaHeader& h) {
    // Masking with 7 folds the run-length types 9 to 11 onto 1 to 3, which share pixel formats.
    // For a colour map, map_first + map_length ≤ 256 keeps every palette store within 256 entries.
    switch (h.type & 7) {
    case 1:
        return h.map_type == 1 && h.bits == 8 && h.map_first + h.map_length <= 256 ? D3DFMT_P8
                                                                                   : D3DFMT_UNKNOWN;
    case 2:
        switch (h.bits) {
        case 15:
            return D3DFMT_X1R5G5B5;
        case 16:
            return Alpha_Bits(h) != 0 ? D3DFMT_A1R5G5B5 : D3DFMT_X1R5G5B5;
        case 24:
            return D3DFMT_R8G8B8;
        case 32:
            return Alpha_Bits(h) != 0 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
        default:
            return D3DFMT_UNKNOWN;
        }
    case 3:
        return h.bits == 8 ? D3DFMT_L8 : h.bits == 16 ? D3DFMT_A8L8 : D3DFMT_UNKNOWN;
    default:
        return D3DFMT_UNKNOWN;
    }
}

PALETTEENTRY Map_Entry(const TargaHeader& h, const BYTE* e) {
    // Entries of 15 or 16 bits are 5-5-5 words, widened by repeating the high bits: 31 becomes 255
    // and 16 becomes 132. Larger entries are stored blue, green, red (then alpha) and are
    // reordered here.
    if (h.map_bits <= 16) {
        const uint16_t v = ByteOrder::Get_U16(e);
        const auto widen = [](UINT five) { return static_cast<BYTE>((five << 3) | (five >> 2)); };
        // A clear top bit makes the entry transparent only for a 16-bit map whose header declares
        // alpha bits.
        const bool clear = h.map_bits == 16 && Alpha_Bits(h) != 0 && (v & 0x8000) == 0;
        return {widen((v >> 10) & 31), widen((v >> 5) & 31), widen(v & 31),
                static_cast<BYTE>(clear ? 0 : 255)};
    }
    return {e[2], e[1], e[0], h.map_bits == 32 ? e[3] : BYTE{255}};
}

// Puts the file's pixels, taken in file order, where they belong.
class PixelPlacer {
public:
    // Holds a reference to the region, which must outlive the placer. Descriptor bit 5 selects
    // top-first rows and bit 4 selects right-to-left order.
    PixelPlacer(const TargaHeader& h, const PixelRegion& region, UINT bytes)
        : region_(region), bytes_(bytes), width_(h.width), top_first_(h.descriptor & 0x20),
          right_to_left_(h.descriptor & 0x10) {
        Start_Row(0);
    }

    void Put(const BYTE* pixel) {
        std::memcpy(at_, pixel, bytes_);
        at_ += step_;
        // After width pixels, the next Put goes to the start of the following row.
        if (++column_ == width_) {
            Start_Row(row_ + 1);
        }
    }

private:
    void Start_Row(UINT row) {
        row_ = row;
        column_ = 0;
        // Past the last row no address is set; both callers put exactly width x height pixels, so
        // no Put follows.
        if (row_ == region_.height) {
            return;
        }
        // Bottom-first files fill the surface from its last row upward.
        const UINT y = top_first_ ? row_ : region_.height - 1 - row_;
        at_ = region_.bits + size_t{y} * region_.pitch;
        step_ = static_cast<ptrdiff_t>(bytes_);
        if (right_to_left_) {
            // Right-to-left rows start at the last pixel and step backward.
            at_ += size_t{width_ - 1} * bytes_;
            step_ = -step_;
        }
    }

    const PixelRegion& region_;
    UINT bytes_;
    UINT width_;
    bool top_first_;
    bool right_to_left_;
    UINT row_ = 0;
    UINT column_ = 0;
    BYTE* at_ = nullptr;
    ptrdiff_t step_ = 0;
};

// Each packet byte's high bit means repeat, and its low seven bits plus one give the run (1 to
// 128). For example, 0x83 repeats the one pixel that follows 4 times, while 0x03 is followed by 4
// literal pixels.
bool Read_Runs(const BYTE* data, size_t size, size_t at, size_t count, UINT bytes,
               PixelPlacer& placer) {
    size_t n = 0;
    while (n < count) {
        if (at >= size) {
            return false;
        }
        const BYTE packet = data[at++];
        const size_t run = (packet & 0x7F) + 1u;
        const bool repeat = (packet & 0x80) != 0;
        const size_t packet_bytes = repeat ? bytes : run * bytes;
        // Rejects a run that would pass the pixel count or packet data that would pass the end,
        // before anything is placed.
        if (run > count - n || packet_bytes > size - at) {
            return false;
        }
        for (size_t i = 0; i < run; ++i) {
            placer.Put(data + at + (repeat ? 0 : i * bytes));
        }
        n += run;
        at += packet_bytes;
    }
    return true;
}

} // namespace

bool Read_Targa(const BYTE* data, size_t size, ImageFile* image) {
    if (size < 18) {
        return false;
    }
    const TargaHeader h = Header_Of(data);
    const UINT type = h.type;
    // Descriptor bits 6 and 7 must be zero, and the map type must be 0 or 1.
    if ((h.descriptor & 0xC0) != 0 || h.map_type > 1 ||
        (type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11) ||
        !Image_Size_Allowed(h.width, h.height)) {
        return false;
    }
    ImageFile out;
    out.kind = ImageFileKind::TARGA;
    out.width = h.width;
    out.height = h.height;
    out.format = Pixel_Format(h);
    if (out.format == D3DFMT_UNKNOWN) {
        return false;
    }
    // Skips the image id.
    size_t at = 18 + h.id_length;
    size_t map_bytes = 0;
    UINT entry_bytes = 0;
    if (h.map_type == 1) {
        if (h.map_bits != 15 && h.map_bits != 16 && h.map_bits != 24 && h.map_bits != 32) {
            return false;
        }
        entry_bytes = (h.map_bits + 7) / 8;
        map_bytes = size_t{h.map_length} * entry_bytes;
    }
    // The id and colour map must lie within the data.
    if (at > size || map_bytes > size - at) {
        return false;
    }
    if (out.format == D3DFMT_P8) {
        // Every index starts as opaque black, so indices the map does not cover still read a
        // defined colour.
        out.palette.fill({0, 0, 0, 255});
        for (UINT k = 0; k < h.map_length; ++k) {
            out.palette[h.map_first + k] = Map_Entry(h, data + at + size_t{k} * entry_bytes);
        }
        out.has_palette = true;
    }
    at += map_bytes;
    // Bytes per pixel are rounded up, so 15 bits take 2.
    const UINT bytes = (h.bits + 7) / 8;
    const size_t count = size_t{h.width} * h.height;
    const bool runs = type >= 9;
    // A run packet holds at most 128 pixels, so a run-length image needs this much at least.
    const size_t least = runs ? (count + 127) / 128 * (1 + bytes) : count * bytes;
    // For raw data this checks the whole pixel block; for run-length data it checks only a lower
    // bound, and Read_Runs checks the rest. Example: 300 pixels at 3 bytes need at least 3 packets
    // of 4 bytes each.
    if (least > size - at) {
        return false;
    }
    // The surfaces must be laid out before the placer takes surfaces[0].
    Lay_Out_Surfaces(&out);
    PixelPlacer placer(h, out.surfaces[0], bytes);
    if (runs) {
        if (!Read_Runs(data, size, at, count, bytes, placer)) {
            return false;
        }
    } else {
        for (size_t n = 0; n < count; ++n) {
            placer.Put(data + at + n * bytes);
        }
    }
    *image = std::move(out);
    return true;
}

} // namespace d3dximg
