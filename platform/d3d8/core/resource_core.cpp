// Bookkeeping every resource shares: device link, private data, priority.

#include "d3d8/core/device.h"
#include "d3d8/core/formats.h"
#include "d3d8/core/globals.h"

#include <cstring>

namespace d3d8core {

// Takes a sequence number from the device, which Describe prints after "#", then reports the new
// object and registers it with the device; the destructor reports and unregisters in the same
// order.
ResourceCore::ResourceCore(Device* device, D3DRESOURCETYPE type, D3DPOOL pool, DWORD usage,
                           D3DFORMAT format, unsigned long long bytes)
    : device_(device), type_(type), pool_(pool), usage_(usage), format_(format), bytes_(bytes),
      sequence_(device->Next_Sequence()) {
    Object_Created();
    device_->Resource_Created(this);
}

ResourceCore::~ResourceCore() {
    mirror_.reset(); // while the device and its pixel path are still there
    Object_Destroyed();
    device_->Resource_Destroyed(this);
}

// The caller receives its own reference to the device and must release it; a null out-pointer is
// reported as a violation.
HRESULT ResourceCore::Get_Device(IDirect3DDevice8** device) {
    Note_Call("GetDevice");
    if (!device) {
        return Violation("GetDevice without a place for the device");
    }
    device_->AddRef();
    *device = device_;
    return D3D_OK;
}

// Any earlier entry for this GUID is dropped first, so each GUID has at most one entry. The bytes
// are copied, so the caller's buffer may go away afterwards. Null data is accepted only with size
// 0, which stores an empty entry, and any nonzero flags are refused.
HRESULT ResourceCore::Set_Private(REFGUID guid, const void* data, DWORD size, DWORD flags) {
    Note_Call("SetPrivateData", {size, flags});
    if ((!data && size != 0) || flags != 0) {
        return D3DERR_INVALIDCALL;
    }
    Free_Private(guid);
    const BYTE* bytes = static_cast<const BYTE*>(data);
    private_data_.emplace_back(guid, std::vector<BYTE>(bytes, bytes + size));
    return D3D_OK;
}

// Size query in two steps: with null data the needed size goes to *size and the call returns
// D3D_OK. A 12-byte entry with *size 8 gives 12 and D3DERR_MOREDATA; with *size 16 it copies 12
// bytes and sets *size to 12.
HRESULT ResourceCore::Get_Private(REFGUID guid, void* data, DWORD* size) {
    Note_Call("GetPrivateData");
    if (!size) {
        return D3DERR_INVALIDCALL;
    }
    for (const auto& entry : private_data_) {
        if (!(entry.first == guid)) {
            continue;
        }
        DWORD needed = static_cast<DWORD>(entry.second.size());
        if (!data || *size < needed) {
            *size = needed;
            return data ? D3DERR_MOREDATA : D3D_OK;
        }
        if (needed != 0) {
            std::memcpy(data, entry.second.data(), needed);
        }
        *size = needed;
        return D3D_OK;
    }
    return D3DERR_NOTFOUND;
}

// Removing the first match is enough because Set_Private never leaves two entries for one GUID. No
// call is logged here, so the internal use from Set_Private adds no entry to the call log.
HRESULT ResourceCore::Free_Private(REFGUID guid) {
    for (auto it = private_data_.begin(); it != private_data_.end(); ++it) {
        if (it->first == guid) {
            private_data_.erase(it);
            return D3D_OK;
        }
    }
    return D3DERR_NOTFOUND;
}

// Returns the priority held before the call. Only the managed pool stores the new value; the other
// pools keep the old one.
DWORD ResourceCore::Set_Priority(DWORD priority) {
    Note_Call("SetPriority", {priority});
    DWORD old = priority_;
    if (pool_ == D3DPOOL_MANAGED) {
        priority_ = priority;
    }
    return old;
}

// Only the first row_bytes of each row are hashed, so padding up to pitch never changes the
// result. Full 8-byte groups are folded in as words and the tail byte by byte, each step an xor
// followed by a multiply.
uint64_t Checksum(const BYTE* first, size_t row_bytes, size_t rows, size_t pitch) {
    uint64_t hash = 1469598103934665603ull;
    for (size_t y = 0; y < rows; ++y) {
        const BYTE* row = first + y * pitch;
        size_t i = 0;
        for (; i + 8 <= row_bytes; i += 8) {
            uint64_t word = 0;
            std::memcpy(&word, row + i, 8);
            hash = (hash ^ word) * 1099511628211ull;
        }
        for (; i < row_bytes; ++i) {
            hash = (hash ^ row[i]) * 1099511628211ull;
        }
    }
    return hash;
}

namespace {

// The interfaces a resource answers to besides IUnknown and IDirect3DResource8.
bool Answers_To(D3DRESOURCETYPE type, REFIID riid) {
    // Types other than these four, surfaces included, answer to no further interface.
    switch (type) {
    case D3DRTYPE_TEXTURE:
        return riid == IID_IDirect3DBaseTexture8 || riid == IID_IDirect3DTexture8;
    case D3DRTYPE_CUBETEXTURE:
        return riid == IID_IDirect3DBaseTexture8 || riid == IID_IDirect3DCubeTexture8;
    case D3DRTYPE_VERTEXBUFFER:
        return riid == IID_IDirect3DVertexBuffer8;
    case D3DRTYPE_INDEXBUFFER:
        return riid == IID_IDirect3DIndexBuffer8;
    default:
        return false;
    }
}

} // namespace

// Every accepted IID, IUnknown included, yields the same Interface pointer. A reference is added
// only on success, and a refused IID nulls *object.
template <class Interface>
HRESULT ResourceObject<Interface>::QueryInterface(REFIID riid, void** object) {
    Note_Call("QueryInterface");
    if (!object) {
        return E_POINTER;
    }
    if (riid == IID_IUnknown || riid == IID_IDirect3DResource8 || Answers_To(type_, riid)) {
        *object = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// The count is copied before delete this, so the return never reads the freed object. A resource
// released while locked is still deleted after the violation is reported.
template <class Interface> ULONG ResourceObject<Interface>::Release() {
    if (count_ == 0) {
        Violation(Describe() + " released without references");
        return 0;
    }
    ULONG count = --count_;
    if (count == 0) {
        if (Any_Locked()) {
            Violation(Describe() + " released while locked");
        }
        delete this;
    }
    return count;
}

// The template members are defined only in this file, so these four instantiations are the ones
// other files can link to.
template class ResourceObject<IDirect3DTexture8>;
template class ResourceObject<IDirect3DCubeTexture8>;
template class ResourceObject<IDirect3DVertexBuffer8>;
template class ResourceObject<IDirect3DIndexBuffer8>;

ResourceCore* As_Core(IUnknown* object) {
    if (!object) {
        return nullptr;
    }
    if (auto* core = dynamic_cast<ResourceCore*>(object)) {
        return core;
    }
    if (auto* surface = dynamic_cast<Surface*>(object)) {
        return surface->Core();
    }
    return nullptr;
}

ResourceCore* As_Texture_Core(IDirect3DBaseTexture8* texture) {
    return dynamic_cast<ResourceCore*>(texture);
}

// GetType picks the cast: textures and cube textures go through their concrete interface with
// static casts. Any other type falls back to the dynamic cast, which gives null for an object that
// is not a ResourceCore.
ResourceCore* Bound_Texture(IDirect3DBaseTexture8* texture) {
    if (!texture) {
        return nullptr;
    }
    switch (texture->GetType()) {
    case D3DRTYPE_TEXTURE:
        return static_cast<Texture*>(static_cast<IDirect3DTexture8*>(texture));
    case D3DRTYPE_CUBETEXTURE:
        return static_cast<CubeTexture*>(static_cast<IDirect3DCubeTexture8*>(texture));
    default:
        return As_Texture_Core(texture);
    }
}

Surface* As_Surface(IDirect3DSurface8* surface) {
    return dynamic_cast<Surface*>(surface);
}

Device* As_Device(IDirect3DDevice8* device) {
    return dynamic_cast<Device*>(device);
}

} // namespace d3d8core
