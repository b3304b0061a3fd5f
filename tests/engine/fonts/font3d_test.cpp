// Bitmap fonts from images made in memory on the software card: strip and grid scans, trimming,
// the packed texture and its size, glyphs too large to pack, the per-instance tables, and text
// drawn by the 2D text renderer where its extents say.

#include "tests/meshes/mesh_pixel_fixture.h"

#include "device/textures/image_surface.h"
#include "device/textures/texture.h"
#include "engine/fonts/font3d.h"
#include "meshes/text/text_renderer_2d.h"

#include <functional>

using namespace meshpixels;

namespace {

// An A8R8G8B8 image whose pixel (x, y) is opaque white where `opaque` says, else clear.
ImageSurfaceClass* Make_Image(int width, int height, const std::function<bool(int, int)>& opaque) {
    auto* image = new ImageSurfaceClass(width, height, TF_A8R8G8B8);
    int pitch = 0;
    auto* bytes = static_cast<uint8_t*>(image->Lock(&pitch));
    EXPECT_NE(bytes, nullptr);
    if (bytes != nullptr) {
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(bytes + size_t(y) * pitch);
            for (int x = 0; x < width; ++x) {
                row[x] = opaque(x, y) ? 0xFFFFFFFFu : 0x00000000u;
            }
        }
        image->Unlock();
    }
    return image;
}

// Strip glyph i (i < 130) covers columns 8i + 1 .. 8i + 1 + (i mod 5).
int Strip_Width(int i) {
    return i % 5 + 1;
}

// Grid cell i holds columns 2 .. 2 + width - 1 of its 16 x 16 cell; 'H' is 9 wide and cell 65
// ('A') is empty.
int Grid_Width(int i) {
    if (i == 'A') {
        return 0;
    }
    return i == 'H' ? 9 : i % 7 + 1;
}

Font3DDataClass* Make_Grid_Font() {
    ImageSurfaceClass* image = Make_Image(256, 256, [](int x, int y) {
        const int cell = (y / 16) * 16 + x / 16;
        const int column = x % 16;
        return column >= 2 && column < 2 + Grid_Width(cell) && y % 16 >= 3 && y % 16 < 13;
    });
    auto* font = new Font3DDataClass("grid.tga", image);
    image->Release_Ref();
    return font;
}

using BitmapFonts = MeshPixelTest;

TEST_F(BitmapFonts, AStripFontKeepsCodesZeroTo126InOrder) {
    ImageSurfaceClass* image = Make_Image(1024, 16, [](int x, int) {
        const int i = x / 8;
        return i < 130 && x % 8 >= 1 && x % 8 < 1 + Strip_Width(i);
    });
    Font3DDataClass font("Strip.tga", image);
    image->Release_Ref();
    EXPECT_STREQ(font.Get_Name(), "STRIP.TGA");
    EXPECT_EQ(font.Get_Pixel_Height(), 16);
    EXPECT_EQ(font.Get_Packed_Side(), 256);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(font.Get_Pixel_Width(i), i < 127 ? Strip_Width(i) : 0) << i;
        EXPECT_FLOAT_EQ(font.Get_UV_Width(i), float(font.Get_Pixel_Width(i)) / 256.0f);
    }
    EXPECT_FLOAT_EQ(font.Get_UV_Height(), 16.0f / 256.0f);
    ASSERT_NE(font.Peek_Texture(), nullptr);
    EXPECT_EQ(font.Peek_Texture()->Get_Width(), 256);
}

TEST_F(BitmapFonts, AGridFontIsTrimmedAndKeeps129Cells) {
    Font3DDataClass* font = Make_Grid_Font();
    EXPECT_EQ(font->Get_Pixel_Height(), 16);
    EXPECT_EQ(font->Get_Packed_Side(), 256);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(font->Get_Pixel_Width(i), i <= 128 ? Grid_Width(i) : 0) << i;
    }
    // Packed side by side from the top left, rows of 16 pixels.
    EXPECT_FLOAT_EQ(font->Get_U(0), 0.0f);
    EXPECT_FLOAT_EQ(font->Get_U(1), float(Grid_Width(0)) / 256.0f);
    EXPECT_FLOAT_EQ(font->Get_V(1), 0.0f);
    font->Release_Ref();

    // A narrower source packs into 128 x 128.
    ImageSurfaceClass* small = Make_Image(200, 16, [](int x, int) { return x % 4 != 0; });
    Font3DDataClass narrow("narrow", small);
    small->Release_Ref();
    EXPECT_EQ(narrow.Get_Packed_Side(), 128);
}

TEST_F(BitmapFonts, AGlyphWiderThanThePackedSquareIsLeftOut) {
    // Glyph 0 is 300 columns wide (more than the 256-pixel square; its width would keep only
    // its low 8 bits); glyph 1 is 4 wide and packs where glyph 0 would have gone.
    ImageSurfaceClass* image =
        Make_Image(1024, 16, [](int x, int) { return x < 300 || (x >= 302 && x < 306); });
    Font3DDataClass font("wide", image);
    image->Release_Ref();
    EXPECT_EQ(font.Get_Packed_Side(), 256);
    EXPECT_EQ(font.Get_Pixel_Width(0), 0);
    EXPECT_EQ(font.Get_UV_Width(0), 0.0f);
    EXPECT_EQ(font.Get_Pixel_Width(1), 4);
    EXPECT_EQ(font.Get_U(1), 0.0f);
    EXPECT_EQ(font.Get_Pixel_Width(2), 0);
}

TEST_F(BitmapFonts, InstanceTablesFollowScaleGapSpaceAndFixedAdvance) {
    Font3DDataClass* data = Make_Grid_Font();
    Font3DInstanceClass font(data);
    data->Release_Ref();
    EXPECT_EQ(font.Get_Space_Width(), 4.0f); // half of 'H', truncated
    font.Set_Scale(2.0f);
    EXPECT_EQ(font.Get_Drawn_Width(4), 10.0f); // pixel width 5
    EXPECT_EQ(font.Get_Advance(4), 12.0f);
    EXPECT_EQ(font.Get_Drawn_Width(32), 8.0f);
    EXPECT_EQ(font.Get_Char_Height(), 32.0f);
    EXPECT_EQ(font.Get_Advance(4 + 256), 12.0f); // low byte
    font.Set_Fixed_Advance(9.0f);
    EXPECT_EQ(font.Get_Advance(4), 18.0f);
    EXPECT_EQ(font.Get_Advance(32), 18.0f);
    font.Set_Scale(1.0f);
    font.Set_Monospace();
    EXPECT_EQ(font.Get_Advance('i'), float(Grid_Width('W') + 1));
    EXPECT_EQ(font.Get_Text_Width("ab"), 2.0f * float(Grid_Width('W') + 1));
    EXPECT_EQ(font.Get_Text_Width(u"ab"), 2.0f * float(Grid_Width('W') + 1));
}

TEST_F(BitmapFonts, TheTextRendererLaysOutOnTheVirtualScreen) {
    Font3DDataClass* data = Make_Grid_Font();
    auto* font = new Font3DInstanceClass(data);
    data->Release_Ref();
    TextRenderer2DClass text(font);
    font->Release_Ref();
    const Float2Class top_left = text.To_Screen(-320, -240);
    const Float2Class bottom_right = text.To_Screen(320, 240);
    EXPECT_FLOAT_EQ(top_left.x, -1.0f);
    EXPECT_FLOAT_EQ(top_left.y, 1.0f);
    EXPECT_FLOAT_EQ(bottom_right.x, 1.0f);
    EXPECT_NEAR(bottom_right.y, -1.0f, 1e-6);

    // A space and a clipped character add no quad but move the cursor.
    text.Draw_Text(u"b c", 0xFFFFFFFFu);
    EXPECT_EQ(text.Peek_Indices().Get_Count(), 12);
    const float advance_b = font->Get_Advance('b');
    EXPECT_EQ(text.Get_Cursor().x, advance_b + font->Get_Advance(' ') + font->Get_Advance('c'));
    text.Clipping = true;
    text.Clip_Rect = RectClass(-1000, -1000, text.Get_Cursor().x + 1, 1000);
    text.Draw_Char(u'd', 0xFFFFFFFFu);
    EXPECT_EQ(text.Peek_Indices().Get_Count(), 12);
    EXPECT_EQ(text.Get_Draw_Extents().Right,
              advance_b + font->Get_Advance(' ') + font->Get_Drawn_Width('c'));

    // Wrapping at 30: "bb cc" breaks at the space when the second word would reach it.
    text.Reset();
    EXPECT_FALSE(text.Clipping);
    text.Wrap_Width =
        font->Get_Advance('b') * 2 + font->Get_Advance(' ') + font->Get_Advance('c') * 2;
    text.Draw_Text(u"bb cc", 0xFFFFFFFFu);
    EXPECT_EQ(text.Get_Cursor().y, font->Get_Char_Height());
    EXPECT_EQ(text.Get_Cursor().x, font->Get_Advance('c') * 2);
    EXPECT_EQ(text.Get_Text_Extents(u"bb\ncc").x, text.Get_Text_Extents(u"bbcc").x);
}

TEST_F(BitmapFonts, BitmapTextAppearsWhereItsExtentsSay) {
    Font3DDataClass* data = Make_Grid_Font();
    auto* font = new Font3DInstanceClass(data);
    data->Release_Ref();
    TextRenderer2DClass text(font);
    font->Release_Ref();
    text.Location = Float2Class(-300, -200);
    text.Reset();
    text.Draw_Text("Hello", 0xFFFFFFFFu);
    const RectClass extents = text.Get_Draw_Extents();
    DX8Wrapper::Begin_Scene();
    DX8Wrapper::Clear(true, true, Float3Class(0, 0, 0));
    text.Render();
    DX8Wrapper::End_Scene(true);
    // Virtual units to pixels: 800 / 640 across, 600 / 480 down.
    const int left = int((extents.Left + 320) * 1.25f);
    const int top = int((extents.Top + 240) * 1.25f);
    const int right = int((extents.Right + 320) * 1.25f + 0.5f);
    const int bottom = int((extents.Bottom + 240) * 1.25f + 0.5f);
    int ink = 0;
    for (UINT y = 0; y < 200; ++y) {
        for (UINT x = 0; x < 200; ++x) {
            if (Pixel(x, y) != 0) {
                ++ink;
                ASSERT_TRUE(int(x) >= left && int(x) < right && int(y) >= top && int(y) < bottom)
                    << x << "," << y;
            }
        }
    }
    EXPECT_GT(ink, 50);
}

} // namespace
