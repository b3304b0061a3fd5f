#pragma once
// D3DX texture helpers: texture creation fitted to the device, texture and cube-texture loading
// from DDS and Targa files, surface-to-surface copies with format conversion and filtering, and
// mip-chain filtering. They work on the surfaces of the Direct3D 8 device core.

#include "d3d8/d3d8.h"

// "Take the default": of a size (the file's, or 256), a level count (the full chain), a
// filter (TRIANGLE | DITHER for images, BOX for mip levels) or a source level (0).
constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;

constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr DWORD D3DX_FILTER_POINT = 2;
constexpr DWORD D3DX_FILTER_LINEAR = 3;
constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
constexpr DWORD D3DX_FILTER_BOX = 5;
// Accepted; edges are always clamped and colours never dithered.
constexpr DWORD D3DX_FILTER_MIRROR_U = 0x10000;
constexpr DWORD D3DX_FILTER_MIRROR_V = 0x20000;
constexpr DWORD D3DX_FILTER_MIRROR_W = 0x40000;
constexpr DWORD D3DX_FILTER_MIRROR = 0x70000;
constexpr DWORD D3DX_FILTER_DITHER = 0x80000;

enum D3DXIMAGE_FILEFORMAT : DWORD {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
    D3DXIFF_PPM = 5,
    D3DXIFF_DIB = 6,
    D3DXIFF_FORCE_DWORD = 0x7fffffff
};

struct D3DXIMAGE_INFO {
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

// Creates a texture after fitting the request to the device: a size of 0 becomes 1 and
// D3DX_DEFAULT the other side's size (256 when both are default); sides round up to powers of
// two when the caps ask for them (unless only one level is wanted and non-power-of-two sides
// are allowed conditionally), and to whole 4x4 blocks for DXT; they are cut to the largest
// texture, made square when the caps demand it and kept within the largest aspect ratio.
// Levels 0 or D3DX_DEFAULT (or more than the chain holds) give the full chain to 1x1, and one
// level when the device has no mip maps. A format the device does not take for this usage
// (D3DFMT_UNKNOWN is A8R8G8B8) is replaced by the format it takes that keeps the most of each
// channel. The device's answer is returned unchanged (D3DERR_OUTOFVIDEOMEMORY,
// D3DERR_NOTAVAILABLE, ...); *texture is null on any failure.
HRESULT D3DXCreateTexture(IDirect3DDevice8* device, UINT width, UINT height, UINT mip_levels,
                          DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** texture);

// Loads a DDS or Targa file (a plain path through the path layer) into a new texture fitted as
// D3DXCreateTexture does. D3DX_DEFAULT or 0 sizes take the file's size, D3DX_DEFAULT or 0
// levels the full chain, D3DFMT_UNKNOWN (or D3DX_DEFAULT) the file's format. Level 0 is loaded with
// `filter`; levels the file holds at the same size come from the file, the others are filtered from
// the level above with `mip_filter`. Pixels equal to color_key (A8R8G8B8, 0 for none) become
// transparent black. src_info, when given, receives the file's size, levels and format;
// palette, when given, the 256 entries of a palettised file. A cube-map file gives its +X face.
// D3DXERR_INVALIDDATA for a file that cannot be read or is not a valid image; E_OUTOFMEMORY, with
// nothing read, for one larger than its bound (d3dx8_file_bounds.h).
HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice8* device, const char* file, UINT width,
                                     UINT height, UINT mip_levels, DWORD usage, D3DFORMAT format,
                                     D3DPOOL pool, DWORD filter, DWORD mip_filter,
                                     D3DCOLOR color_key, D3DXIMAGE_INFO* src_info,
                                     PALETTEENTRY* palette, IDirect3DTexture8** texture);
// The same with every choice left to its default, in the managed pool.
HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice8* device, const char* file,
                                   IDirect3DTexture8** texture);
// Loads a cube-map DDS file (all six faces) into a new managed cube texture of the file's
// format and size, fitted to the device; D3DXERR_INVALIDDATA for any other file, E_OUTOFMEMORY
// for one past the bound.
HRESULT D3DXCreateCubeTextureFromFileA(IDirect3DDevice8* device, const char* file,
                                       IDirect3DCubeTexture8** cube_texture);

// Copies a rectangle of one surface into a rectangle of another (null rectangles are the whole
// surface), converting between any two colour or DXT formats (palettes for P8 and A8P8; without
// one the index is a grey level) and scaling with the filter. The same format at the same size
// without a colour key copies the bytes. D3DERR_INVALIDCALL for a null or locked surface, a
// rectangle outside its surface or an unknown filter; E_NOTIMPL for depth and index formats.
HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface8* dest_surface,
                                   const PALETTEENTRY* dest_palette, const RECT* dest_rect,
                                   IDirect3DSurface8* src_surface, const PALETTEENTRY* src_palette,
                                   const RECT* src_rect, DWORD filter, D3DCOLOR color_key);

// Fills every level below src_level (D3DX_DEFAULT is 0) from the one above it with the filter
// (D3DX_DEFAULT is BOX), on each face of a cube texture.
HRESULT D3DXFilterTexture(IDirect3DBaseTexture8* base_texture, const PALETTEENTRY* palette,
                          UINT src_level, DWORD filter);
