/*
 * Implements surface copying and mip-chain filtering on the d3dxtex helpers. Each call turns its
 * D3DX filter into a ResampleFilter and gets a pixel region for the surface it writes and the one
 * it reads. After checking the rectangles, it lets Load_Region convert and resample. Allocation
 * failure during the copy becomes E_OUTOFMEMORY.
 */
#include "d3dx8/d3dx8_texture.h"
#include "d3dx8/textures/surface_load.h"

#include <new>

HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface8* dest_surface,
                                   const PALETTEENTRY* dest_palette, const RECT* dest_rect,
                                   IDirect3DSurface8* src_surface, const PALETTEENTRY* src_palette,
                                   const RECT* src_rect, DWORD filter, D3DCOLOR color_key) {
    d3dximg::ResampleFilter resample;
    // The second argument is the filter that D3DX_DEFAULT stands for here; an unknown filter fails
    // before any surface is touched.
    if (!d3dxtex::Resample_Filter_Of(filter, D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER,
                                     &resample)) {
        return D3DERR_INVALIDCALL;
    }
    d3dximg::PixelRegion dest, source;
    // The source is looked up only once the destination has succeeded, and the first failing
    // result is returned unchanged.
    HRESULT result = d3dxtex::Surface_Region(dest_surface, D3D8SurfaceUse::WRITE, &dest);
    if (SUCCEEDED(result)) {
        result = d3dxtex::Surface_Region(src_surface, D3D8SurfaceUse::READ, &source);
    }
    if (FAILED(result)) {
        return result;
    }
    // A null rectangle means the whole surface; a rectangle reaching outside its surface is
    // refused.
    const RECT to = dest_rect != nullptr ? *dest_rect : d3dxtex::Whole_Rect(dest);
    const RECT from = src_rect != nullptr ? *src_rect : d3dxtex::Whole_Rect(source);
    if (!d3dximg::Rect_Inside(dest, to) || !d3dximg::Rect_Inside(source, from)) {
        return D3DERR_INVALIDCALL;
    }
    try {
        d3dxtex::Load_Region(dest, dest_palette, to, source, src_palette, from, resample,
                             color_key);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}

HRESULT D3DXFilterTexture(IDirect3DBaseTexture8* base_texture, const PALETTEENTRY* palette,
                          UINT src_level, DWORD filter) {
    d3dximg::ResampleFilter resample;
    if (base_texture == nullptr ||
        !d3dxtex::Resample_Filter_Of(filter, D3DX_FILTER_BOX, &resample)) {
        return D3DERR_INVALIDCALL;
    }
    // Level first itself is only read. With 4 levels and src_level 1, level 2 is made from level 1
    // and level 3 from the newly written level 2.
    const UINT first = src_level == D3DX_DEFAULT ? 0 : src_level;
    const UINT levels = base_texture->GetLevelCount();
    const UINT faces = d3dxtex::Face_Count(base_texture);
    // A texture kind with no faces, or a source level past the end of the chain, is refused.
    if (faces == 0 || first >= levels) {
        return D3DERR_INVALIDCALL;
    }
    try {
        for (UINT face = 0; face < faces; ++face) {
            for (UINT level = first + 1; level < levels; ++level) {
                d3dximg::PixelRegion above, below;
                HRESULT result = d3dxtex::Level_Region(base_texture, face, level - 1,
                                                       D3D8SurfaceUse::READ, &above);
                if (SUCCEEDED(result)) {
                    result = d3dxtex::Level_Region(base_texture, face, level, D3D8SurfaceUse::WRITE,
                                                   &below);
                }
                // A failure part way returns at once and leaves the levels already filtered as
                // they are.
                if (FAILED(result)) {
                    return result;
                }
                d3dxtex::Load_Region(below, palette, d3dxtex::Whole_Rect(below), above, palette,
                                     d3dxtex::Whole_Rect(above), resample, 0);
            }
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}
