// Surfaces: pixel memory with the lock rules of the debug runtime.

#include "d3d8/core/device.h"
#include "d3d8/core/formats.h"
#include "d3d8/core/globals.h"

#include <cstring>

namespace d3d8core {

// A standalone surface starts with its creator's reference. Level and implicit surfaces start at 0
// because their references go to the container or the device. Only plain colour formats add
// Row_Padding, so pitch_ can exceed Format_Pitch. The memory is pitch_ times rows_, filled with
// 0xCD when poisoning is on and 0 otherwise.
Surface::Surface(Device* device, Role role, IUnknown* container, UINT width, UINT height,
                 D3DFORMAT format, D3DPOOL pool, DWORD usage, bool lockable)
    : device_(device), role_(role), container_(container), count_(role == Role::Standalone ? 1 : 0),
      width_(width), height_(height), format_(format), pool_(pool), usage_(usage),
      lockable_(lockable) {
    pitch_ = Format_Pitch(format, width);
    if (!Is_Block_Format(format) && !Is_Depth_Format(format)) {
        pitch_ += Row_Padding();
    }
    rows_ = Format_Rows(format, height);
    memory_.assign(static_cast<size_t>(pitch_) * rows_, Poison_New_Resources() ? 0xCD : 0);
}

// Only a standalone surface owns core_; the other roles leave it alone.
Surface::~Surface() {
    mirror_.reset(); // while the device and its pixel path are still there
    if (role_ == Role::Standalone) {
        delete core_;
    }
}

HRESULT Surface::QueryInterface(REFIID riid, void** object) {
    Note_Call("QueryInterface");
    if (!object) {
        return E_POINTER;
    }
    if (riid == IID_IUnknown || riid == IID_IDirect3DSurface8) {
        *object = static_cast<IDirect3DSurface8*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// A level surface shares its container's count, so holding it keeps the texture alive. An implicit
// surface takes one internal device reference on its first AddRef, so the device stays while the
// surface is held.
ULONG Surface::AddRef() {
    switch (role_) {
    case Role::Level:
        return container_->AddRef();
    case Role::Implicit:
        if (count_++ == 0) {
            device_->Internal_AddRef();
        }
        return count_;
    case Role::Standalone:
        break;
    }
    return ++count_;
}

ULONG Surface::Release() {
    if (role_ == Role::Level) {
        return container_->Release();
    }
    if (count_ == 0) {
        Violation("IDirect3DSurface8::Release of a surface without references");
        return 0;
    }
    ULONG count = --count_;
    if (count != 0) {
        return count;
    }
    // An implicit surface belongs to the device, so it is neither deleted nor touched after
    // Internal_Release. A standalone surface released while locked is still deleted after the
    // violation.
    if (role_ == Role::Implicit) {
        device_->Internal_Release(); // may end the device and this surface with it
        return 0;
    }
    if (locked_) {
        Violation("surface released while locked");
    }
    delete this;
    return 0;
}

HRESULT Surface::GetDevice(IDirect3DDevice8** device) {
    Note_Call("GetDevice");
    if (!device) {
        return Violation("GetDevice without a place for the device");
    }
    device_->AddRef();
    *device = device_;
    return D3D_OK;
}

// Without core_ there is nowhere to keep private data: setting fails, and reading or freeing
// reports nothing found.
HRESULT Surface::SetPrivateData(REFGUID guid, const void* data, DWORD size_of_data, DWORD flags) {
    if (core_) {
        return core_->Set_Private(guid, data, size_of_data, flags);
    }
    return D3DERR_INVALIDCALL;
}

HRESULT Surface::GetPrivateData(REFGUID guid, void* data, DWORD* size_of_data) {
    if (core_) {
        return core_->Get_Private(guid, data, size_of_data);
    }
    return D3DERR_NOTFOUND;
}

HRESULT Surface::FreePrivateData(REFGUID guid) {
    if (core_) {
        return core_->Free_Private(guid);
    }
    return D3DERR_NOTFOUND;
}

// A level surface answers for its texture; any other role answers for the device.
HRESULT Surface::GetContainer(REFIID riid, void** container) {
    Note_Call("GetContainer");
    if (!container) {
        return Violation("GetContainer without a place for the container");
    }
    if (role_ == Role::Level) {
        return container_->QueryInterface(riid, container);
    }
    return device_->QueryInterface(riid, container);
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc) {
    Note_Call("GetDesc", {Arg(this)});
    if (!desc) {
        return Violation("GetDesc without a description record");
    }
    Fill_Desc(desc);
    return D3D_OK;
}

// Size uses the unpadded Format_Pitch, not pitch_, so Row_Padding never shows: an R5G6B5 surface
// 10 wide and 8 high reports 20 * 8 = 160 bytes.
void Surface::Fill_Desc(D3DSURFACE_DESC* desc) const {
    desc->Format = format_;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = usage_;
    desc->Pool = pool_;
    desc->Size = Format_Pitch(format_, width_) * rows_;
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->Width = width_;
    desc->Height = height_;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* locked_rect, const RECT* rect, DWORD flags) {
    Note_Call("LockRect", {Arg(this), rect ? 1u : 0u, flags});
    if (!locked_rect) {
        return Violation("LockRect without a locked-rectangle record");
    }
    if (!lockable_) {
        return Violation(std::string("LockRect of a surface that cannot be locked (") +
                         Format_Name(format_) + ", pool " + Pool_Name(pool_) + ")");
    }
    if (locked_) {
        return Violation("LockRect of a surface that is already locked");
    }
    // Each check returns before any state changes, so a refused lock leaves the surface unlocked.
    const DWORD allowed =
        D3DLOCK_READONLY | D3DLOCK_NOSYSLOCK | D3DLOCK_NO_DIRTY_UPDATE | D3DLOCK_DISCARD;
    if (flags & ~allowed) {
        return Violation("LockRect with flags a surface does not take");
    }
    if ((flags & D3DLOCK_DISCARD) && !(usage_ & D3DUSAGE_DYNAMIC)) {
        return Violation("LockRect with D3DLOCK_DISCARD on a surface that is not dynamic");
    }
    // A null rect means the whole surface. Right and bottom are exclusive, so an empty or inverted
    // rect is refused.
    RECT r = rect ? *rect : RECT{0, 0, LONG(width_), LONG(height_)};
    if (r.left < 0 || r.top < 0 || r.right > LONG(width_) || r.bottom > LONG(height_) ||
        r.left >= r.right || r.top >= r.bottom) {
        return Violation("LockRect with a rectangle outside the surface");
    }
    // Block edges must fall on multiples of 4, but right and bottom may also end at the surface
    // edge. On a 10x10 compressed surface, {4, 4, 10, 10} is accepted and {4, 4, 9, 10} is not.
    if (Is_Block_Format(format_) &&
        (r.left % 4 != 0 || r.top % 4 != 0 || (r.right % 4 != 0 && r.right != LONG(width_)) ||
         (r.bottom % 4 != 0 && r.bottom != LONG(height_)))) {
        return Violation("LockRect of a compressed surface with a rectangle off the 4x4 blocks");
    }
    // The pixel path brings the CPU copy up to date before the pointer is handed out.
    if (PixelPath* pixels = device_->Pixels()) {
        pixels->Before_Cpu_Access(*this);
    }
    locked_rect->Pitch = INT(pitch_);
    locked_rect->pBits = memory_.data() + Offset_Of(r);
    locked_ = true;
    lock_flags_ = flags;
    lock_rect_ = r;
    // A read-only lock records a checksum of the locked area for UnlockRect to compare.
    if (flags & D3DLOCK_READONLY) {
        lock_checksum_ = Locked_Checksum();
    }
    return D3D_OK;
}

// An A8R8G8B8 rect at left 3, top 2 starts 2 * pitch_ + 12 bytes in. A compressed rect at left 8,
// top 4 skips one block row and two blocks.
size_t Surface::Offset_Of(const RECT& r) const {
    // Rows and columns of blocks for compressed formats (the corner is on a block).
    return size_t(Format_Rows(format_, UINT(r.top))) * pitch_ + Format_Pitch(format_, UINT(r.left));
}

// Only the locked rectangle is hashed, its width in unpadded bytes.
uint64_t Surface::Locked_Checksum() const {
    const RECT& r = lock_rect_;
    return Checksum(memory_.data() + Offset_Of(r), Format_Pitch(format_, UINT(r.right - r.left)),
                    Format_Rows(format_, UINT(r.bottom - r.top)), pitch_);
}

HRESULT Surface::UnlockRect() {
    Note_Call("UnlockRect", {Arg(this)});
    if (!locked_) {
        return Violation("UnlockRect of a surface that is not locked");
    }
    // The lock ends before the read-only check, so the surface is unlocked even when that check
    // reports a violation.
    locked_ = false;
    if ((lock_flags_ & D3DLOCK_READONLY) && Locked_Checksum() != lock_checksum_) {
        return Violation("surface written through a read-only lock");
    }
    // Only writable locks notify the pixel path, with the locked rectangle as the changed area.
    if (!(lock_flags_ & D3DLOCK_READONLY)) {
        if (PixelPath* pixels = device_->Pixels()) {
            pixels->After_Cpu_Write(*this, &lock_rect_);
        }
    }
    return D3D_OK;
}

// The resource's byte size is taken from the surface.
SurfaceResource::SurfaceResource(Device* device, Surface* surface, D3DPOOL pool, DWORD usage,
                                 D3DFORMAT format)
    : ResourceCore(device, D3DRTYPE_SURFACE, pool, usage, format, surface->Size()),
      surface_(surface) {}

// RenderTarget wins when both usage bits are set. The text is the kind, "#" and the sequence
// number, width x height, the format name and the pool name.
std::string SurfaceResource::Describe() const {
    const char* kind = (usage_ & D3DUSAGE_RENDERTARGET)   ? "RenderTarget"
                       : (usage_ & D3DUSAGE_DEPTHSTENCIL) ? "DepthStencilSurface"
                                                          : "ImageSurface";
    return std::string(kind) + " #" + std::to_string(sequence_) + " " +
           std::to_string(surface_->Width()) + "x" + std::to_string(surface_->Height()) + " " +
           Format_Name(format_) + " " + Pool_Name(pool_);
}

} // namespace d3d8core
