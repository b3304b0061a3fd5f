// Text rendering costs. BM_Cold_Glyphs: a new glyph cache draws the 95 printable ASCII
// characters (through the GDI stand-in and FreeType, then into A4R4G4B4), against
// BM_Cold_Glyphs_Plain_FreeType, which only loads and renders them with FreeType.
// BM_Warm_Build_Sentence lays out a 2 KB paragraph with every glyph cached (pages made anew each
// time), against BM_Plain_FreeType_Sentence, which renders each character of the same text with
// FreeType. BM_Add_Quad: quads added to a 2D renderer per second, from inside the object's own
// storage to batches of thousands, into kept storage and into a new renderer.
#include <benchmark/benchmark.h>

#include "tests/meshes/software_card_device.h"

#include "device/wrapper/dx8_wrapper.h"
#include "engine/fonts/font_chars.h"
#include "gdi/gdi.h"
#include "meshes/renderer_2d/renderer_2d.h"
#include "meshes/text/glyph_text_renderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

namespace {

constexpr int POINT_SIZE = 12;
constexpr int PIXELS = 16; // 12 points at 96 dpi

std::u16string Paragraph() {
    const std::u16string sentence =
        u"The quick brown fox jumps over the lazy dog while 27 pilots wait\tfor clearance. ";
    std::u16string text;
    while (text.size() < 2048) {
        text += sentence;
    }
    text.resize(2048);
    return text;
}

// The file the stand-in resolves the face to.
std::string Font_File() {
    HFONT font = CreateFontA(-PIXELS, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                             ANTIALIASED_QUALITY, VARIABLE_PITCH, "DejaVu Sans");
    std::string file = font != nullptr ? gdi::Get_Font_File(font) : "";
    DeleteObject(font);
    return file;
}

struct PlainFace {
    PlainFace() {
        FT_Init_FreeType(&library);
        if (FT_New_Face(library, Font_File().c_str(), 0, &face) == 0) {
            FT_Set_Pixel_Sizes(face, 0, PIXELS);
        } else {
            face = nullptr;
        }
    }
    ~PlainFace() {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
        FT_Done_FreeType(library);
    }
    // Loads and renders; returns a byte of the bitmap so the work is kept.
    unsigned Render(char32_t code) const {
        if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) {
            return 0;
        }
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        return bitmap.buffer != nullptr && bitmap.rows > 0 ? bitmap.buffer[0] : 0;
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

void BM_Cold_Glyphs(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto* font = new FontCharsClass;
        font->Initialize("DejaVu Sans", POINT_SIZE, false);
        state.ResumeTiming();
        for (uint16_t code = 32; code < 127; ++code) {
            benchmark::DoNotOptimize(font->Get_Char_Data(code));
        }
        state.PauseTiming();
        font->Release_Ref();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 95);
}
BENCHMARK(BM_Cold_Glyphs);

void BM_Cold_Glyphs_Plain_FreeType(benchmark::State& state) {
    PlainFace plain;
    if (plain.face == nullptr) {
        state.SkipWithError("no font file");
        return;
    }
    for (auto _ : state) {
        for (char32_t code = 32; code < 127; ++code) {
            benchmark::DoNotOptimize(plain.Render(code));
        }
    }
    state.SetItemsProcessed(state.iterations() * 95);
}
BENCHMARK(BM_Cold_Glyphs_Plain_FreeType);

void BM_Warm_Build_Sentence(benchmark::State& state) {
    int window = 0;
    if (!Start_Software_Card_Device(reinterpret_cast<HWND>(&window), 800, 600)) {
        state.SkipWithError("no device");
        return;
    }
    {
        const std::u16string text = Paragraph();
        auto* font = new FontCharsClass;
        font->Initialize("DejaVu Sans", POINT_SIZE, false);
        GlyphTextRendererClass renderer;
        renderer.Set_Font(font);
        renderer.Wrap_Width = 600.0f;
        renderer.Build_Sentence(text.c_str()); // every glyph cached
        for (auto _ : state) {
            renderer.Reset();
            renderer.Build_Sentence(text.c_str());
        }
        state.SetItemsProcessed(state.iterations() * int64_t(text.size()));
        state.counters["pages"] = renderer.Get_Pending_Page_Count();
        renderer.Set_Font(nullptr);
        font->Release_Ref();
    }
    DX8Wrapper::Shutdown();
}
BENCHMARK(BM_Warm_Build_Sentence);

void BM_Plain_FreeType_Sentence(benchmark::State& state) {
    PlainFace plain;
    if (plain.face == nullptr) {
        state.SkipWithError("no font file");
        return;
    }
    const std::u16string text = Paragraph();
    for (auto _ : state) {
        for (char16_t code : text) {
            benchmark::DoNotOptimize(plain.Render(code));
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_Plain_FreeType_Sentence);

void BM_Add_Quad(benchmark::State& state) {
    const int quads = int(state.range(0));
    Renderer2DClass renderer;
    renderer.Set_Coordinate_Space(RectClass(0, 0, 800, 600));
    const RectClass uv(0, 0, 1, 1);
    for (auto _ : state) {
        renderer.Reset();
        for (int i = 0; i < quads; ++i) {
            const float x = float(i % 100) * 8.0f;
            const float y = float(i / 100 % 75) * 8.0f;
            renderer.Add_Quad(RectClass(x, y, x + 6.0f, y + 6.0f), uv, 0xFFFFFFFFu);
        }
        benchmark::DoNotOptimize(renderer.Peek_Positions().Peek_Items());
    }
    state.SetItemsProcessed(state.iterations() * quads);
}
BENCHMARK(BM_Add_Quad)->Arg(10)->Arg(1000)->Arg(10000);

// The same with a new renderer each time: the arrays leave the object's own storage and grow.
void BM_Add_Quad_Fresh_Renderer(benchmark::State& state) {
    const int quads = int(state.range(0));
    const RectClass uv(0, 0, 1, 1);
    for (auto _ : state) {
        Renderer2DClass renderer;
        for (int i = 0; i < quads; ++i) {
            const float x = float(i % 100) * 8.0f;
            renderer.Add_Quad(RectClass(x, 0.0f, x + 6.0f, 6.0f), uv, 0xFFFFFFFFu);
        }
        benchmark::DoNotOptimize(renderer.Peek_Positions().Peek_Items());
    }
    state.SetItemsProcessed(state.iterations() * quads);
}
BENCHMARK(BM_Add_Quad_Fresh_Renderer)->Arg(10)->Arg(1000)->Arg(10000);

} // namespace
