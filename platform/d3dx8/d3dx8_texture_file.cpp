/*
 * Loads DDS and Targa files into new textures and cube textures. Read_File reads the whole file
 * within Image_File_Bound and parses it into an ImageFile, and Fit_Texture fits the request to the
 * device. Create_And_Fill then creates the texture through a lambda, and Fill_Face writes each
 * face level by level. Level 0 comes from the file; a lower level comes from the file or is
 * filtered from the level just written. Both 2D entry points share Create_Texture_From_File and
 * pass their own name for the bound message.
 */
#include "d3dx8/d3dx8_errors.h"
#include "d3dx8/d3dx8_file_bounds.h"
#include "d3dx8/d3dx8_texture.h"
#include "d3dx8/images/image_file.h"
#include "d3dx8/textures/com_hold.h"
#include "d3dx8/textures/surface_load.h"
#include "d3dx8/textures/texture_fit.h"

#include "win32/files/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>

namespace {

using d3dximg::ImageFile;
using d3dximg::ResampleFilter;

// E_OUTOFMEMORY for a file past its bound (the line names `call`), D3DXERR_INVALIDDATA for one
// that cannot be read or is no image.
HRESULT Read_File(const char* file, ImageFile* image, const char* call) {
    try {
        std::string bytes;
        if (!win32::Read_Regular_File(file, bytes, d3dxfile::Image_File_Bound.Bytes(), call)) {
            // EFBIG marks a file past the bound; any other read failure, like an image that does
            // not parse, is D3DXERR_INVALIDDATA.
            return errno == EFBIG ? E_OUTOFMEMORY : D3DXERR_INVALIDDATA;
        }
        return d3dximg::Read_Image_File(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(),
                                        image)
                   ? D3D_OK
                   : D3DXERR_INVALIDDATA;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// The defaults match the D3DX_DEFAULT filters with no colour key; the cube loader uses them
// unchanged.
struct LoadFilters {
    ResampleFilter image = ResampleFilter::TRIANGLE;
    ResampleFilter mip = ResampleFilter::BOX;
    D3DCOLOR color_key = 0;
};

// Level 0 of one face from the file; lower levels from the file where it holds them at the
// texture's size, else filtered from the level above.
HRESULT Fill_Face(IDirect3DBaseTexture8* texture, UINT face, const ImageFile& image,
                  const LoadFilters& filters) {
    // The same palette serves as source and destination palette, so indexed pixels keep their
    // colours.
    const PALETTEENTRY* palette = image.has_palette ? image.palette.data() : nullptr;
    d3dximg::PixelRegion above;
    for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
        d3dximg::PixelRegion dest;
        const HRESULT result =
            d3dxtex::Level_Region(texture, face, level, D3D8SurfaceUse::WRITE, &dest);
        if (FAILED(result)) {
            return result;
        }
        // Level 0 always comes from the file, resampled to the texture's size. A lower level is
        // taken from the file only when the file holds it at exactly the texture's size. For a
        // one-level 256x256 file loaded into a 128x128 texture of 8 levels, level 0 is resampled
        // from 256 to 128 and levels 1 to 7 are each filtered from the level above.
        const bool from_file =
            level == 0 || (level < image.levels && dest.width == image.Surface(face, level).width &&
                           dest.height == image.Surface(face, level).height);
        if (from_file) {
            const d3dximg::PixelRegion& source = image.Surface(face, level);
            d3dxtex::Load_Region(dest, palette, d3dxtex::Whole_Rect(dest), source, palette,
                                 d3dxtex::Whole_Rect(source), filters.image, filters.color_key);
        } else {
            // Filtered levels use the mip filter and no colour key, because the key was already
            // applied to the level above.
            d3dxtex::Load_Region(dest, palette, d3dxtex::Whole_Rect(dest), above, palette,
                                 d3dxtex::Whole_Rect(above), filters.mip, 0);
        }
        // The region just written becomes the source of the next level.
        above = dest;
    }
    return D3D_OK;
}

// Depth is always 1, a six-face file is reported as a cube texture, and any image that is not DDS
// is reported as Targa.
void Describe(const ImageFile& image, D3DXIMAGE_INFO* info) {
    if (info == nullptr) {
        return;
    }
    *info = {image.width,
             image.height,
             1,
             image.levels,
             image.format,
             image.faces == 6 ? D3DRTYPE_CUBETEXTURE : D3DRTYPE_TEXTURE,
             image.kind == d3dximg::ImageFileKind::DDS ? D3DXIFF_DDS : D3DXIFF_TGA};
}

// 0 or D3DX_DEFAULT takes the file's value: asking for 0 by 300 from a 512x256 file gives 512 by
// 300.
UINT File_Side(UINT asked, UINT file) {
    return asked == 0 || asked == D3DX_DEFAULT ? file : asked;
}

D3DFORMAT File_Format(D3DFORMAT asked, D3DFORMAT file) {
    return asked == D3DFMT_UNKNOWN || asked == static_cast<D3DFORMAT>(D3DX_DEFAULT) ? file : asked;
}

// Creates the texture (or cube texture) that `fit` describes and fills every face; on failure
// nothing is left behind.
template <class Texture, class Create>
HRESULT Create_And_Fill(const ImageFile& image, const LoadFilters& filters, Create create,
                        Texture** texture) {
    Texture* made = nullptr;
    HRESULT result = create(&made);
    if (FAILED(result)) {
        return result;
    }
    try {
        const UINT faces = d3dxtex::Face_Count(made);
        // Filling stops at the first face that fails.
        for (UINT face = 0; face < faces && SUCCEEDED(result); ++face) {
            result = Fill_Face(made, face, image, filters);
        }
    } catch (const std::bad_alloc&) {
        result = E_OUTOFMEMORY;
    }
    // A texture that was created but not filled is released, so *texture is written only on
    // success.
    if (FAILED(result)) {
        made->Release();
        return result;
    }
    *texture = made;
    return D3D_OK;
}

// D3DXCreateTextureFromFileExA for the call named `call`.
HRESULT Create_Texture_From_File(const char* call, IDirect3DDevice8* device, const char* file,
                                 UINT width, UINT height, UINT mip_levels, DWORD usage,
                                 D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mip_filter,
                                 D3DCOLOR color_key, D3DXIMAGE_INFO* src_info,
                                 PALETTEENTRY* palette, IDirect3DTexture8** texture) {
    if (texture != nullptr) {
        *texture = nullptr;
    }
    LoadFilters filters;
    filters.color_key = color_key;
    // Filters are checked before the file is read, so a bad filter costs no reading.
    if (device == nullptr || file == nullptr || texture == nullptr ||
        !d3dxtex::Resample_Filter_Of(filter, D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER,
                                     &filters.image) ||
        !d3dxtex::Resample_Filter_Of(mip_filter, D3DX_FILTER_BOX, &filters.mip)) {
        return D3DERR_INVALIDCALL;
    }
    ImageFile image;
    HRESULT result = Read_File(file, &image, call);
    if (FAILED(result)) {
        return result;
    }
    // src_info and the palette are filled before fitting, so the caller gets them even when
    // creating the texture then fails.
    Describe(image, src_info);
    if (palette != nullptr && image.has_palette) {
        std::copy(image.palette.begin(), image.palette.end(), palette);
    }
    // The lambda below captures fit by reference, so it creates the texture with the values
    // Fit_Texture has just adjusted. mip_levels is passed as given; Fit_Texture turns 0 or
    // D3DX_DEFAULT into the full chain.
    d3dxtex::TextureFit fit{File_Side(width, image.width), File_Side(height, image.height),
                            mip_levels, File_Format(format, image.format)};
    result = d3dxtex::Fit_Texture(device, D3DRTYPE_TEXTURE, usage, pool, &fit);
    if (FAILED(result)) {
        return result;
    }
    // A cube-map file gives its first face: a texture has one.
    return Create_And_Fill(
        image, filters,
        [&](IDirect3DTexture8** made) {
            return device->CreateTexture(fit.width, fit.height, fit.levels, usage, fit.format, pool,
                                         made);
        },
        texture);
}

} // namespace

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice8* device, const char* file, UINT width,
                                     UINT height, UINT mip_levels, DWORD usage, D3DFORMAT format,
                                     D3DPOOL pool, DWORD filter, DWORD mip_filter,
                                     D3DCOLOR color_key, D3DXIMAGE_INFO* src_info,
                                     PALETTEENTRY* palette, IDirect3DTexture8** texture) {
    return Create_Texture_From_File("D3DXCreateTextureFromFileExA", device, file, width, height,
                                    mip_levels, usage, format, pool, filter, mip_filter, color_key,
                                    src_info, palette, texture);
}

HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice8* device, const char* file,
                                   IDirect3DTexture8** texture) {
    // Every choice is left to its default: usage 0, no colour key, no info or palette returned,
    // managed pool.
    return Create_Texture_From_File("D3DXCreateTextureFromFileA", device, file, D3DX_DEFAULT,
                                    D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                    D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, texture);
}

HRESULT D3DXCreateCubeTextureFromFileA(IDirect3DDevice8* device, const char* file,
                                       IDirect3DCubeTexture8** cube_texture) {
    if (cube_texture != nullptr) {
        *cube_texture = nullptr;
    }
    if (device == nullptr || file == nullptr || cube_texture == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    ImageFile image;
    HRESULT result = Read_File(file, &image, "D3DXCreateCubeTextureFromFileA");
    if (FAILED(result)) {
        return result;
    }
    // Only a six-face file is accepted, and its width is the edge of each square face;
    // D3DX_DEFAULT asks for the full mip chain.
    if (image.faces != 6) {
        return D3DXERR_INVALIDDATA;
    }
    d3dxtex::TextureFit fit{image.width, image.width, D3DX_DEFAULT, image.format};
    result = d3dxtex::Fit_Texture(device, D3DRTYPE_CUBETEXTURE, 0, D3DPOOL_MANAGED, &fit);
    if (FAILED(result)) {
        return result;
    }
    // LoadFilters{} loads with TRIANGLE and BOX and no colour key.
    return Create_And_Fill(
        image, LoadFilters{},
        [&](IDirect3DCubeTexture8** made) {
            return device->CreateCubeTexture(fit.width, fit.levels, 0, fit.format, D3DPOOL_MANAGED,
                                             made);
        },
        cube_texture);
}
