/*
 * Fits a texture request to one device. Fit_Texture reads the device caps, creation parameters,
 * display mode and IDirect3D8 object. It then settles the format, keeping the one asked for
 * (A8R8G8B8 by default) when the device takes it and otherwise choosing the closest format it does
 * take. After that it sets the sides with Fit_Sides and the level count with Fit_Levels. The
 * format comes first because Fit_Sides rounds DXT formats to whole 4x4 blocks. Closest_Format
 * scores every layout in D3D8_PIXEL_LAYOUTS with Distance and keeps the lowest.
 */
#include "d3dx8/textures/texture_fit.h"

#include "d3dx8/d3dx8_texture.h"
#include "d3dx8/images/pixel_layout.h"
#include "d3dx8/textures/com_hold.h"

#include <algorithm>

namespace d3dxtex {
namespace {

using d3dximg::PixelKind;
using d3dximg::PixelLayout;

int Storage_Group(const PixelLayout& layout) {
    switch (layout.kind) {
    // Packed and luminance formats share a group, so moving between them costs no group penalty.
    case PixelKind::PACKED:
    case PixelKind::LUMINANCE:
        return 0;
    case PixelKind::PALETTE:
        return 1;
    case PixelKind::YUV:
        return 2;
    case PixelKind::DXT:
        return 3;
    }
    return 0;
}

int Distance(const PixelLayout& wanted, const PixelLayout& offered) {
    // Weights: a dropped channel 1000, grey for a non-grey request 500, another storage group 20,
    // each lost bit 10, each gained bit 1. Wanting 8 bits and getting 5 costs 30; getting 16 costs
    // 8.
    int score = Storage_Group(wanted) == Storage_Group(offered) ? 0 : 20;
    // Grey levels lose the colour itself.
    if (offered.kind == PixelKind::LUMINANCE && wanted.kind != PixelKind::LUMINANCE) {
        score += 500;
    }
    for (int channel = 0; channel < 4; ++channel) {
        const int want = static_cast<int>(d3dximg::Channel_Precision(wanted, channel));
        const int have = static_cast<int>(d3dximg::Channel_Precision(offered, channel));
        if (want > 0 && have == 0) {
            score += 1000;
        } else if (have < want) {
            score += (want - have) * 10;
        } else {
            score += have - want;
        }
    }
    return score;
}

UINT Next_Power_Of_Two(UINT value) {
    UINT power = 1;
    // The cap at 0x80000000 stops the shift from overflowing to 0; 300 gives 512 and 0 or 1 give
    // 1.
    while (power < value && power < 0x80000000u) {
        power <<= 1;
    }
    return power;
}

UINT Full_Chain(UINT width, UINT height) {
    UINT levels = 1;
    // One level per halving of the longer side down to 1: 256x64 counts 256, 128, and so on down
    // to 1, giving 9 levels.
    for (UINT side = std::max(width, height); side > 1; side >>= 1) {
        ++levels;
    }
    return levels;
}

UINT Default_Side(UINT side, UINT other) {
    if (side == D3DX_DEFAULT) {
        // A D3DX_DEFAULT side copies the other side, or becomes 256 when the other is also default
        // or 0; a 0 side becomes 1.
        return other == D3DX_DEFAULT || other == 0 ? 256 : other;
    }
    return std::max(side, 1u);
}

// The sides: powers of two and whole blocks where needed, within the device's limits.
void Fit_Sides(const D3DCAPS8& caps, bool cube, const TextureFit& asked, TextureFit* fit) {
    UINT w = Default_Side(asked.width, asked.height);
    // A cube uses its width as its edge; the height asked for is ignored.
    UINT h = cube ? w : Default_Side(asked.height, asked.width);
    // NONPOW2CONDITIONAL lifts the power-of-two rule only for non-cube textures asked with exactly
    // one level.
    const bool pow2 =
        cube ? (caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP_POW2) != 0
             : (caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0 &&
                   !((caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) && asked.levels == 1);
    if (pow2) {
        w = Next_Power_Of_Two(w);
        h = Next_Power_Of_Two(h);
    }
    const PixelLayout* layout = D3D8_Pixel_Layout(fit->format);
    if (layout != nullptr && layout->kind == PixelKind::DXT) {
        // Rounds up to whole 4x4 blocks: 10 becomes 12.
        w = (w + 3) / 4 * 4;
        h = (h + 3) / 4 * 4;
    }
    // A zero maximum counts as no limit.
    if (caps.MaxTextureWidth != 0) {
        w = std::min(w, caps.MaxTextureWidth);
    }
    if (caps.MaxTextureHeight != 0) {
        h = std::min(h, caps.MaxTextureHeight);
    }
    if (cube || (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY)) {
        w = h = std::max(w, h);
    }
    const UINT ratio = caps.MaxTextureAspectRatio;
    if (ratio != 0) {
        // Grows the shorter side until the aspect ratio fits: w 1024, h 1 with ratio 8 sets h to
        // 128, and w stays 1024.
        h = std::max(h, (w + ratio - 1) / ratio);
        w = std::max(w, (h + ratio - 1) / ratio);
    }
    fit->width = w;
    fit->height = h;
}

UINT Fit_Levels(const D3DCAPS8& caps, bool cube, UINT asked, UINT width, UINT height) {
    const DWORD mip_cap = cube ? D3DPTEXTURECAPS_MIPCUBEMAP : D3DPTEXTURECAPS_MIPMAP;
    // Without the mipmap cap for this texture kind, only one level is made.
    if (!(caps.TextureCaps & mip_cap)) {
        return 1;
    }
    const UINT full = Full_Chain(width, height);
    // 0, D3DX_DEFAULT or more levels than the full chain all give the full chain.
    return asked == 0 || asked == D3DX_DEFAULT || asked > full ? full : asked;
}

} // namespace

D3DFORMAT Closest_Format(D3DFORMAT wanted, const std::function<bool(D3DFORMAT)>& takes) {
    const PixelLayout* want = D3D8_Pixel_Layout(wanted);
    if (want == nullptr) {
        return D3DFMT_UNKNOWN;
    }
    D3DFORMAT best = D3DFMT_UNKNOWN;
    int best_distance = 0;
    for (const PixelLayout& offered : D3D8_PIXEL_LAYOUTS) {
        // Signedness must match the request, and the caller's predicate must accept the format.
        if (d3dximg::Is_Signed(offered) != d3dximg::Is_Signed(*want) || !takes(offered.format)) {
            continue;
        }
        const int distance = Distance(*want, offered);
        // The comparison is strict, so a tie keeps the layout listed earlier.
        if (best == D3DFMT_UNKNOWN || distance < best_distance) {
            best = offered.format;
            best_distance = distance;
        }
    }
    return best;
}

HRESULT Fit_Texture(IDirect3DDevice8* device, D3DRESOURCETYPE type, DWORD usage, D3DPOOL pool,
                    TextureFit* fit) {
    const bool cube = type == D3DRTYPE_CUBETEXTURE;
    D3DCAPS8 caps{};
    D3DDEVICE_CREATION_PARAMETERS creation{};
    D3DDISPLAYMODE mode{};
    IDirect3D8* direct3d = nullptr;
    HRESULT result = device->GetDeviceCaps(&caps);
    if (SUCCEEDED(result)) {
        result = device->GetCreationParameters(&creation);
    }
    if (SUCCEEDED(result)) {
        result = device->GetDisplayMode(&mode);
    }
    if (SUCCEEDED(result)) {
        result = device->GetDirect3D(&direct3d);
    }
    if (FAILED(result)) {
        return result;
    }
    const ComHold<IDirect3D8> hold(direct3d);
    if (fit->format == D3DFMT_UNKNOWN || fit->format == static_cast<D3DFORMAT>(D3DX_DEFAULT)) {
        fit->format = D3DFMT_A8R8G8B8;
    }
    const auto takes = [&](D3DFORMAT format) {
        // The scratch pool accepts every format without asking the device.
        return pool == D3DPOOL_SCRATCH ||
               SUCCEEDED(direct3d->CheckDeviceFormat(creation.AdapterOrdinal, creation.DeviceType,
                                                     mode.Format, usage, type, format));
    };
    if (!takes(fit->format)) {
        fit->format = Closest_Format(fit->format, takes);
        if (fit->format == D3DFMT_UNKNOWN) {
            return D3DERR_NOTAVAILABLE;
        }
    }
    // A copy of the request, because Fit_Sides writes into fit while it reads the requested sizes.
    const TextureFit asked = *fit;
    Fit_Sides(caps, cube, asked, fit);
    fit->levels = Fit_Levels(caps, cube, asked.levels, fit->width, fit->height);
    return D3D_OK;
}

} // namespace d3dxtex
