#pragma once
// A counted Direct3D surface with its engine format and pixel operations. Every operation locks
// only the rectangle it touches (read-only where it only reads) and unlocks before returning.
// Alpha tests know the alpha bits of each format; a block-compressed surface has no opaque pixel
// for them (its pixels are not addressable one by one).

#include "d3d8/d3d8.h"
#include "device/format_codes.h"
#include "foundation/refcount/ref_counted.h"
#include "math/vector/float3.h"

#include <cstdint>

// A pixel position on a surface.
struct ImagePointStruct {
    int X = 0;
    int Y = 0;
};

class ImageSurfaceClass : public RefCountedClass {
public:
    // A lockable system-memory surface.
    ImageSurfaceClass(int width, int height, TextureFormatType format);
    // The whole file; a Targa name whose file is missing is tried as DDS; with neither, a copy
    // of the placeholder texture's top level.
    explicit ImageSurfaceClass(const char* file_name);
    // Wraps a given surface (a reference is added).
    explicit ImageSurfaceClass(IDirect3DSurface8* surface);
    ImageSurfaceClass(const ImageSurfaceClass&) = delete;
    ImageSurfaceClass& operator=(const ImageSurfaceClass&) = delete;
    ~ImageSurfaceClass() override;

    IDirect3DSurface8* Peek_D3D_Surface() const { return Surface; }
    TextureFormatType Get_Surface_Format() const { return Format; }
    void Get_Description(TextureFormatType& format, int& width, int& height) const;
    int Get_Width() const;
    int Get_Height() const;

    // The whole surface, writable; null when it cannot be locked.
    void* Lock(int* pitch);
    void Unlock();

    // Every row's pixels to 0.
    void Clear();
    // From a tightly packed image of the surface's size and format.
    void Copy_From_Memory(const uint8_t* bytes);
    // Rows min.Y..max.Y-1, columns min.X..max.X-1 of a tightly packed image of the surface's
    // width.
    void Copy_Rect_From_Memory(const ImagePointStruct& min, const ImagePointStruct& max,
                               const uint8_t* bytes);
    // A new tightly packed copy owned by the caller (delete[]), last row first when flipped.
    uint8_t* Create_Memory_Copy(int* width, int* height, int* bytes_per_pixel, bool flip);

    // Copies the source rectangle, clipped to both surfaces, to (dest x, dest y).
    void Copy(int dest_x, int dest_y, int source_x, int source_y, int width, int height,
              ImageSurfaceClass* source);
    // Scales the source rectangle into the destination rectangle.
    void Stretch_Copy(int dest_x, int dest_y, int dest_width, int dest_height, int source_x,
                      int source_y, int source_width, int source_height, ImageSurfaceClass* source);

    // The smallest box holding every opaque pixel of [min, max), max now inclusive; with none,
    // min and max swap.
    void Find_Bounding_Box(ImagePointStruct& min, ImagePointStruct& max);
    bool Is_Column_Transparent(int x);
    // True when every pixel is grey.
    bool Is_Monochrome();

    // The pixel at (x, y), clamped to the surface, as 0..1 components.
    void Get_Pixel(Float3Class& rgb, int x, int y);
    // Writes the low 1, 2 or 4 bytes of `value` (3-byte formats are not written).
    void Set_Pixel(int x, int y, uint32_t value);
    void Draw_Horizontal_Line(int y, int first_x, int last_x, uint32_t value);

    // Takes over the caller's reference in place of the surface held.
    void Attach(IDirect3DSurface8* surface);
    // Releases the surface held.
    void Detach();
    // Hue (degrees), saturation and value shifts for every pixel.
    void Apply_HSV_Shift(const Float3Class& shift);

    // The alpha bits of a format as the alpha tests read them (0, 1, 4 or 8).
    static int Get_Alpha_Bits(TextureFormatType format);

private:
    bool Describe(D3DSURFACE_DESC& desc) const;
    void Read_Format();
    // Locks the rectangle; null (and nothing locked) on failure.
    uint8_t* Lock_Rect(int left, int top, int right, int bottom, bool read_only, int& pitch);
    bool Is_Opaque(const uint8_t* pixel) const;
    void Write_Pixels(int y, int first_x, int last_x, uint32_t value);

    IDirect3DSurface8* Surface = nullptr;
    TextureFormatType Format = TF_UNKNOWN;
};
