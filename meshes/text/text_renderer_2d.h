#pragma once
// Text in a bitmap font on a virtual screen 640 units wide and 480 high with (0, 0) at its
// centre and y down. Characters are looked up by the low 8 bits of their code; a space is never
// drawn; words wrap at spaces when a wrap width is set; cells outside the clip rectangle are
// skipped (the cursor still advances).

#include "meshes/renderer_2d/renderer_2d.h"

class Font3DInstanceClass;

class TextRenderer2DClass : public Renderer2DClass {
public:
    explicit TextRenderer2DClass(Font3DInstanceClass* font);
    ~TextRenderer2DClass() override;

    // The base's reset; the cursor goes to the location; wrap width, extents and clipping clear.
    void Reset() override;

    void Set_Font(Font3DInstanceClass* font);
    Font3DInstanceClass* Peek_Font() const { return Font; }

    void Draw_Char(char16_t code, uint32_t colour);
    void Draw_Text(const char16_t* text, uint32_t colour);
    // Through the system code page.
    void Draw_Text(const char* text, uint32_t colour);
    // A quad of the rectangle with the centre half of the font's cell 0.
    void Draw_Block(const RectClass& rect, uint32_t colour);
    Float2Class Get_Text_Extents(const char16_t* text) const;

    Float2Class Location{0.0f, 0.0f};
    float Wrap_Width = 0.0f;
    RectClass Clip_Rect;
    bool Clipping = false;

    const Float2Class& Get_Cursor() const { return Cursor; }
    const RectClass& Get_Draw_Extents() const { return DrawExtents; }
    const RectClass& Get_Total_Extents() const { return TotalExtents; }
    const RectClass& Get_Block_UV() const { return BlockUV; }

private:
    static void Include(RectClass& extents, const RectClass& rect);

    Font3DInstanceClass* Font = nullptr;
    Float2Class Cursor{0.0f, 0.0f};
    RectClass DrawExtents;
    RectClass TotalExtents;
    RectClass BlockUV;
};
