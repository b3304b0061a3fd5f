// The GDI stand-in: fonts by face name with a reported fallback, metrics in the screen's
// resolution, extents, and opaque text drawn into a DIB section where its cell says, clipped to
// the bitmap.

#include "gdi/gdi.h"
#include "win32/debug/debug.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Installs a debug sink that appends every message to `lines` for the object's lifetime, so a test
// can check what was reported. The destructor restores the sink that was there before. The lambda
// captures `this`, so the object must stay where it was built and must not be copied.
struct DebugCapture {
    DebugCapture() {
        previous = win32::Set_Debug_Output_Sink([this](const std::string& text) { lines += text; });
    }
    ~DebugCapture() { win32::Set_Debug_Output_Sink(previous); }
    std::string lines;
    win32::DebugOutputSink previous;
};

// A negative height asks for an em (character) height of `pixels` rather than a cell height. The
// metrics test relies on this when it expects the cell to come out taller than 16 for a 16-pixel
// font.
HFONT Make_Font(const char* face, int pixels, bool bold = false) {
    return CreateFontA(-pixels, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH,
                       face);
}

// A memory context with a width x height DIB and the font selected; white text on black.
struct Canvas {
    // Uses a top-down 24-bit DIB, so row y starts at byte y * stride. The previous bitmap and font
    // are kept so that the destructor can select them back.
    Canvas(HFONT font, int width, int height) {
        const BITMAPINFO info = gdi::Top_Down_24_Bit_Info(width, height);
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        dc = CreateCompatibleDC(nullptr);
        old_bitmap = SelectObject(dc, bitmap);
        old_font = SelectObject(dc, font);
        SetBkColor(dc, RGB(0, 0, 0));
        SetTextColor(dc, RGB(255, 255, 255));
        // 24-bit rows are padded to a multiple of 4 bytes. For example, width 5 gives 15 + 3 = 18,
        // and 18 & ~3 = 16.
        stride = (width * 3 + 3) & ~3;
        this->width = width;
        this->height = height;
    }
    ~Canvas() {
        // Both objects are deselected before DeleteObject, because a font or bitmap still selected
        // into a DC is not deleted, as the GdiObjects test shows. Tests wrap each Canvas in a
        // block so their own DeleteObject runs after this.
        SelectObject(dc, old_bitmap);
        SelectObject(dc, old_font);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // Byte 0 of a 24-bit DIB pixel is blue. The text is white on black, so the blue channel alone
    // is enough to show ink and its coverage.
    int Blue(int x, int y) const { return static_cast<const BYTE*>(bits)[y * stride + x * 3]; }
    // Columns and rows that hold any ink: {left, top, right, bottom} exclusive, or all -1.
    RECT Ink() const {
        // An all -1 box means that no pixel has ink.
        RECT box{-1, -1, -1, -1};
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (Blue(x, y) != 0) {
                    // Rows are scanned top-down, so the first inked pixel fixes `top`. Only
                    // `left`, `right` and `bottom` can change after that.
                    if (box.left < 0) {
                        box = RECT{x, y, x + 1, y + 1};
                    }
                    box.left = std::min<LONG>(box.left, x);
                    box.right = std::max<LONG>(box.right, x + 1);
                    // Rows ascend, so the last inked row seen gives the exclusive bottom.
                    box.bottom = y + 1;
                }
            }
        }
        return box;
    }

    HBITMAP bitmap = nullptr;
    void* bits = nullptr;
    HDC dc = nullptr;
    HGDIOBJ old_bitmap = nullptr;
    HGDIOBJ old_font = nullptr;
    int stride = 0;
    int width = 0;
    int height = 0;
};

TEST(GdiFonts, AnInstalledFaceOpensWithoutFallbackAndAnUnknownOneFallsBackAndSaysSo) {
    DebugCapture capture;
    // The lowercase request still matches the installed face, and the family comes back in its
    // canonical spelling. An empty capture shows that no fallback was logged.
    HFONT font = Make_Font("dejavu sans", 16);
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(gdi::Get_Font_Family(font), "DejaVu Sans");
    EXPECT_EQ(capture.lines, "");
    DeleteObject(font);

    HFONT missing = Make_Font("No Such Face At All", 16);
    ASSERT_NE(missing, nullptr);
    // The fallback message has to name both the requested face (in quotes) and the face actually
    // used.
    EXPECT_STREQ(gdi::Get_Font_Family(missing), gdi::Get_Fallback_Face());
    EXPECT_NE(capture.lines.find("\"No Such Face At All\""), std::string::npos) << capture.lines;
    EXPECT_NE(capture.lines.find("DejaVu Sans"), std::string::npos) << capture.lines;
    DeleteObject(missing);
}

TEST(GdiFonts, MetricsFollowTheEmHeightAndTheScreenResolution) {
    // 12 * 96 / 72 = 16. -7 / 2 = -3.5 rounds away from zero to -4. A zero divisor yields -1.
    EXPECT_EQ(MulDiv(12, 96, 72), 16);
    EXPECT_EQ(MulDiv(-7, 1, 2), -4);
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    gdi::Set_Screen_Dpi(144);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 144);
    // DPI is put back to 96 so that later tests see the default screen resolution.
    gdi::Set_Screen_Dpi(96);
    ReleaseDC(nullptr, screen);

    HFONT small = Make_Font("DejaVu Sans", 16);
    HFONT large = Make_Font("DejaVu Sans", 32);
    {
        Canvas a(small, 8, 8);
        Canvas b(large, 8, 8);
        TEXTMETRICA ma{};
        TEXTMETRICA mb{};
        ASSERT_TRUE(GetTextMetricsA(a.dc, &ma));
        ASSERT_TRUE(GetTextMetricsA(b.dc, &mb));
        // The cell height is exactly ascent plus descent. A 16-pixel em must give a cell from 17
        // to 23 pixels tall.
        EXPECT_EQ(ma.tmHeight, ma.tmAscent + ma.tmDescent);
        EXPECT_GT(ma.tmHeight, 16); // the cell is taller than the em
        EXPECT_LT(ma.tmHeight, 24);
        // Doubling the em roughly doubles the cell, with 2 pixels allowed for rounding.
        EXPECT_NEAR(mb.tmHeight, 2 * ma.tmHeight, 2);

        SIZE i{};
        SIZE w{};
        SIZE iw{};
        ASSERT_TRUE(GetTextExtentPoint32W(a.dc, u"i", 1, &i));
        ASSERT_TRUE(GetTextExtentPoint32W(a.dc, u"W", 1, &w));
        ASSERT_TRUE(GetTextExtentPoint32W(a.dc, u"iW", 2, &iw));
        EXPECT_GT(i.cx, 0);
        EXPECT_LT(i.cx, w.cx);
        // The extent of "iW" is the sum of the single glyphs, so no kerning is applied. Its height
        // is the cell height.
        EXPECT_EQ(iw.cx, i.cx + w.cx);
        EXPECT_EQ(iw.cy, ma.tmHeight);
    }
    EXPECT_TRUE(DeleteObject(small));
    EXPECT_TRUE(DeleteObject(large));
}

TEST(GdiText, OpaqueTextLandsInItsCellAndIsClippedToTheBitmap) {
    HFONT font = Make_Font("DejaVu Sans", 20);
    {
        Canvas canvas(font, 64, 40);
        TEXTMETRICA m{};
        GetTextMetricsA(canvas.dc, &m);
        SIZE extent{};
        GetTextExtentPoint32W(canvas.dc, u"H", 1, &extent);

        RECT all{0, 0, 64, 40};
        // ETO_OPAQUE first fills `all` with the black background. The text cell's top-left corner
        // is at (10, 5).
        ASSERT_TRUE(ExtTextOutW(canvas.dc, 10, 5, ETO_OPAQUE, &all, u"H", 1, nullptr));
        RECT ink = canvas.Ink();
        EXPECT_GE(ink.left, 10);
        EXPECT_LE(ink.right, 10 + extent.cx);
        EXPECT_GE(ink.top, 5);
        // The ink of "H" must end on the baseline at 5 + ascent, with one row of slack from
        // antialiasing.
        EXPECT_LE(ink.bottom, 5 + m.tmAscent); // 'H' sits on the baseline
        EXPECT_GE(ink.bottom, 5 + m.tmAscent - 1);
        int brightest = 0;
        for (int x = ink.left; x < ink.right; ++x) {
            // The middle row of the ink box crosses both stems. At least one pixel must reach 255,
            // which means full coverage.
            brightest = std::max(brightest, canvas.Blue(x, (ink.top + ink.bottom) / 2));
        }
        EXPECT_EQ(brightest, 255); // a solid stem

        // The opaque rectangle clears what was there; text past the edges is cut off.
        ASSERT_TRUE(ExtTextOutW(canvas.dc, 56, 30, ETO_OPAQUE, &all, u"WW", 2, nullptr));
        // `left` >= 56 shows that the earlier "H" was wiped by the opaque fill. Ink reaching
        // column 63 and row 39 shows that the glyphs are cut at the bitmap edge.
        ink = canvas.Ink();
        EXPECT_GE(ink.left, 56);
        EXPECT_EQ(ink.right, 64);
        EXPECT_EQ(ink.bottom, 40);
        ASSERT_TRUE(ExtTextOutW(canvas.dc, -500, -500, ETO_OPAQUE, &all, u"W", 1, nullptr));
        // Text far off the bitmap leaves only the black fill, so Ink finds nothing.
        EXPECT_EQ(canvas.Ink().left, -1);
    }
    EXPECT_TRUE(DeleteObject(font));
}

TEST(GdiText, BoldIsHeavierAndACharacterTheFaceLacksComesFromAnotherFont) {
    HFONT regular = Make_Font("DejaVu Sans", 20);
    HFONT bold = Make_Font("DejaVu Sans", 20, true);
    long ink_regular = 0;
    long ink_bold = 0;
    // Each iteration builds its own Canvas and adds every blue byte into the total for that font.
    // The Canvas deselects the font when the iteration ends.
    for (auto [font, total] : {std::pair{regular, &ink_regular}, std::pair{bold, &ink_bold}}) {
        Canvas canvas(font, 40, 30);
        RECT all{0, 0, 40, 30};
        ExtTextOutW(canvas.dc, 2, 2, ETO_OPAQUE, &all, u"l", 1, nullptr);
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                *total += canvas.Blue(x, y);
            }
        }
    }
    // Bold must carry over 25% more ink. For example, with 1000 for regular, bold must exceed 1250
    // (integer arithmetic).
    EXPECT_GT(ink_bold, ink_regular * 5 / 4);

    // U+4E2D is not in DejaVu Sans; the stand-in draws it from a font that has it, when the
    // machine has one.
    {
        Canvas canvas(regular, 40, 30);
        SIZE extent{};
        // Only a positive width is required for U+4E2D. Drawing that character is not checked.
        ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc, u"\u4E2D", 1, &extent));
        EXPECT_GT(extent.cx, 0);
    }
    DeleteObject(regular);
    DeleteObject(bold);
}

TEST(GdiObjects, SelectedObjectsAreNotDeletedAndStockObjectsComeBack) {
    HFONT font = Make_Font("DejaVu Sans", 12);
    HDC dc = CreateCompatibleDC(nullptr);
    // SelectObject returns the DC's previous font, which is the one restored below.
    HGDIOBJ stock = SelectObject(dc, font);
    ASSERT_NE(stock, nullptr);
    // DeleteObject fails while the font is selected into the DC.
    EXPECT_FALSE(DeleteObject(font));
    EXPECT_EQ(SelectObject(dc, stock), font);
    EXPECT_TRUE(DeleteObject(stock)); // stock: nothing happens
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_TRUE(DeleteDC(dc));
    // A DC obtained from GetDC is not destroyed by DeleteDC. That call fails.
    EXPECT_FALSE(DeleteDC(GetDC(nullptr)));
    EXPECT_EQ(GetACP(), 1252u);
}

} // namespace
