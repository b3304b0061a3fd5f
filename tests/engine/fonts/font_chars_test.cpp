// The glyph cache over the GDI stand-in: A4R4G4B4 conversion, one rendering per character,
// the table of codes above 255, the "Arial MT" quirk, and glyphs of any size and count kept
// inside their blocks and destinations.

#include "engine/fonts/font_chars.h"

#include "gdi/gdi.h"
#include "win32/debug/debug.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct FontDeleter {
    // Font objects are reference counted, so the pointer releases its reference instead of
    // deleting.
    void operator()(FontCharsClass* font) const { font->Release_Ref(); }
};
using FontPointer = std::unique_ptr<FontCharsClass, FontDeleter>;

FontPointer Make_Font(const char* face, int point_size, bool bold = false) {
    FontPointer font(new FontCharsClass);
    // The unique_ptr takes the reference that comes with new; Initialize sets the face, point size
    // and weight that Is_Font compares.
    font->Initialize(face, point_size, bold);
    return font;
}

std::vector<uint16_t> Pixels_Of(FontCharsClass& font, uint16_t code) {
    const GlyphRecordStruct* glyph = font.Get_Char_Data(code);
    // Glyph pixels are rows of Width values for Get_Char_Height rows: a glyph 10 wide in a 19-row
    // font gives 190 values.
    return std::vector<uint16_t>(glyph->Pixels,
                                 glyph->Pixels + size_t(glyph->Width) * font.Get_Char_Height());
}

TEST(FontChars, GlyphsAreWhiteWithFourBitsOfCoverageAndDrawnOnce) {
    FontPointer font = Make_Font("DejaVu Sans", 12);
    EXPECT_STREQ(font->Get_Name(), "DejaVu Sans12");
    // The face compares without case, while point size and weight must match exactly.
    EXPECT_TRUE(font->Is_Font("dejavu SANS", 12, false));
    EXPECT_FALSE(font->Is_Font("DejaVu Sans", 12, true));
    EXPECT_FALSE(font->Is_Font("DejaVu Sans", 13, false));
    // 12 points at 96 dpi: an em of 16 pixels, a cell a little taller.
    EXPECT_GT(font->Get_Char_Height(), 16);
    EXPECT_LT(font->Get_Char_Height(), 24);

    const int w = font->Get_Char_Width('W');
    EXPECT_GT(w, font->Get_Char_Width('i'));
    EXPECT_EQ(font->Get_Char_Spacing('W'), w + 1);

    int solid = 0;
    for (uint16_t pixel : Pixels_Of(*font, 'W')) {
        // A4R4G4B4: the low 12 bits are the colour, white as 0xFFF, and the top 4 bits the
        // coverage; a zero pixel is fully clear.
        EXPECT_TRUE(pixel == 0 || (pixel & 0x0FFF) == 0x0FFF) << std::hex << pixel;
        solid += (pixel >> 12) == 0xF;
    }
    EXPECT_GT(solid, 10);

    // The render counter shows that a second lookup reuses the cached record instead of drawing
    // again.
    const long rendered = gdi::Get_Glyph_Render_Count();
    const GlyphRecordStruct* again = font->Get_Char_Data('W');
    EXPECT_EQ(again, font->Get_Char_Data('W'));
    EXPECT_EQ(gdi::Get_Glyph_Render_Count(), rendered);
    // The terminator is looked up like any character: one record, made once.
    EXPECT_EQ(font->Get_Char_Data(0), font->Get_Char_Data(0));
}

TEST(FontChars, TheTableOfHighCodesGrowsBothWaysAndKeepsItsRecords) {
    FontPointer font = Make_Font("DejaVu Sans", 10);
    // Before any high code is looked up the range is empty, with first above last.
    EXPECT_EQ(font->Get_First_High_Code(), 0xFFFF);
    EXPECT_EQ(font->Get_Last_High_Code(), 0);
    const GlyphRecordStruct* middle = font->Get_Char_Data(0x0416);
    EXPECT_EQ(font->Get_First_High_Code(), 0x0416);
    EXPECT_EQ(font->Get_Last_High_Code(), 0x0416);
    const GlyphRecordStruct* low = font->Get_Char_Data(0x0100);
    const GlyphRecordStruct* high = font->Get_Char_Data(0x2022);
    EXPECT_EQ(font->Get_First_High_Code(), 0x0100);
    EXPECT_EQ(font->Get_Last_High_Code(), 0x2022);
    // Records looked up before the table grew downwards and upwards keep their addresses.
    EXPECT_EQ(font->Get_Char_Data(0x0416), middle);
    EXPECT_EQ(font->Get_Char_Data(0x0100), low);
    EXPECT_EQ(font->Get_Char_Data(0x2022), high);
    EXPECT_EQ(middle->Code, 0x0416);
    EXPECT_EQ(font->Get_Last_High_Code(), 0x2022); // codes below 256 leave it alone
    font->Get_Char_Data('a');
    EXPECT_EQ(font->Get_First_High_Code(), 0x0100);
}

TEST(FontChars, AMissingFaceFallsBackAndArialMtDrawsWAndVOnePixelFurtherRight) {
    std::string output;
    // The debug output is captured while the fonts are made, to see that the missing face is named
    // in quotes.
    auto previous = win32::Set_Debug_Output_Sink([&](const std::string& text) { output += text; });
    FontPointer arial = Make_Font("Arial MT", 12);
    FontPointer plain = Make_Font(gdi::Get_Fallback_Face(), 12);
    win32::Set_Debug_Output_Sink(previous);
    EXPECT_NE(output.find("\"Arial MT\""), std::string::npos) << output;

    for (uint16_t code : {uint16_t('W'), uint16_t('V')}) {
        // Arial MT draws W and V one pixel wider, and column 0 of each row stays clear.
        ASSERT_EQ(arial->Get_Char_Width(code), plain->Get_Char_Width(code) + 1);
        const int h = arial->Get_Char_Height();
        const int w = plain->Get_Char_Width(code);
        std::vector<uint16_t> shifted = Pixels_Of(*arial, code);
        std::vector<uint16_t> original = Pixels_Of(*plain, code);
        for (int row = 0; row < h; ++row) {
            EXPECT_EQ(shifted[size_t(row) * (w + 1)], 0);
            for (int column = 0; column < w; ++column) {
                // Rows of the shifted glyph have pitch w + 1 and those of the plain one pitch w,
                // so plain column c appears at shifted column c + 1.
                ASSERT_EQ(shifted[size_t(row) * (w + 1) + column + 1],
                          original[size_t(row) * w + column]);
            }
        }
    }
    EXPECT_EQ(arial->Get_Char_Width('A'), plain->Get_Char_Width('A'));
    EXPECT_EQ(Pixels_Of(*arial, 'A'), Pixels_Of(*plain, 'A'));
}

TEST(FontChars, LargeGlyphsAtHighResolutionGetBlocksOfTheirOwnAndEarlierGlyphsStay) {
    // The resolution is raised only while this font is made and is put back at once, so other
    // tests draw at 96 dpi.
    gdi::Set_Screen_Dpi(192);
    FontPointer font = Make_Font("DejaVu Sans", 72); // a 192-pixel em
    gdi::Set_Screen_Dpi(96);
    const int h = font->Get_Char_Height();
    ASSERT_GT(h, 192);
    std::vector<uint16_t> first = Pixels_Of(*font, 'M');
    ASSERT_GT(first.size(), size_t(FontCharsClass::BLOCK_PIXELS)); // larger than one block
    // Wider than 2 x point size: the drawing surface follows the font, not the point size.
    EXPECT_GT(font->Get_Char_Width(0x2014), 144);
    // Twenty more large glyphs: past the sixteen blocks kept inside the object.
    const char16_t codes[] = u"ABCDEFGHIJKLNOPQRSTUW";
    for (const char16_t* c = codes; *c != 0; ++c) {
        font->Get_Char_Data(*c);
    }
    EXPECT_GE(font->Get_Block_Count(), 17);
    // Adding blocks must not move or overwrite an earlier glyph's pixels.
    EXPECT_EQ(Pixels_Of(*font, 'M'), first);
    const GlyphRecordStruct* w = font->Get_Char_Data('W');
    int solid = 0;
    for (int i = 0; i < w->Width * h; ++i) {
        solid += (w->Pixels[i] >> 12) == 0xF;
    }
    EXPECT_GT(solid, 1000);
}

TEST(FontChars, BlitCharStaysInsideItsDestination) {
    FontPointer font = Make_Font("DejaVu Sans", 12);
    const int h = font->Get_Char_Height();
    const int w = font->Get_Char_Width('W');
    constexpr int SIDE = 16;
    constexpr int GUARD = 8;
    // The pitch is in bytes: 32 pixels of 2 bytes each, 64.
    constexpr int PITCH = (SIDE + 2 * GUARD) * 2;
    struct Case {
        int x, y;
    };
    for (Case c : {Case{-5, -7}, Case{10, 9}, Case{-100, 3}, Case{3, 100}, Case{0, 0}}) {
        std::vector<uint16_t> buffer(size_t(SIDE + 2 * GUARD) * (SIDE + 2 * GUARD), 0xABCD);
        // origin is the top-left of the 16 x 16 target inside an 8-pixel guard of 0xABCD on every
        // side.
        uint16_t* origin = buffer.data() + GUARD * (SIDE + 2 * GUARD) + GUARD;
        for (int y = 0; y < SIDE; ++y) {
            for (int x = 0; x < SIDE; ++x) {
                origin[y * (SIDE + 2 * GUARD) + x] = 0;
            }
        }
        font->Blit_Char('W', origin, PITCH, c.x, c.y, SIDE, SIDE);
        int written = 0;
        for (int y = -GUARD; y < SIDE + GUARD; ++y) {
            for (int x = -GUARD; x < SIDE + GUARD; ++x) {
                const uint16_t pixel = origin[y * (SIDE + 2 * GUARD) + x];
                const bool inside = x >= 0 && y >= 0 && x < SIDE && y < SIDE;
                if (!inside) {
                    // Any guard pixel that changed means the blit wrote outside the width and
                    // height it was given.
                    ASSERT_EQ(pixel, 0xABCD) << c.x << "," << c.y << " at " << x << "," << y;
                } else if (pixel != 0) {
                    ++written;
                    // Every written pixel lies inside the glyph's box placed at (c.x, c.y).
                    EXPECT_TRUE(x >= c.x && x < c.x + w && y >= c.y && y < c.y + h);
                }
            }
        }
        // The glyph is drawn only when both boxes meet: for (3, 100) the top edge at 100 is past
        // row 16, so nothing is written.
        const bool overlaps = c.x < SIDE && c.y < SIDE && c.x + w > 0 && c.y + h > 0;
        EXPECT_EQ(written > 0, overlaps) << c.x << "," << c.y;
    }
}

} // namespace
