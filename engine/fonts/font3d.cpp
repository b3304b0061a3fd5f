/*
 * Builds bitmap fonts from one image and derives the metrics of each character for the instances
 * that use them. Font3DDataClass loads the image and finds the glyph rectangles, either from a
 * strip or from a 16 x 16 grid. It then repacks the glyphs into a square texture and rewrites the
 * texture coordinates to point into that square, while the pixel widths stay those of the source.
 * Font3DInstanceClass holds a reference to the data. From its scale, space width, gap and fixed
 * advance it fills the drawn-width and advance tables, and every setter rebuilds them.
 */
#include "engine/fonts/font3d.h"

#include "device/textures/image_surface.h"
#include "device/textures/texture.h"
#include "engine/base/asset_lookup.h"
#include "win32/runtime/crt.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int STRIP_CHARS = 127;
constexpr int LAST_GRID_CHAR = 128;

// Rounds half up for the non-negative pixel positions used here: 2.5 gives 3 and 2.4 gives 2.
int Nearest(float value) {
    return int(value + 0.5f);
}

} // namespace

// ---- Font3DDataClass ----

Font3DDataClass::Font3DDataClass(const char* name) {
    auto* image = new ImageSurfaceClass(name != nullptr ? name : "");
    // The image is needed only while loading; what stays is the packed texture.
    Load_Font_Image(image);
    image->Release_Ref();
    Keep_Name(name);
}

Font3DDataClass::Font3DDataClass(const char* name, ImageSurfaceClass* image) {
    // A null image leaves the font empty, and only the name is kept.
    if (image != nullptr) {
        image->Add_Ref();
        Load_Font_Image(image);
        image->Release_Ref();
    }
    Keep_Name(name);
}

Font3DDataClass::~Font3DDataClass() {
    delete[] Name;
    if (Texture != nullptr) {
        Texture->Release_Ref();
    }
}

void Font3DDataClass::Keep_Name(const char* name) {
    const char* text = name != nullptr ? name : "";
    const size_t length = std::strlen(text);
    Name = new char[length + 1];
    // The loop runs through the terminator so the upper-cased copy is terminated too; a null name
    // becomes an empty one.
    for (size_t i = 0; i <= length; ++i) {
        Name[i] = crt::To_Upper(text[i]);
    }
}

void Font3DDataClass::Load_Font_Image(ImageSurfaceClass* image) {
    const int width = image->Get_Width();
    const int height = image->Get_Height();
    // An empty image leaves every width at 0, with no texture and PackedSide 0.
    if (width <= 0 || height <= 0) {
        return;
    }
    // A strip is an image more than 8 times wider than it is tall: 1024 x 16 is a strip and 256 x
    // 256 is a grid.
    if (width > 8 * height) {
        Scan_Strip(image, width, height);
    } else {
        Scan_Grid(width, height);
        Trim_Grid_Cells(image, width, height);
    }
    Repack_Texture(image, width, height);
}

void Font3DDataClass::Scan_Strip(ImageSurfaceClass* image, int width, int height) {
    UVHeight = 1.0f;
    PixelHeight = uint8_t(height);
    int x = 0;
    // Each code from 0 to 126 skips transparent columns and takes the next run of opaque ones.
    // Once x reaches the right edge, the remaining codes get width 0 at U = 1, and codes above 126
    // keep zeroed entries.
    for (int i = 0; i < STRIP_CHARS; ++i) {
        while (x < width && image->Is_Column_Transparent(x)) {
            ++x;
        }
        const int start = x;
        while (x < width && !image->Is_Column_Transparent(x)) {
            ++x;
        }
        U[i] = float(start) / float(width);
        V[i] = 0.0f;
        UVWidth[i] = float(x - start) / float(width);
        PixelWidth[i] = uint8_t(x - start);
    }
}

void Font3DDataClass::Scan_Grid(int width, int height) {
    const float cell_width = float(width) / 16.0f;
    const float cell_height = float(height) / 16.0f;
    // In a 256 x 256 grid each cell is 16 pixels: code 65 is column 1, row 4, so U = 0.0625 and V
    // = 0.25.
    for (int i = 0; i < CHAR_COUNT; ++i) {
        U[i] = float(i % 16) * cell_width / float(width);
        V[i] = float(i / 16) * cell_height / float(height);
        UVWidth[i] = cell_width / float(width);
        PixelWidth[i] = uint8_t(int(cell_width));
    }
    UVHeight = cell_height / float(height);
    PixelHeight = uint8_t(int(cell_height));
}

void Font3DDataClass::Trim_Grid_Cells(ImageSurfaceClass* image, int width, int height) {
    for (int i = 0; i < CHAR_COUNT; ++i) {
        ImagePointStruct min;
        min.X = Nearest(float(width) * U[i]);
        min.Y = Nearest(float(height) * V[i]);
        ImagePointStruct max;
        max.X = min.X + Nearest(float(width) * UVWidth[i]);
        max.Y = min.Y + Nearest(float(height) * UVHeight);
        // The cell's pixel rectangle goes in. The min.X and max.X that come back give the new left
        // edge and the inclusive width max.X + 1 - min.X. Only the horizontal extent changes; V
        // and the height stay those of the cell.
        image->Find_Bounding_Box(min, max);
        int trimmed = max.X + 1 - min.X;
        // A negative width gives an empty glyph, and so does every code above LAST_GRID_CHAR.
        if (trimmed < 0 || i > LAST_GRID_CHAR) {
            trimmed = 0;
        }
        U[i] = float(min.X) / float(width);
        UVWidth[i] = float(trimmed) / float(width);
        PixelWidth[i] = uint8_t(trimmed);
    }
}

void Font3DDataClass::Repack_Texture(ImageSurfaceClass* image, int width, int height) {
    // The square is 128 pixels for a source narrower than 256 and 256 otherwise, whatever the
    // height.
    const int side = width < 256 ? 128 : 256;
    auto* packed = new ImageSurfaceClass(side, side, TF_A4R4G4B4);
    packed->Clear();
    int x = 0;
    int y = 0;
    for (int i = 0; i < CHAR_COUNT; ++i) {
        const int source_x = Nearest(float(width) * U[i]);
        const int source_y = Nearest(float(height) * V[i]);
        int glyph_width = Nearest(float(width) * UVWidth[i]);
        const int glyph_height = Nearest(float(height) * UVHeight);
        if (glyph_width != 0 && (glyph_width > side || glyph_height > side)) {
            // Larger than the packed square: left out.
            glyph_width = 0;
            UVWidth[i] = 0.0f;
            PixelWidth[i] = 0;
        }
        if (glyph_width != 0) {
            // Glyphs go left to right in rows of the common glyph height and wrap to a new row
            // when the next glyph would pass the right edge.
            if (x + glyph_width > side) {
                x = 0;
                y += glyph_height;
                // When the new row would pass the bottom, y steps back one row (not below 0) so
                // the copy stays inside the square.
                if (y + glyph_height > side) {
                    y = y - glyph_height > 0 ? y - glyph_height : 0;
                }
            }
            packed->Copy(x, y, source_x, source_y, glyph_width, glyph_height, image);
        }
        // An empty glyph also gets the current position but takes no space.
        U[i] = float(x) / float(side);
        V[i] = float(y) / float(side);
        // The width is rescaled from the source to the square: 10 pixels of a 512-wide source is
        // 10/512 and becomes 10/256 in a 256 square. PixelWidth keeps the source count.
        UVWidth[i] = UVWidth[i] * float(width) / float(side);
        x += glyph_width;
    }
    UVHeight = UVHeight * float(height) / float(side);
    PackedSide = side;
    Texture = new TextureClass(packed, 1);
    packed->Release_Ref();
}

// ---- Font3DInstanceClass ----

Font3DInstanceClass::Font3DInstanceClass(const char* name) {
    AssetLookupClass* assets = AssetLookupClass::Get();
    // When there is no asset lookup, or it has no font of that name, the data is built from the
    // image file here; the destructor releases whichever data is held.
    Data = assets != nullptr ? assets->Get_Font3DData(name) : nullptr;
    if (Data == nullptr) {
        Data = new Font3DDataClass(name);
    }
    Init_Settings();
}

Font3DInstanceClass::Font3DInstanceClass(Font3DDataClass* data) : Data(data) {
    if (Data != nullptr) {
        Data->Add_Ref();
    }
    Init_Settings();
}

Font3DInstanceClass::~Font3DInstanceClass() {
    if (Data != nullptr) {
        Data->Release_Ref();
    }
}

void Font3DInstanceClass::Init_Settings() {
    Scale = 1.0f;
    // The default space is half the width of 'H', truncated: an 11-pixel H gives 5.
    SpaceWidth = Data != nullptr ? std::trunc(float(Data->Get_Pixel_Width('H')) * 0.5f) : 0.0f;
    Gap = 1.0f;
    FixedAdvance = 0.0f;
    Build_Tables();
}

void Font3DInstanceClass::Set_Scale(float scale) {
    Scale = scale;
    Build_Tables();
}

void Font3DInstanceClass::Set_Space_Width(float width) {
    SpaceWidth = width;
    Build_Tables();
}

void Font3DInstanceClass::Set_Gap(float gap) {
    Gap = gap;
    Build_Tables();
}

void Font3DInstanceClass::Set_Fixed_Advance(float advance) {
    FixedAdvance = advance;
    Build_Tables();
}

void Font3DInstanceClass::Set_Monospace() {
    // Without data every advance becomes 1 before scaling.
    FixedAdvance = Data != nullptr ? float(Data->Get_Pixel_Width('W')) + 1.0f : 1.0f;
    Build_Tables();
}

void Font3DInstanceClass::Build_Tables() {
    for (int i = 0; i < Font3DDataClass::CHAR_COUNT; ++i) {
        // Code 32 uses SpaceWidth in place of its glyph width. With width 7, gap 1 and scale 2,
        // the drawn width is 14 and the advance 16; a non-zero FixedAdvance replaces width + gap
        // for every code.
        const float width =
            i == 32 ? SpaceWidth : (Data != nullptr ? float(Data->Get_Pixel_Width(i)) : 0.0f);
        DrawnWidth[i] = width * Scale;
        Advance[i] = (FixedAdvance != 0.0f ? FixedAdvance : width + Gap) * Scale;
    }
    // The line height is floored after scaling: height 13 at scale 1.5 gives 19.
    CharHeight = std::floor(float(Data != nullptr ? Data->Get_Pixel_Height() : 0) * Scale);
}

float Font3DInstanceClass::Get_Text_Width(const char* text) const {
    float width = 0.0f;
    for (const char* p = text; p != nullptr && *p != 0; ++p) {
        // The sum includes the gap after the last character; a null text gives 0.
        width += Advance[uint8_t(*p)];
    }
    return width;
}

float Font3DInstanceClass::Get_Text_Width(const char16_t* text) const {
    float width = 0.0f;
    for (const char16_t* p = text; p != nullptr && *p != 0; ++p) {
        // Only the low 8 bits pick the entry, so U+0141 is measured as 0x41.
        width += Advance[*p & 0xFF];
    }
    return width;
}
