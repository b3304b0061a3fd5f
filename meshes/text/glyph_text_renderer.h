#pragma once
// Text in a system font on screen. Build_Sentence copies the glyphs of a text from a
// FontCharsClass into square A4R4G4B4 pages and records one screen quad per run of characters
// that sit side by side on a page; Draw turns the quads into geometry of one 2D renderer per
// page; Render turns the pages into textures the first time and draws. Words wrap at spaces and
// before characters 0x3000..0xDFFF; newlines and tab stops are honoured; quads can be clipped
// to a rectangle.
//
// A page is always larger than the widest glyph and the cell height of the text laid out on it,
// and glyphs are clipped to their page. The page and renderer lists grow as far as the text
// needs.

#include "device/state/shader_bits.h"
#include "math/vector/float2.h"
#include "meshes/renderer_2d/rect.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class FontCharsClass;
class ImageSurfaceClass;
class Renderer2DClass;

struct GlyphQuadStruct {
    ImageSurfaceClass* Page = nullptr; // counted
    RectClass Screen;                  // pixels
    RectClass Source;                  // page pixels
};

struct GlyphPageStruct {
    ImageSurfaceClass* Image = nullptr; // counted
    // The renderers that receive the page's texture.
    std::vector<Renderer2DClass*> Renderers;
};

class GlyphTextRendererClass {
public:
    static constexpr float DEFAULT_TAB_FACTOR = 5.0f;

    GlyphTextRendererClass();
    virtual ~GlyphTextRendererClass();
    GlyphTextRendererClass(const GlyphTextRendererClass&) = delete;
    GlyphTextRendererClass& operator=(const GlyphTextRendererClass&) = delete;

    // Back to empty: pages, quads and renderers go; the font stays.
    virtual void Reset();

    void Set_Font(FontCharsClass* font);
    FontCharsClass* Peek_Font() const { return Font; }

    // Lays the text out into pages and quads (nothing before the device layer starts).
    void Build_Sentence(const char16_t* text);
    // Geometry of the page renderers from the quads, moved by the origin and clipped.
    void Draw(uint32_t colour);
    // Turns the pages into textures and draws every renderer (nothing while the device is
    // lost or before the device layer starts).
    void Render();

    void Set_Location(const Float2Class& location);
    const Float2Class& Get_Location() const { return Location; }
    void Set_Origin(const Float2Class& origin) { Origin = origin; }
    // A tab stop every (spacing of the tab character × factor) pixels; 0 or less stores 1.
    void Set_Tab_Factor(float factor) { TabFactor = factor > 0.0f ? factor : 1.0f; }
    float Get_Tab_Factor() const { return TabFactor; }
    void Set_Shader_Bits(const ShaderBitsClass& shader);
    const ShaderBitsClass& Get_Shader_Bits() const { return Shader; }
    void Set_Additive_Mode();
    void Set_All_Alpha(float alpha);
    // Empties every renderer's geometry (renderers and textures stay) for another Draw.
    void Reset_Renderers();

    // Width: the spacings of every code unit but newlines; height: the cell height.
    Float2Class Get_Text_Extents(const char16_t* text);
    // The size of the text as wrapped and broken at newlines; `lines` receives the line count.
    Float2Class Get_Formatted_Text_Extents(const char16_t* text, int* lines = nullptr);
    // Where the line starts (after its breaking space or newline, or at its breaking wide
    // character); null past the last line.
    const char16_t* Find_Line_Start(const char16_t* text, int line);

    float Wrap_Width = 0.0f;
    RectClass Clip_Rect;
    bool Clipping = false;
    int Minimum_Page_Size = 0;
    const RectClass& Get_Extents() const { return Extents; }

    // The side of a new page for text whose spacings sum to `total`: the smallest area of 64,
    // 128 and 256 pixel pages, at least `minimum`, and larger than the widest glyph and the cell.
    static int Choose_Page_Size(long long total, int widest, int height, int minimum);

    // For tests.
    int Get_Quad_Count() const { return int(Quads.size()); }
    const GlyphQuadStruct& Get_Quad(int index) const { return Quads[size_t(index)]; }
    int Get_Pending_Page_Count() const { return int(Pages.size()); }
    int Get_Renderer_Count() const { return int(Renderers.size()); }
    Renderer2DClass* Peek_Renderer(int index) const { return Renderers[size_t(index)].Renderer; }
    int Get_Page_Size() const { return PageSize; }

private:
    struct RendererPair {
        Renderer2DClass* Renderer = nullptr;
        ImageSurfaceClass* Page = nullptr;
    };

    // The spacings of the code units after `text` up to the first that is 0, not above 0x20 or
    // a wide break character.
    int Following_Width(const char16_t* text);
    // The break count and position of the text's lines, as Get_Formatted_Text_Extents counts
    // them; `stop_at` > 0 ends at that break and returns where its line starts.
    const char16_t* Walk_Lines(const char16_t* text, int stop_at, Float2Class& size, int& lines);
    void New_Page(const char16_t* text, int extra_width);
    void Flush_Segment();
    void Flush_Pages();
    void Unlock_Page();
    void Release_Current_Page();
    void Release_Quads();
    Renderer2DClass* Renderer_For(ImageSurfaceClass* page);

    std::vector<GlyphQuadStruct> Quads;
    std::vector<GlyphPageStruct> Pages;
    std::vector<RendererPair> Renderers;
    FontCharsClass* Font = nullptr;
    Float2Class Location{0.0f, 0.0f};
    Float2Class Origin{0.0f, 0.0f};
    Float2Class Cursor{0.0f, 0.0f};
    int PenX = 0;
    int PenY = 0;
    int RunStart = 0;
    int PageSize = 0;
    ImageSurfaceClass* CurrentPage = nullptr;
    float TabFactor = DEFAULT_TAB_FACTOR;
    RectClass Extents;
    uint16_t* LockedPixels = nullptr;
    int LockedPitch = 0;
    ShaderBitsClass Shader;
};
