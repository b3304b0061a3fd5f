#pragma once
// The work shared by the D3DX surface and texture helpers: reaching a surface's pixels, reading
// a filter argument, and the copy that converts and scales one rectangle into another.

#include "d3dx8/images/pixel_region.h"
#include "d3dx8/images/resample.h"

#include "d3d8/d3d8.h"
#include "d3d8/d3d8_surface_access.h"

namespace d3dxtex {

// The pixels of a surface of the device core, to read or to write. D3DERR_INVALIDCALL for null,
// a surface of another device and a surface the application holds locked; E_NOTIMPL for a
// format that is not converted (depth, index).
HRESULT Surface_Region(IDirect3DSurface8* surface, D3D8SurfaceUse use,
                       d3dximg::PixelRegion* region);

// The resampling of a D3DX filter argument (D3DX_DEFAULT is `default_filter`); false for a
// filter that is not one of NONE .. BOX with optional MIRROR and DITHER bits.
bool Resample_Filter_Of(DWORD filter, DWORD default_filter, d3dximg::ResampleFilter* resample);

// The whole of a region as a rectangle.
RECT Whole_Rect(const d3dximg::PixelRegion& region);

// Converts and scales the source rectangle into the destination rectangle (both checked by the
// caller), keying out the colour key first. The same format at the same size without a key
// (and, for palette formats, without two different palettes) copies the bytes.
void Load_Region(const d3dximg::PixelRegion& dest, const PALETTEENTRY* dest_palette,
                 const RECT& dest_rect, const d3dximg::PixelRegion& source,
                 const PALETTEENTRY* source_palette, const RECT& source_rect,
                 d3dximg::ResampleFilter filter, D3DCOLOR color_key);

// Faces of a texture (1) or cube texture (6); 0 for anything else.
UINT Face_Count(IDirect3DBaseTexture8* texture);
// The pixels of one level of one face, to read or to write.
HRESULT Level_Region(IDirect3DBaseTexture8* texture, UINT face, UINT level, D3D8SurfaceUse use,
                     d3dximg::PixelRegion* region);

} // namespace d3dxtex
