#pragma once
// Fitting a texture request to what a device takes (the rules D3DXCreateTexture states).

#include "d3d8/d3d8.h"

#include <functional>

namespace d3dxtex {

struct TextureFit {
    UINT width = 0; // the edge of a cube texture
    UINT height = 0;
    UINT levels = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
};

// Fits a request for a texture (D3DRTYPE_TEXTURE) or cube texture (D3DRTYPE_CUBETEXTURE, height
// ignored) to the device's caps and formats. D3DERR_NOTAVAILABLE when the device takes no format
// close to the one asked for; the device's error when it cannot be asked.
HRESULT Fit_Texture(IDirect3DDevice8* device, D3DRESOURCETYPE type, DWORD usage, D3DPOOL pool,
                    TextureFit* fit);

// Of the formats `takes` accepts, the one closest to `wanted`: no channel dropped if possible,
// then the least precision lost, then the least gained, the same kind of storage first (packed
// or luminance, palette, YUV, DXT), grey only for grey, signed only for signed. D3DFMT_UNKNOWN when
// none fits.
D3DFORMAT Closest_Format(D3DFORMAT wanted, const std::function<bool(D3DFORMAT)>& takes);

} // namespace d3dxtex
