/*
 * Creates device textures and switches the render target. Every texture creation goes through one
 * path that frees memory and retries once on D3DERR_OUTOFVIDEOMEMORY. The render-target statics
 * hold counted references: the device's own target and depth buffer are saved when a first other
 * target is set, and they are restored and released when the default is chosen again.
 */
#include "device/dx8_wrapper.h"
#include "device/texture_recreate_list.h"

IDirect3DSurface8* DX8Wrapper::CurrentRenderTarget = nullptr;
IDirect3DSurface8* DX8Wrapper::CurrentDepthBuffer = nullptr;
IDirect3DSurface8* DX8Wrapper::DefaultRenderTarget = nullptr;
IDirect3DSurface8* DX8Wrapper::DefaultDepthBuffer = nullptr;
bool DX8Wrapper::RenderTargetHasOwnDepth = false;
void* DX8Wrapper::DepthRenderTarget = nullptr;

namespace {

HRESULT Create_Device_Texture(IDirect3DDevice8* device, UINT width, UINT height, UINT levels,
                              DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DTexture8** texture) {
    return device->CreateTexture(width, height, levels, usage, format, pool, texture);
}

// Creation that runs out of video memory unloads idle textures, drops the mesh renderer's
// cached buffers and tries exactly once more.
IDirect3DTexture8* Create_With_Retry(IDirect3DDevice8* device, UINT width, UINT height, UINT levels,
                                     DWORD usage, D3DFORMAT format, D3DPOOL pool) {
    if (device == nullptr) {
        return nullptr;
    }
    IDirect3DTexture8* texture = nullptr;
    HRESULT result =
        Create_Device_Texture(device, width, height, levels, usage, format, pool, &texture);
    if (SUCCEEDED(result)) {
        return texture;
    }
    DX8Wrapper::Log_DX8_Error(result);
    // Only the out-of-video-memory error is retried; any other failure returns null after logging.
    if (result != D3DERR_OUTOFVIDEOMEMORY) {
        return nullptr;
    }
    // Idle textures are unloaded, then the mesh cache is dropped if its hook is installed, before
    // the single second attempt.
    Release_Idle_Textures(5000);
    if (void (*invalidate_meshes)() = DX8Wrapper::Get_Resource_Hooks().Invalidate_Mesh_Cache) {
        invalidate_meshes();
    }
    texture = nullptr;
    result = Create_Device_Texture(device, width, height, levels, usage, format, pool, &texture);
    if (FAILED(result)) {
        DX8Wrapper::Log_DX8_Error(result);
        return nullptr;
    }
    return texture;
}

} // namespace

IDirect3DTexture8* DX8Wrapper::Create_Texture(int width, int height, TextureFormatType format,
                                              int mip_levels, D3DPOOL pool, bool render_target) {
    Count_DX8_Call();
    return Create_With_Retry(D3DDevice, static_cast<UINT>(width), static_cast<UINT>(height),
                             static_cast<UINT>(mip_levels),
                             render_target ? D3DUSAGE_RENDERTARGET : 0, To_D3D_Format(format),
                             pool);
}

IDirect3DTexture8* DX8Wrapper::Create_Depth_Texture(int width, int height, DepthFormatType format,
                                                    int mip_levels, D3DPOOL pool) {
    Count_DX8_Call();
    // Returned with the count creation gave it: the owner's one reference.
    return Create_With_Retry(D3DDevice, static_cast<UINT>(width), static_cast<UINT>(height),
                             static_cast<UINT>(mip_levels), D3DUSAGE_DEPTHSTENCIL,
                             To_D3D_Depth_Format(format), pool);
}

void DX8Wrapper::Set_Render_Target(IDirect3DSurface8* surface, bool use_default_depth) {
    // A null surface and the default target itself both take the restore branch below.
    if (surface != nullptr && surface != DefaultRenderTarget) {
        if (surface == CurrentRenderTarget) {
            return;
        }
        if (D3DDevice == nullptr) {
            return;
        }
        // The device's own target and depth buffer are saved once, while they are still current.
        // Both Get calls add a reference that the restore branch releases.
        if (DefaultRenderTarget == nullptr) {
            D3DDevice->GetDepthStencilSurface(&DefaultDepthBuffer);
            D3DDevice->GetRenderTarget(&DefaultRenderTarget);
            CurrentFrame.DeviceCalls += 2;
        }
        if (CurrentRenderTarget != nullptr) {
            // Drops the reference held on the previous target, which is replaced just below.
            CurrentRenderTarget->Release();
        }
        if (CurrentDepthBuffer != nullptr) {
            CurrentDepthBuffer->Release();
            CurrentDepthBuffer = nullptr;
        }
        CurrentRenderTarget = surface;
        // The new target is held by its own reference until it is replaced or the default is
        // restored.
        CurrentRenderTarget->AddRef();
        // When use_default_depth is false, no depth buffer is bound with the surface.
        D3DDevice->SetRenderTarget(surface, use_default_depth ? DefaultDepthBuffer : nullptr);
        Count_DX8_Call();
    } else {
        // Restores the saved target and depth buffer, then releases the saved references. If no
        // other target was ever set, nothing is restored.
        if (DefaultRenderTarget != nullptr) {
            if (D3DDevice != nullptr) {
                D3DDevice->SetRenderTarget(DefaultRenderTarget, DefaultDepthBuffer);
                Count_DX8_Call();
            }
            DefaultRenderTarget->Release();
            DefaultRenderTarget = nullptr;
            if (DefaultDepthBuffer != nullptr) {
                DefaultDepthBuffer->Release();
                DefaultDepthBuffer = nullptr;
            }
        }
        if (CurrentRenderTarget != nullptr) {
            CurrentRenderTarget->Release();
            CurrentRenderTarget = nullptr;
        }
        if (CurrentDepthBuffer != nullptr) {
            CurrentDepthBuffer->Release();
            CurrentDepthBuffer = nullptr;
        }
    }
    // Both branches clear this flag.
    RenderTargetHasOwnDepth = false;
}
