#pragma once
// Bitmap fonts: one image of up to 256 character cells, either a strip (one row of glyphs
// separated by fully transparent columns, for codes 0 to 126) or a grid of 16 x 16 equal cells
// trimmed to their opaque columns (codes 0 to 128 keep glyphs). The glyphs are packed into a
// 128 or 256 pixel square A4R4G4B4 texture; widths and the height are kept in 8 bits. A glyph
// larger than the packed square is left out (width 0).
//
// Font3DInstanceClass is one use of a font: scale, space width, gap and an optional fixed
// advance give the drawn width and advance of each character and the line height.

#include "foundation/refcount/ref_counted.h"

#include <cstdint>

class ImageSurfaceClass;
class TextureClass;

class Font3DDataClass : public RefCountedClass {
public:
    static constexpr int CHAR_COUNT = 256;

    // Loads the image of that name (a missing file gives the placeholder image).
    explicit Font3DDataClass(const char* name);
    // From an image already in memory (a reference is taken while loading).
    Font3DDataClass(const char* name, ImageSurfaceClass* image);
    ~Font3DDataClass() override;
    Font3DDataClass(const Font3DDataClass&) = delete;
    Font3DDataClass& operator=(const Font3DDataClass&) = delete;

    // Upper-cased.
    const char* Get_Name() const { return Name; }
    TextureClass* Peek_Texture() const { return Texture; }
    float Get_U(int code) const { return U[code & 0xFF]; }
    float Get_V(int code) const { return V[code & 0xFF]; }
    float Get_UV_Width(int code) const { return UVWidth[code & 0xFF]; }
    float Get_UV_Height() const { return UVHeight; }
    uint8_t Get_Pixel_Width(int code) const { return PixelWidth[code & 0xFF]; }
    uint8_t Get_Pixel_Height() const { return PixelHeight; }
    // The side of the packed texture (0 without an image).
    int Get_Packed_Side() const { return PackedSide; }

private:
    void Keep_Name(const char* name);
    void Load_Font_Image(ImageSurfaceClass* image);
    void Scan_Strip(ImageSurfaceClass* image, int width, int height);
    void Scan_Grid(int width, int height);
    void Trim_Grid_Cells(ImageSurfaceClass* image, int width, int height);
    void Repack_Texture(ImageSurfaceClass* image, int width, int height);

    char* Name = nullptr;
    TextureClass* Texture = nullptr;
    float U[CHAR_COUNT] = {};
    float V[CHAR_COUNT] = {};
    float UVWidth[CHAR_COUNT] = {};
    float UVHeight = 0.0f;
    uint8_t PixelWidth[CHAR_COUNT] = {};
    uint8_t PixelHeight = 0;
    int PackedSide = 0;
};

class Font3DInstanceClass : public RefCountedClass {
public:
    // The font data of that name from the asset manager (built here when there is none).
    explicit Font3DInstanceClass(const char* name);
    // Shares the given data (a reference is added).
    explicit Font3DInstanceClass(Font3DDataClass* data);
    ~Font3DInstanceClass() override;
    Font3DInstanceClass(const Font3DInstanceClass&) = delete;
    Font3DInstanceClass& operator=(const Font3DInstanceClass&) = delete;

    Font3DDataClass* Peek_Font_Data() const { return Data; }
    TextureClass* Peek_Texture() const { return Data != nullptr ? Data->Peek_Texture() : nullptr; }

    // Each setter rebuilds the tables.
    void Set_Scale(float scale);
    void Set_Space_Width(float width);
    void Set_Gap(float gap);
    void Set_Fixed_Advance(float advance);
    float Get_Scale() const { return Scale; }
    float Get_Space_Width() const { return SpaceWidth; }
    float Get_Gap() const { return Gap; }
    float Get_Fixed_Advance() const { return FixedAdvance; }
    // Every character advances by the width of 'W' + 1.
    void Set_Monospace();
    void Build_Tables();

    float Get_Drawn_Width(int code) const { return DrawnWidth[code & 0xFF]; }
    float Get_Advance(int code) const { return Advance[code & 0xFF]; }
    float Get_Char_Height() const { return CharHeight; }
    float Get_Text_Width(const char* text) const;
    float Get_Text_Width(const char16_t* text) const;

private:
    void Init_Settings();

    Font3DDataClass* Data = nullptr;
    float Scale = 1.0f;
    float SpaceWidth = 0.0f;
    float Gap = 1.0f;
    float FixedAdvance = 0.0f;
    float DrawnWidth[Font3DDataClass::CHAR_COUNT] = {};
    float Advance[Font3DDataClass::CHAR_COUNT] = {};
    float CharHeight = 0.0f;
};
