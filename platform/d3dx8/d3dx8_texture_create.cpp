/*
 * Implements D3DXCreateTexture: Fit_Texture fits the requested size, level count and format to the
 * device, then the device creates the texture with the fitted values.
 */
#include "d3dx8/d3dx8_texture.h"

#include "d3dx8/textures/texture_fit.h"

HRESULT D3DXCreateTexture(IDirect3DDevice8* device, UINT width, UINT height, UINT mip_levels,
                          DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture8** texture) {
    // Nulled first so that every failure leaves the caller's pointer null.
    if (texture != nullptr) {
        *texture = nullptr;
    }
    if (device == nullptr || texture == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    d3dxtex::TextureFit fit{width, height, mip_levels, format};
    const HRESULT result = d3dxtex::Fit_Texture(device, D3DRTYPE_TEXTURE, usage, pool, &fit);
    if (FAILED(result)) {
        return result;
    }
    return device->CreateTexture(fit.width, fit.height, fit.levels, usage, fit.format, pool,
                                 texture);
}
