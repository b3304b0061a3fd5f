/*
 * Creates textures, surfaces and swap chains, switches render targets and sets gamma for the
 * Direct3D 8 device held by DX8Wrapper. Texture creation runs through Create_With_Retry, so that
 * running out of video memory leads to a retry rather than an immediate failure. The four static
 * surface pointers each hold one reference. The default target and depth are read from the device
 * on the first switch away and released when the defaults are restored. Gamma uses the device ramp
 * when the caps allow it and the desktop's GDI ramp otherwise.
 */
#include "d3dx8/d3dx8.h"
#include "device/caps/device_caps.h"
#include "device/idle_release_retry.h"
#include "device/textures/texture_table.h"
#include "device/wrapper/dx8_wrapper.h"
#include "gdi/gdi.h"
#include "math/mathlib/math_lib.h"
#include "win32/display/desktop_gamma.h"

#include <algorithm>
#include <cmath>

IDirect3DSurface8* DX8Wrapper::CurrentRenderTarget = nullptr;
IDirect3DSurface8* DX8Wrapper::CurrentDepthBuffer = nullptr;
IDirect3DSurface8* DX8Wrapper::DefaultRenderTarget = nullptr;
IDirect3DSurface8* DX8Wrapper::DefaultDepthBuffer = nullptr;
// This is true only after Set_Render_Target_With_Depth; the other render-target setters clear it.
bool DX8Wrapper::RenderTargetHasOwnDepth = false;
void* DX8Wrapper::DepthRenderTarget = nullptr;

namespace {

// Out of video memory: idle textures and cached mesh buffers go, and creation runs once more.
// Any other failure gives up at once.
template <typename Create> IDirect3DTexture8* Create_With_Retry(Create create) {
    IDirect3DTexture8* texture = nullptr;
    const HRESULT result = Create_With_Idle_Release(
        [&] {
            // The pointer is cleared before each attempt so a failed try leaves no stale value,
            // and every attempt is counted as a device call.
            texture = nullptr;
            DX8Wrapper::Count_DX8_Call();
            return create(&texture);
        },
        [](HRESULT failure) { return failure == D3DERR_OUTOFVIDEOMEMORY; });
    if (FAILED(result)) {
        DX8Wrapper::Log_DX8_Error(result);
        return nullptr;
    }
    return texture;
}

void Release_Surface(IDirect3DSurface8*& surface) {
    if (surface != nullptr) {
        surface->Release();
        // Nulling the pointer makes a second call on the same variable do nothing.
        surface = nullptr;
    }
}

} // namespace

void Release_Idle_Resources_For_Retry() {
    Release_Idle_Textures(5000);
    // The mesh-cache hook is optional and is called only when set.
    if (void (*invalidate_meshes)() = DX8Wrapper::Get_Resource_Hooks().Invalidate_Mesh_Cache) {
        invalidate_meshes();
    }
}

// ---- Creation ---------------------------------------------------------------------------------

IDirect3DTexture8* DX8Wrapper::Create_Texture(int width, int height, TextureFormatType format,
                                              int mip_levels, D3DPOOL pool, bool render_target) {
    if (D3DDevice == nullptr) {
        return nullptr;
    }
    return Create_With_Retry([&](IDirect3DTexture8** texture) {
        // render_target requests D3DUSAGE_RENDERTARGET, and the format code is translated by
        // To_D3D_Format.
        return D3DXCreateTexture(D3DDevice, UINT(width), UINT(height), UINT(mip_levels),
                                 render_target ? D3DUSAGE_RENDERTARGET : 0, To_D3D_Format(format),
                                 pool, texture);
    });
}

IDirect3DTexture8* DX8Wrapper::Create_Depth_Texture(int width, int height, DepthFormatType format,
                                                    int mip_levels, D3DPOOL pool) {
    if (D3DDevice == nullptr) {
        return nullptr;
    }
    // Returned with the count creation gave it: the owner's one reference.
    return Create_With_Retry([&](IDirect3DTexture8** texture) {
        return D3DDevice->CreateTexture(UINT(width), UINT(height), UINT(mip_levels),
                                        D3DUSAGE_DEPTHSTENCIL, To_D3D_Depth_Format(format), pool,
                                        texture);
    });
}

IDirect3DSurface8* DX8Wrapper::Create_Surface(int width, int height, TextureFormatType format) {
    if (D3DDevice == nullptr) {
        return nullptr;
    }
    IDirect3DSurface8* surface = nullptr;
    // Image surfaces get no retry; a failure is logged and yields null.
    Count_DX8_Call();
    const HRESULT result =
        D3DDevice->CreateImageSurface(UINT(width), UINT(height), To_D3D_Format(format), &surface);
    if (FAILED(result)) {
        Log_DX8_Error(result);
        return nullptr;
    }
    return surface;
}

int DX8Wrapper::Get_Render_Target_Side(int width, int height) {
    int side = width;
    // The smaller side is used, and a height of 0 or less is ignored. For 800 by 600 the work
    // starts from 600, is rounded by Round_Up_Power_Of_Two, and is then capped by the device's
    // maximum texture width and height.
    if (height > 0 && height < width) {
        side = height;
    }
    side = MathLibClass::Round_Up_Power_Of_Two(side);
    if (CurrentCaps != nullptr) {
        const D3DCAPS8& caps = CurrentCaps->Get_DX8_Caps();
        side = std::min(side, int(caps.MaxTextureWidth));
        side = std::min(side, int(caps.MaxTextureHeight));
    }
    return side;
}

IDirect3DSwapChain8* DX8Wrapper::Create_Swap_Chain(HWND window) {
    if (D3DDevice == nullptr) {
        return nullptr;
    }
    D3DPRESENT_PARAMETERS parameters{};
    // Zero sizes let Direct3D take the size from the window's client area in windowed mode.
    parameters.BackBufferWidth = 0;
    parameters.BackBufferHeight = 0;
    // The back-buffer and depth formats are copied from the main device's present parameters.
    parameters.BackBufferFormat = PresentParameters.BackBufferFormat;
    parameters.BackBufferCount = 1;
    parameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    parameters.SwapEffect = D3DSWAPEFFECT_COPY_VSYNC;
    parameters.hDeviceWindow = window;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = PresentParameters.AutoDepthStencilFormat;
    IDirect3DSwapChain8* swap_chain = nullptr;
    Count_DX8_Call();
    const HRESULT result = D3DDevice->CreateAdditionalSwapChain(&parameters, &swap_chain);
    if (FAILED(result)) {
        Log_DX8_Error(result);
        return nullptr;
    }
    return swap_chain;
}

IDirect3DSurface8* DX8Wrapper::Get_Front_Buffer_Copy() {
    if (D3DDevice == nullptr) {
        return nullptr;
    }
    D3DDISPLAYMODE mode{};
    D3DDevice->GetDisplayMode(&mode);
    IDirect3DSurface8* surface = nullptr;
    // This counts the GetDisplayMode and CreateImageSurface calls together.
    CurrentFrame.DeviceCalls += 2;
    // The surface is sized to the whole display mode in A8R8G8B8, the format GetFrontBuffer writes
    // in Direct3D 8.
    if (FAILED(D3DDevice->CreateImageSurface(mode.Width, mode.Height, D3DFMT_A8R8G8B8, &surface))) {
        return nullptr;
    }
    Count_DX8_Call();
    const HRESULT result = D3DDevice->GetFrontBuffer(surface);
    if (FAILED(result)) {
        Log_DX8_Error(result);
        // The caller gets a surface only on success and then owns its reference.
        surface->Release();
        return nullptr;
    }
    return surface;
}

void DX8Wrapper::Discard_Texture_Memory(unsigned bytes) {
    if (D3DDevice != nullptr) {
        D3DDevice->ResourceManagerDiscardBytes(bytes);
        Count_DX8_Call();
    }
}

unsigned DX8Wrapper::Get_Free_Texture_Memory() {
    if (D3DDevice == nullptr) {
        // This returns 0 when there is no device.
        return 0;
    }
    Count_DX8_Call();
    return D3DDevice->GetAvailableTextureMem();
}

// ---- Render targets ---------------------------------------------------------------------------

// Makes `surface` the target with `depth` (held with a reference when `hold_depth`), saving the
// device's defaults the first time; null or the saved default restores the defaults.
void DX8Wrapper::Switch_Render_Target(IDirect3DSurface8* surface, IDirect3DSurface8* depth,
                                      bool hold_depth) {
    // Restoring puts back the saved defaults, then drops every held surface. That includes the
    // saved defaults, so the next switch away saves them afresh.
    if (surface == nullptr || surface == DefaultRenderTarget) {
        if (DefaultRenderTarget != nullptr) {
            if (D3DDevice != nullptr) {
                D3DDevice->SetRenderTarget(DefaultRenderTarget, DefaultDepthBuffer);
                Count_DX8_Call();
            }
            Release_Surface(DefaultRenderTarget);
            Release_Surface(DefaultDepthBuffer);
        }
        Release_Surface(CurrentRenderTarget);
        Release_Surface(CurrentDepthBuffer);
        return;
    }
    if (D3DDevice == nullptr ||
        (surface == CurrentRenderTarget && (!hold_depth || depth == CurrentDepthBuffer))) {
        return;
    }
    if (DefaultRenderTarget == nullptr) {
        // GetDepthStencilSurface and GetRenderTarget return referenced surfaces, and those
        // references are what the restore path releases.
        D3DDevice->GetDepthStencilSurface(&DefaultDepthBuffer);
        D3DDevice->GetRenderTarget(&DefaultRenderTarget);
        CurrentFrame.DeviceCalls += 2;
    }
    // The old held surfaces are released before the new ones are referenced.
    Release_Surface(CurrentRenderTarget);
    Release_Surface(CurrentDepthBuffer);
    CurrentRenderTarget = surface;
    CurrentRenderTarget->AddRef();
    // Without hold_depth the depth surface is still passed to SetRenderTarget, but
    // CurrentDepthBuffer stays null.
    if (hold_depth && depth != nullptr) {
        CurrentDepthBuffer = depth;
        CurrentDepthBuffer->AddRef();
    }
    D3DDevice->SetRenderTarget(surface, depth);
    Count_DX8_Call();
}

void DX8Wrapper::Set_Render_Target(IDirect3DSurface8* surface, bool use_default_depth) {
    // The default depth surface is known only once the defaults are saved.
    if (surface != nullptr && surface != DefaultRenderTarget && DefaultRenderTarget == nullptr &&
        D3DDevice != nullptr && surface != CurrentRenderTarget) {
        D3DDevice->GetDepthStencilSurface(&DefaultDepthBuffer);
        D3DDevice->GetRenderTarget(&DefaultRenderTarget);
        CurrentFrame.DeviceCalls += 2;
    }
    // When use_default_depth is false, no depth surface is passed.
    Switch_Render_Target(surface, use_default_depth ? DefaultDepthBuffer : nullptr, false);
    RenderTargetHasOwnDepth = false;
}

void DX8Wrapper::Set_Render_Target_With_Depth(IDirect3DSurface8* surface,
                                              IDirect3DSurface8* depth_surface) {
    Switch_Render_Target(surface, depth_surface, true);
    RenderTargetHasOwnDepth = true;
}

void DX8Wrapper::Set_Render_Target_Swap_Chain(IDirect3DSwapChain8* swap_chain) {
    if (swap_chain == nullptr) {
        Set_Render_Target(nullptr);
        return;
    }
    IDirect3DSurface8* back = nullptr;
    // GetBackBuffer adds a reference and Switch_Render_Target takes its own, so the local
    // reference is released afterwards.
    swap_chain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
    Set_Render_Target(back, true);
    Release_Surface(back);
    RenderTargetHasOwnDepth = false;
}

// ---- Gamma ------------------------------------------------------------------------------------

void DX8Wrapper::Compute_Gamma_Ramp(float gamma, float brightness, float contrast,
                                    bool centre_contrast, D3DGAMMARAMP& ramp) {
    // The inputs are clamped first: gamma to 0.6..6, brightness to -0.5..0.5 and contrast to
    // 0.5..2.
    gamma = std::clamp(gamma, 0.6f, 6.0f);
    brightness = std::clamp(brightness, -0.5f, 0.5f);
    contrast = std::clamp(contrast, 0.5f, 2.0f);
    // With centring, inputs shift down by contrast*(contrast-1)/2, so contrast 1.5 gives 0.375.
    const float offset = centre_contrast ? contrast * (contrast - 1.0f) * 0.5f : 0.0f;
    for (int i = 0; i < 256; ++i) {
        const float x = std::clamp(float(i) / 256.0f - offset, 0.0f, 1.0f);
        // Example with gamma 1, brightness 0 and contrast 1.5, centred: entry 128 has x = 0.5 -
        // 0.375 = 0.125 and y = 0.1875, stored as 12287. With contrast 1 and no centring, entry
        // 128 gives 32767.
        const float y = std::clamp(contrast * std::pow(x, 1.0f / gamma) + brightness, 0.0f, 1.0f);
        const WORD entry = WORD(y * 65535.0f);
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = entry;
    }
}

void DX8Wrapper::Apply_Gamma(float gamma, float brightness, float contrast, bool calibrate,
                             bool centre_contrast) {
    D3DGAMMARAMP ramp;
    Compute_Gamma_Ramp(gamma, brightness, contrast, centre_contrast, ramp);
    // The device ramp is used only when a device and caps exist and the caps report gamma support;
    // calibrate matters only on this path.
    if (D3DDevice != nullptr && CurrentCaps != nullptr && CurrentCaps->Support_Gamma()) {
        D3DDevice->SetGammaRamp(calibrate ? D3DSGR_CALIBRATE : D3DSGR_NO_CALIBRATION, &ramp);
        Count_DX8_Call();
        return;
    }
    // Otherwise the ramp goes to the desktop through GDI, and if no DC is returned nothing is
    // applied.
    HWND desktop = GetDesktopWindow();
    HDC dc = GetDC(desktop);
    if (dc == nullptr) {
        return;
    }
    SetDeviceGammaRamp(dc, &ramp);
    ReleaseDC(desktop, dc);
}
