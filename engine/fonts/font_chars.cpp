/*
 * Renders the characters of a GDI font on demand into 16-bit pixels whose top 4 bits are coverage,
 * and caches one record per code. Initialize creates the font, a memory DC and a top-down 24-bit
 * DIB section. Get_Char_Data draws a missing character there once and converts it into pixels
 * carved from large shared blocks. It stores the record in the 256-entry low table, or in a high
 * table that grows to span the codes seen. Blit_Char copies a cached glyph's rows into a caller's
 * 16-bit surface, clipped.
 */
#include "engine/fonts/font_chars.h"

#include "win32/runtime/crt.h"

#include <algorithm>
#include <climits>
#include <cstring>

FontCharsClass::FontCharsClass() : Blocks(INLINE_BLOCKS, BlockBuffer) {
    std::fill(std::begin(LowGlyphs), std::end(LowGlyphs), nullptr);
}

FontCharsClass::~FontCharsClass() {
    // The records only point into the blocks, so the blocks can be freed first; the records are
    // deleted without touching the pixels.
    for (int i = 0; i < Blocks.Get_Count(); ++i) {
        delete[] Blocks[i];
    }
    Blocks.Set_Count(0);
    Free_GDI_Objects();
    Free_Glyphs();
}

void FontCharsClass::Initialize(const char* face, int point_size, bool bold) {
    const char* name = face != nullptr ? face : "";
    // The name is the face followed by the point size: "Arial" at 12 gives "Arial12".
    Name.Set_Formatted("%s%d", name, point_size);
    FaceName = name;
    Bold = bold;
    PointSize = point_size;
    Create_GDI_Font(name);
}

bool FontCharsClass::Is_Font(const char* face, int point_size, bool bold) const {
    // The face compares without regard to case, and the size and weight must match exactly.
    return crt::Stricmp(face != nullptr ? face : "", FaceName) == 0 && point_size == PointSize &&
           bold == Bold;
}

void FontCharsClass::Create_GDI_Font(const char* face) {
    HDC screen = GetDC(nullptr);
    // Points become pixels at the screen's vertical DPI: 12 points at 96 DPI gives 16. The
    // negative height asks GDI for character height rather than cell height.
    int pixel_height = MulDiv(PointSize, GetDeviceCaps(screen, LOGPIXELSY), 72);
    DWORD char_set = DEFAULT_CHARSET;
    // The listed ANSI code pages pick a matching character set; any other code page uses
    // DEFAULT_CHARSET.
    switch (GetACP()) {
    case 932:
        char_set = SHIFTJIS_CHARSET;
        break;
    case 936:
    case 950:
        char_set = CHINESEBIG5_CHARSET;
        break;
    case 949:
        char_set = HANGUL_CHARSET;
        break;
    default:
        break;
    }
    Font = CreateFontA(-pixel_height, 0, 0, 0, Bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, char_set,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH,
                       face);
    MemDC = CreateCompatibleDC(screen);
    if (Font != nullptr) {
        OldFont = SelectObject(MemDC, Font);
    }
    // With white text on black, each colour byte holds the coverage that Create_Glyph reads from
    // the blue bytes.
    SetBkColor(MemDC, RGB(0, 0, 0));
    SetTextColor(MemDC, RGB(255, 255, 255));
    TEXTMETRICA metrics{};
    // If the metrics call fails, CharHeight keeps its earlier value and the zeroed metrics make
    // the width 2 x point size.
    if (GetTextMetricsA(MemDC, &metrics)) {
        CharHeight = std::max<int>(0, metrics.tmHeight);
    }
    // The drawing surface holds the widest character and the whole cell, whatever the
    // resolution, not only 2 x point size.
    Ensure_Bitmap(std::max<int>(2 * PointSize, metrics.tmMaxCharWidth + 2),
                  std::max(2 * PointSize, CharHeight));
    ReleaseDC(nullptr, screen);
}

bool FontCharsClass::Ensure_Bitmap(int width, int height) {
    if (MemDC == nullptr) {
        return false;
    }
    // The bitmap only grows: from 20 x 30, a request of 40 x 10 gives 40 x 30.
    if (Bitmap != nullptr && width <= BitmapWidth && height <= BitmapHeight) {
        return true;
    }
    width = std::max({width, BitmapWidth, 1});
    height = std::max({height, BitmapHeight, 1});
    const BITMAPINFO info = gdi::Top_Down_24_Bit_Info(width, height);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(MemDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) {
        return false;
    }
    // The first selection returns the DC's own bitmap, which is kept for restoring; later ones
    // return the previous DIB, which is deleted once it is deselected.
    HGDIOBJ replaced = SelectObject(MemDC, bitmap);
    if (Bitmap == nullptr) {
        OldBitmap = replaced;
    } else {
        DeleteObject(Bitmap);
    }
    Bitmap = bitmap;
    Bits = static_cast<uint8_t*>(bits);
    BitmapWidth = width;
    BitmapHeight = height;
    return true;
}

void FontCharsClass::Free_GDI_Objects() {
    if (MemDC != nullptr) {
        SelectObject(MemDC, OldBitmap);
        SelectObject(MemDC, OldFont);
    }
    if (Font != nullptr) {
        DeleteObject(Font);
    }
    if (Bitmap != nullptr) {
        DeleteObject(Bitmap);
    }
    if (MemDC != nullptr) {
        DeleteDC(MemDC);
    }
    Font = nullptr;
    Bitmap = nullptr;
    MemDC = nullptr;
    Bits = nullptr;
    OldBitmap = nullptr;
    OldFont = nullptr;
}

void FontCharsClass::Free_Glyphs() {
    for (GlyphRecordStruct*& glyph : LowGlyphs) {
        delete glyph;
        glyph = nullptr;
    }
    if (HighGlyphs != nullptr) {
        for (int i = 0; i <= LastHigh - FirstHigh; ++i) {
            delete HighGlyphs[i];
        }
        delete[] HighGlyphs;
        HighGlyphs = nullptr;
    }
    FirstHigh = 0xFFFF;
    LastHigh = 0;
}

void FontCharsClass::Reserve_Pixels(int count) {
    // Checks that count columns of CharHeight pixels fit in the current block; otherwise it starts
    // one of at least BLOCK_PIXELS.
    if (Blocks.Get_Count() > 0 && Used + count * CharHeight <= BlockSize) {
        return;
    }
    Start_Block(std::max(int(BLOCK_PIXELS), count * CharHeight));
}

bool FontCharsClass::Start_Block(int size) {
    // The block starts zeroed, and rows that Create_Glyph does not copy rely on this. A failed
    // Add_New frees the block and keeps the current one.
    uint16_t* block = new uint16_t[size_t(size)]();
    if (Blocks.Add_New() == nullptr) {
        delete[] block;
        return false;
    }
    Blocks[Blocks.Get_Count() - 1] = block;
    BlockSize = size;
    Used = 0;
    return true;
}

uint16_t* FontCharsClass::Allocate_Pixels(int pixels) {
    // A request that does not fit abandons the rest of the current block and starts one at least
    // as large as the request.
    if (Blocks.Get_Count() == 0 || Used + pixels > BlockSize) {
        if (!Start_Block(std::max(int(BLOCK_PIXELS), pixels))) {
            return nullptr;
        }
    }
    uint16_t* start = Blocks[Blocks.Get_Count() - 1] + Used;
    Used += pixels;
    return start;
}

GlyphRecordStruct* FontCharsClass::Create_Glyph(uint16_t code) {
    const char16_t text = char16_t(code);
    SIZE extent{0, 0};
    GetTextExtentPoint32W(MemDC, &text, 1, &extent);
    // The clamp keeps room for the +1 below within int16_t Width.
    int width = std::clamp<int>(extent.cx, 0, SHRT_MAX - 1);
    int x = 0;
    // In the "Arial MT" face, 'W' and 'V' are drawn one pixel to the right and are one pixel
    // wider.
    if ((code == 'W' || code == 'V') && crt::Stricmp(FaceName, "Arial MT") == 0) {
        width += 1;
        x = 1;
    }
    Ensure_Bitmap(x + width, CharHeight);
    RECT clear{0, 0, BitmapWidth, BitmapHeight};
    // ETO_OPAQUE first fills the whole bitmap with black, which clears the previous character.
    ExtTextOutW(MemDC, x, 0, ETO_OPAQUE, &clear, &text, 1, nullptr);

    auto* glyph = new GlyphRecordStruct;
    glyph->Code = code;
    glyph->Width = int16_t(width);
    glyph->Pixels = Allocate_Pixels(CharHeight * width);
    // Without pixels or a DIB the glyph is cached as empty (width 0), so it is not drawn again.
    if (glyph->Pixels == nullptr || Bits == nullptr) {
        glyph->Width = 0;
        glyph->Pixels = nullptr;
    } else {
        // DIB rows are padded to 4 bytes: 10 pixels take 30 bytes of colour and a stride of 32.
        const int stride = (BitmapWidth * 3 + 3) & ~3;
        const int columns = std::min(width, BitmapWidth);
        uint16_t* out = glyph->Pixels;
        for (int row = 0; row < CharHeight; ++row, out += width) {
            if (row >= BitmapHeight) {
                continue; // the block is zeroed
            }
            const uint8_t* in = Bits + size_t(row) * stride;
            for (int column = 0; column < columns; ++column) {
                const uint8_t k = in[column * 3]; // blue
                // The top 4 bits of blue become the alpha nibble, and any coverage makes the
                // colour white: 0xB0 gives 0xBFFF, 0x05 gives 0x0FFF, 0 gives 0.
                out[column] = uint16_t((k >> 4) << 12 | (k != 0 ? 0x0FFF : 0));
            }
        }
    }
    // The slot is looked up again because adding a high code can replace the high table.
    Slot_Of(code) = glyph;
    return glyph;
}

void FontCharsClass::Grow_Unicode_Table(uint16_t code) {
    if (code < 256 || (HighGlyphs != nullptr && code >= FirstHigh && code <= LastHigh)) {
        return;
    }
    uint16_t first = HighGlyphs == nullptr ? code : std::min(FirstHigh, code);
    uint16_t last = HighGlyphs == nullptr ? code : std::max(LastHigh, code);
    // The new table spans the old range and the code: a range of 300 to 310 plus code 290 gives 21
    // entries, with the old ones at offset 10.
    auto** table = new GlyphRecordStruct*[size_t(last - first) + 1]();
    if (HighGlyphs != nullptr) {
        std::copy(HighGlyphs, HighGlyphs + (LastHigh - FirstHigh + 1), table + (FirstHigh - first));
        delete[] HighGlyphs;
    }
    HighGlyphs = table;
    FirstHigh = first;
    LastHigh = last;
}

GlyphRecordStruct*& FontCharsClass::Slot_Of(uint16_t code) {
    if (code < 256) {
        return LowGlyphs[code];
    }
    Grow_Unicode_Table(code);
    return HighGlyphs[code - FirstHigh];
}

const GlyphRecordStruct* FontCharsClass::Get_Char_Data(uint16_t code) {
    GlyphRecordStruct* glyph = Slot_Of(code);
    // The first request for a code creates its glyph, and later requests return the same record.
    return glyph != nullptr ? glyph : Create_Glyph(code);
}

int FontCharsClass::Get_Char_Width(uint16_t code) {
    return Get_Char_Data(code)->Width;
}

int FontCharsClass::Get_Char_Spacing(uint16_t code) {
    int width = Get_Char_Width(code);
    // A non-empty glyph is followed by a 1-pixel gap; an empty one takes no space.
    return width != 0 ? width + 1 : 0;
}

const GlyphRecordStruct* FontCharsClass::Blit_Char(uint16_t code, uint16_t* destination, int pitch,
                                                   int x, int y) {
    // With INT_MAX limits only the left and top edges clip, so the destination must hold the rest.
    return Blit_Char(code, destination, pitch, x, y, INT_MAX, INT_MAX);
}

const GlyphRecordStruct* FontCharsClass::Blit_Char(uint16_t code, uint16_t* destination, int pitch,
                                                   int x, int y, int width, int height) {
    const GlyphRecordStruct* glyph = Get_Char_Data(code);
    if (destination == nullptr || glyph->Pixels == nullptr) {
        return glyph;
    }
    // With x = -3, a 10-wide glyph and width 100, columns 3 to 9 are copied to 0 to 6. The sums
    // are done in long long so they cannot overflow, and pitch is in bytes.
    const int x0 = std::max(0, x);
    const int x1 = int(std::min<long long>(width, (long long)x + glyph->Width));
    const int y0 = std::max(0, y);
    const int y1 = int(std::min<long long>(height, (long long)y + CharHeight));
    if (x0 >= x1) {
        return glyph;
    }
    for (int row = y0; row < y1; ++row) {
        const uint16_t* in = glyph->Pixels + size_t(row - y) * glyph->Width + (x0 - x);
        auto* out = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(destination) +
                                                ptrdiff_t(row) * pitch) +
                    x0;
        std::memcpy(out, in, size_t(x1 - x0) * sizeof(uint16_t));
    }
    return glyph;
}
