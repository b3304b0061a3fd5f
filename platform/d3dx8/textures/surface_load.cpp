/*
 * Gives the D3DX surface and texture helpers the pixels of a surface as a d3dximg::PixelRegion,
 * and moves pixels between regions. Level_Region fetches one face and level of a texture and holds
 * that surface reference while Surface_Region reads its memory description. Load_Region either
 * copies raw bytes or converts through a float image: read, colour key, resample, write.
 * Resample_Filter_Of turns a D3DX filter argument into a resampling mode.
 */
#include "d3dx8/textures/surface_load.h"

#include "d3dx8/d3dx8_texture.h"
#include "d3dx8/images/pixel_layout.h"
#include "d3dx8/textures/com_hold.h"

#include "d3d8/d3d8_surface_access.h"

#include <algorithm>

namespace d3dxtex {
namespace {

// Whether two palettes give a palette format's indices one meaning (null is any palette).
bool Same_Palettes(D3DFORMAT format, const PALETTEENTRY* a, const PALETTEENTRY* b) {
    const d3dximg::PixelLayout* layout = D3D8_Pixel_Layout(format);
    // Formats without a palette, an unknown layout, a null palette or the same pointer count as
    // matching; otherwise all 256 entries are compared field by field, peFlags included.
    if (layout == nullptr || layout->kind != d3dximg::PixelKind::PALETTE || a == nullptr ||
        b == nullptr || a == b) {
        return true;
    }
    return std::equal(a, a + 256, b, [](const PALETTEENTRY& x, const PALETTEENTRY& y) {
        return x.peRed == y.peRed && x.peGreen == y.peGreen && x.peBlue == y.peBlue &&
               x.peFlags == y.peFlags;
    });
}

} // namespace

HRESULT Surface_Region(IDirect3DSurface8* surface, D3D8SurfaceUse use,
                       d3dximg::PixelRegion* region) {
    D3D8SurfaceMemory memory;
    // A surface the application holds locked is refused, as are null and surfaces whose memory
    // cannot be reached.
    if (surface == nullptr || !D3D8_Surface_Memory(surface, &memory, use) || memory.locked) {
        return D3DERR_INVALIDCALL;
    }
    if (!d3dximg::Convertible(memory.format)) {
        return E_NOTIMPL;
    }
    *region = {memory.bits, memory.pitch, memory.width, memory.height, memory.format};
    return D3D_OK;
}

bool Resample_Filter_Of(DWORD filter, DWORD default_filter, d3dximg::ResampleFilter* resample) {
    // D3DX_DEFAULT is replaced before validation, so the default filter passes through the same
    // checks.
    if (filter == D3DX_DEFAULT) {
        filter = default_filter;
    }
    // Any high bit other than MIRROR or DITHER rejects the filter. Those two are accepted but do
    // not change the choice, which comes from the low 16 bits: LINEAR | DITHER gives LINEAR.
    if ((filter & ~(0xFFFFu | D3DX_FILTER_MIRROR | D3DX_FILTER_DITHER)) != 0) {
        return false;
    }
    switch (filter & 0xFFFF) {
    case D3DX_FILTER_NONE:
        *resample = d3dximg::ResampleFilter::NONE;
        return true;
    case D3DX_FILTER_POINT:
        *resample = d3dximg::ResampleFilter::POINT;
        return true;
    case D3DX_FILTER_LINEAR:
        *resample = d3dximg::ResampleFilter::LINEAR;
        return true;
    case D3DX_FILTER_TRIANGLE:
        *resample = d3dximg::ResampleFilter::TRIANGLE;
        return true;
    case D3DX_FILTER_BOX:
        *resample = d3dximg::ResampleFilter::BOX;
        return true;
    default:
        return false;
    }
}

RECT Whole_Rect(const d3dximg::PixelRegion& region) {
    return {0, 0, LONG(region.width), LONG(region.height)};
}

void Load_Region(const d3dximg::PixelRegion& dest, const PALETTEENTRY* dest_palette,
                 const RECT& dest_rect, const d3dximg::PixelRegion& source,
                 const PALETTEENTRY* source_palette, const RECT& source_rect,
                 d3dximg::ResampleFilter filter, D3DCOLOR color_key) {
    // A zero colour key means no keying. The byte copy is attempted only without a key and with
    // matching palettes; if Copy_Region_Bytes declines, the conversion path below runs.
    if (color_key == 0 && Same_Palettes(source.format, dest_palette, source_palette) &&
        d3dximg::Copy_Region_Bytes(dest, dest_rect, source, source_rect)) {
        return;
    }
    d3dximg::FloatImage image = d3dximg::Read_Region(source, source_palette, source_rect);
    d3dximg::Apply_Colour_Key(image, color_key);
    const auto width = UINT(dest_rect.right - dest_rect.left);
    const auto height = UINT(dest_rect.bottom - dest_rect.top);
    // Resamples only when the sizes differ: a 64x64 source into a 32x32 rectangle resamples, while
    // into 64x64 it is written directly.
    if (width != image.width || height != image.height) {
        image = d3dximg::Resample(image, width, height, filter);
    }
    d3dximg::Write_Region(dest, dest_palette, dest_rect, image);
}

UINT Face_Count(IDirect3DBaseTexture8* texture) {
    switch (texture->GetType()) {
    case D3DRTYPE_TEXTURE:
        return 1;
    case D3DRTYPE_CUBETEXTURE:
        return 6;
    default:
        return 0;
    }
}

HRESULT Level_Region(IDirect3DBaseTexture8* texture, UINT face, UINT level, D3D8SurfaceUse use,
                     d3dximg::PixelRegion* region) {
    IDirect3DSurface8* surface = nullptr;
    HRESULT result = D3DERR_INVALIDCALL;
    // Types other than a texture or a cube texture leave result as D3DERR_INVALIDCALL. For a plain
    // texture the face argument is ignored.
    if (level >= texture->GetLevelCount()) {
        return result;
    }
    if (texture->GetType() == D3DRTYPE_TEXTURE) {
        result = static_cast<IDirect3DTexture8*>(texture)->GetSurfaceLevel(level, &surface);
    } else if (texture->GetType() == D3DRTYPE_CUBETEXTURE) {
        result = static_cast<IDirect3DCubeTexture8*>(texture)->GetCubeMapSurface(
            static_cast<D3DCUBEMAP_FACES>(face), level, &surface);
    }
    if (FAILED(result)) {
        return result;
    }
    // Releases the reference that GetSurfaceLevel or GetCubeMapSurface added, on return.
    const ComHold<IDirect3DSurface8> hold(surface);
    return Surface_Region(surface, use, region);
}

} // namespace d3dxtex
