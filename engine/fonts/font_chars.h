#pragma once
// A glyph cache for one system font face, point size and weight. Each character is drawn once
// through GDI into a memory bitmap and kept as 16-bit A4R4G4B4 pixels: white, with four bits of
// alpha from the glyph's coverage. Glyphs live in blocks of at least 32768 pixels; a glyph larger
// than that gets a block of its own, and the block list grows as far as the glyphs need.

#include "foundation/containers/array.h"
#include "foundation/refcount/ref_counted.h"
#include "foundation/strings/pooled_string.h"
#include "gdi/gdi.h"

#include <cstdint>

struct GlyphRecordStruct {
    uint16_t Code = 0;
    int16_t Width = 0;
    // Character-height rows of Width pixels each, row after row.
    uint16_t* Pixels = nullptr;
};

class FontCharsClass : public RefCountedClass {
public:
    static constexpr int BLOCK_PIXELS = 32768;
    static constexpr int INLINE_BLOCKS = 16;

    FontCharsClass();
    ~FontCharsClass() override;
    FontCharsClass(const FontCharsClass&) = delete;
    FontCharsClass& operator=(const FontCharsClass&) = delete;

    void Initialize(const char* face, int point_size, bool bold);
    // Same face (without regard to case), point size and weight.
    bool Is_Font(const char* face, int point_size, bool bold) const;

    // The glyph of the code, drawn on first use.
    const GlyphRecordStruct* Get_Char_Data(uint16_t code);
    int Get_Char_Width(uint16_t code);
    // Width + 1, or 0 for a glyph of width 0.
    int Get_Char_Spacing(uint16_t code);
    // Copies the glyph with its top-left pixel at (x, y) into 16-bit pixels `pitch` bytes apart.
    const GlyphRecordStruct* Blit_Char(uint16_t code, uint16_t* destination, int pitch, int x,
                                       int y);
    // The same, clipped to a destination of width x height pixels.
    const GlyphRecordStruct* Blit_Char(uint16_t code, uint16_t* destination, int pitch, int x,
                                       int y, int width, int height);
    // Starts a new block unless the newest one has room for `count` character-wide columns.
    void Reserve_Pixels(int count);

    int Get_Char_Height() const { return CharHeight; }
    int Get_Point_Size() const { return PointSize; }
    bool Is_Bold() const { return Bold; }
    const char* Get_Name() const { return Name; }
    const char* Get_Face_Name() const { return FaceName; }
    int Get_Block_Count() const { return Blocks.Get_Count(); }
    // First and last code of the table of codes above 255 (0xFFFF and 0 while empty).
    uint16_t Get_First_High_Code() const { return FirstHigh; }
    uint16_t Get_Last_High_Code() const { return LastHigh; }

private:
    void Create_GDI_Font(const char* face);
    void Free_GDI_Objects();
    void Free_Glyphs();
    // The DIB section grows to at least width x height pixels.
    bool Ensure_Bitmap(int width, int height);
    GlyphRecordStruct* Create_Glyph(uint16_t code);
    // Room for `pixels` more pixels in the newest block, starting a new block when needed.
    uint16_t* Allocate_Pixels(int pixels);
    bool Start_Block(int size);
    void Grow_Unicode_Table(uint16_t code);
    GlyphRecordStruct*& Slot_Of(uint16_t code);

    PooledStringClass Name;
    uint16_t* BlockBuffer[INLINE_BLOCKS];
    GrowArrayClass<uint16_t*> Blocks;
    int Used = 0;
    int CharHeight = 0;
    int PointSize = 0;
    PooledStringClass FaceName;
    HGDIOBJ OldBitmap = nullptr;
    HGDIOBJ OldFont = nullptr;
    HFONT Font = nullptr;
    HBITMAP Bitmap = nullptr;
    uint8_t* Bits = nullptr;
    HDC MemDC = nullptr;
    GlyphRecordStruct* LowGlyphs[256];
    GlyphRecordStruct** HighGlyphs = nullptr;
    uint16_t FirstHigh = 0xFFFF;
    uint16_t LastHigh = 0;
    bool Bold = false;
    // Size of the DIB section and the size of the newest block.
    int BitmapWidth = 0;
    int BitmapHeight = 0;
    int BlockSize = 0;
};
