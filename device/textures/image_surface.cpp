/*
 * Wraps one Direct3D 8 surface, holding its own reference, and offers whole-surface and rectangle
 * copies, pixel reads and writes, alpha and grey tests, and an HSV colour shift. The cached Format
 * is read from the surface description at construction and on Attach; every pixel routine takes
 * its bytes per pixel from it, while sizes come from a fresh GetDesc on each call. Pixel access
 * locks only the rectangle it needs through Lock_Rect, walks rows spaced by the returned pitch,
 * and unlocks before returning. A missing surface or failed lock makes a routine do nothing or
 * return a default, and failed Direct3D calls are logged through the wrapper.
 */
#include "device/textures/image_surface.h"

#include "d3d8/d3d8_pixel_layout.h"
#include "d3dx8/d3dx8.h"
#include "device/images/pixel_codecs.h"
#include "device/textures/texture_formats.h"
#include "device/wrapper/dx8_wrapper.h"

#include <algorithm>
#include <cstring>

namespace {

// Only failures are logged; the result is not changed, so callers still test it themselves.
void Log_If_Failed(HRESULT result) {
    if (FAILED(result)) {
        DX8Wrapper::Log_DX8_Error(result);
    }
}

// The channels of a format; null for the unknown format.
const D3D8PixelLayout* Layout_Of(TextureFormatType format) {
    // Goes from the engine format to its D3D format through the format table, then to that
    // format's channel layout.
    return D3D8_Pixel_Layout(Texture_Format_Row(format).D3DFormat);
}

bool Is_DXT(TextureFormatType format) {
    const D3D8PixelLayout* layout = Layout_Of(format);
    return layout != nullptr && layout->kind == D3D8PixelKind::DXT;
}

// A rectangle clipped to a surface of `width` x `height`; false when nothing is left.
bool Clip(RECT& rect, int width, int height) {
    // Rect (-5, 2)-(70, 40) on a 64x32 surface becomes (0, 2)-(64, 32); an empty or inverted input
    // stays empty and gives false.
    rect.left = std::max<LONG>(rect.left, 0);
    rect.top = std::max<LONG>(rect.top, 0);
    rect.right = std::min<LONG>(rect.right, width);
    rect.bottom = std::min<LONG>(rect.bottom, height);
    return rect.left < rect.right && rect.top < rect.bottom;
}

} // namespace

// Surface is null when creation fails; Read_Format then sets TF_UNKNOWN and the pixel methods
// return early.
ImageSurfaceClass::ImageSurfaceClass(int width, int height, TextureFormatType format)
    : Surface(DX8Wrapper::Create_Surface(width, height, format)) {
    Read_Format();
}

ImageSurfaceClass::ImageSurfaceClass(const char* file_name)
    : Surface(DX8Wrapper::Create_Surface_From_File(file_name)) {
    Read_Format();
}

// The caller keeps its own reference; AddRef gives this object one of its own, which Detach
// releases.
ImageSurfaceClass::ImageSurfaceClass(IDirect3DSurface8* surface) : Surface(surface) {
    if (Surface != nullptr) {
        Surface->AddRef();
    }
    Read_Format();
}

ImageSurfaceClass::~ImageSurfaceClass() {
    Detach();
}

// False when there is no surface or GetDesc fails, leaving desc as given.
bool ImageSurfaceClass::Describe(D3DSURFACE_DESC& desc) const {
    if (Surface == nullptr) {
        return false;
    }
    const HRESULT result = Surface->GetDesc(&desc);
    Log_If_Failed(result);
    return SUCCEEDED(result);
}

void ImageSurfaceClass::Read_Format() {
    D3DSURFACE_DESC desc{};
    Format = Describe(desc) ? DX8Wrapper::From_D3D_Format(desc.Format) : TF_UNKNOWN;
}

// Width and height are queried from the surface on each call and are zero when that fails; format
// is the cached Format from the last Read_Format.
void ImageSurfaceClass::Get_Description(TextureFormatType& format, int& width, int& height) const {
    D3DSURFACE_DESC desc{};
    const bool described = Describe(desc);
    format = Format;
    width = described ? int(desc.Width) : 0;
    height = described ? int(desc.Height) : 0;
}

int ImageSurfaceClass::Get_Width() const {
    TextureFormatType format;
    int width;
    int height;
    Get_Description(format, width, height);
    return width;
}

int ImageSurfaceClass::Get_Height() const {
    TextureFormatType format;
    int width;
    int height;
    Get_Description(format, width, height);
    return height;
}

// Locks the whole surface with no flags and must be paired with Unlock; pitch may be null.
void* ImageSurfaceClass::Lock(int* pitch) {
    if (Surface == nullptr) {
        return nullptr;
    }
    D3DLOCKED_RECT locked{};
    const HRESULT result = Surface->LockRect(&locked, nullptr, 0);
    Log_If_Failed(result);
    if (FAILED(result)) {
        return nullptr;
    }
    if (pitch != nullptr) {
        *pitch = int(locked.Pitch);
    }
    return locked.pBits;
}

void ImageSurfaceClass::Unlock() {
    if (Surface != nullptr) {
        Log_If_Failed(Surface->UnlockRect());
    }
}

// Empty or inverted rectangles are refused before LockRect. The pointer addresses the rectangle's
// top-left pixel with rows pitch bytes apart; read_only passes D3DLOCK_READONLY.
uint8_t* ImageSurfaceClass::Lock_Rect(int left, int top, int right, int bottom, bool read_only,
                                      int& pitch) {
    if (Surface == nullptr || left >= right || top >= bottom) {
        return nullptr;
    }
    const RECT rect{left, top, right, bottom};
    D3DLOCKED_RECT locked{};
    const HRESULT result = Surface->LockRect(&locked, &rect, read_only ? D3DLOCK_READONLY : 0);
    Log_If_Failed(result);
    if (FAILED(result)) {
        return nullptr;
    }
    pitch = int(locked.Pitch);
    return static_cast<uint8_t*>(locked.pBits);
}

// ---- Whole-surface copies ---------------------------------------------------------------------

void ImageSurfaceClass::Clear() {
    // Only width × bytes-per-pixel bytes are zeroed per row, so padding up to the pitch is left
    // alone.
    const int width = Get_Width();
    const int height = Get_Height();
    const size_t row_bytes = size_t(width) * Get_Bytes_Per_Pixel(Format);
    int pitch = 0;
    uint8_t* bits = Lock_Rect(0, 0, width, height, false, pitch);
    if (bits == nullptr) {
        return;
    }
    for (int y = 0; y < height; ++y) {
        std::memset(bits + ptrdiff_t(y) * pitch, 0, row_bytes);
    }
    Unlock();
}

// bytes must hold a whole tightly packed image of width × height × bytes per pixel.
void ImageSurfaceClass::Copy_From_Memory(const uint8_t* bytes) {
    Copy_Rect_From_Memory(ImagePointStruct{0, 0}, ImagePointStruct{Get_Width(), Get_Height()},
                          bytes);
}

void ImageSurfaceClass::Copy_Rect_From_Memory(const ImagePointStruct& min,
                                              const ImagePointStruct& max, const uint8_t* bytes) {
    const int width = Get_Width();
    RECT rect{min.X, min.Y, max.X, max.Y};
    // The rectangle is clipped to the surface; nothing is copied when it is empty or bytes is
    // null.
    if (bytes == nullptr || !Clip(rect, width, Get_Height())) {
        return;
    }
    const int bpp = Get_Bytes_Per_Pixel(Format);
    int pitch = 0;
    uint8_t* bits = Lock_Rect(rect.left, rect.top, rect.right, rect.bottom, false, pitch);
    if (bits == nullptr) {
        return;
    }
    const size_t row_bytes = size_t(rect.right - rect.left) * bpp;
    for (int y = rect.top; y < rect.bottom; ++y) {
        // The source is indexed as the full image, not the rectangle: width 64, 4 bytes per pixel,
        // left 10 and row 3 start at (3×64+10)×4 = 808.
        const uint8_t* source = bytes + (size_t(y) * width + rect.left) * bpp;
        std::memcpy(bits + ptrdiff_t(y - rect.top) * pitch, source, row_bytes);
    }
    Unlock();
}

// The three out pointers are written unconditionally, so none may be null.
uint8_t* ImageSurfaceClass::Create_Memory_Copy(int* width_out, int* height_out,
                                               int* bytes_per_pixel, bool flip) {
    const int width = Get_Width();
    const int height = Get_Height();
    const int bpp = Get_Bytes_Per_Pixel(Format);
    const size_t row_bytes = size_t(width) * bpp;
    // Zero-filled and at least one byte, it is returned even when the lock fails; the caller owns
    // it and frees it with delete[].
    auto* copy = new uint8_t[std::max<size_t>(row_bytes * height, 1)]();
    *width_out = width;
    *height_out = height;
    *bytes_per_pixel = bpp;
    int pitch = 0;
    const uint8_t* bits = Lock_Rect(0, 0, width, height, true, pitch);
    if (bits == nullptr) {
        return copy;
    }
    for (int y = 0; y < height; ++y) {
        // With flip, copy row y comes from surface row height − 1 − y; copied rows are packed with
        // no pitch padding.
        const int row = flip ? height - 1 - y : y;
        std::memcpy(copy + size_t(y) * row_bytes, bits + ptrdiff_t(row) * pitch, row_bytes);
    }
    Unlock();
    return copy;
}

void ImageSurfaceClass::Copy(int dest_x, int dest_y, int source_x, int source_y, int width,
                             int height, ImageSurfaceClass* source) {
    if (source == nullptr || Surface == nullptr || source->Surface == nullptr) {
        return;
    }
    TextureFormatType source_format;
    int source_width;
    int source_height;
    source->Get_Description(source_format, source_width, source_height);
    RECT source_rect{source_x, source_y, source_x + width, source_y + height};
    if (!Clip(source_rect, source_width, source_height)) {
        return;
    }
    const int dest_width = Get_Width();
    const int dest_height = Get_Height();
    // The destination rectangle has the clipped source's size, placed at (dest_x, dest_y).
    const RECT wanted{dest_x, dest_y, dest_x + (source_rect.right - source_rect.left),
                      dest_y + (source_rect.bottom - source_rect.top)};
    RECT dest_rect = wanted;
    if (!Clip(dest_rect, dest_width, dest_height)) {
        return;
    }
    // Only what fits the destination goes, from the matching part of the source.
    source_rect.left += dest_rect.left - wanted.left;
    source_rect.top += dest_rect.top - wanted.top;
    source_rect.right = source_rect.left + (dest_rect.right - dest_rect.left);
    source_rect.bottom = source_rect.top + (dest_rect.bottom - dest_rect.top);
    IDirect3DDevice8* device = DX8Wrapper::Peek_D3D_Device();
    // The CopyRects path is taken only when format and size match and a device exists; every other
    // case goes through D3DX, which can convert formats, with no filter.
    if (source_format == Format && source_width == dest_width && source_height == dest_height &&
        device != nullptr) {
        const POINT point{dest_rect.left, dest_rect.top};
        DX8Wrapper::Count_DX8_Call();
        Log_If_Failed(device->CopyRects(source->Surface, &source_rect, 1, Surface, &point));
        return;
    }
    Log_If_Failed(D3DXLoadSurfaceFromSurface(Surface, nullptr, &dest_rect, source->Surface, nullptr,
                                             &source_rect, D3DX_FILTER_NONE, 0));
}

void ImageSurfaceClass::Stretch_Copy(int dest_x, int dest_y, int dest_width, int dest_height,
                                     int source_x, int source_y, int source_width,
                                     int source_height, ImageSurfaceClass* source) {
    if (source == nullptr || Surface == nullptr || source->Surface == nullptr) {
        return;
    }
    // Rectangles go unclipped; D3DX scales the source rectangle into the destination one with a
    // triangle filter.
    const RECT dest_rect{dest_x, dest_y, dest_x + dest_width, dest_y + dest_height};
    const RECT source_rect{source_x, source_y, source_x + source_width, source_y + source_height};
    Log_If_Failed(D3DXLoadSurfaceFromSurface(Surface, nullptr, &dest_rect, source->Surface, nullptr,
                                             &source_rect, D3DX_FILTER_TRIANGLE, 0));
}

// ---- Alpha tests ------------------------------------------------------------------------------

int ImageSurfaceClass::Get_Alpha_Bits(TextureFormatType format) {
    // Returns the alpha channel's bit count from the layout, or zero for unknown formats and the
    // cases below.
    const D3D8PixelLayout* layout = Layout_Of(format);
    // Block-compressed pixels cannot be tested one by one; a signed fourth channel is no alpha.
    if (layout == nullptr || layout->kind == D3D8PixelKind::DXT || layout->a.is_signed) {
        return 0;
    }
    return layout->a.bits;
}

bool ImageSurfaceClass::Is_Opaque(const uint8_t* pixel) const {
    const int bpp = Get_Bytes_Per_Pixel(Format);
    // Any nonzero alpha bit counts as opaque, so only fully transparent pixels fail; formats
    // without testable alpha report every pixel as not opaque.
    if (Get_Alpha_Bits(Format) == 0 || bpp == 0) {
        return false;
    }
    return (Read_Pixel_Bits(pixel, bpp) & D3D8_Channel_Mask(Layout_Of(Format)->a)) != 0;
}

void ImageSurfaceClass::Find_Bounding_Box(ImagePointStruct& min, ImagePointStruct& max) {
    // In, min and max bound the search area with max exclusive; out, they are the inclusive
    // corners of the opaque pixels. When none is found, including for formats without alpha or a
    // failed lock, they come back swapped so min exceeds max.
    const ImagePointStruct given_min = min;
    const ImagePointStruct given_max = max;
    RECT box{min.X, min.Y, max.X, max.Y};
    const int bpp = Get_Bytes_Per_Pixel(Format);
    bool found = false;
    ImagePointStruct low{};
    ImagePointStruct high{};
    int pitch = 0;
    const uint8_t* bits = nullptr;
    if (Get_Alpha_Bits(Format) != 0 && Clip(box, Get_Width(), Get_Height())) {
        bits = Lock_Rect(box.left, box.top, box.right, box.bottom, true, pitch);
    }
    if (bits != nullptr) {
        for (int y = box.top; y < box.bottom; ++y) {
            const uint8_t* row = bits + ptrdiff_t(y - box.top) * pitch;
            for (int x = box.left; x < box.right; ++x) {
                if (!Is_Opaque(row + size_t(x - box.left) * bpp)) {
                    continue;
                }
                if (!found) {
                    low = high = ImagePointStruct{x, y};
                    found = true;
                }
                low.X = std::min(low.X, x);
                low.Y = std::min(low.Y, y);
                high.X = std::max(high.X, x);
                high.Y = std::max(high.Y, y);
            }
        }
        Unlock();
    }
    if (found) {
        min = low;
        max = high;
    } else {
        min = given_max;
        max = given_min;
    }
}

bool ImageSurfaceClass::Is_Column_Transparent(int x) {
    const int height = Get_Height();
    // Formats without testable alpha, columns outside the surface and a failed lock all count as
    // transparent; the scan stops at the first opaque pixel.
    if (Get_Alpha_Bits(Format) == 0 || x < 0 || x >= Get_Width()) {
        return true;
    }
    int pitch = 0;
    const uint8_t* bits = Lock_Rect(x, 0, x + 1, height, true, pitch);
    if (bits == nullptr) {
        return true;
    }
    bool transparent = true;
    for (int y = 0; y < height && transparent; ++y) {
        transparent = !Is_Opaque(bits + ptrdiff_t(y) * pitch);
    }
    Unlock();
    return transparent;
}

bool ImageSurfaceClass::Is_Monochrome() {
    const D3D8PixelLayout* layout = Layout_Of(Format);
    // Palette indices and bump offsets are no colours; luminance and alpha alone are grey.
    if (layout == nullptr || layout->kind == D3D8PixelKind::PALETTE ||
        (layout->kind == D3D8PixelKind::PACKED && !D3D8_Is_Unsigned_Packed(*layout))) {
        return false;
    }
    // Luminance formats and packed formats with only alpha carry no colour, so they are grey
    // without reading pixels.
    if (layout->kind == D3D8PixelKind::LUMINANCE ||
        (layout->kind == D3D8PixelKind::PACKED && layout->r.bits == 0 && layout->g.bits == 0 &&
         layout->b.bits == 0)) {
        return true;
    }
    const int width = Get_Width();
    const int height = Get_Height();
    // DXT blocks cannot be read pixel by pixel, so the image is copied into a surface of the
    // format Get_Supported_Texture_Format returns and tested there; if that surface is unknown or
    // still DXT, the answer is false.
    if (Is_DXT(Format)) {
        ImageSurfaceClass plain(width, height, Get_Supported_Texture_Format(Format, false));
        plain.Copy(0, 0, 0, 0, width, height, this);
        return plain.Format != TF_UNKNOWN && !Is_DXT(plain.Format) && plain.Is_Monochrome();
    }
    const int bpp = Get_Bytes_Per_Pixel(Format);
    int pitch = 0;
    const uint8_t* bits = Lock_Rect(0, 0, width, height, true, pitch);
    if (bits == nullptr) {
        return false;
    }
    bool grey = true;
    for (int y = 0; y < height && grey; ++y) {
        for (int x = 0; x < width && grey; ++x) {
            Float3Class rgb;
            Unpack_Pixel_RGB(rgb, Format, bits + ptrdiff_t(y) * pitch + size_t(x) * bpp);
            // Exact float equality: a pixel is grey only when its three unpacked channels are
            // identical.
            grey = rgb.x == rgb.y && rgb.y == rgb.z;
        }
    }
    Unlock();
    return grey;
}

// ---- Pixels -----------------------------------------------------------------------------------

void ImageSurfaceClass::Get_Pixel(Float3Class& rgb, int x, int y) {
    // Coordinates are clamped to the nearest edge, so (-4, 70) on 64x64 reads (0, 63); black stays
    // when the surface is empty, has no known pixel size or the lock fails.
    rgb.Set(0.0f, 0.0f, 0.0f);
    const int width = Get_Width();
    const int height = Get_Height();
    if (width <= 0 || height <= 0 || Get_Bytes_Per_Pixel(Format) == 0) {
        return;
    }
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    int pitch = 0;
    const uint8_t* pixel = Lock_Rect(x, y, x + 1, y + 1, true, pitch);
    if (pixel != nullptr) {
        Unpack_Pixel_RGB(rgb, Format, pixel);
        Unlock();
    }
}

void ImageSurfaceClass::Write_Pixels(int y, int first_x, int last_x, uint32_t value) {
    const int bpp = Get_Bytes_Per_Pixel(Format);
    // last_x is inclusive, so the span ends before last_x + 1; only 1-, 2- and 4-byte pixels are
    // written.
    RECT span{first_x, y, last_x + 1, y + 1};
    if ((bpp != 1 && bpp != 2 && bpp != 4) || !Clip(span, Get_Width(), Get_Height())) {
        return;
    }
    int pitch = 0;
    uint8_t* bits = Lock_Rect(span.left, span.top, span.right, span.bottom, false, pitch);
    if (bits == nullptr) {
        return;
    }
    for (int x = 0; x < span.right - span.left; ++x) {
        for (int b = 0; b < bpp; ++b) {
            // Value is stored low byte first: 0xAABBCCDD in a 2-byte format writes DD then CC.
            bits[size_t(x) * bpp + b] = uint8_t(value >> (8 * b));
        }
    }
    Unlock();
}

void ImageSurfaceClass::Set_Pixel(int x, int y, uint32_t value) {
    Write_Pixels(y, x, x, value);
}

void ImageSurfaceClass::Draw_Horizontal_Line(int y, int first_x, int last_x, uint32_t value) {
    Write_Pixels(y, first_x, last_x, value);
}

// ---- Surface ----------------------------------------------------------------------------------

void ImageSurfaceClass::Attach(IDirect3DSurface8* surface) {
    // Takes over the caller's reference without AddRef, unlike the pointer constructor; the old
    // surface is released first and Format is re-read.
    Detach();
    Surface = surface;
    Read_Format();
}

void ImageSurfaceClass::Detach() {
    // Leaves Surface null so later calls return early, while Format keeps its last value.
    if (Surface != nullptr) {
        Surface->Release();
        Surface = nullptr;
    }
}

void ImageSurfaceClass::Apply_HSV_Shift(const Float3Class& shift) {
    const int width = Get_Width();
    const int height = Get_Height();
    const int bpp = Get_Bytes_Per_Pixel(Format);
    if (bpp == 0) {
        return;
    }
    int pitch = 0;
    uint8_t* bits = Lock_Rect(0, 0, width, height, false, pitch);
    if (bits == nullptr) {
        return;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = bits + ptrdiff_t(y) * pitch + size_t(x) * bpp;
            Float3Class rgb;
            Float3Class hsv;
            Unpack_Pixel_RGB(rgb, Format, pixel);
            RGB_To_HSV(hsv, rgb);
            // A hue below zero from RGB_To_HSV is treated as undefined: hue and saturation stay as
            // they are and only value moves.
            if (hsv.x >= 0.0f) {
                // A defined hue turns, once around at most.
                hsv.x += shift.x;
                hsv.y += shift.y;
                // Hue 350 shifted by 20 gives 370, wrapped to 10.
                if (hsv.x >= 360.0f) {
                    hsv.x -= 360.0f;
                } else if (hsv.x < 0.0f) {
                    hsv.x += 360.0f;
                }
            }
            hsv.z += shift.z;
            // Saturation and value are clamped before converting, and the channels again after, so
            // Pack_Pixel_RGB gets values in 0..1.
            hsv.y = std::clamp(hsv.y, 0.0f, 1.0f);
            hsv.z = std::clamp(hsv.z, 0.0f, 1.0f);
            HSV_To_RGB(rgb, hsv);
            rgb.Set(std::clamp(rgb.x, 0.0f, 1.0f), std::clamp(rgb.y, 0.0f, 1.0f),
                    std::clamp(rgb.z, 0.0f, 1.0f));
            Pack_Pixel_RGB(pixel, Format, rgb);
        }
    }
    Unlock();
}
