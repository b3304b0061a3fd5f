/*
 * Lays out UTF-16 text by copying glyph pixels into square CPU-side image pages and recording
 * screen quads for the runs of glyphs, then turns those quads into geometry and the pages into
 * textures. Build_Sentence moves a pen (PenX, PenY, with RunStart marking the start of the current
 * run) across the current page, and moves Cursor, the screen position of the next run, in step
 * with it. Each finished run becomes a GlyphQuadStruct that holds its own reference to its page.
 * Draw looks up or creates one Renderer2DClass per page and adds the moved and clipped quads to
 * it. Render must come after Draw: it uploads the pending pages once, hands each texture to that
 * page's renderers, and renders them. The current page is locked only while glyphs are being
 * written to it.
 */
#include "meshes/text/glyph_text_renderer.h"

#include "device/textures/image_surface.h"
#include "device/textures/texture.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/fonts/font_chars.h"
#include "math/mathlib/math_lib.h"
#include "meshes/renderer_2d/renderer_2d.h"

#include <algorithm>
#include <cmath>

namespace {

// Upper bound on the page side that the widest-glyph fit can demand.
constexpr int LARGEST_PAGE = 4096;

// Code units in this range break like spaces: a line may wrap just before them, and they end a
// word.
bool Is_Wide_Break(char16_t code) {
    return code >= 0x3000 && code <= 0xDFFF;
}

// Any control character, a space, a wide break or the terminator 0 ends the word that
// Following_Width measures.
bool Ends_Word(char16_t code) {
    return code <= 0x20 || Is_Wide_Break(code);
}

} // namespace

GlyphTextRendererClass::GlyphTextRendererClass()
    : Shader(Renderer2DClass::Get_Default_Shader_Bits()) {}

// The qualified call runs this class's Reset and not an override, which matters because derived
// parts are already gone during destruction.
GlyphTextRendererClass::~GlyphTextRendererClass() {
    if (Font != nullptr) {
        Font->Release_Ref();
        Font = nullptr;
    }
    GlyphTextRendererClass::Reset();
}

// The current page is unlocked and released first; then renderers are deleted, page records drop
// their references, and quads drop theirs.
void GlyphTextRendererClass::Reset() {
    Release_Current_Page();
    for (RendererPair& pair : Renderers) {
        delete pair.Renderer;
    }
    Renderers.clear();
    Cursor = Float2Class(0.0f, 0.0f);
    for (GlyphPageStruct& page : Pages) {
        page.Image->Release_Ref();
    }
    Pages.clear();
    Release_Quads();
}

// Reset runs first so no page keeps glyphs of the old font. The new font gets its reference before
// the old one is released, so passing the current font again keeps it alive.
void GlyphTextRendererClass::Set_Font(FontCharsClass* font) {
    Reset();
    if (font != nullptr) {
        font->Add_Ref();
    }
    if (Font != nullptr) {
        Font->Release_Ref();
    }
    Font = font;
}

// Each quad took its own page reference in Flush_Segment, so this releases one reference per quad.
void GlyphTextRendererClass::Release_Quads() {
    for (GlyphQuadStruct& quad : Quads) {
        quad.Page->Release_Ref();
    }
    Quads.clear();
}

// LockedPixels also serves as the "page is locked" flag, so this is a no-op when nothing is
// locked.
void GlyphTextRendererClass::Unlock_Page() {
    if (LockedPixels != nullptr) {
        CurrentPage->Unlock();
        LockedPixels = nullptr;
        LockedPitch = 0;
    }
}

void GlyphTextRendererClass::Release_Current_Page() {
    Unlock_Page();
    if (CurrentPage != nullptr) {
        CurrentPage->Release_Ref();
        CurrentPage = nullptr;
    }
}

// Starts after `text`, so the breaking character itself is left out and callers add its spacing
// themselves; the terminator always ends the loop.
int GlyphTextRendererClass::Following_Width(const char16_t* text) {
    int width = 0;
    for (const char16_t* p = text + 1; !Ends_Word(*p); ++p) {
        width += Font->Get_Char_Spacing(*p);
    }
    return width;
}

// ---- Layout ----

int GlyphTextRendererClass::Choose_Page_Size(long long total, int widest, int height, int minimum) {
    // Example: total 1000, height 15, widest 20, minimum 0. Side 64 gives 4 rows and (15+1)/4 = 4
    // pages, area 16384. Side 128 gives 8 rows and (7+1)/8 = 1 page, also 16384, which is not
    // smaller, so 64 stays. Side 256 gives 1 page, area 65536. The fit is the power of two rounded
    // up from 21, which is 32, so the result is 64.
    int size = 256;
    // If the cell is 256 or more pixels high, no side has a row, and size stays 256 until the fit
    // term raises it.
    long long best_area = 999999999;
    for (int side : {64, 128, 256}) {
        const int rows = side / (height + 1);
        if (rows <= 0) {
            continue;
        }
        const long long pages = std::max(1LL, ((total / side) + 1) / rows);
        const long long area = pages * side * side;
        if (area < best_area) {
            best_area = area;
            size = side;
        }
    }
    // Room for the widest glyph and the cell on one page.
    const int fit =
        std::min(LARGEST_PAGE, MathLibClass::Round_Up_Power_Of_Two(std::max(widest, height) + 1));
    return std::max({size, minimum, fit});
}

// The page is sized from the text still to be laid out, and extra_width lets the glyph that forced
// the new page count toward the widest glyph.
void GlyphTextRendererClass::New_Page(const char16_t* text, int extra_width) {
    Unlock_Page();
    const int h = Font->Get_Char_Height();
    long long total = 0;
    int widest = extra_width;
    for (const char16_t* p = text; *p != 0; ++p) {
        const int spacing = Font->Get_Char_Spacing(*p);
        total += spacing;
        widest = std::max(widest, spacing);
    }
    PageSize = Choose_Page_Size(total, widest, h, Minimum_Page_Size);

    Release_Current_Page();
    CurrentPage = new ImageSurfaceClass(PageSize, PageSize, TF_A4R4G4B4);
    CurrentPage->Add_Ref();
    Pages.push_back(GlyphPageStruct{CurrentPage, {}});
    // The pen goes back to the top-left of the fresh page.
    PenX = PenY = RunStart = 0;
}

// Records the run from RunStart to PenX on row PenY as a quad at Cursor. Empty runs record
// nothing. RunStart is not moved here; the caller moves it.
void GlyphTextRendererClass::Flush_Segment() {
    if (PenX - RunStart < 1 || CurrentPage == nullptr) {
        return;
    }
    const float h = float(Font->Get_Char_Height());
    CurrentPage->Add_Ref();
    Quads.push_back(GlyphQuadStruct{
        CurrentPage, RectClass(Cursor.x, Cursor.y, Cursor.x + float(PenX - RunStart), Cursor.y + h),
        RectClass(float(RunStart), float(PenY), float(PenX), float(PenY) + h)});
}

// The current page survives between calls, so the glyphs of a new sentence follow earlier ones on
// the same page; only the previous quads are dropped.
void GlyphTextRendererClass::Build_Sentence(const char16_t* text) {
    if (text == nullptr || !DX8Wrapper::Is_Initialized() || Font == nullptr) {
        return;
    }
    Release_Quads();
    Cursor = Float2Class(0.0f, 0.0f);
    if (CurrentPage == nullptr) {
        New_Page(text, 0);
    }
    const int h = Font->Get_Char_Height();
    const auto new_line = [&] {
        Cursor.x = 0.0f;
        Cursor.y += float(h);
    };
    for (const char16_t* p = text;; ++p) {
        const char16_t ch = *p;
        const int g = Font->Get_Char_Spacing(ch);
        // Example: PageSize 64, PenX 50, spacing 14 gives 64 > 64, which is false, so the row is
        // full and the glyph moves to the next row.
        const bool full = !(PageSize > PenX + g);
        // The terminator counts as a break, so the last run is flushed before the loop ends.
        const bool brk = ch == 0x20 || ch == 0x0A || ch == 0x09 || ch == 0 || Is_Wide_Break(ch);
        if (full || brk) {
            Flush_Segment();
            const int run = PenX - RunStart;
            RunStart = PenX;
            // The screen cursor moves past the run just recorded, so the next run starts where
            // this one ended.
            Cursor.x += float(run);
            bool wrap_test = false;
            if (ch == 0x20) {
                // A space draws no pixels; only the screen cursor moves by its spacing.
                Cursor.x += float(g);
                wrap_test = true;
            } else if (Is_Wide_Break(ch)) {
                wrap_test = true;
            } else if (ch == 0x0A) {
                new_line();
            } else if (ch == 0) {
                break;
            } else if (ch == 0x09) {
                const float t = float(g) * TabFactor;
                if (t > 0.0f) {
                    // Moves to the next stop strictly past the cursor. Example: spacing 4 and
                    // factor 5 give t = 20, so 25 moves to 40, and 40 moves to 60.
                    Cursor.x = std::floor(Cursor.x / t) * t + t;
                }
            }
            if (wrap_test && Wrap_Width > 0.0f) {
                // A space's spacing is already in Cursor.x, so it counts 0 here. A wide character
                // is drawn after this test, so its own spacing counts along with the word that
                // follows it.
                const int w = (ch == 0x20 ? 0 : g) + Following_Width(p);
                if (float(w) + Cursor.x >= Wrap_Width) {
                    new_line();
                }
            }
            if (full) {
                PenX = RunStart = 0;
                PenY += h;
                // A new page is needed when another row would not fit or the glyph is wider than
                // the page. It is sized from the text after this character, with this glyph's
                // spacing as the extra width.
                if (!(PageSize > PenY + h) || !(PageSize > g)) {
                    New_Page(p + 1, g);
                }
            }
        }
        // Newlines, spaces and tabs leave no pixels. The page is locked lazily at the first glyph
        // and stays locked until Unlock_Page runs.
        if (ch != 0x0A && ch != 0x20 && ch != 0x09) {
            if (LockedPixels == nullptr && CurrentPage != nullptr) {
                LockedPixels = static_cast<uint16_t*>(CurrentPage->Lock(&LockedPitch));
            }
            Font->Blit_Char(ch, LockedPixels, LockedPitch, PenX, PenY, PageSize, PageSize);
            PenX += g;
        }
    }
}

// ---- Drawing ----

Renderer2DClass* GlyphTextRendererClass::Renderer_For(ImageSurfaceClass* page) {
    // There is one renderer per page. A new renderer is also entered in that page's record, so
    // Flush_Pages can give it the page's texture.
    for (RendererPair& pair : Renderers) {
        if (pair.Page == page) {
            return pair.Renderer;
        }
    }
    auto* renderer = new Renderer2DClass(nullptr);
    renderer->Set_Coordinate_Space(Renderer2DClass::Get_Screen_Rect());
    renderer->Set_Shader(Shader);
    Renderers.push_back(RendererPair{renderer, page});
    for (GlyphPageStruct& record : Pages) {
        if (record.Image == page) {
            record.Renderers.push_back(renderer);
            break;
        }
    }
    return renderer;
}

void GlyphTextRendererClass::Draw(uint32_t colour) {
    Extents = RectClass();
    Renderer2DClass* renderer = nullptr;
    const ImageSurfaceClass* renderer_page = nullptr;
    for (const GlyphQuadStruct& quad : Quads) {
        // Quads of one page usually come in a row, so the renderer lookup is repeated only when
        // the page changes.
        if (renderer == nullptr || quad.Page != renderer_page) {
            renderer = Renderer_For(quad.Page);
            renderer_page = quad.Page;
        }
        RectClass rect(quad.Screen.Left + Origin.x, quad.Screen.Top + Origin.y,
                       quad.Screen.Right + Origin.x, quad.Screen.Bottom + Origin.y);
        RectClass uv = quad.Source;
        // A quad wholly outside the clip rectangle is skipped. A partly clipped one shrinks, and
        // its source rectangle shrinks in proportion: for example, a quad spanning 10..30 clipped
        // at 15 keeps the right three quarters of its source width.
        if (Clipping) {
            if (rect.Right <= Clip_Rect.Left || rect.Bottom <= Clip_Rect.Top ||
                rect.Left >= Clip_Rect.Right || rect.Top >= Clip_Rect.Bottom) {
                continue;
            }
            const RectClass whole = rect;
            rect.Left = std::max(rect.Left, Clip_Rect.Left);
            rect.Top = std::max(rect.Top, Clip_Rect.Top);
            rect.Right = std::min(rect.Right, Clip_Rect.Right);
            rect.Bottom = std::min(rect.Bottom, Clip_Rect.Bottom);
            const RectClass source = uv;
            uv.Left = source.Left + source.Width() * (rect.Left - whole.Left) / whole.Width();
            uv.Right = source.Left + source.Width() * (rect.Right - whole.Left) / whole.Width();
            uv.Top = source.Top + source.Height() * (rect.Top - whole.Top) / whole.Height();
            uv.Bottom = source.Top + source.Height() * (rect.Bottom - whole.Top) / whole.Height();
        }
        // Pages are square, so dividing by one side turns page pixels into 0..1 texture
        // coordinates.
        const float side = float(quad.Page->Get_Width());
        if (side > 0.0f) {
            uv = RectClass(uv.Left / side, uv.Top / side, uv.Right / side, uv.Bottom / side);
        }
        renderer->Add_Quad(rect, uv, colour);
        // A zero width marks Extents as empty, so the first drawn quad replaces it.
        if (Extents.Width() == 0.0f) {
            Extents = rect;
        } else {
            Extents.Left = std::min(Extents.Left, rect.Left);
            Extents.Top = std::min(Extents.Top, rect.Top);
            Extents.Right = std::max(Extents.Right, rect.Right);
            Extents.Bottom = std::max(Extents.Bottom, rect.Bottom);
        }
    }
}

// Each pending page is copied into a new managed texture of the same size and format, and that
// texture is handed to the page's renderers. The records are then cleared, so later Render calls
// do not upload them again. Releasing the current page makes the next Build_Sentence start a fresh
// page.
void GlyphTextRendererClass::Flush_Pages() {
    Release_Current_Page();
    PenX = PenY = RunStart = 0;
    IDirect3DDevice8* device = DX8Wrapper::Peek_D3D_Device();
    for (GlyphPageStruct& page : Pages) {
        const int side = page.Image->Get_Width();
        auto* texture =
            new TextureClass(side, side, TF_A4R4G4B4, 1, BaseTextureClass::POOL_MANAGED);
        IDirect3DSurface8* top = texture->Get_D3D_Surface_Level(0);
        if (device != nullptr && top != nullptr && page.Image->Peek_D3D_Surface() != nullptr) {
            device->CopyRects(page.Image->Peek_D3D_Surface(), nullptr, 0, top, nullptr);
        }
        if (top != nullptr) {
            top->Release();
        }
        for (Renderer2DClass* renderer : page.Renderers) {
            renderer->Set_Texture(texture);
        }
        texture->Release_Ref();
        page.Image->Release_Ref();
    }
    Pages.clear();
}

void GlyphTextRendererClass::Render() {
    // Nothing is uploaded or drawn while the device is lost, so the pages wait for a later call.
    if (DX8Wrapper::Is_Device_Lost() || !DX8Wrapper::Is_Initialized()) {
        return;
    }
    Flush_Pages();
    for (RendererPair& pair : Renderers) {
        pair.Renderer->Render();
    }
}

// ---- Small operations ----

void GlyphTextRendererClass::Reset_Renderers() {
    for (RendererPair& pair : Renderers) {
        pair.Renderer->Reset();
    }
}

// Existing geometry is shifted by the change in location, so a move needs no new Draw; Draw itself
// offsets by Origin, not by Location.
void GlyphTextRendererClass::Set_Location(const Float2Class& location) {
    const Float2Class delta(location.x - Location.x, location.y - Location.y);
    Location = location;
    for (RendererPair& pair : Renderers) {
        pair.Renderer->Translate(delta);
    }
}

void GlyphTextRendererClass::Set_Shader_Bits(const ShaderBitsClass& shader) {
    Shader = shader;
    for (RendererPair& pair : Renderers) {
        pair.Renderer->Set_Shader(shader);
    }
}

// Derived from the current shader bits, with one-to-one source and destination blending.
void GlyphTextRendererClass::Set_Additive_Mode() {
    ShaderBitsClass shader = Shader;
    shader.Set_Src_Blend_Func(ShaderBitsClass::SRC_ONE);
    shader.Set_Dst_Blend_Func(ShaderBitsClass::DST_ONE);
    shader.Set_Primary_Gradient(ShaderBitsClass::GRADIENT_MODULATE);
    shader.Set_Secondary_Gradient(ShaderBitsClass::GRADIENT_DISABLE);
    Set_Shader_Bits(shader);
}

void GlyphTextRendererClass::Set_All_Alpha(float alpha) {
    for (RendererPair& pair : Renderers) {
        pair.Renderer->Set_All_Alpha(alpha);
    }
}

// ---- Measuring ----

Float2Class GlyphTextRendererClass::Get_Text_Extents(const char16_t* text) {
    // Measures a single line: no wrapping, and the height is always one cell.
    if (!DX8Wrapper::Is_Initialized() || Font == nullptr || text == nullptr) {
        return Float2Class(0.0f, 0.0f);
    }
    int width = 0;
    for (const char16_t* p = text; *p != 0; ++p) {
        if (*p != 0x0A) {
            width += Font->Get_Char_Spacing(*p);
        }
    }
    return Float2Class(float(width), float(Font->Get_Char_Height()));
}

// Line breaks come from newlines, and, when a wrap width is set, from a space or wide character
// whose spacing plus the following word reaches the width. Breaks are counted from 1, so a stop_at
// of 0 never matches and the whole text is walked. A line after a wide break starts at that
// character; a line after a space or newline starts after it.
const char16_t* GlyphTextRendererClass::Walk_Lines(const char16_t* text, int stop_at,
                                                   Float2Class& size, int& lines) {
    const float h = Font != nullptr ? float(Font->Get_Char_Height()) : 0.0f;
    float line_width = 0.0f;
    float widest = 0.0f;
    int breaks = 0;
    float height = h;
    for (const char16_t* p = text; Font != nullptr && p != nullptr && *p != 0; ++p) {
        const char16_t ch = *p;
        bool line_break = ch == 0x0A;
        if ((ch == 0x20 || Is_Wide_Break(ch)) && Wrap_Width > 0.0f) {
            const int w = Font->Get_Char_Spacing(ch) + Following_Width(p);
            line_break = line_break || float(w) + line_width >= Wrap_Width;
        }
        if (line_break) {
            widest = std::max(widest, line_width);
            line_width = 0.0f;
            ++breaks;
            height += h;
            if (breaks == stop_at) {
                return Is_Wide_Break(ch) ? p : p + 1;
            }
        }
        if (ch != 0x0A) {
            line_width += float(Font->Get_Char_Spacing(ch));
        }
    }
    size = Float2Class(std::max(widest, line_width), height);
    lines = breaks + 1;
    return nullptr;
}

Float2Class GlyphTextRendererClass::Get_Formatted_Text_Extents(const char16_t* text, int* lines) {
    Float2Class size(0.0f, 0.0f);
    int count = 0;
    // With stop_at 0 the walk always runs to the end and fills size and count.
    Walk_Lines(text, 0, size, count);
    if (lines != nullptr) {
        *lines = count;
    }
    return size;
}

const char16_t* GlyphTextRendererClass::Find_Line_Start(const char16_t* text, int line) {
    if (line <= 0) {
        return text;
    }
    Float2Class size(0.0f, 0.0f);
    int count = 0;
    return Walk_Lines(text, line, size, count);
}
