/*
 * Converts rectangles of surface memory to and from float images, and copies raw element bytes
 * between surfaces. Each routine looks up the format's layout and works in whole elements (the
 * pixels across, pixels down and bytes of one element), so a rectangle that cuts a DXT block or
 * YUV pair still decodes or encodes the full element. Read_Region decodes each touched element and
 * keeps only the pixels inside the rectangle. Write_Region decodes partly covered elements first,
 * so their outside pixels survive re-encoding. Copy_Region_Bytes skips the codec entirely when
 * both rectangles align to element bounds.
 */
#include "d3dx8/images/pixel_region.h"

#include "d3dx8/images/pixel_codec.h"

#include <algorithm>
#include <cstring>

namespace d3dximg {
namespace {

// Half-open test: right and bottom are excluded, so for rect {0,0,4,4}, x = 3 is inside and x = 4
// is not.
bool Inside(const RECT& rect, UINT x, UINT y) {
    return LONG(x) >= rect.left && LONG(x) < rect.right && LONG(y) >= rect.top &&
           LONG(y) < rect.bottom;
}

// Walks the elements that the rectangle touches.
template <class Visit>
void For_Each_Element(const PixelLayout& layout, const PixelRegion& region, const RECT& rect,
                      Visit visit) {
    const UINT bw = Block_Width(layout), bh = Block_Height(layout), bytes = Block_Bytes(layout);
    // Starts at the element holding the top-left pixel and runs while an element's first pixel
    // lies before the edge; with bh 4, top 2 and bottom 7 this visits element rows 0 and 1. The
    // pitch counts one row of elements, and x0, y0 passed to visit are the element's first pixel.
    for (UINT by = UINT(rect.top) / bh; by * bh < UINT(rect.bottom); ++by) {
        for (UINT bx = UINT(rect.left) / bw; bx * bw < UINT(rect.right); ++bx) {
            visit(region.bits + size_t{by} * region.pitch + size_t{bx} * bytes, bx * bw, by * bh);
        }
    }
}

// True when both spans have one length, both start on an element bound, and either the length is
// whole elements or both spans end at their region's edge. Example with block 4: dest 0..6 on
// width 6 and source 4..10 on width 10 have length 6, which is not a multiple of 4, but both end
// at the edge, so the result is true.
bool Span_Copyable(LONG dest_start, LONG dest_end, UINT dest_side, LONG source_start,
                   LONG source_end, UINT source_side, UINT block) {
    if (dest_end - dest_start != source_end - source_start || dest_start % block != 0 ||
        source_start % block != 0) {
        return false;
    }
    return (dest_end - dest_start) % block == 0 ||
           (UINT(dest_end) == dest_side && UINT(source_end) == source_side);
}

} // namespace

UINT Region_Pitch(D3DFORMAT format, UINT width) {
    const PixelLayout* layout = D3D8_Pixel_Layout(format);
    if (layout == nullptr) {
        return 0;
    }
    const UINT bw = Block_Width(*layout);
    // Width is rounded up to whole elements: width 10 with bw 4 gives 3 elements times the
    // element's bytes.
    return (width + bw - 1) / bw * Block_Bytes(*layout);
}

UINT Region_Rows(D3DFORMAT format, UINT height) {
    const PixelLayout* layout = D3D8_Pixel_Layout(format);
    if (layout == nullptr) {
        return 0;
    }
    const UINT bh = Block_Height(*layout);
    // Rounded up the same way: height 5 with bh 4 gives 2 element rows.
    return (height + bh - 1) / bh;
}

bool Convertible(D3DFORMAT format) {
    return D3D8_Pixel_Layout(format) != nullptr;
}

bool Rect_Inside(const PixelRegion& region, const RECT& rect) {
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
           rect.right <= LONG(region.width) && rect.bottom <= LONG(region.height);
}

FloatImage Read_Region(const PixelRegion& region, const PALETTEENTRY* palette, const RECT& rect) {
    // The format must be convertible, because the layout lookup is dereferenced without a test.
    const PixelLayout& layout = *D3D8_Pixel_Layout(region.format);
    const UINT bw = Block_Width(layout), bh = Block_Height(layout);
    FloatImage image(UINT(rect.right - rect.left), UINT(rect.bottom - rect.top));
    // Sixteen entries hold the largest element (4 x 4), stored row by row with bw entries per row.
    Rgba block[16];
    For_Each_Element(layout, region, rect, [&](const BYTE* element, UINT x0, UINT y0) {
        Decode_Block(layout, element, palette, block);
        for (UINT j = 0; j < bh; ++j) {
            for (UINT i = 0; i < bw; ++i) {
                // Element pixels outside the rectangle, including any past the surface edge, are
                // dropped.
                if (Inside(rect, x0 + i, y0 + j)) {
                    image.At(x0 + i - UINT(rect.left), y0 + j - UINT(rect.top)) = block[j * bw + i];
                }
            }
        }
    });
    return image;
}

void Write_Region(const PixelRegion& region, const PALETTEENTRY* palette, const RECT& rect,
                  const FloatImage& image) {
    const PixelLayout& layout = *D3D8_Pixel_Layout(region.format);
    const UINT bw = Block_Width(layout), bh = Block_Height(layout);
    Rgba block[16];
    For_Each_Element(layout, region, rect, [&](BYTE* element, UINT x0, UINT y0) {
        // Pixels of the element outside the surface copy their nearest pixel inside it.
        const auto clamped = [&](UINT i, UINT j) {
            const UINT x = std::min(x0 + i, region.width - 1);
            const UINT y = std::min(y0 + j, region.height - 1);
            return (y - y0) * bw + (x - x0);
        };
        // Covered means every in-surface pixel of the element lies in the rectangle; positions
        // past the edge are tested through their clamped counterparts. When covered, the old
        // element need not be decoded, because every value is overwritten.
        bool covered = true;
        for (UINT j = 0; j < bh; ++j) {
            for (UINT i = 0; i < bw; ++i) {
                covered = covered && Inside(rect, x0 + std::min(i, region.width - 1 - x0),
                                            y0 + std::min(j, region.height - 1 - y0));
            }
        }
        if (!covered) {
            Decode_Block(layout, element, palette, block);
        }
        for (UINT j = 0; j < bh; ++j) {
            for (UINT i = 0; i < bw; ++i) {
                if (Inside(rect, x0 + i, y0 + j)) {
                    block[j * bw + i] = image.At(x0 + i - UINT(rect.left), y0 + j - UINT(rect.top));
                }
            }
        }
        // Replicates edge pixels into the positions past the surface. Working in place is sound
        // because a clamped index always names an in-surface pixel, which maps to itself and so is
        // never changed.
        for (UINT j = 0; j < bh; ++j) {
            for (UINT i = 0; i < bw; ++i) {
                block[j * bw + i] = block[clamped(i, j)];
            }
        }
        // The whole element is re-encoded, including pixels kept from the old decode.
        Encode_Block(layout, block, palette, element);
    });
}

bool Copy_Region_Bytes(const PixelRegion& dest, const RECT& dest_rect, const PixelRegion& source,
                       const RECT& source_rect) {
    const PixelLayout* layout = D3D8_Pixel_Layout(source.format);
    // The bytes are copied unchanged, so both formats must be the same.
    if (layout == nullptr || dest.format != source.format) {
        return false;
    }
    const UINT bw = Block_Width(*layout), bh = Block_Height(*layout);
    if (!Span_Copyable(dest_rect.left, dest_rect.right, dest.width, source_rect.left,
                       source_rect.right, source.width, bw) ||
        !Span_Copyable(dest_rect.top, dest_rect.bottom, dest.height, source_rect.top,
                       source_rect.bottom, source.height, bh)) {
        return false;
    }
    const UINT bytes = Block_Bytes(*layout);
    // A partial last element at the region's edge counts as a whole element.
    const UINT columns = (UINT(source_rect.right - source_rect.left) + bw - 1) / bw;
    const UINT rows = (UINT(source_rect.bottom - source_rect.top) + bh - 1) / bh;
    // Rows go bottom first when a copy within one surface moves down.
    const bool backwards = dest.bits == source.bits && dest_rect.top > source_rect.top;
    // Reversed order keeps a downward move within one surface from overwriting source rows before
    // they are read.
    for (UINT step = 0; step < rows; ++step) {
        const UINT row = backwards ? rows - 1 - step : step;
        const BYTE* from = source.bits + size_t{UINT(source_rect.top) / bh + row} * source.pitch +
                           size_t{UINT(source_rect.left) / bw} * bytes;
        BYTE* to = dest.bits + size_t{UINT(dest_rect.top) / bh + row} * dest.pitch +
                   size_t{UINT(dest_rect.left) / bw} * bytes;
        // memmove handles overlap inside one row when source and destination share a surface.
        std::memmove(to, from, size_t{columns} * bytes);
    }
    return true;
}

} // namespace d3dximg
