// 2D and cube textures: a chain of level surfaces per face.

#include "d3d8/core/device.h"
#include "d3d8/core/formats.h"
#include "d3d8/core/globals.h"

#include <algorithm>

namespace d3d8core {
namespace {

// Depth-stencil levels can be locked only in D16_LOCKABLE, and render-target levels never. Any
// other level can be locked unless it is in the default pool without DYNAMIC usage. For example, a
// managed texture is lockable, while a default-pool one is lockable only with DYNAMIC.
bool Levels_Lockable(D3DPOOL pool, DWORD usage, D3DFORMAT format) {
    if (usage & D3DUSAGE_DEPTHSTENCIL) {
        return format == D3DFMT_D16_LOCKABLE;
    }
    if (usage & D3DUSAGE_RENDERTARGET) {
        return false;
    }
    return pool != D3DPOOL_DEFAULT || (usage & D3DUSAGE_DYNAMIC) != 0;
}

} // namespace

template <class Interface>
HRESULT TextureBase<Interface>::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    Note_Call("GetLevelDesc", {level});
    // Both texture kinds use face 0, so a cube texture describes its first face's level. A level
    // past the chain or a null desc is a violation.
    Surface* surface = Level(0, level);
    if (!surface || !desc) {
        return Violation("GetLevelDesc of level " + std::to_string(level) + " of " +
                         this->Describe());
    }
    surface->Fill_Desc(desc);
    return D3D_OK;
}

template <class Interface> DWORD TextureBase<Interface>::SetLOD(DWORD lod) {
    Note_Call("SetLOD", {lod});
    // The previous value is returned even when nothing changes. Only managed textures keep a new
    // LOD, clamped to the last level; for example, with 5 levels SetLOD(9) stores 4.
    DWORD old = lod_;
    if (this->pool_ == D3DPOOL_MANAGED) {
        lod_ = std::min<DWORD>(lod, level_count_ - 1);
    }
    return old;
}

// Every level of every face is scanned, so one locked level on any cube face makes the whole
// texture locked.
template <class Interface> bool TextureBase<Interface>::Any_Locked() const {
    for (const auto& face : levels_) {
        for (const auto& level : face) {
            if (level->Locked()) {
                return true;
            }
        }
    }
    return false;
}

// An out-of-range face or level gives null rather than failing, and callers turn that null into a
// violation.
template <class Interface> Surface* TextureBase<Interface>::Level(UINT face, UINT level) const {
    if (face >= levels_.size() || level >= levels_[face].size()) {
        return nullptr;
    }
    return levels_[face][level].get();
}

// The template's member definitions are in this file, so both texture interfaces are instantiated
// here for use elsewhere.
template class TextureBase<IDirect3DTexture8>;
template class TextureBase<IDirect3DCubeTexture8>;

Texture::Texture(Device* device, UINT width, UINT height, UINT levels, DWORD usage,
                 D3DFORMAT format, D3DPOOL pool, unsigned long long bytes)
    : TextureBase(device, D3DRTYPE_TEXTURE, pool, usage, format, bytes) {
    // levels is taken as given, and each level halves both sides, never below 1. For example,
    // 256x64 with 8 levels ends at 4x1 and then 2x1.
    level_count_ = levels;
    // A plain texture uses a single face slot, which Level(0, level) indexes.
    levels_.resize(1);
    bool lockable = Levels_Lockable(pool, usage, format);
    for (UINT level = 0; level < levels; ++level) {
        UINT w = std::max(1u, width >> level), h = std::max(1u, height >> level);
        levels_[0].push_back(std::make_unique<Surface>(device, Surface::Role::Level,
                                                       static_cast<IDirect3DTexture8*>(this), w, h,
                                                       format, pool, usage, lockable));
    }
}

// The surface stays owned by levels_; the caller gets an added reference to it.
HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface8** surface_level) {
    Note_Call("GetSurfaceLevel", {level});
    Surface* surface = Level(0, level);
    if (!surface || !surface_level) {
        return Violation("GetSurfaceLevel of level " + std::to_string(level) + " of " + Describe());
    }
    surface->AddRef();
    *surface_level = surface;
    return D3D_OK;
}

// The lock is delegated to the level's surface, so lock state is per level and UnlockRect must
// name the same level.
HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* locked_rect, const RECT* rect, DWORD flags) {
    Surface* surface = Level(0, level);
    if (!surface) {
        return Violation("LockRect of level " + std::to_string(level) + " of " + Describe());
    }
    return surface->LockRect(locked_rect, rect, flags);
}

HRESULT Texture::UnlockRect(UINT level) {
    Surface* surface = Level(0, level);
    if (!surface) {
        return Violation("UnlockRect of level " + std::to_string(level) + " of " + Describe());
    }
    return surface->UnlockRect();
}

// The call is recorded and accepted, and the rectangle is ignored.
HRESULT Texture::AddDirtyRect(const RECT*) {
    Note_Call("AddDirtyRect");
    return D3D_OK;
}

std::string Texture::Describe() const {
    // Relies on at least one level existing; the size shown is the top level's.
    const Surface* top = Level(0, 0);
    return "Texture #" + std::to_string(sequence_) + " " + std::to_string(top->Width()) + "x" +
           std::to_string(top->Height()) + " " + Format_Name(format_) + " " + Pool_Name(pool_);
}

CubeTexture::CubeTexture(Device* device, UINT edge, UINT levels, DWORD usage, D3DFORMAT format,
                         D3DPOOL pool, unsigned long long bytes)
    : TextureBase(device, D3DRTYPE_CUBETEXTURE, pool, usage, format, bytes) {
    level_count_ = levels;
    // There are six face chains, indexed by the D3DCUBEMAP_FACES value in Level. Each face is
    // square and halves its edge per level, so edge 64 with 3 levels gives 64, 32 and 16.
    levels_.resize(6);
    bool lockable = Levels_Lockable(pool, usage, format);
    for (UINT face = 0; face < 6; ++face) {
        for (UINT level = 0; level < levels; ++level) {
            UINT e = std::max(1u, edge >> level);
            levels_[face].push_back(std::make_unique<Surface>(
                device, Surface::Role::Level, static_cast<IDirect3DCubeTexture8*>(this), e, e,
                format, pool, usage, lockable));
        }
    }
}

HRESULT CubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level,
                                       IDirect3DSurface8** surface_out) {
    Note_Call("GetCubeMapSurface", {face, level});
    // The face enum is used directly as an index, so a value of 6 or more gives null and is
    // reported.
    Surface* surface = Level(face, level);
    if (!surface || !surface_out) {
        return Violation("GetCubeMapSurface outside " + Describe());
    }
    surface->AddRef();
    *surface_out = surface;
    return D3D_OK;
}

HRESULT CubeTexture::LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked_rect,
                              const RECT* rect, DWORD flags) {
    Surface* surface = Level(face, level);
    if (!surface) {
        return Violation("LockRect outside " + Describe());
    }
    return surface->LockRect(locked_rect, rect, flags);
}

HRESULT CubeTexture::UnlockRect(D3DCUBEMAP_FACES face, UINT level) {
    Surface* surface = Level(face, level);
    if (!surface) {
        return Violation("UnlockRect outside " + Describe());
    }
    return surface->UnlockRect();
}

// The call is recorded and accepted; the face and rectangle are ignored.
HRESULT CubeTexture::AddDirtyRect(D3DCUBEMAP_FACES, const RECT*) {
    Note_Call("AddDirtyRect");
    return D3D_OK;
}

std::string CubeTexture::Describe() const {
    const Surface* top = Level(0, 0);
    // A single size is printed, since every face is square.
    return "CubeTexture #" + std::to_string(sequence_) + " " + std::to_string(top->Width()) + " " +
           Format_Name(format_) + " " + Pool_Name(pool_);
}

} // namespace d3d8core
