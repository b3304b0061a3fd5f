#include "device/textures/texture_loader.h"
#include "device/textures/texture_loader_immediate.h"

#include "d3dx8/d3dx8.h"
#include "device/device_caps.h"
#include "device/dx8_wrapper.h"
#include "device/resource_hook_log.h"
#include "device/textures/image_surface.h"
#include "device/textures/missing_texture.h"
#include "device/textures/texture.h"
#include "device/textures/texture_formats.h"
#include "device/textures/texture_table.h"
#include "foundation/files/file_provider.h"
#include "foundation/profiler/profiler.h"
#include "win32/threads.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The file a name stands for through the current file provider; empty when there is none.
std::string Resolve_File(const std::string& name) {
    if (name.empty()) {
        return {};
    }
    FileHolderClass file(Current_File_Provider, name.c_str());
    if (!file->Exists()) {
        return {};
    }
    return file->Get_Name();
}

// The DDS file of a texture name: its last three characters replaced by "dds".
std::string DDS_Name(const std::string& name) {
    if (name.size() < 3) {
        return {};
    }
    return name.substr(0, name.size() - 3) + "dds";
}

// The file of a texture name: its DDS file first when compression is welcome, else the file of
// the name itself first; then the other.
std::string Find_Texture_File(const std::string& name, bool dds_first) {
    const std::string dds_name = DDS_Name(name);
    const std::string first = Resolve_File(dds_first ? dds_name : name);
    return !first.empty() ? first : Resolve_File(dds_first ? name : dds_name);
}

bool Is_Top_Level_Palettised(IDirect3DTexture8* texture) {
    D3DSURFACE_DESC desc{};
    return SUCCEEDED(texture->GetLevelDesc(0, &desc)) && desc.Format == D3DFMT_P8;
}

// Loads the file into a managed texture of `levels` (0 all) in `format` (unknown: the file's;
// a palettised file comes as A8R8G8B8). For a texture the full image's size is recorded and its
// reduction skips top levels.
IDirect3DTexture8* Load_File(const std::string& path, int levels, D3DFORMAT format,
                             TextureClass* for_texture, D3DXIMAGE_INFO& info) {
    IDirect3DDevice8* device = DX8Wrapper::Peek_D3D_Device();
    if (device == nullptr || path.empty()) {
        return nullptr;
    }
    const UINT mip_levels = levels == 0 ? D3DX_DEFAULT : UINT(levels);
    const auto load = [&](UINT width, UINT height, D3DFORMAT wanted) {
        IDirect3DTexture8* texture = nullptr;
        DX8Wrapper::Count_DX8_Call();
        const HRESULT result = D3DXCreateTextureFromFileExA(
            device, path.c_str(), width, height, mip_levels, 0, wanted, D3DPOOL_MANAGED,
            D3DX_FILTER_BOX, D3DX_FILTER_BOX, 0, &info, nullptr, &texture);
        if (FAILED(result)) {
            DX8Wrapper::Log_DX8_Error(result);
            return static_cast<IDirect3DTexture8*>(nullptr);
        }
        return texture;
    };
    IDirect3DTexture8* texture = load(D3DX_DEFAULT, D3DX_DEFAULT, format);
    if (texture == nullptr) {
        return nullptr;
    }
    D3DFORMAT wanted = format;
    if (Is_Top_Level_Palettised(texture)) {
        wanted = D3DFMT_A8R8G8B8;
    }
    int reduction = 0;
    if (for_texture != nullptr) {
        for_texture->Set_Size(int(info.Width), int(info.Height));
        reduction = std::min(for_texture->Get_Reduction(), 30);
    }
    if (reduction > 0 || wanted != format) {
        const UINT width = std::max(1u, info.Width >> reduction);
        const UINT height = std::max(1u, info.Height >> reduction);
        texture->Release();
        texture = load(width, height, wanted);
    }
    return texture;
}

// Shifts hue, saturation and value of every level that holds addressable pixels.
void Apply_HSV_Shift(IDirect3DTexture8* texture, const Float3Class& shift) {
    if (shift.x == 0.0f && shift.y == 0.0f && shift.z == 0.0f) {
        return;
    }
    for (DWORD level = 0; level < texture->GetLevelCount(); ++level) {
        IDirect3DSurface8* surface = nullptr;
        if (FAILED(texture->GetSurfaceLevel(level, &surface))) {
            continue;
        }
        ImageSurfaceClass image(surface);
        surface->Release();
        image.Apply_HSV_Shift(shift);
    }
}

} // namespace

void Load_Texture_Immediately(TextureClass* texture) {
    const std::string name = texture->Get_Full_Path()[0] != '\0' ? texture->Get_Full_Path()
                                                                 : texture->Get_Texture_Name();
    const TextureFormatType wanted = texture->Get_Texture_Format();
    const D3DFORMAT format = wanted != TF_UNKNOWN
                                 ? DX8Wrapper::To_D3D_Format(Get_Supported_Texture_Format(
                                       wanted, texture->Is_Compression_Allowed()))
                                 : D3DFMT_UNKNOWN;
    D3DXIMAGE_INFO info{};
    const std::string path = Find_Texture_File(name, texture->Is_Compression_Allowed());
    IDirect3DTexture8* d3d_texture =
        Load_File(path, texture->Get_Mip_Count(), format, texture, info);
    if (d3d_texture == nullptr) {
        if (MissingTexture::Peek() != nullptr) {
            texture->Replace_D3D_Texture(MissingTexture::Peek(), true, false);
        } else {
            texture->Set_Initialized(true);
        }
        return;
    }
    Apply_HSV_Shift(d3d_texture,
                    Float3Class(texture->Get_Hue_Shift(), texture->Get_Saturation_Shift(),
                                texture->Get_Value_Shift()));
    texture->Replace_D3D_Texture(d3d_texture, true, false);
    d3d_texture->Release();
}

bool TextureLoader::Is_Main_Thread() {
    return GetCurrentThreadId() == DX8Wrapper::Get_Main_Thread_Id();
}

IDirect3DSurface8* TextureLoader::Load_Texture_Now(const char* name, TextureFormatType format,
                                                   bool allow_compression) {
    IDirect3DDevice8* device = DX8Wrapper::Peek_D3D_Device();
    if (name == nullptr || device == nullptr) {
        return nullptr;
    }
    const DeviceCapsClass* caps = DX8Wrapper::Peek_Current_Caps();
    const bool compressed = (format == TF_UNKNOWN && allow_compression && caps != nullptr &&
                             caps->Support_Texture_Compression()) ||
                            (format >= TF_DXT1 && format <= TF_DXT5);
    D3DXIMAGE_INFO info{};
    IDirect3DTexture8* texture = Load_File(Find_Texture_File(name, compressed), 1,
                                           DX8Wrapper::To_D3D_Format(format), nullptr, info);
    if (texture == nullptr) {
        return MissingTexture::Create_Missing_Surface();
    }
    // A surface of its own, so that the texture can go.
    IDirect3DSurface8* level = nullptr;
    IDirect3DSurface8* surface = nullptr;
    D3DSURFACE_DESC desc{};
    if (SUCCEEDED(texture->GetSurfaceLevel(0, &level)) && SUCCEEDED(level->GetDesc(&desc)) &&
        SUCCEEDED(device->CreateImageSurface(desc.Width, desc.Height, desc.Format, &surface))) {
        DX8Wrapper::Count_DX8_Call();
        const HRESULT result = device->CopyRects(level, nullptr, 0, surface, nullptr);
        if (FAILED(result)) {
            DX8Wrapper::Log_DX8_Error(result);
        }
    }
    if (level != nullptr) {
        level->Release();
    }
    texture->Release();
    return surface != nullptr ? surface : MissingTexture::Create_Missing_Surface();
}
