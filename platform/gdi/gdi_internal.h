#pragma once
// The objects behind the GDI handles: fonts (a FreeType face found through fontconfig, with
// per-character fallback faces), DIB sections and memory device contexts.

#include "gdi/gdi.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct FT_FaceRec_;

struct HGDIOBJ__ {
    enum KindType { FONT, BITMAP };
    explicit HGDIOBJ__(KindType kind, bool stock = false) : Kind(kind), Stock(stock) {}
    virtual ~HGDIOBJ__() = default;
    HGDIOBJ__(const HGDIOBJ__&) = delete;
    HGDIOBJ__& operator=(const HGDIOBJ__&) = delete;

    KindType Kind;
    bool Stock;
    // Memory contexts that hold the object selected.
    int Selections = 0;
};

namespace gdi {

// One FreeType face at one pixel size, owned.
struct SizedFace {
    SizedFace() = default;
    ~SizedFace();
    SizedFace(const SizedFace&) = delete;
    SizedFace& operator=(const SizedFace&) = delete;

    FT_FaceRec_* Face = nullptr;
    bool Embolden = false;
    // The code whose glyph the face's slot holds.
    bool Loaded = false;
    char32_t Code = 0;
};

struct FontObject : HGDIOBJ__ {
    FontObject() : HGDIOBJ__(FONT) {}

    // The face that carries the code: the font's own, else a fallback face that fontconfig
    // finds for it (cached), else the font's own face (its missing-glyph box).
    SizedFace& Face_For(char32_t code);
    // Advance in whole pixels.
    int Advance(char32_t code);

    SizedFace Main;
    std::unordered_map<std::string, std::unique_ptr<SizedFace>> FallbackFaces;
    std::unordered_map<char32_t, SizedFace*> FaceOfCode;
    std::string Family;
    std::string File;
    int PixelSize = 12;
    bool Bold = false;
    TEXTMETRICA Metrics{};
};

struct BitmapObject : HGDIOBJ__ {
    explicit BitmapObject(bool stock = false) : HGDIOBJ__(BITMAP, stock) {}
    int Width = 1;
    int Height = 1;
    int Stride = 4;
    std::vector<uint8_t> Pixels = std::vector<uint8_t>(4, 0);
};

// Opens the font; null when neither the face nor the fallback face can be opened.
FontObject* Open_Font(const char* face, int height, int weight, bool italic);
// Draws one character with the top of the font's cell at (x, y) into the bitmap, blending the
// text colour over what is there by coverage, clipped to `clip` and the bitmap. Returns the
// advance.
int Draw_Char(FontObject& font, char32_t code, int x, int y, COLORREF text_colour,
              BitmapObject& bitmap, const RECT& clip);

int Screen_Dpi();

} // namespace gdi

struct HDC__ {
    bool Memory = false;
    HGDIOBJ Bitmap = nullptr;
    HGDIOBJ Font = nullptr;
    COLORREF Background = RGB(255, 255, 255);
    COLORREF Text = RGB(0, 0, 0);
};
