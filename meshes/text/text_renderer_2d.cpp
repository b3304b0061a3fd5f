/*
 * Draws text from a Font3DInstanceClass texture atlas as quads added to this 2D renderer. Each
 * character becomes one quad at Cursor, with the atlas UVs of its code, and the cursor then
 * advances. DrawExtents covers the last Draw_Text and TotalExtents covers everything drawn since
 * Reset. Draw_Block fills rectangles with a UV area taken from inside glyph 0's cell.
 */
#include "meshes/text/text_renderer_2d.h"

#include "engine/fonts/font3d.h"
#include "foundation/strings/unicode_string.h"

#include <algorithm>

TextRenderer2DClass::TextRenderer2DClass(Font3DInstanceClass* font) : Renderer2DClass(nullptr) {
    ScaleX = 0.003125f;
    ScaleY = -0.004166667f;
    OffsetX = 0.0f;
    OffsetY = 0.0f;
    Set_Font(font);
    Refresh_Bias();
    // Text starts at Location.
    Cursor = Location;
}

TextRenderer2DClass::~TextRenderer2DClass() {
    if (Font != nullptr) {
        Font->Release_Ref();
        Font = nullptr;
    }
}

// Besides the base geometry, this clears wrapping, clipping and both extents, and moves the cursor
// back to Location.
void TextRenderer2DClass::Reset() {
    Renderer2DClass::Reset();
    Cursor = Location;
    Wrap_Width = 0.0f;
    DrawExtents = RectClass();
    TotalExtents = RectClass();
    Clip_Rect = RectClass();
    Clipping = false;
}

// The new font gets its reference before the old one is released, so passing the current font
// again keeps it alive.
void TextRenderer2DClass::Set_Font(Font3DInstanceClass* font) {
    if (font != nullptr) {
        font->Add_Ref();
    }
    if (Font != nullptr) {
        Font->Release_Ref();
    }
    Font = font;
    if (Font == nullptr) {
        return;
    }
    Set_Texture(Font->Peek_Texture());
    const Font3DDataClass* data = Font->Peek_Font_Data();
    if (data == nullptr) {
        return;
    }
    const float left = data->Get_U(0);
    const float top = data->Get_V(0);
    const float right = left + data->Get_UV_Width(0);
    const float bottom = top + data->Get_UV_Height();
    // Takes the middle half of glyph 0's cell: for example, U from 0.0 to 0.1 becomes 0.025 to
    // 0.075.
    const float quarter_width = (right - left) * 0.25f;
    const float quarter_height = (bottom - top) * 0.25f;
    BlockUV = RectClass(left + quarter_width, top + quarter_height, right - quarter_width,
                        bottom - quarter_height);
}

void TextRenderer2DClass::Include(RectClass& extents, const RectClass& rect) {
    extents.Left = std::min(extents.Left, rect.Left);
    extents.Top = std::min(extents.Top, rect.Top);
    extents.Right = std::max(extents.Right, rect.Right);
    extents.Bottom = std::max(extents.Bottom, rect.Bottom);
}

void TextRenderer2DClass::Draw_Char(char16_t code, uint32_t colour) {
    if (Font == nullptr) {
        return;
    }
    const float advance = Font->Get_Advance(code);
    const float height = Font->Get_Char_Height();
    // Clipping is all or nothing per character, tested against its advance width. A character not
    // wholly inside is skipped, but the cursor still advances.
    const bool clipped =
        Clipping && (Cursor.x < Clip_Rect.Left || Cursor.x + advance > Clip_Rect.Right ||
                     Cursor.y < Clip_Rect.Top || Cursor.y + height > Clip_Rect.Bottom);
    if (code != 0x20 && !clipped) {
        const RectClass rect(Cursor.x, Cursor.y, Cursor.x + Font->Get_Drawn_Width(code),
                             Cursor.y + height);
        const Font3DDataClass* data = Font->Peek_Font_Data();
        RectClass uv;
        // Without font data the UV rectangle keeps its default value.
        if (data != nullptr) {
            uv = RectClass(data->Get_U(code), data->Get_V(code),
                           data->Get_U(code) + data->Get_UV_Width(code),
                           data->Get_V(code) + data->Get_UV_Height());
        }
        Add_Quad(rect, uv, colour);
        Include(DrawExtents, rect);
        Include(TotalExtents, rect);
    }
    Cursor.x += advance;
}

void TextRenderer2DClass::Draw_Text(const char16_t* text, uint32_t colour) {
    // DrawExtents starts as an empty rectangle at Location, so it always includes Location. A
    // TotalExtents of zero width counts as unset and takes that same start.
    DrawExtents = RectClass(Location.x, Location.y, Location.x, Location.y);
    if (TotalExtents.Width() == 0.0f) {
        TotalExtents = DrawExtents;
    }
    if (text == nullptr || Font == nullptr) {
        return;
    }
    for (const char16_t* p = text; *p != 0; ++p) {
        if (*p == 0x0A) {
            Cursor = Float2Class(Location.x, Cursor.y + Font->Get_Char_Height());
        } else if (*p == 0x20 && Wrap_Width > 0.0f) {
            float width = Font->Get_Advance(0x20);
            // The word ends at the first code unit at or below 0x20, including the terminator.
            for (const char16_t* q = p + 1; *q > 0x20; ++q) {
                width += Font->Get_Advance(*q);
            }
            // The space is drawn only if it and the following word end before Location.x +
            // Wrap_Width; otherwise it is replaced by a line break.
            if (Location.x + Wrap_Width > Cursor.x + width) {
                Draw_Char(*p, colour);
            } else {
                Cursor = Float2Class(Location.x, Cursor.y + Font->Get_Char_Height());
            }
        } else {
            Draw_Char(*p, colour);
        }
    }
}

void TextRenderer2DClass::Draw_Text(const char* text, uint32_t colour) {
    UnicodeStringClass wide;
    // If the conversion fails, nothing is drawn.
    if (!wide.Assign_Multibyte(text)) {
        return;
    }
    Draw_Text(wide.Peek_Buffer(), colour);
}

void TextRenderer2DClass::Draw_Block(const RectClass& rect, uint32_t colour) {
    Add_Quad(rect, BlockUV, colour);
    Include(TotalExtents, rect);
}

// Measures a single line: newlines are skipped, and the height is always one cell.
Float2Class TextRenderer2DClass::Get_Text_Extents(const char16_t* text) const {
    if (Font == nullptr) {
        return Float2Class(0.0f, 0.0f);
    }
    float width = 0.0f;
    for (const char16_t* p = text; p != nullptr && *p != 0; ++p) {
        if (*p != 0x0A) {
            width += Font->Get_Advance(*p);
        }
    }
    return Float2Class(width, Font->Get_Char_Height());
}
