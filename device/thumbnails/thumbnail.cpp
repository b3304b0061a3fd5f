/*
 * Files each thumbnail in its manager on construction and removes it on destruction, freeing the
 * pixels only when the thumbnail owns them. The key maker and the extension setter work on pooled
 * strings.
 */
#include "device/thumbnails/thumbnail.h"

#include "device/thumbnails/thumbnail_manager.h"
#include "win32/runtime/crt.h"

#include <cstring>

ThumbnailClass::ThumbnailClass(ThumbnailManagerClass* manager, const char* name, uint8_t* pixels,
                               int width, int height, int full_width, int full_height,
                               int mip_count, TextureFormatType format, bool owns_pixels,
                               uint32_t date)
    : Name(name), Pixels(pixels), Width(width), Height(height), FullWidth(full_width),
      FullHeight(full_height), MipCount(mip_count), Format(format), Date(date),
      OwnsPixels(owns_pixels ? 1 : 0), Manager(manager) {
    Manager->Add_Thumbnail(this);
}

ThumbnailClass::~ThumbnailClass() {
    if (OwnsPixels != 0) {
        delete[] Pixels;
    }
    Pixels = nullptr;
    Manager->Remove_Thumbnail(this);
}

PooledStringClass ThumbnailClass::Make_Thumbnail_Key(const char* name) {
    // A null name, or one of four characters or fewer, gives an empty key.
    const size_t length = name != nullptr ? std::strlen(name) : 0;
    const size_t kept = length > 4 ? length - 4 : 0;
    PooledStringClass key(int(kept + 1), true);
    char* out = key.Peek_Buffer();
    for (size_t i = 0; i < kept; ++i) {
        out[i] = crt::To_Lower(name[i]);
    }
    out[kept] = '\0';
    key.Set_Cached_Length(int(kept));
    return key;
}

uint8_t* ThumbnailClass::Allocate_Pixels() {
    // Two bytes per A4R4G4B4 pixel. The sides are widened before multiplying so the product cannot
    // overflow int. The buffer is value-initialised, so the pixels start at zero.
    const size_t bytes = size_t(Width) * size_t(Height) * 2;
    Pixels = new uint8_t[bytes]();
    OwnsPixels = 1;
    return Pixels;
}

void ThumbnailClass::Set_Extension(const char* extension) {
    const int length = Name.Get_Text_Length();
    // A name under three characters is left unchanged.
    if (length < 3) {
        return;
    }
    PooledStringClass renamed(Name);
    std::memcpy(renamed.Peek_Buffer() + length - 3, extension, 3);
    Name = renamed;
}
