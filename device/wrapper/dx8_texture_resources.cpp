// DX8Wrapper's resources made of or for the texture objects: textures from files and surfaces,
// surfaces from files, render targets, the back buffer and render-to-texture.
#include "d3dx8/d3dx8.h"
#include "device/caps/device_caps.h"
#include "device/textures/image_surface.h"
#include "device/textures/missing_texture.h"
#include "device/textures/texture.h"
#include "device/textures/texture_loader.h"
#include "device/wrapper/dx8_wrapper.h"
#include "foundation/files/file_provider.h"

#include <cstring>
#include <string>

namespace {

// Names of this many characters or more are not retried as DDS.
constexpr size_t RETRY_NAME_LIMIT = 200;

bool File_Exists(const char* name) {
    FileHolderClass file(Current_File_Provider, name);
    return file->Exists();
}

// The name with a ".tga" extension (any case) as ".dds"; empty for any other name and for
// names too long to retry.
std::string DDS_Retry_Name(const char* name) {
    const size_t length = std::strlen(name);
    const char* dot = std::strrchr(name, '.');
    // strrchr finds the last dot, so a dot in a directory name counts only when the file name has
    // none; the text after it must be exactly three characters.
    if (length >= RETRY_NAME_LIMIT || dot == nullptr || std::strlen(dot + 1) != 3) {
        return {};
    }
    const auto lower = [](char c) { return char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    if (lower(dot[1]) != 't' || lower(dot[2]) != 'g' || lower(dot[3]) != 'a') {
        return {};
    }
    // Keeps everything up to and including the dot and appends the new extension. Example:
    // "art/Rock.TGA" becomes "art/Rock.dds".
    return std::string(name, dot + 1) + "dds";
}

// The render-target format: 0 is the display format; unknown when the caps refuse it.
TextureFormatType Render_Target_Format(TextureFormatType format) {
    IDirect3DDevice8* device = DX8Wrapper::Peek_D3D_Device();
    const DeviceCapsClass* caps = DX8Wrapper::Peek_Current_Caps();
    if (device == nullptr || caps == nullptr) {
        return TF_UNKNOWN;
    }
    // TF_UNKNOWN asks for the display's own format: the current display mode is read, counted as a
    // device call, and converted to the engine's format code before the caps test.
    if (format == TF_UNKNOWN) {
        D3DDISPLAYMODE mode{};
        DX8Wrapper::Count_DX8_Call();
        device->GetDisplayMode(&mode);
        format = DX8Wrapper::From_D3D_Format(mode.Format);
    }
    return caps->Support_Render_To_Texture_Format(format) ? format : TF_UNKNOWN;
}

// A texture object that holds a Direct3D texture, else null (the object released).
template <typename Texture> Texture* Keep_If_Created(Texture* texture) {
    // Creation happens inside the object's constructor; when it left no Direct3D texture, the
    // object's reference is released so the caller gets either a usable object or null.
    if (texture->Peek_D3D_Texture() == nullptr) {
        texture->Release_Ref();
        return nullptr;
    }
    return texture;
}

IDirect3DSurface8* Level_Zero(BaseTextureClass* texture) {
    IDirect3DSurface8* level = nullptr;
    if (texture != nullptr && texture->Peek_D3D_Texture() != nullptr) {
        // GetSurfaceLevel adds a reference to the surface it returns, so the caller releases it.
        texture->Peek_D3D_Texture()->GetSurfaceLevel(0, &level);
    }
    return level;
}

} // namespace

IDirect3DTexture8* DX8Wrapper::Create_Texture_From_File(const char* file_name, int mip_levels) {
    if (D3DDevice == nullptr || file_name == nullptr) {
        return nullptr;
    }
    IDirect3DTexture8* texture = nullptr;
    Count_DX8_Call();
    // Size taken from the file (D3DX_DEFAULT), managed pool so the texture survives a device
    // reset, box filtering for both the image and its mip levels.
    const HRESULT result = D3DXCreateTextureFromFileExA(
        D3DDevice, file_name, D3DX_DEFAULT, D3DX_DEFAULT, UINT(mip_levels), 0, D3DFMT_UNKNOWN,
        D3DPOOL_MANAGED, D3DX_FILTER_BOX, D3DX_FILTER_BOX, 0, nullptr, nullptr, &texture);
    // A failed load is logged and replaced by the placeholder rather than returned as null.
    if (FAILED(result)) {
        Log_DX8_Error(result);
        return MissingTexture::Get();
    }
    D3DSURFACE_DESC desc{};
    // A texture created in the palettised P8 format is released and replaced by the placeholder
    // too; a failing GetLevelDesc keeps the texture.
    if (SUCCEEDED(texture->GetLevelDesc(0, &desc)) && desc.Format == D3DFMT_P8) {
        texture->Release();
        return MissingTexture::Get();
    }
    return texture;
}

IDirect3DTexture8* DX8Wrapper::Create_Texture_From_Surface(ImageSurfaceClass* surface,
                                                           int mip_levels) {
    if (surface == nullptr || surface->Peek_D3D_Surface() == nullptr) {
        return nullptr;
    }
    TextureFormatType format;
    int width;
    int height;
    surface->Get_Description(format, width, height);
    // Same size and format as the surface, so the copy below needs no stretching.
    IDirect3DTexture8* texture =
        Create_Texture(width, height, format, mip_levels, D3DPOOL_MANAGED, false);
    if (texture == nullptr) {
        return nullptr;
    }
    IDirect3DSurface8* level = nullptr;
    HRESULT result = texture->GetSurfaceLevel(0, &level);
    if (SUCCEEDED(result)) {
        result = D3DXLoadSurfaceFromSurface(level, nullptr, nullptr, surface->Peek_D3D_Surface(),
                                            nullptr, nullptr, D3DX_FILTER_BOX, 0);
        level->Release();
    }
    // Any count other than 1 fills the lower levels from level 0; a failed copy skips this.
    if (SUCCEEDED(result) && mip_levels != 1) {
        result = D3DXFilterTexture(texture, nullptr, 0, D3DX_FILTER_BOX);
    }
    // A failure is only logged; the texture is still returned with whatever its levels hold.
    if (FAILED(result)) {
        Log_DX8_Error(result);
    }
    return texture;
}

IDirect3DSurface8* DX8Wrapper::Create_Surface_From_File(const char* file_name) {
    if (file_name == nullptr) {
        return MissingTexture::Create_Missing_Surface();
    }
    if (File_Exists(file_name)) {
        return TextureLoader::Load_Texture_Now(file_name, TF_UNKNOWN, true);
    }
    // Empty unless the name ends in a Targa extension and is short enough, so other missing names
    // go straight to the placeholder.
    const std::string dds_name = DDS_Retry_Name(file_name);
    if (!dds_name.empty() && File_Exists(dds_name.c_str())) {
        return TextureLoader::Load_Texture_Now(file_name, TF_UNKNOWN, true);
    }
    return MissingTexture::Create_Missing_Surface();
}

void DX8Wrapper::Update_Texture(TextureClass* source, TextureClass* destination) {
    if (D3DDevice == nullptr || source == nullptr || destination == nullptr) {
        return;
    }
    Count_DX8_Call();
    const HRESULT result = D3DDevice->UpdateTexture(source->Peek_D3D_Base_Texture(),
                                                    destination->Peek_D3D_Base_Texture());
    if (FAILED(result)) {
        Log_DX8_Error(result);
    }
}

TextureClass* DX8Wrapper::Create_Render_Target(int width, int height, TextureFormatType format) {
    format = Render_Target_Format(format);
    if (format == TF_UNKNOWN) {
        return nullptr;
    }
    const int side = Get_Render_Target_Side(width, height);
    return Keep_If_Created(new TextureClass(side, side, format, 1, D3DPOOL_DEFAULT, true));
}

void DX8Wrapper::Create_Render_Target_With_Depth(int width, int height, TextureFormatType format,
                                                 DepthFormatType depth_format,
                                                 TextureClass*& texture,
                                                 DepthTextureClass*& depth_texture) {
    // Format 0 here means no target and nulls both outputs; unlike Create_Render_Target it is not
    // read as the display format.
    if (format == TF_UNKNOWN) {
        texture = nullptr;
        depth_texture = nullptr;
        return;
    }
    // A refused colour or depth format returns without touching either output.
    if (Render_Target_Format(format) == TF_UNKNOWN ||
        !CurrentCaps->Support_Depth_Stencil_Format(depth_format)) {
        return;
    }
    const int side = Get_Render_Target_Side(width, height);
    // The two are created independently, so the colour target can exist while depth_texture is
    // null, or the reverse.
    texture = Keep_If_Created(new TextureClass(side, side, format, 1, D3DPOOL_DEFAULT, true));
    depth_texture =
        Keep_If_Created(new DepthTextureClass(side, side, depth_format, 1, D3DPOOL_DEFAULT));
}

ImageSurfaceClass* DX8Wrapper::Get_Back_Buffer() {
    if (D3DDevice == nullptr) {
        return nullptr;
    }
    IDirect3DSurface8* surface = nullptr;
    Count_DX8_Call();
    if (FAILED(D3DDevice->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface))) {
        return nullptr;
    }
    ImageSurfaceClass* image = new ImageSurfaceClass(surface);
    // The reference GetBackBuffer added is dropped once the image object has been built around the
    // surface.
    surface->Release();
    return image;
}

void DX8Wrapper::Set_Render_Target_Texture(TextureClass* texture,
                                           DepthTextureClass* depth_texture) {
    IDirect3DSurface8* level = Level_Zero(texture);
    // A null texture, or one without a Direct3D level 0, restores the default target.
    if (level == nullptr) {
        Set_Render_Target(nullptr);
        return;
    }
    IDirect3DSurface8* depth_level = Level_Zero(depth_texture);
    // With a depth level both surfaces become the target; without one the colour level is set with
    // use_default_depth false. Both level references are released after the switch.
    if (depth_level != nullptr) {
        Set_Render_Target_With_Depth(level, depth_level);
        depth_level->Release();
    } else {
        Set_Render_Target(level, false);
    }
    level->Release();
    RenderTargetHasOwnDepth = true;
}
