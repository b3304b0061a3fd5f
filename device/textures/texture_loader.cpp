// The loads that happen at once on the device thread: a whole file into a surface.
#include "device/textures/texture_loader.h"

#include "device/caps/device_caps.h"
#include "device/textures/missing_texture.h"
#include "device/textures/targa_texture_source.h"
#include "device/textures/texture_formats.h"
#include "device/wrapper/dx8_wrapper.h"
#include "win32/threads/threads.h"

namespace {

bool Is_DXT(TextureFormatType format) {
    return format >= TF_DXT1 && format <= TF_DXT5;
}

// Level 0 of every level of the DDS file (caller's reference); null when the file cannot serve.
IDirect3DSurface8* Load_DDS_Surface_Now(const char* name) {
    IDirect3DTexture8* texture = TextureLoader::Load_DDS_Texture_Now(name, 0, TF_UNKNOWN);
    if (texture == nullptr) {
        return nullptr;
    }
    IDirect3DSurface8* surface = nullptr;
    const HRESULT result = texture->GetSurfaceLevel(0, &surface);
    if (FAILED(result)) {
        DX8Wrapper::Log_DX8_Error(result);
        surface = nullptr;
    }
    // The level keeps its texture.
    texture->Release();
    return surface;
}

// The Targa file in a surface of its size (caller's reference); null when it cannot serve.
IDirect3DSurface8* Load_Targa_Surface_Now(const char* name, TextureFormatType format) {
    TargaTextureSourceClass source;
    if (!source.Load(name)) {
        return nullptr;
    }
    // A given format replaces the file's; none that needs compression serves a Targa file.
    format = format != TF_UNKNOWN ? Get_Supported_Texture_Format(format, false)
                                  : source.Get_Texture_Format();
    const Float3Class no_shift(0.0f, 0.0f, 0.0f);
    if (source.Widen(source.Get_Width(), source.Get_Height(), no_shift)) {
        format = Get_Supported_Texture_Format(TF_A8R8G8B8, false);
    }
    IDirect3DSurface8* surface =
        DX8Wrapper::Create_Surface(int(source.Get_Width()), int(source.Get_Height()), format);
    if (surface == nullptr) {
        return nullptr;
    }
    D3DLOCKED_RECT locked{};
    HRESULT result = surface->LockRect(&locked, nullptr, 0);
    if (FAILED(result)) {
        DX8Wrapper::Log_DX8_Error(result);
        return surface;
    }
    source.Convert_To(static_cast<uint8_t*>(locked.pBits), source.Get_Width(), source.Get_Height(),
                      locked.Pitch, format, false, no_shift);
    result = surface->UnlockRect();
    if (FAILED(result)) {
        DX8Wrapper::Log_DX8_Error(result);
    }
    return surface;
}

} // namespace

bool TextureLoader::Is_Main_Thread() {
    return GetCurrentThreadId() == DX8Wrapper::Get_Main_Thread_Id();
}

IDirect3DSurface8* TextureLoader::Load_Texture_Now(const char* name, TextureFormatType format,
                                                   bool allow_compression) {
    if (name == nullptr || DX8Wrapper::Peek_D3D_Device() == nullptr) {
        return nullptr;
    }
    const DeviceCapsClass* caps = DX8Wrapper::Peek_Current_Caps();
    const bool compressed = (format == TF_UNKNOWN && allow_compression && caps != nullptr &&
                             caps->Support_Texture_Compression()) ||
                            Is_DXT(format);
    IDirect3DSurface8* surface = compressed ? Load_DDS_Surface_Now(name) : nullptr;
    if (surface == nullptr) {
        surface = Load_Targa_Surface_Now(name, format);
    }
    return surface != nullptr ? surface : MissingTexture::Create_Missing_Surface();
}
