/*
 * Builds fonts on fontconfig and FreeType: Open_Font matches the requested family (falling back to
 * Fallback_Face), opens the file, turns the GDI height into an em size in pixels and fills
 * TEXTMETRICA. For each character Face_For chooses the main face or a face that fontconfig finds
 * carrying that character, caching opened faces by file path and the choice by code. Advance and
 * Draw_Char then load the glyph through Load_Glyph, which keeps the last loaded code per face.
 * Library_Mutex guards the library start, fontconfig matching, the fallback name and face
 * destruction; the DPI and the render count are atomics.
 */
#include "gdi_internal.h"

#include "win32/debug/debug.h"
#include "win32/runtime/crt.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace gdi {
namespace {

// Recursive because Open_Font holds it while Fill_Metrics calls Advance, whose Face_For locks it
// again.
std::recursive_mutex Library_Mutex;
FT_Library Library = nullptr;
std::string Fallback_Face = "DejaVu Sans";
std::atomic<int> Dpi{96};
// Counts real FT_Render_Glyph calls only; a glyph already rendered in the slot is not counted
// again.
std::atomic<long> Render_Count{0};

// Fontconfig and FreeType once per process; false when either cannot start.
bool Start_Libraries() {
    // Library is set only after both fontconfig and FreeType have started.
    if (Library != nullptr) {
        return true;
    }
    if (FcInit() == FcFalse) {
        return false;
    }
    return FT_Init_FreeType(&Library) == 0;
}

// The outcome of a match; an empty Path means no usable file, and Embolden asks for synthetic
// bold.
struct FontFile {
    std::string Path;
    int Index = 0;
    std::string Family;
    bool Embolden = false;
};

// True when one of the families of the pattern is `face` without regard to case.
bool Has_Family(FcPattern* pattern, const char* face) {
    FcChar8* family = nullptr;
    // Walks the family values at index 0, 1, ... until fontconfig reports no more.
    for (int n = 0; FcPatternGetString(pattern, FC_FAMILY, n, &family) == FcResultMatch; ++n) {
        if (crt::Stricmp(reinterpret_cast<const char*>(family), face) == 0) {
            return true;
        }
    }
    return false;
}

FontFile File_Of(FcPattern* match, bool bold) {
    FontFile file;
    FcChar8* text = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &text) == FcResultMatch) {
        file.Path = reinterpret_cast<const char*>(text);
    }
    if (FcPatternGetString(match, FC_FAMILY, 0, &text) == FcResultMatch) {
        file.Family = reinterpret_cast<const char*>(text);
    }
    // The defaults set before these lookups stand for properties the match does not carry.
    FcPatternGetInteger(match, FC_INDEX, 0, &file.Index);
    FcBool embolden = FcFalse;
    FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    // Synthetic bold only when bold was asked for and the file either requests it or is lighter
    // than demibold, as a regular file found for a bold request is.
    file.Embolden = bold && (embolden == FcTrue || weight < FC_WEIGHT_DEMIBOLD);
    return file;
}

// The best installed font for the pattern's family, weight and slant, and whether its family
// is the one asked for. `code` > 0 also asks for a font that carries that character.
bool Match(const char* face, bool bold, bool italic, char32_t code, FontFile& file) {
    // The file is filled whenever fontconfig returns a match, even one of another family; the
    // return value only tells whether the family is the requested one, which Open_Font uses to
    // decide on the fallback face.
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) {
        return false;
    }
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcCharSet* characters = nullptr;
    if (code > 0) {
        characters = FcCharSetCreate();
        FcCharSetAddChar(characters, code);
        FcPatternAddCharSet(pattern, FC_CHARSET, characters);
    }
    // Configuration and default substitutions go in before matching so the pattern is complete.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    bool same_family = false;
    if (match != nullptr) {
        same_family = Has_Family(match, face);
        file = File_Of(match, bold);
        // fontconfig can return a nearest font without the character; clearing Path makes callers
        // treat it as no match.
        if (characters != nullptr) {
            FcCharSet* carried = nullptr;
            if (FcPatternGetCharSet(match, FC_CHARSET, 0, &carried) != FcResultMatch ||
                FcCharSetHasChar(carried, code) == FcFalse) {
                file.Path.clear();
            }
        }
        FcPatternDestroy(match);
    }
    if (characters != nullptr) {
        FcCharSetDestroy(characters);
    }
    FcPatternDestroy(pattern);
    return same_family;
}

// Opens the file at the font's pixel size.
bool Open_Face(const FontFile& file, int pixel_size, SizedFace& face) {
    // On failure Face is left null so the destructor has nothing to free.
    if (file.Path.empty() || FT_New_Face(Library, file.Path.c_str(), file.Index, &face.Face) != 0) {
        face.Face = nullptr;
        return false;
    }
    // Sizes below 1 pixel are raised to 1.
    FT_Set_Pixel_Sizes(face.Face, 0, FT_UInt(std::max(1, pixel_size)));
    face.Embolden = file.Embolden;
    return true;
}

// Ascent and descent in pixels: the Windows values of the OS/2 table scaled and rounded up,
// as GDI reports them; FreeType's own when the font has no such table.
void Cell_Metrics(FT_Face face, int pixel_size, int& ascent, int& descent) {
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr && face->units_per_EM != 0 && os2->usWinAscent + os2->usWinDescent > 0) {
        double scale = double(pixel_size) / face->units_per_EM;
        // Subtracting 1e-6 keeps an exact product from rounding up through float error;
        // usWinAscent 1900 at 2048 units per em and 16 px gives 14.84, so 15.
        ascent = int(std::ceil(os2->usWinAscent * scale - 1e-6));
        descent = int(std::ceil(os2->usWinDescent * scale - 1e-6));
        return;
    }
    // FreeType's scaled metrics are 26.6 fixed point; adding 63 before the shift rounds up to
    // whole pixels.
    ascent = int((face->size->metrics.ascender + 63) >> 6);
    descent = int((-face->size->metrics.descender + 63) >> 6);
}

// The em size in pixels that gives a cell `cell` pixels tall.
int Em_For_Cell(FT_Face face, int cell) {
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // Cell height in font units: the OS/2 Windows values when present, else the face's ascender
    // minus descender.
    int units = face->ascender - face->descender;
    if (os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
        units = os2->usWinAscent + os2->usWinDescent;
    }
    if (units <= 0) {
        return cell;
    }
    // A cell of 20 px with 2048 units per em and 2400 units of cell gives 20 * 2048 / 2400 =
    // 17.07, so 17.
    return std::max(1, int(std::lround(double(cell) * face->units_per_EM / units)));
}

void Fill_Metrics(FontObject& font, int weight, bool italic) {
    FT_Face face = font.Main.Face;
    int ascent = 0;
    int descent = 0;
    Cell_Metrics(face, font.PixelSize, ascent, descent);
    TEXTMETRICA& m = font.Metrics;
    // Cleared first so fields not set below are zero.
    m = TEXTMETRICA{};
    m.tmAscent = ascent;
    m.tmDescent = descent;
    m.tmHeight = ascent + descent;
    // The cell beyond the em size, never negative: a cell of 20 at em 17 gives 3.
    m.tmInternalLeading = std::max(0, m.tmHeight - font.PixelSize);
    m.tmMaxCharWidth = LONG((face->size->metrics.max_advance + 63) >> 6);
    // The advance of 'x' may come from a fallback face when the main face lacks it.
    m.tmAveCharWidth = font.Advance(U'x');
    m.tmWeight = weight;
    m.tmItalic = italic ? 1 : 0;
    m.tmDigitizedAspectX = Dpi.load();
    m.tmDigitizedAspectY = Dpi.load();
    m.tmFirstChar = 0x20;
    m.tmLastChar = 0xFF;
    m.tmDefaultChar = 0x1F;
    m.tmBreakChar = 0x20;
    m.tmPitchAndFamily = 0x06; // variable pitch, TrueType
    m.tmCharSet = BYTE(DEFAULT_CHARSET);
}

// Loads and, when asked, renders the glyph of the code in the face; false when FreeType fails.
// The glyph last loaded stays in the face's slot, so measuring and then drawing one character
// loads it once.
bool Load_Glyph(SizedFace& face, char32_t code, bool render) {
    // Reloads only when the slot holds another code or a failed load.
    if (!face.Loaded || face.Code != code) {
        // Cleared before loading so a failed load does not leave the old code marked as loaded.
        face.Loaded = false;
        if (FT_Load_Char(face.Face, code, FT_LOAD_DEFAULT) != 0) {
            return false;
        }
        if (face.Embolden) {
            FT_GlyphSlot_Embolden(face.Face->glyph);
        }
        face.Loaded = true;
        face.Code = code;
    }
    FT_GlyphSlot slot = face.Face->glyph;
    // Rendering turns the slot into a bitmap, so drawing the same code again skips both loading
    // and rendering.
    if (render && slot->format != FT_GLYPH_FORMAT_BITMAP) {
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
            return false;
        }
        ++Render_Count;
    }
    return true;
}

} // namespace

SizedFace::~SizedFace() {
    if (Face != nullptr) {
        // The face is released under the same lock as the other library calls.
        std::lock_guard<std::recursive_mutex> lock(Library_Mutex);
        FT_Done_Face(Face);
    }
}

SizedFace& FontObject::Face_For(char32_t code) {
    // Control codes and codes the main face maps use Main directly, without touching the cache.
    if (code < 0x20 || FT_Get_Char_Index(Main.Face, code) != 0) {
        return Main;
    }
    // The cache also remembers codes that found no better face, so fontconfig is asked once per
    // code.
    auto known = FaceOfCode.find(code);
    if (known != FaceOfCode.end()) {
        return *known->second;
    }
    SizedFace* chosen = &Main;
    std::lock_guard<std::recursive_mutex> lock(Library_Mutex);
    FontFile file;
    // The match keeps the font's family and boldness but not its slant; only the path found is
    // used.
    Match(Family.c_str(), Bold, false, code, file);
    if (!file.Path.empty() && file.Path != File) {
        // Keyed by path, so one fallback file serves every code it carries; a failed open leaves
        // the entry null and is retried for later codes.
        std::unique_ptr<SizedFace>& slot = FallbackFaces[file.Path];
        if (slot == nullptr) {
            auto face = std::make_unique<SizedFace>();
            if (Open_Face(file, PixelSize, *face)) {
                slot = std::move(face);
            }
        }
        // The opened face must itself map the code before it replaces Main.
        if (slot != nullptr && FT_Get_Char_Index(slot->Face, code) != 0) {
            chosen = slot.get();
        }
    }
    // The cached pointers stay valid because the faces are held by unique_ptr and entries are
    // never erased.
    FaceOfCode[code] = chosen;
    return *chosen;
}

int FontObject::Advance(char32_t code) {
    SizedFace& face = Face_For(code);
    if (!Load_Glyph(face, code, false)) {
        return 0;
    }
    // Advance is 26.6 fixed point, rounded to the nearest pixel: 672 (10.5 px) + 32 >> 6 = 11.
    return int((face.Face->glyph->advance.x + 32) >> 6);
}

FontObject* Open_Font(const char* face, int height, int weight, bool italic) {
    std::lock_guard<std::recursive_mutex> lock(Library_Mutex);
    if (!Start_Libraries()) {
        OutputDebugStringA("CreateFontA: fontconfig or FreeType did not start\n");
        return nullptr;
    }
    const char* requested = face != nullptr ? face : "";
    // Weights of 600 and above count as bold for matching and synthetic emboldening.
    bool bold = weight >= 600;
    FontFile file;
    if (!Match(requested, bold, italic, 0, file)) {
        std::string message = "CreateFontA: no font of face \"" + std::string(requested) +
                              "\"; using \"" + Fallback_Face + "\"\n";
        OutputDebugStringA(message.c_str());
        // The fallback match's result is not checked; opening the file decides.
        Match(Fallback_Face.c_str(), bold, italic, 0, file);
    }
    auto font = std::make_unique<FontObject>();
    // Em_For_Cell works in font units, so the face is opened at a placeholder size and resized
    // below.
    if (!Open_Face(file, 12, font->Main)) {
        std::string message = "CreateFontA: cannot open \"" + file.Path + "\"\n";
        OutputDebugStringA(message.c_str());
        return nullptr;
    }
    int pixels = 12;
    // A negative height is the em size itself (-16 gives 16 px), a positive one a cell height to
    // convert, and 0 keeps 12.
    if (height < 0) {
        pixels = -height;
    } else if (height > 0) {
        pixels = Em_For_Cell(font->Main.Face, height);
    }
    font->PixelSize = pixels;
    FT_Set_Pixel_Sizes(font->Main.Face, 0, FT_UInt(pixels));
    font->Family = file.Family;
    font->File = file.Path;
    font->Bold = bold;
    Fill_Metrics(*font, weight, italic);
    // The caller owns the font through its HFONT; DeleteObject frees it.
    return font.release();
}

int Draw_Char(FontObject& font, char32_t code, int x, int y, COLORREF text_colour,
              BitmapObject& bitmap, const RECT& clip) {
    SizedFace& face = font.Face_For(code);
    if (!Load_Glyph(face, code, true)) {
        return 0;
    }
    FT_GlyphSlot slot = face.Face->glyph;
    const FT_Bitmap& glyph = slot->bitmap;
    int left = x + slot->bitmap_left;
    // Places the baseline at y plus the ascent: y 0, ascent 15 and bitmap_top 11 put the glyph's
    // top row at 4.
    int top = y + font.Metrics.tmAscent - slot->bitmap_top;
    // The drawn box is the intersection of the glyph, the clip rectangle and the bitmap; it can be
    // empty.
    int x0 = std::max<int>(std::max<int>(0, clip.left), left);
    int y0 = std::max<int>(std::max<int>(0, clip.top), top);
    int x1 = std::min<int>(std::min<int>(bitmap.Width, clip.right), left + int(glyph.width));
    int y1 = std::min<int>(std::min<int>(bitmap.Height, clip.bottom), top + int(glyph.rows));
    const int colour[3] = {int(text_colour >> 16 & 0xFF), int(text_colour >> 8 & 0xFF),
                           int(text_colour & 0xFF)}; // blue, green, red
    for (int row = y0; row < y1; ++row) {
        // row - top is never negative because y0 is at least top.
        const uint8_t* source = glyph.buffer + ptrdiff_t(row - top) * glyph.pitch;
        uint8_t* target = bitmap.Pixels.data() + size_t(row) * bitmap.Stride;
        for (int column = x0; column < x1; ++column) {
            int k = 0;
            if (glyph.pixel_mode == FT_PIXEL_MODE_MONO) {
                int bit = column - left;
                // Monochrome glyphs pack one bit per pixel, most significant first, read as full
                // or no coverage.
                k = (source[bit >> 3] >> (7 - (bit & 7)) & 1) ? 255 : 0;
            } else {
                k = source[column - left];
            }
            uint8_t* pixel = target + size_t(column) * 3;
            for (int channel = 0; channel < 3; ++channel) {
                int old = pixel[channel];
                // Blends by coverage with rounding: k 255 gives the text colour, k 0 leaves the
                // pixel, and old 255, colour 0, k 128 gives 128.
                pixel[channel] = uint8_t(old + ((colour[channel] - old) * k + 127) / 255);
            }
        }
    }
    // The advance is returned even when the glyph was clipped out entirely.
    return int((slot->advance.x + 32) >> 6);
}

int Screen_Dpi() {
    return Dpi.load();
}

void Set_Screen_Dpi(int dpi) {
    // Zero or negative values reset to 96; the value feeds GetDeviceCaps and the aspect fields of
    // fonts created afterwards.
    Dpi.store(dpi > 0 ? dpi : 96);
}

void Set_Fallback_Face(const char* face) {
    std::lock_guard<std::recursive_mutex> lock(Library_Mutex);
    // Null restores the default family; only fonts opened afterwards use the new name.
    Fallback_Face = face != nullptr ? face : "DejaVu Sans";
}

const char* Get_Fallback_Face() {
    // The pointer refers to the stored name, which Set_Fallback_Face replaces.
    return Fallback_Face.c_str();
}

const char* Get_Font_Family(HFONT font) {
    // Null for handles that are not FontObjects, such as the stock font.
    auto* object = dynamic_cast<FontObject*>(font);
    return object != nullptr ? object->Family.c_str() : nullptr;
}

const char* Get_Font_File(HFONT font) {
    auto* object = dynamic_cast<FontObject*>(font);
    return object != nullptr ? object->File.c_str() : nullptr;
}

long Get_Glyph_Render_Count() {
    return Render_Count.load();
}

} // namespace gdi
