// Resource creation, surface copies and render-target switching.

#include "d3d8/core/device.h"
#include "d3d8/core/formats.h"
#include "d3d8/core/globals.h"

#include <algorithm>
#include <cstring>

namespace d3d8core {
namespace {

bool Power_Of_Two(UINT value) {
    // Zero is not a power of two. Example: 64 & 63 is 0, but 96 & 95 is 64.
    return value != 0 && (value & (value - 1)) == 0;
}

UINT Full_Chain(UINT width, UINT height) {
    UINT levels = 1;
    // This counts levels until the larger side reaches 1. Example: 256x64 halves 256 eight times,
    // giving 9 levels.
    for (UINT side = std::max(width, height); side > 1; side >>= 1) {
        ++levels;
    }
    return levels;
}

// 0 when the chain passes the limits of one resource.
unsigned long long Chain_Bytes(UINT width, UINT height, UINT levels, D3DFORMAT format, UINT faces) {
    unsigned long long bytes = 0;
    for (UINT level = 0; level < levels; ++level) {
        // Each side halves per level but never goes below 1. Example: 8x2 with 4 levels gives 8x2,
        // 4x1, 2x1 and 1x1. Any level of size 0 makes the whole chain 0.
        UINT w = std::max(1u, width >> level), h = std::max(1u, height >> level);
        const unsigned long long level_bytes = Surface_Bytes(format, w, h);
        if (level_bytes == 0) {
            return 0;
        }
        bytes += level_bytes;
    }
    // Faces multiply the whole chain: 1 for a texture, 6 for a cube.
    bytes *= faces;
    return bytes <= MAX_RESOURCE_BYTES ? bytes : 0;
}

void Bind_Surface(IDirect3DSurface8*& slot, Surface* surface) {
    // The new surface gets its reference before the old one is released, so rebinding the same
    // surface never drops it to zero. Implicit surfaces are bound without references.
    if (surface && surface->Kind() != Surface::Role::Implicit) {
        surface->AddRef();
    }
    Surface* old = As_Surface(slot);
    slot = surface;
    if (old && old->Kind() != Surface::Role::Implicit) {
        old->Release();
    }
}

} // namespace

HRESULT Device::Create_Texture_Checks(const char* method, UINT width, UINT height, UINT* levels,
                                      DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      D3DRESOURCETYPE type) {
    std::string what = method;
    // Caller mistakes return a Violation. Missing device capabilities return INVALIDCALL or
    // NOTAVAILABLE instead.
    if (width == 0 || height == 0) {
        return Violation(what + " with a side of 0");
    }
    if (pool > D3DPOOL_SCRATCH) {
        return Violation(what + " with an unknown pool");
    }
    if (usage & ~(D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL | D3DUSAGE_DYNAMIC)) {
        return Violation(what + " with a usage textures do not take");
    }
    if ((usage & D3DUSAGE_RENDERTARGET) && (usage & D3DUSAGE_DEPTHSTENCIL)) {
        return Violation(what + " as both render target and depth stencil");
    }
    // Render-target and depth textures must be in the default pool, and dynamic ones must not be
    // managed.
    if ((usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) && pool != D3DPOOL_DEFAULT) {
        return Violation(what + " of a render target or depth texture outside the default pool");
    }
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) {
        return Violation(what + " of a dynamic texture in the managed pool");
    }
    if ((usage & D3DUSAGE_DYNAMIC) && !(caps_.Caps2 & D3DCAPS2_DYNAMICTEXTURES)) {
        return D3DERR_INVALIDCALL;
    }
    if (type == D3DRTYPE_CUBETEXTURE && !(caps_.TextureCaps & D3DPTEXTURECAPS_CUBEMAP)) {
        return D3DERR_NOTAVAILABLE;
    }
    // A limit of 0 in the caps means no limit.
    if ((caps_.MaxTextureWidth != 0 && width > caps_.MaxTextureWidth) ||
        (caps_.MaxTextureHeight != 0 && height > caps_.MaxTextureHeight)) {
        return Violation(what + " of " + std::to_string(width) + "x" + std::to_string(height) +
                         " beyond the device's limit");
    }
    // Power-of-two sides are required only when POW2 is set without NONPOW2CONDITIONAL. Scratch
    // textures skip this and the square rule.
    bool pow2_only = (caps_.TextureCaps & D3DPTEXTURECAPS_POW2) != 0 &&
                     (caps_.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) == 0;
    if (pool != D3DPOOL_SCRATCH && pow2_only && (!Power_Of_Two(width) || !Power_Of_Two(height))) {
        return Violation(what + " with sides that are not powers of two");
    }
    if ((caps_.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) && width != height &&
        pool != D3DPOOL_SCRATCH) {
        return Violation(what + " of a non-square texture on a device that needs square ones");
    }
    UINT full = Full_Chain(width, height);
    // Zero levels means the full chain, and that count is written back for the caller. Example:
    // 256x64 with 0 levels becomes 9.
    if (*levels == 0) {
        *levels = full;
    }
    if (*levels > full) {
        return Violation(what + " with " + std::to_string(*levels) + " levels, more than " +
                         std::to_string(full));
    }
    if (Format_Bytes(format) == 0 || format == D3DFMT_INDEX16 || format == D3DFMT_INDEX32) {
        return Violation(what + " with a format that is not a texture format");
    }
    if (pool != D3DPOOL_SCRATCH) {
        const D3D8AdapterDescription* adapter = direct3d_->Adapter(adapter_);
        // The format table depends on usage, with depth before render target. Scratch textures
        // skip the table.
        const std::vector<D3DFORMAT>& table =
            (usage & D3DUSAGE_DEPTHSTENCIL)   ? adapter->depth_texture_formats
            : (usage & D3DUSAGE_RENDERTARGET) ? adapter->render_target_formats
                                              : adapter->texture_formats;
        if (!D3D8_Has_Format(table, format)) {
            return D3DERR_NOTAVAILABLE;
        }
    }
    HRESULT failure = D3D_OK;
    // Injected failures come last, so they fire only for requests that would otherwise succeed.
    if (Take_Failure(FailPoint::CreateTexture, &failure)) {
        return failure;
    }
    return D3D_OK;
}

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                              D3DPOOL pool, IDirect3DTexture8** texture) {
    Enter("CreateTexture", {width, height, levels, usage, format, pool});
    if (!texture) {
        return Violation("CreateTexture without a place for the texture");
    }
    *texture = nullptr;
    HRESULT result = Create_Texture_Checks("CreateTexture", width, height, &levels, usage, format,
                                           pool, D3DRTYPE_TEXTURE);
    if (FAILED(result)) {
        return result;
    }
    unsigned long long bytes = Chain_Bytes(width, height, levels, format, 1);
    // A size of 0 means the chain passed one resource's limits.
    if (bytes == 0) {
        return E_OUTOFMEMORY;
    }
    // Only the default pool is checked against the video memory budget.
    if (pool == D3DPOOL_DEFAULT && !Fits_Budget(bytes)) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *texture = new Texture(this, width, height, levels, usage, format, pool, bytes);
    return D3D_OK;
}

HRESULT Device::CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                                    D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DVolumeTexture8** volume_texture) {
    Enter("CreateVolumeTexture", {width, height, depth, levels, usage, format, pool});
    if (!volume_texture) {
        return Violation("CreateVolumeTexture without a place for the texture");
    }
    *volume_texture = nullptr;
    return D3DERR_NOTAVAILABLE; // the device core has no volume textures
}

HRESULT Device::CreateCubeTexture(UINT edge_length, UINT levels, DWORD usage, D3DFORMAT format,
                                  D3DPOOL pool, IDirect3DCubeTexture8** cube_texture) {
    Enter("CreateCubeTexture", {edge_length, levels, usage, format, pool});
    if (!cube_texture) {
        return Violation("CreateCubeTexture without a place for the texture");
    }
    *cube_texture = nullptr;
    HRESULT result = Create_Texture_Checks("CreateCubeTexture", edge_length, edge_length, &levels,
                                           usage, format, pool, D3DRTYPE_CUBETEXTURE);
    if (FAILED(result)) {
        return result;
    }
    // The cube's chain counts all six faces.
    unsigned long long bytes = Chain_Bytes(edge_length, edge_length, levels, format, 6);
    if (bytes == 0) {
        return E_OUTOFMEMORY;
    }
    if (pool == D3DPOOL_DEFAULT && !Fits_Budget(bytes)) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *cube_texture = new CubeTexture(this, edge_length, levels, usage, format, pool, bytes);
    return D3D_OK;
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                   IDirect3DVertexBuffer8** vertex_buffer) {
    Enter("CreateVertexBuffer", {length, usage, fvf, pool});
    if (!vertex_buffer) {
        return Violation("CreateVertexBuffer without a place for the buffer");
    }
    *vertex_buffer = nullptr;
    const DWORD allowed = D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING | D3DUSAGE_DONOTCLIP |
                          D3DUSAGE_POINTS | D3DUSAGE_RTPATCHES | D3DUSAGE_NPATCHES |
                          D3DUSAGE_DYNAMIC;
    if (length == 0) {
        return Violation("CreateVertexBuffer of 0 bytes");
    }
    if (usage & ~allowed) {
        return Violation("CreateVertexBuffer with a usage buffers do not take");
    }
    if (pool > D3DPOOL_SCRATCH) {
        return Violation("CreateVertexBuffer with an unknown pool");
    }
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) {
        return Violation("CreateVertexBuffer of a dynamic buffer in the managed pool");
    }
    // An fvf of 0 means no fixed vertex layout and skips the size check. Example: a 32-byte vertex
    // in a 16-byte buffer is refused.
    if (fvf != 0) {
        UINT size = Fvf_Size(fvf);
        if (size == 0) {
            return Violation("CreateVertexBuffer with an invalid vertex format");
        }
        if (length < size) {
            return Violation("CreateVertexBuffer smaller than one vertex");
        }
    }
    HRESULT failure = D3D_OK;
    if (Take_Failure(FailPoint::CreateVertexBuffer, &failure)) {
        return failure;
    }
    // The size limit is checked after the injected failure. The budget applies only to the default
    // pool.
    if (length > MAX_RESOURCE_BYTES) {
        return E_OUTOFMEMORY;
    }
    if (pool == D3DPOOL_DEFAULT && !Fits_Budget(length)) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *vertex_buffer = new VertexBuffer(this, D3DRTYPE_VERTEXBUFFER, length, usage, fvf,
                                      D3DFMT_VERTEXDATA, pool, length);
    return D3D_OK;
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer8** index_buffer) {
    Enter("CreateIndexBuffer", {length, usage, format, pool});
    if (!index_buffer) {
        return Violation("CreateIndexBuffer without a place for the buffer");
    }
    *index_buffer = nullptr;
    const DWORD allowed = D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING | D3DUSAGE_DONOTCLIP |
                          D3DUSAGE_POINTS | D3DUSAGE_RTPATCHES | D3DUSAGE_NPATCHES |
                          D3DUSAGE_DYNAMIC;
    if (length == 0) {
        return Violation("CreateIndexBuffer of 0 bytes");
    }
    if (usage & ~allowed) {
        return Violation("CreateIndexBuffer with a usage buffers do not take");
    }
    if (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) {
        return Violation("CreateIndexBuffer with a format other than INDEX16 or INDEX32");
    }
    if (pool > D3DPOOL_SCRATCH) {
        return Violation("CreateIndexBuffer with an unknown pool");
    }
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) {
        return Violation("CreateIndexBuffer of a dynamic buffer in the managed pool");
    }
    // 32-bit indices need MaxVertexIndex above 0xFFFF.
    if (format == D3DFMT_INDEX32 && caps_.MaxVertexIndex <= 0xFFFF) {
        return D3DERR_INVALIDCALL;
    }
    HRESULT failure = D3D_OK;
    if (Take_Failure(FailPoint::CreateIndexBuffer, &failure)) {
        return failure;
    }
    if (length > MAX_RESOURCE_BYTES) {
        return E_OUTOFMEMORY;
    }
    if (pool == D3DPOOL_DEFAULT && !Fits_Budget(length)) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *index_buffer =
        new IndexBuffer(this, D3DRTYPE_INDEXBUFFER, length, usage, 0, format, pool, length);
    return D3D_OK;
}

namespace {

// These are the fields Make_Surface needs from the three surface creators.
struct SurfaceRequest {
    UINT width;
    UINT height;
    D3DFORMAT format;
    D3DPOOL pool;
    DWORD usage;
    bool lockable;
};

} // namespace

static HRESULT Make_Surface(Device* device, const SurfaceRequest& request,
                            IDirect3DSurface8** surface) {
    HRESULT failure = D3D_OK;
    // An injected failure comes before any size or budget check.
    if (Take_Failure(FailPoint::CreateSurface, &failure)) {
        return failure;
    }
    if (Surface_Bytes(request.format, request.width, request.height) == 0) {
        return E_OUTOFMEMORY;
    }
    // The surface is built before the budget check because its Size() decides the check. It is
    // deleted when the check fails.
    auto* made =
        new Surface(device, Surface::Role::Standalone, nullptr, request.width, request.height,
                    request.format, request.pool, request.usage, request.lockable);
    if (request.pool == D3DPOOL_DEFAULT && !device->Fits_Budget(made->Size())) {
        delete made;
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    // The resource record is attached only after the surface is accepted.
    made->Set_Core(new SurfaceResource(device, made, request.pool, request.usage, request.format));
    *surface = made;
    return D3D_OK;
}

HRESULT Device::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format,
                                   D3DMULTISAMPLE_TYPE multi_sample, BOOL lockable,
                                   IDirect3DSurface8** surface) {
    Enter("CreateRenderTarget", {width, height, format, multi_sample, uint64_t(lockable)});
    if (!surface) {
        return Violation("CreateRenderTarget without a place for the surface");
    }
    *surface = nullptr;
    if (width == 0 || height == 0) {
        return Violation("CreateRenderTarget with a side of 0");
    }
    // Multisampling is not offered. Lockability comes from the caller.
    if (multi_sample != D3DMULTISAMPLE_NONE) {
        return D3DERR_NOTAVAILABLE;
    }
    if (!D3D8_Has_Format(direct3d_->Adapter(adapter_)->render_target_formats, format)) {
        return D3DERR_NOTAVAILABLE;
    }
    return Make_Surface(
        this, {width, height, format, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET, lockable != FALSE},
        surface);
}

HRESULT Device::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                          D3DMULTISAMPLE_TYPE multi_sample,
                                          IDirect3DSurface8** surface) {
    Enter("CreateDepthStencilSurface", {width, height, format, multi_sample});
    if (!surface) {
        return Violation("CreateDepthStencilSurface without a place for the surface");
    }
    *surface = nullptr;
    if (width == 0 || height == 0) {
        return Violation("CreateDepthStencilSurface with a side of 0");
    }
    if (multi_sample != D3DMULTISAMPLE_NONE) {
        return D3DERR_NOTAVAILABLE;
    }
    if (!Is_Depth_Format(format)) {
        return Violation("CreateDepthStencilSurface with a format that is not a depth format");
    }
    if (!D3D8_Has_Format(direct3d_->Adapter(adapter_)->depth_formats, format)) {
        return D3DERR_NOTAVAILABLE;
    }
    // A depth surface is lockable only in D16_LOCKABLE.
    return Make_Surface(this,
                        {width, height, format, D3DPOOL_DEFAULT, D3DUSAGE_DEPTHSTENCIL,
                         format == D3DFMT_D16_LOCKABLE},
                        surface);
}

HRESULT Device::CreateImageSurface(UINT width, UINT height, D3DFORMAT format,
                                   IDirect3DSurface8** surface) {
    Enter("CreateImageSurface", {width, height, format});
    if (!surface) {
        return Violation("CreateImageSurface without a place for the surface");
    }
    *surface = nullptr;
    if (width == 0 || height == 0) {
        return Violation("CreateImageSurface with a side of 0");
    }
    if (Format_Bytes(format) == 0 || Is_Depth_Format(format) || format == D3DFMT_INDEX16 ||
        format == D3DFMT_INDEX32) {
        return Violation(std::string("CreateImageSurface with format ") + Format_Name(format));
    }
    // Image surfaces are always in system memory, have no usage and are lockable.
    return Make_Surface(this, {width, height, format, D3DPOOL_SYSTEMMEM, 0, true}, surface);
}

HRESULT Device::CopyRects(IDirect3DSurface8* source_surface, const RECT* source_rects,
                          UINT rect_count, IDirect3DSurface8* destination_surface,
                          const POINT* dest_points) {
    Enter("CopyRects",
          {Arg(source_surface), Arg(source_rects), rect_count, Arg(destination_surface)});
    Surface* source = As_Surface(source_surface);
    Surface* destination = As_Surface(destination_surface);
    if (!source || !destination) {
        return Violation("CopyRects without two surfaces");
    }
    if (source == destination) {
        return Violation("CopyRects within one surface");
    }
    if (source->Format() != destination->Format()) {
        return Violation(std::string("CopyRects between formats ") + Format_Name(source->Format()) +
                         " and " + Format_Name(destination->Format()));
    }
    if (source->Locked() || destination->Locked()) {
        return Violation("CopyRects with a locked surface");
    }
    if ((source->Usage() | destination->Usage()) & D3DUSAGE_DEPTHSTENCIL) {
        return Violation("CopyRects of a depth surface");
    }
    D3DFORMAT format = source->Format();
    bool blocks = Is_Block_Format(format);
    UINT unit = Format_Bytes(format);
    RECT whole{0, 0, LONG(source->Width()), LONG(source->Height())};
    // Without rectangles, or with a count of 0, the whole source is copied once. Without points,
    // each rectangle keeps its own position.
    UINT count = (source_rects && rect_count != 0) ? rect_count : 1;
    // Both surfaces are synchronized because the copy reads the source's memory and writes the
    // destination's.
    if (pixels_) {
        pixels_->Before_Cpu_Access(*source);
        pixels_->Before_Cpu_Access(*destination);
    }
    for (UINT i = 0; i < count; ++i) {
        RECT r = (source_rects && rect_count != 0) ? source_rects[i] : whole;
        POINT p = dest_points ? dest_points[i] : POINT{r.left, r.top};
        LONG w = r.right - r.left, h = r.bottom - r.top;
        // Rectangles are checked one by one. When a later one fails, earlier ones have already
        // been copied.
        if (r.left < 0 || r.top < 0 || w <= 0 || h <= 0 || r.right > LONG(source->Width()) ||
            r.bottom > LONG(source->Height())) {
            return Violation("CopyRects with a rectangle outside the source");
        }
        if (p.x < 0 || p.y < 0 || p.x + w > LONG(destination->Width()) ||
            p.y + h > LONG(destination->Height())) {
            return Violation("CopyRects to a place outside the destination");
        }
        // Block formats need corners on the 4x4 grid. A side may be off the grid only where it
        // reaches the source's edge.
        if (blocks && (r.left % 4 || r.top % 4 || p.x % 4 || p.y % 4 ||
                       (w % 4 && r.right != LONG(source->Width())) ||
                       (h % 4 && r.bottom != LONG(source->Height())))) {
            return Violation("CopyRects of a compressed surface off the 4x4 blocks");
        }
        // Block formats copy whole blocks, with unit as bytes per block. Example: a 10x6 edge
        // rectangle copies 3 block columns in 2 block rows.
        LONG rows = blocks ? (h + 3) / 4 : h;
        size_t row_bytes = blocks ? size_t((w + 3) / 4) * unit : size_t(w) * unit;
        for (LONG row = 0; row < rows; ++row) {
            LONG sy = (blocks ? r.top / 4 : r.top) + row;
            LONG dy = (blocks ? p.y / 4 : p.y) + row;
            size_t sx = blocks ? size_t(r.left / 4) * unit : size_t(r.left) * unit;
            size_t dx = blocks ? size_t(p.x / 4) * unit : size_t(p.x) * unit;
            std::memcpy(destination->Bits() + size_t(dy) * destination->Pitch() + dx,
                        source->Bits() + size_t(sy) * source->Pitch() + sx, row_bytes);
        }
        if (pixels_) {
            // Only the written destination area is reported for each rectangle.
            RECT written{p.x, p.y, p.x + w, p.y + h};
            pixels_->After_Cpu_Write(*destination, &written);
        }
    }
    return D3D_OK;
}

HRESULT Device::UpdateTexture(IDirect3DBaseTexture8* source_texture,
                              IDirect3DBaseTexture8* destination_texture) {
    Enter("UpdateTexture", {Arg(source_texture), Arg(destination_texture)});
    ResourceCore* source = As_Texture_Core(source_texture);
    ResourceCore* destination = As_Texture_Core(destination_texture);
    if (!source || !destination || source->Kind() != destination->Kind()) {
        return Violation("UpdateTexture between textures of different kinds");
    }
    if (source->Pool() != D3DPOOL_SYSTEMMEM || destination->Pool() != D3DPOOL_DEFAULT) {
        return Violation("UpdateTexture needs a system-memory source and a default-pool "
                         "destination");
    }
    if (source->Format() != destination->Format()) {
        return Violation("UpdateTexture between formats");
    }
    if (source->Any_Locked() || destination->Any_Locked()) {
        return Violation("UpdateTexture with a locked texture");
    }
    auto copy = [&](auto* from, auto* to) -> HRESULT {
        if (!from || !to) {
            return Violation("UpdateTexture of a foreign texture");
        }
        // The source may have more levels than the destination but needs the same top size. Only
        // the destination's level count is copied, for every face.
        if (from->GetLevelCount() < to->GetLevelCount() ||
            from->Level(0, 0)->Width() != to->Level(0, 0)->Width() ||
            from->Level(0, 0)->Height() != to->Level(0, 0)->Height()) {
            return Violation("UpdateTexture between textures of different sizes");
        }
        for (UINT face = 0; face < to->Faces(); ++face) {
            for (UINT level = 0; level < to->GetLevelCount(); ++level) {
                Surface* s = from->Level(face, level);
                Surface* d = to->Level(face, level);
                if (pixels_) {
                    pixels_->Before_Cpu_Access(*s);
                }
                // Format_Rows and Format_Pitch give rows and row bytes in the format's own units,
                // so compressed levels copy block rows.
                UINT rows = Format_Rows(s->Format(), s->Height());
                size_t bytes = Format_Pitch(s->Format(), s->Width());
                for (UINT row = 0; row < rows; ++row) {
                    std::memcpy(d->Bits() + size_t(row) * d->Pitch(),
                                s->Bits() + size_t(row) * s->Pitch(), bytes);
                }
                if (pixels_) {
                    pixels_->After_Cpu_Write(*d, nullptr);
                }
            }
        }
        return D3D_OK;
    };
    // Any kind other than a plain texture takes the cube path. A failed dynamic_cast yields null
    // and is reported as foreign.
    if (source->Kind() == D3DRTYPE_TEXTURE) {
        return copy(dynamic_cast<Texture*>(source), dynamic_cast<Texture*>(destination));
    }
    return copy(dynamic_cast<CubeTexture*>(source), dynamic_cast<CubeTexture*>(destination));
}

D3DVIEWPORT8 Device::Full_Viewport(const Surface* surface) {
    // The viewport covers the whole surface with a depth range of 0 to 1.
    return D3DVIEWPORT8{0, 0, surface->Width(), surface->Height(), 0.0f, 1.0f};
}

HRESULT Device::SetRenderTarget(IDirect3DSurface8* render_target,
                                IDirect3DSurface8* new_z_stencil) {
    Enter("SetRenderTarget", {Arg(render_target), Arg(new_z_stencil)});
    // A null target keeps the current render target, so the call then only changes depth.
    Surface* target = render_target ? As_Surface(render_target) : As_Surface(state_.render_target);
    if (!target) {
        return Violation("SetRenderTarget with a foreign surface");
    }
    if (target->Owner() != this) {
        return Violation("SetRenderTarget with a surface of another device");
    }
    if (!(target->Usage() & D3DUSAGE_RENDERTARGET)) {
        return Violation("SetRenderTarget with a surface that is not a render target");
    }
    Surface* depth = nullptr;
    // A null depth surface unbinds depth. One that is given must cover at least the target's size.
    if (new_z_stencil) {
        depth = As_Surface(new_z_stencil);
        if (!depth || depth->Owner() != this || !(depth->Usage() & D3DUSAGE_DEPTHSTENCIL)) {
            return Violation("SetRenderTarget with a depth surface that is not one");
        }
        if (depth->Width() < target->Width() || depth->Height() < target->Height()) {
            return Violation("SetRenderTarget with a depth surface smaller than the target");
        }
    }
    Bind_Surface(state_.render_target, target);
    Bind_Surface(state_.depth_stencil, depth);
    // Every successful call resets the viewport to the full target.
    state_.viewport = Full_Viewport(target);
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(IDirect3DSurface8** render_target) {
    Enter("GetRenderTarget");
    if (!render_target) {
        return Violation("GetRenderTarget without a place for the surface");
    }
    *render_target = state_.render_target;
    if (!state_.render_target) {
        return D3DERR_NOTFOUND;
    }
    state_.render_target->AddRef();
    return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface8** z_stencil_surface) {
    Enter("GetDepthStencilSurface");
    if (!z_stencil_surface) {
        return Violation("GetDepthStencilSurface without a place for the surface");
    }
    *z_stencil_surface = state_.depth_stencil;
    if (!state_.depth_stencil) {
        return D3DERR_NOTFOUND;
    }
    state_.depth_stencil->AddRef();
    return D3D_OK;
}

HRESULT Device::CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* parameters,
                                          IDirect3DSwapChain8** swap_chain) {
    Enter("CreateAdditionalSwapChain", {Arg(parameters)});
    if (!parameters || !swap_chain) {
        return Violation("CreateAdditionalSwapChain without parameters or a place for the chain");
    }
    *swap_chain = nullptr;
    // Extra chains are allowed only when the device and the new chain are both windowed.
    if (!state_.present_parameters.Windowed || !parameters->Windowed) {
        return D3DERR_INVALIDCALL;
    }
    D3DPRESENT_PARAMETERS checked = *parameters;
    checked.EnableAutoDepthStencil = FALSE; // additional chains share the device's depth
    HRESULT result = direct3d_->Check_Present_Parameters(adapter_, state_.creation.hFocusWindow,
                                                         &checked, false);
    if (FAILED(result)) {
        return result;
    }
    HRESULT failure = D3D_OK;
    if (Take_Failure(FailPoint::CreateSwapChain, &failure)) {
        return failure;
    }
    // Example: 800x600 with a pitch of 3200 and one buffer is 1920000 bytes. This size is checked
    // against the budget whatever the pool.
    unsigned long long bytes = static_cast<unsigned long long>(Format_Pitch(
                                   checked.BackBufferFormat, checked.BackBufferWidth)) *
                               checked.BackBufferHeight * checked.BackBufferCount;
    if (!Fits_Budget(bytes)) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    // The caller's depth fields are restored before the checked record is written back, so only
    // the other checked fields change for the caller.
    checked.EnableAutoDepthStencil = parameters->EnableAutoDepthStencil;
    checked.AutoDepthStencilFormat = parameters->AutoDepthStencilFormat;
    *parameters = checked;
    *swap_chain = new SwapChain(this, checked, bytes);
    return D3D_OK;
}

} // namespace d3d8core
