// Text in a system font through the glyph cache, its pages and the 2D renderers, on the software
// card: text lands inside its extents, wraps at the width, steps to tab stops, is clipped, and
// pages hold glyphs of any size; a long text spreads over more than sixteen pages and every page
// is drawn.

#include "../mesh_pixel_fixture.h"

#include "engine/fonts/font_chars.h"
#include "meshes/renderer_2d/renderer_2d.h"
#include "meshes/text/glyph_text_renderer.h"

#include <cmath>
#include <string>

using namespace meshpixels;

namespace {

struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int count = 0;
};

class GlyphTextPixels : public MeshPixelTest {
protected:
    void SetUp() override {
        MeshPixelTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        font_ = new FontCharsClass;
        font_->Initialize("DejaVu Sans", 12, false);
        text_.Set_Font(font_);
    }

    void TearDown() override {
        text_.Set_Font(nullptr);
        if (font_ != nullptr) {
            font_->Release_Ref();
        }
        MeshPixelTest::TearDown();
    }

    void Frame() {
        DX8Wrapper::Begin_Scene();
        DX8Wrapper::Clear(true, true, Float3Class(0, 0, 0));
        text_.Render();
        DX8Wrapper::End_Scene(true);
    }

    // Lit pixels inside [x0, x1) x [y0, y1).
    static Ink Ink_In(int x0, int y0, int x1, int y1) {
        Ink ink;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (Pixel(UINT(x), UINT(y)) == 0) {
                    continue;
                }
                ++ink.count;
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x + 1);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
        }
        return ink;
    }

    int Spacing(const char16_t* text) {
        int total = 0;
        for (const char16_t* p = text; *p != 0; ++p) {
            total += font_->Get_Char_Spacing(*p);
        }
        return total;
    }

    FontCharsClass* font_ = nullptr;
    GlyphTextRendererClass text_;
};

TEST_F(GlyphTextPixels, TextAppearsInsideItsExtents) {
    const int h = font_->Get_Char_Height();
    text_.Set_Origin(Float2Class(100, 200));
    text_.Build_Sentence(u"Hello, world");
    ASSERT_EQ(text_.Get_Quad_Count(), 2); // a run on each side of the space
    text_.Draw(0xFFFFFFFFu);
    const RectClass& extents = text_.Get_Extents();
    const Float2Class size = text_.Get_Text_Extents(u"Hello, world");
    EXPECT_EQ(size.x, float(Spacing(u"Hello, world")));
    EXPECT_EQ(size.y, float(h));
    EXPECT_EQ(extents, RectClass(100, 200, 100 + size.x, 200.0f + float(h)));
    Frame();
    const Ink all = Ink_In(0, 0, 400, 300);
    EXPECT_GT(all.count, 100);
    EXPECT_GE(all.left, 100);
    EXPECT_GE(all.top, 200);
    EXPECT_LE(all.right, int(extents.Right));
    EXPECT_LE(all.bottom, int(extents.Bottom));
    // The 'H' starts the text; the 'd' ends it.
    EXPECT_LE(all.left, 102);
    EXPECT_GE(all.right, int(extents.Right) - 4);

    // Drawn again in another colour: only the geometry changes.
    text_.Reset_Renderers();
    text_.Draw(0xFFFF0000u);
    Frame();
    const D3DCOLOR sample = Pixel(UINT(all.left + 1), UINT(all.top + h / 3));
    EXPECT_EQ(sample & 0x00FFFF, 0u);
}

TEST_F(GlyphTextPixels, WordsWrapAtTheWidthAndTheBreakingSpaceIsNotCarried) {
    const int h = font_->Get_Char_Height();
    const int hello = Spacing(u"Hello");
    const int space = font_->Get_Char_Spacing(u' ');
    const int world = Spacing(u"world");
    text_.Minimum_Page_Size = 256; // both words on one page row
    text_.Wrap_Width = float(hello + space + world - 1);
    text_.Build_Sentence(u"Hello world");
    ASSERT_EQ(text_.Get_Quad_Count(), 2);
    EXPECT_EQ(text_.Get_Quad(0).Screen, RectClass(0, 0, float(hello), float(h)));
    EXPECT_EQ(text_.Get_Quad(1).Screen, RectClass(0, float(h), float(world), float(2 * h)));

    // Measured, the breaking space opens the second line.
    int lines = 0;
    const Float2Class size = text_.Get_Formatted_Text_Extents(u"Hello world", &lines);
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(size.x, float(space + world));
    EXPECT_EQ(size.y, float(2 * h));
    const char16_t* text = u"Hello world";
    EXPECT_EQ(text_.Find_Line_Start(text, 0), text);
    EXPECT_EQ(text_.Find_Line_Start(text, 1), text + 6);
    EXPECT_EQ(text_.Find_Line_Start(text, 5), nullptr);

    text_.Set_Origin(Float2Class(50, 50));
    text_.Draw(0xFFFFFFFFu);
    Frame();
    const Ink first = Ink_In(40, 40, 50 + hello + space + world + 10, 50 + h);
    const Ink second = Ink_In(40, 50 + h, 50 + hello + space + world + 10, 50 + 2 * h + 5);
    EXPECT_GT(first.count, 20);
    EXPECT_GT(second.count, 20);
    EXPECT_LE(first.right, 50 + hello);
    EXPECT_LE(second.right, 50 + world);
    EXPECT_LE(second.bottom, 50 + 2 * h);

    // Wide characters break too; 0xE000 does not.
    text_.Wrap_Width = 1.0f;
    const char16_t* wide = u"ab\x3042"
                           u"cd";
    EXPECT_EQ(text_.Find_Line_Start(wide, 1), wide + 2);
    int private_lines = 0;
    text_.Get_Formatted_Text_Extents(u"ab\xE000"
                                     u"cd",
                                     &private_lines);
    EXPECT_EQ(private_lines, 1);
}

TEST_F(GlyphTextPixels, TabsStepToTheNextStopAndClippingCutsQuadsAndTheirTexture) {
    const int tab = font_->Get_Char_Spacing(u'\t');
    ASSERT_GT(tab, 0);
    text_.Set_Tab_Factor(0.0f);
    EXPECT_EQ(text_.Get_Tab_Factor(), 1.0f);
    text_.Set_Tab_Factor(5.0f);
    const float stop = float(tab) * 5.0f;
    text_.Build_Sentence(u"a\tb\t\tc");
    ASSERT_EQ(text_.Get_Quad_Count(), 3);
    const float a = float(font_->Get_Char_Spacing(u'a'));
    const float b = float(font_->Get_Char_Spacing(u'b'));
    EXPECT_EQ(text_.Get_Quad(1).Screen.Left, std::floor(a / stop) * stop + stop);
    const float after_b = text_.Get_Quad(1).Screen.Left + b;
    const float one = std::floor(after_b / stop) * stop + stop;
    EXPECT_EQ(text_.Get_Quad(2).Screen.Left, one + stop);

    // Clipped to the second and third 'W': the run's quad and its texture are cut in
    // proportion.
    text_.Reset();
    text_.Build_Sentence(u"WWWW");
    const int w = font_->Get_Char_Spacing(u'W');
    text_.Set_Origin(Float2Class(20, 30));
    text_.Clipping = true;
    text_.Clip_Rect = RectClass(20.0f + float(w), 0.0f, 20.0f + float(3 * w), 600.0f);
    text_.Draw(0xFFFFFFFFu);
    EXPECT_EQ(text_.Get_Extents().Left, 20.0f + float(w));
    EXPECT_EQ(text_.Get_Extents().Right, 20.0f + float(3 * w));
    const RectClass& uv = text_.Get_Quad(0).Source;
    const float side = float(text_.Get_Page_Size());
    const auto& uvs = text_.Peek_Renderer(0)->Peek_UVs();
    EXPECT_FLOAT_EQ(uvs[0].x, (uv.Left + float(w)) / side);
    EXPECT_FLOAT_EQ(uvs[2].x, (uv.Left + float(3 * w)) / side);
    Frame();
    const Ink ink = Ink_In(0, 0, 200, 100);
    EXPECT_GT(ink.count, 20);
    EXPECT_GE(ink.left, 20 + w);
    EXPECT_LE(ink.right, 20 + 3 * w);

    // A quad wholly outside is dropped.
    text_.Reset_Renderers();
    text_.Clip_Rect = RectClass(500, 500, 600, 600);
    text_.Draw(0xFFFFFFFFu);
    EXPECT_EQ(text_.Peek_Renderer(0)->Peek_Indices().Get_Count(), 0);
}

TEST(GlyphPages, ThePageSizeIsTheSmallestAreaThatHoldsTheTextAndItsLargestGlyph) {
    struct Case {
        long long total;
        int widest, height, minimum, expected;
    };
    const Case cases[] = {
        {1000, 10, 15, 0, 64},    // 64 and 128 tie at 16384; 256 gives 65536
        {1000, 10, 15, 128, 128}, // the minimum
        {100000, 10, 15, 0, 256}, // a long text: the largest side
        {10, 10, 70, 0, 128},     // a cell too tall for 64
        {10, 10, 300, 0, 512},    // a cell no sizing side holds
        {10, 600, 15, 0, 1024},   // a glyph wider than any sizing side
        {10, 10, 9000, 0, 4096},  // capped; glyphs are then clipped to the page
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GlyphTextRendererClass::Choose_Page_Size(c.total, c.widest, c.height, c.minimum),
                  c.expected)
            << c.total << " " << c.widest << " " << c.height;
    }
}

TEST_F(GlyphTextPixels, PagesHoldTheLargestGlyphAndTheCell) {
    // Short text: the smallest page.
    text_.Build_Sentence(u"ok");
    EXPECT_EQ(text_.Get_Page_Size(), 64);
    text_.Reset();
    text_.Minimum_Page_Size = 256;
    text_.Build_Sentence(u"ok");
    EXPECT_EQ(text_.Get_Page_Size(), 256);

    // A cell taller than any page the sizing rule picks.
    FontCharsClass* large = new FontCharsClass;
    large->Initialize("DejaVu Sans", 200, false);
    ASSERT_GT(large->Get_Char_Height(), 256);
    text_.Set_Font(large);
    large->Release_Ref();
    text_.Minimum_Page_Size = 0;
    text_.Build_Sentence(u"WM\x2014W");
    EXPECT_EQ(text_.Get_Page_Size(), 512);
    for (int i = 0; i < text_.Get_Quad_Count(); ++i) {
        const RectClass& source = text_.Get_Quad(i).Source;
        EXPECT_LE(source.Right, float(text_.Get_Page_Size()));
        EXPECT_LE(source.Bottom, float(text_.Get_Page_Size()));
    }
    text_.Set_Origin(Float2Class(0, 0));
    text_.Draw(0xFFFFFFFFu);
    Frame();
    EXPECT_GT(Ink_In(0, 0, 400, 300).count, 1000);
}

TEST_F(GlyphTextPixels, ALongTextOverSeventeenPagesDrawsEveryPage) {
    std::u16string text;
    for (int i = 0; i < 400; ++i) {
        text += u"0123456789";
    }
    text_.Build_Sentence(text.c_str());
    const int pages = text_.Get_Pending_Page_Count();
    ASSERT_GE(pages, 17);
    text_.Draw(0xFFFFFFFFu);
    EXPECT_EQ(text_.Get_Renderer_Count(), pages);
    Frame();
    for (int i = 0; i < text_.Get_Renderer_Count(); ++i) {
        EXPECT_NE(text_.Peek_Renderer(i)->Peek_Texture(), nullptr) << i;
    }
    EXPECT_EQ(text_.Get_Pending_Page_Count(), 0);
    // The text is one line far wider than the screen; its start is drawn.
    EXPECT_GT(Ink_In(0, 0, 400, 30).count, 200);
}

} // namespace
