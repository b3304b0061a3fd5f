// What the loader knows of an image before it loads it, the sizes it loads at, and the loads
// that happen at once on the device thread.
#include "device/caps/device_caps.h"
#include "device/images/convert_image.h"
#include "device/images/dds_image_file.h"
#include "device/targa/targa_file.h"
#include "device/textures/missing_texture.h"
#include "device/textures/texture_formats.h"
#include "device/textures/texture_load_job.h"
#include "device/textures/texture_loader.h"
#include "device/thumbnails/thumbnail.h"
#include "device/thumbnails/thumbnail_manager.h"
#include "device/wrapper/dx8_wrapper.h"

#include <algorithm>

namespace {

int Round_Up_Power_Of_Two(int side) {
    int power = 1;
    while (power < side && power < (1 << 30)) {
        power <<= 1;
    }
    return power;
}

bool Is_DXT(TextureFormatType format) {
    return format >= TF_DXT1 && format <= TF_DXT5;
}

} // namespace

void TextureLoader::Fix_Texture_Size(int& width, int& height) {
    width = Round_Up_Power_Of_Two(width);
    height = Round_Up_Power_Of_Two(height);
    if (const DeviceCapsClass* caps = DX8Wrapper::Peek_Current_Caps()) {
        const D3DCAPS8& limits = caps->Get_DX8_Caps();
        if (limits.MaxTextureWidth > 0) {
            width = std::min(width, int(limits.MaxTextureWidth));
        }
        if (limits.MaxTextureHeight > 0) {
            height = std::min(height, int(limits.MaxTextureHeight));
        }
    }
    while (width > 8 * height) {
        height *= 2;
    }
    while (height > 8 * width) {
        width *= 2;
    }
}

bool TextureLoader::Get_Texture_Information(const char* name, int reduction, int& width,
                                            int& height, TextureFormatType& format, int& mip_count,
                                            bool compressed_only) {
    if (name == nullptr || name[0] == '\0') {
        return false;
    }
    reduction = std::clamp(reduction, 0, 30);
    if (const ThumbnailClass* thumbnail =
            ThumbnailManagerClass::Peek_Thumbnail_Instance_From_Any_Manager(name)) {
        if (compressed_only && !Is_DXT(thumbnail->Get_Original_Texture_Format())) {
            return false;
        }
        width = std::max(1, thumbnail->Get_Original_Texture_Width() >> reduction);
        height = std::max(1, thumbnail->Get_Original_Texture_Height() >> reduction);
        mip_count = thumbnail->Get_Original_Texture_Mip_Level_Count();
        format = thumbnail->Get_Original_Texture_Format();
        return true;
    }
    if (compressed_only) {
        DDSImageFileClass file(name, uint32_t(reduction));
        if (!file.Is_Valid()) {
            return false;
        }
        width = int(file.Get_Width(0));
        height = int(file.Get_Height(0));
        format = file.Get_Format();
        mip_count = int(file.Get_Level_Count());
        return true;
    }
    TargaFileClass file;
    if (file.Open(name, TargaFileClass::TGA_READ) != TargaFileClass::TGA_OK) {
        return false;
    }
    const TGAHeader& header = file.Get_Header();
    if (header.Width <= 0 || header.Height <= 0) {
        return false;
    }
    TextureFormatType source_format = TF_UNKNOWN;
    int bytes_per_pixel = 0;
    Get_Targa_Texture_Format(format, source_format, bytes_per_pixel, header);
    if (format == TF_UNKNOWN) {
        return false;
    }
    width = std::max(1, header.Width >> reduction);
    height = std::max(1, header.Height >> reduction);
    mip_count = 0;
    return true;
}

IDirect3DTexture8* TextureLoader::Load_Thumbnail_Texture(const char* name,
                                                         const Float3Class& shift) {
    const ThumbnailClass* thumbnail =
        name != nullptr ? ThumbnailManagerClass::Peek_Thumbnail_Instance_From_Any_Manager(name)
                        : nullptr;
    if (thumbnail == nullptr || thumbnail->Peek_Bitmap() == nullptr) {
        return MissingTexture::Get();
    }
    const TextureFormatType format = Get_Supported_Texture_Format(TF_A4R4G4B4, false);
    IDirect3DTexture8* texture = DX8Wrapper::Create_Texture(
        thumbnail->Get_Width(), thumbnail->Get_Height(), format, 0, D3DPOOL_MANAGED, false);
    if (texture == nullptr) {
        return MissingTexture::Get();
    }
    const int levels = std::min(int(texture->GetLevelCount()), TextureLoadJobClass::MAX_LEVELS);
    uint8_t* bits[TextureLoadJobClass::MAX_LEVELS] = {};
    int pitches[TextureLoadJobClass::MAX_LEVELS] = {};
    for (int level = 0; level < levels; ++level) {
        D3DLOCKED_RECT locked{};
        const HRESULT result = texture->LockRect(UINT(level), &locked, nullptr, 0);
        if (FAILED(result)) {
            DX8Wrapper::Log_DX8_Error(result);
            continue;
        }
        bits[level] = static_cast<uint8_t*>(locked.pBits);
        pitches[level] = locked.Pitch;
    }
    uint32_t width = uint32_t(thumbnail->Get_Width());
    uint32_t height = uint32_t(thumbnail->Get_Height());
    if (bits[0] != nullptr && (levels == 1 || height < 2)) {
        Convert_Image(bits[0], width, height, pitches[0], format,
                      const_cast<uint8_t*>(thumbnail->Peek_Bitmap()), width, height, int(width) * 2,
                      TF_A4R4G4B4, nullptr, 0, false, shift);
    } else if (bits[0] != nullptr) {
        Copy_Level_And_Halve(width, height, bits[0], pitches[0], format, thumbnail->Peek_Bitmap(),
                             int(width) * 2, TF_A4R4G4B4, levels > 1 ? bits[1] : nullptr,
                             levels > 1 ? pitches[1] : 0, shift);
    }
    // Each further level: the one above is read back and halved into the next.
    for (int level = 1; level + 1 < levels && bits[level] != nullptr && bits[level + 1] != nullptr;
         ++level) {
        width = std::max(1u, width >> 1);
        height = std::max(1u, height >> 1);
        Copy_Level_And_Halve(width, height, bits[level], pitches[level], format, bits[level],
                             pitches[level], format, bits[level + 1], pitches[level + 1],
                             Float3Class(0.0f, 0.0f, 0.0f));
    }
    for (int level = 0; level < levels; ++level) {
        if (bits[level] == nullptr) {
            continue;
        }
        const HRESULT result = texture->UnlockRect(UINT(level));
        if (FAILED(result)) {
            DX8Wrapper::Log_DX8_Error(result);
        }
    }
    return texture;
}

IDirect3DTexture8* TextureLoader::Load_DDS_Texture_Now(const char* name, int reduction,
                                                       TextureFormatType format) {
    DDSImageFileClass file(name, uint32_t(std::clamp(reduction, 0, 30)));
    if (!file.Is_Valid() || !file.Load()) {
        return nullptr;
    }
    if (format == TF_UNKNOWN) {
        format = Get_Supported_Texture_Format(file.Get_Format(), true);
    }
    const int levels = std::min(int(file.Get_Level_Count()), TextureLoadJobClass::MAX_LEVELS);
    IDirect3DTexture8* texture = DX8Wrapper::Create_Texture(
        int(file.Get_Width(0)), int(file.Get_Height(0)), format, levels, D3DPOOL_MANAGED, false);
    if (texture == nullptr) {
        return nullptr;
    }
    const Float3Class no_shift(0.0f, 0.0f, 0.0f);
    for (DWORD level = 0; level < texture->GetLevelCount(); ++level) {
        IDirect3DSurface8* surface = nullptr;
        const HRESULT result = texture->GetSurfaceLevel(level, &surface);
        if (FAILED(result)) {
            DX8Wrapper::Log_DX8_Error(result);
            continue;
        }
        file.Copy_Level_To_Surface(uint32_t(level), surface, no_shift);
        surface->Release();
    }
    return texture;
}
