/*
 * Declares the COM objects the device core serves for the IDirect3D8 interfaces: the Direct3D
 * object, surfaces, 2D and cube textures, vertex and index buffers and swap chains. Resource
 * interfaces derive from ResourceObject, which joins the interface with ResourceCore so that the
 * interface methods forward to one shared record of device, kind, pool, usage, format, byte size,
 * private data, priority and pixel mirror. Textures hold their level surfaces per face and level,
 * and swap chains hold their back buffers, both through unique_ptr; a standalone surface is linked
 * to the device's bookkeeping through a SurfaceResource passed to Set_Core. Surfaces and buffers
 * keep the state of their current lock next to a checksum of the locked bytes. The Bound_ helpers
 * turn bound interface pointers back into these classes with a plain static_cast.
 */
#pragma once
// The objects of the device core: the Direct3D object, the device, surfaces, textures,
// buffers and swap chains. Internal to the stand-in.

#include "d3d8/adapters/adapter_list.h"
#include "d3d8/core/index_range.h"
#include "d3d8/core/pixels.h"
#include "d3d8/d3d8.h"
#include "d3d8/d3d8_test_control.h"

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace d3d8core {

// Only named here: every member refers to the device through a pointer, so no definition is
// needed.
class Device;

// ---- Direct3D object ----------------------------------------------------------------------------

class Direct3D final : public IDirect3D8 {
public:
    Direct3D();
    ~Direct3D();

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT RegisterSoftwareDevice(void* initialize_function) override;
    UINT GetAdapterCount() override;
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags,
                                 D3DADAPTER_IDENTIFIER8* identifier) override;
    UINT GetAdapterModeCount(UINT adapter) override;
    HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* display_mode) override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* display_mode) override;
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE check_type, D3DFORMAT display_format,
                            D3DFORMAT back_buffer_format, BOOL windowed) override;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE device_type, D3DFORMAT adapter_format,
                              DWORD usage, D3DRESOURCETYPE resource_type,
                              D3DFORMAT check_format) override;
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE device_type,
                                       D3DFORMAT surface_format, BOOL windowed,
                                       D3DMULTISAMPLE_TYPE multi_sample_type) override;
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE device_type, D3DFORMAT adapter_format,
                                   D3DFORMAT render_target_format,
                                   D3DFORMAT depth_stencil_format) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE device_type, D3DCAPS8* caps) override;
    HMONITOR GetAdapterMonitor(UINT adapter) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE device_type, HWND focus_window,
                         DWORD behavior_flags, D3DPRESENT_PARAMETERS* presentation_parameters,
                         IDirect3DDevice8** returned_device) override;

    const D3D8AdapterDescription* Adapter(UINT adapter) const;
    // Returns the caps by value, so the caller gets its own structure to change.
    D3DCAPS8 Caps_Of(UINT adapter) const;
    // Checks and completes present parameters for the adapter; D3D_OK or the failure.
    HRESULT Check_Present_Parameters(UINT adapter, HWND focus_window,
                                     D3DPRESENT_PARAMETERS* parameters, bool for_device);

private:
    // Starts at 1, so the object given to its creator already holds that caller's reference.
    std::atomic<ULONG> count_{1};
    std::vector<D3D8AdapterDescription> adapters_;
    std::vector<int> create_failures_left_;
};

// ---- Resources ----------------------------------------------------------------------------------

// What every resource shares: its device, kind, pool, usage and memory accounting.
class ResourceCore {
public:
    ResourceCore(Device* device, D3DRESOURCETYPE type, D3DPOOL pool, DWORD usage, D3DFORMAT format,
                 unsigned long long bytes);
    // Virtual, so a resource deleted through a ResourceCore pointer also runs its derived
    // destructor.
    virtual ~ResourceCore();
    ResourceCore(const ResourceCore&) = delete;
    ResourceCore& operator=(const ResourceCore&) = delete;

    Device* Owner() const { return device_; }
    D3DRESOURCETYPE Kind() const { return type_; }
    D3DPOOL Pool() const { return pool_; }
    DWORD Usage() const { return usage_; }
    D3DFORMAT Format() const { return format_; }
    unsigned long long Bytes() const { return bytes_; }
    unsigned Sequence() const { return sequence_; }
    // Each concrete resource supplies these three: a text description, whether any of its memory
    // is locked, and the IUnknown that stands for it.
    virtual std::string Describe() const = 0;
    virtual bool Any_Locked() const = 0;
    virtual IUnknown* As_Unknown() = 0;

    // Shared bodies the interface methods forward to, so every resource kind answers the same way
    // for device, private data and priority.
    HRESULT Get_Device(IDirect3DDevice8** device);
    HRESULT Set_Private(REFGUID guid, const void* data, DWORD size, DWORD flags);
    HRESULT Get_Private(REFGUID guid, void* data, DWORD* size);
    HRESULT Free_Private(REFGUID guid);
    DWORD Set_Priority(DWORD priority);
    DWORD Get_Priority() const { return priority_; }
    // The pixel path's copy (GL texture or buffer); null until it makes one.
    Mirror* Pixel_Mirror() const { return mirror_.get(); }
    // Takes ownership of the new mirror; by unique_ptr move assignment any mirror held before is
    // destroyed.
    void Set_Pixel_Mirror(std::unique_ptr<Mirror> mirror) { mirror_ = std::move(mirror); }

protected:
    Device* device_;
    D3DRESOURCETYPE type_;
    D3DPOOL pool_;
    DWORD usage_;
    D3DFORMAT format_;
    // The size the resource was created with, as passed to the constructor.
    unsigned long long bytes_;
    unsigned sequence_;
    DWORD priority_ = 0;
    // Private data as GUID and bytes pairs; each entry holds its bytes in its own vector.
    std::vector<std::pair<GUID, std::vector<BYTE>>> private_data_;
    std::unique_ptr<Mirror> mirror_;
};

// One rectangle of pixels: a standalone surface, a texture level, a cube face level, a back
// buffer or a depth surface.
class Surface final : public IDirect3DSurface8 {
public:
    // The kind of owner the surface has: a Standalone one carries a resource core, a Level one has
    // a container.
    enum class Role { Standalone, Level, Implicit };

    // Width, height and format are fixed at construction; the class offers no setter for them.
    Surface(Device* device, Role role, IUnknown* container, UINT width, UINT height,
            D3DFORMAT format, D3DPOOL pool, DWORD usage, bool lockable);
    ~Surface();

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDevice(IDirect3DDevice8** device) override;
    HRESULT SetPrivateData(REFGUID guid, const void* data, DWORD size_of_data,
                           DWORD flags) override;
    HRESULT GetPrivateData(REFGUID guid, void* data, DWORD* size_of_data) override;
    HRESULT FreePrivateData(REFGUID guid) override;
    HRESULT GetContainer(REFIID riid, void** container) override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked_rect, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    void Fill_Desc(D3DSURFACE_DESC* desc) const;
    UINT Width() const { return width_; }
    UINT Height() const { return height_; }
    D3DFORMAT Format() const { return format_; }
    DWORD Usage() const { return usage_; }
    D3DPOOL Pool() const { return pool_; }
    UINT Pitch() const { return pitch_; }
    // Pitch times rows, so any padding in the pitch counts toward the size.
    UINT Size() const { return pitch_ * rows_; }
    // A pointer into memory_; it stays valid only while the vector is not resized.
    BYTE* Bits() { return memory_.data(); }
    bool Locked() const { return locked_; }
    Role Kind() const { return role_; }
    Device* Owner() const { return device_; }
    // The interface reference count, read without changing it.
    ULONG External_Count() const { return count_; }
    // Standalone surfaces carry a resource core (for the device's bookkeeping).
    void Set_Core(ResourceCore* core) { core_ = core; }
    ResourceCore* Core() const { return core_; }
    // The texture or swap chain a level belongs to.
    IUnknown* Container() const { return container_; }
    Mirror* Pixel_Mirror() const { return mirror_.get(); }
    void Set_Pixel_Mirror(std::unique_ptr<Mirror> mirror) { mirror_ = std::move(mirror); }

private:
    Device* device_;
    Role role_;
    IUnknown* container_;
    ResourceCore* core_ = nullptr;
    // Atomic, so AddRef and Release on several threads do not lose counts.
    std::atomic<ULONG> count_;
    UINT width_;
    UINT height_;
    D3DFORMAT format_;
    D3DPOOL pool_;
    DWORD usage_;
    bool lockable_;
    UINT pitch_;
    UINT rows_;
    std::vector<BYTE> memory_;
    bool locked_ = false;
    // State of the current lock: its flags, its rectangle, and the checksum of its bytes kept for
    // the comparison a read-only lock makes.
    DWORD lock_flags_ = 0;
    RECT lock_rect_{};
    uint64_t lock_checksum_ = 0;
    // The pixel path's copy, owned here as in ResourceCore.
    std::unique_ptr<Mirror> mirror_;

    // Where a rectangle's first pixel (or block) sits in the memory.
    size_t Offset_Of(const RECT& r) const;
    // Of the locked rectangle's bytes.
    uint64_t Locked_Checksum() const;
};

// A standalone surface as a device resource (image surface, render target, depth surface).
class SurfaceResource final : public ResourceCore {
public:
    // Links the device's bookkeeping to an existing Surface, which this resource then describes
    // and reports lock state for.
    SurfaceResource(Device* device, Surface* surface, D3DPOOL pool, DWORD usage, D3DFORMAT format);
    std::string Describe() const override;
    bool Any_Locked() const override { return surface_->Locked(); }
    // Answers the surface itself rather than this object, so a lookup through the resource ends at
    // the interface pointer the application holds.
    IUnknown* As_Unknown() override { return surface_; }

private:
    Surface* surface_;
};

// What every resource interface forwards to its core: interface queries, references (a resource
// released while locked is reported), device, private data and priority.
template <class Interface> class ResourceObject : public Interface, public ResourceCore {
public:
    ResourceObject(Device* device, D3DRESOURCETYPE type, D3DPOOL pool, DWORD usage,
                   D3DFORMAT format, unsigned long long bytes)
        : ResourceCore(device, type, pool, usage, format, bytes) {}

    HRESULT QueryInterface(REFIID riid, void** object) override;
    // Pre-increment of the atomic returns the new count in one step.
    ULONG AddRef() override { return ++count_; }
    ULONG Release() override;
    HRESULT GetDevice(IDirect3DDevice8** device) override { return Get_Device(device); }
    HRESULT SetPrivateData(REFGUID guid, const void* data, DWORD size, DWORD flags) override {
        return Set_Private(guid, data, size, flags);
    }
    HRESULT GetPrivateData(REFGUID guid, void* data, DWORD* size) override {
        return Get_Private(guid, data, size);
    }
    HRESULT FreePrivateData(REFGUID guid) override { return Free_Private(guid); }
    DWORD SetPriority(DWORD priority) override { return Set_Priority(priority); }
    DWORD GetPriority() override { return Get_Priority(); }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return type_; }
    // The conversion goes through Interface, the only IUnknown base, since ResourceCore derives
    // from nothing.
    IUnknown* As_Unknown() override { return this; }

protected:
    // Starts at 1, the reference the creating call hands out.
    std::atomic<ULONG> count_{1};
};

// The texture kinds share the level bookkeeping.
template <class Interface> class TextureBase : public ResourceObject<Interface> {
public:
    TextureBase(Device* device, D3DRESOURCETYPE type, D3DPOOL pool, DWORD usage, D3DFORMAT format,
                unsigned long long bytes)
        : ResourceObject<Interface>(device, type, pool, usage, format, bytes) {}

    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    DWORD SetLOD(DWORD lod) override;
    // Returns the value SetLOD last stored; 0 until then.
    DWORD GetLOD() override { return lod_; }
    DWORD GetLevelCount() override { return level_count_; }

    bool Any_Locked() const override;
    // Level surface of a face (face 0 for 2D textures).
    Surface* Level(UINT face, UINT level) const;
    // The number of faces, one inner vector each in levels_.
    UINT Faces() const { return static_cast<UINT>(levels_.size()); }

protected:
    DWORD lod_ = 0;
    DWORD level_count_ = 0;
    // Level surfaces owned by the texture, so they are destroyed with it.
    std::vector<std::vector<std::unique_ptr<Surface>>> levels_; // [face][level]
};

class Texture final : public TextureBase<IDirect3DTexture8> {
public:
    Texture(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
            D3DPOOL pool, unsigned long long bytes);
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surface_level) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked_rect, const RECT* rect,
                     DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;
    HRESULT AddDirtyRect(const RECT* dirty_rect) override;
    std::string Describe() const override;
};

class CubeTexture final : public TextureBase<IDirect3DCubeTexture8> {
public:
    // A cube takes one edge length for both sides of every face.
    CubeTexture(Device* device, UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                unsigned long long bytes);
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level,
                              IDirect3DSurface8** surface) override;
    HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked_rect,
                     const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override;
    HRESULT AddDirtyRect(D3DCUBEMAP_FACES face, const RECT* dirty_rect) override;
    std::string Describe() const override;
};

// Vertex and index buffers.
template <class Interface, class Desc> class Buffer final : public ResourceObject<Interface> {
public:
    // type tells a vertex buffer from an index buffer; as in the Direct3D descriptions, fvf
    // belongs to vertex buffers and format to index buffers.
    Buffer(Device* device, D3DRESOURCETYPE type, UINT length, DWORD usage, DWORD fvf,
           D3DFORMAT format, D3DPOOL pool, unsigned long long bytes);

    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(Desc* desc) override;

    std::string Describe() const override;
    // A single lock range is tracked, so the buffer counts as locked or not as a whole.
    bool Any_Locked() const override { return locked_; }
    UINT Length() const { return length_; }
    DWORD Fvf() const { return fvf_; }
    const BYTE* Data() const { return memory_.data(); }
    // Smallest and largest of `count` indices from `start` (index buffers; checked in range).
    IndexExtent Index_Extent(UINT index_size, UINT start, uint64_t count) {
        // The cache is keyed by start and count, so drawing the same range again scans no indices
        // until a lock clears it.
        return extents_.Of(memory_.data(), index_size, start, count);
    }

private:
    using Base = ResourceObject<Interface>;
    using Base::format_;
    using Base::pool_;
    using Base::sequence_;
    using Base::type_;
    using Base::usage_;

    UINT length_;
    DWORD fvf_;
    std::vector<BYTE> memory_;
    bool locked_ = false;
    DWORD lock_flags_ = 0;
    // The byte range of the current lock, alongside its flags and the checksum a read-only lock is
    // compared against.
    UINT lock_offset_ = 0;
    UINT lock_size_ = 0;
    uint64_t lock_checksum_ = 0;
    IndexExtentCache extents_; // forgotten on every lock
};

using VertexBuffer = Buffer<IDirect3DVertexBuffer8, D3DVERTEXBUFFER_DESC>;
using IndexBuffer = Buffer<IDirect3DIndexBuffer8, D3DINDEXBUFFER_DESC>;

// ---- Swap chains --------------------------------------------------------------------------------

class SwapChain final : public IDirect3DSwapChain8, public ResourceCore {
public:
    SwapChain(Device* device, const D3DPRESENT_PARAMETERS& parameters, unsigned long long bytes);
    ~SwapChain();
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return ++count_; }
    ULONG Release() override;
    HRESULT Present(const RECT* source_rect, const RECT* dest_rect, HWND dest_window_override,
                    const RGNDATA* dirty_region) override;
    HRESULT GetBackBuffer(UINT back_buffer, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface8** back_buffer_surface) override;
    std::string Describe() const override;
    bool Any_Locked() const override;
    // Names the interface base explicitly as the IUnknown this object is known by.
    IUnknown* As_Unknown() override { return static_cast<IDirect3DSwapChain8*>(this); }

private:
    // Starts at 1 like the other reference counts here.
    std::atomic<ULONG> count_{1};
    // Held by value, apart from the caller's structure.
    D3DPRESENT_PARAMETERS parameters_;
    // Back buffers owned by the chain and destroyed with it.
    std::vector<std::unique_ptr<Surface>> back_buffers_;
};

// ---- Helpers ------------------------------------------------------------------------------------

// Our own objects behind interface pointers (null for foreign ones).
Surface* As_Surface(IDirect3DSurface8* surface);
ResourceCore* As_Core(IUnknown* object);
Device* As_Device(IDirect3DDevice8* device);
// The level surfaces of a base texture (2D or cube) of this stand-in.
ResourceCore* As_Texture_Core(IDirect3DBaseTexture8* texture);

// What the device has bound was checked to be this stand-in's when it was bound, so the draw
// path finds our objects without a run-time type check.
inline VertexBuffer* Bound_Vertices(IDirect3DVertexBuffer8* buffer) {
    // No type check is made: a null pointer stays null and any other pointer is taken to be a
    // VertexBuffer.
    return static_cast<VertexBuffer*>(buffer);
}
inline IndexBuffer* Bound_Indices(IDirect3DIndexBuffer8* buffer) {
    return static_cast<IndexBuffer*>(buffer);
}
inline Surface* Bound_Surface(IDirect3DSurface8* surface) {
    return static_cast<Surface*>(surface);
}
ResourceCore* Bound_Texture(IDirect3DBaseTexture8* texture);

// Of `rows` rows of `row_bytes` bytes, `pitch` apart: a read-only lock compares two.
uint64_t Checksum(const BYTE* first, size_t row_bytes, size_t rows = 1, size_t pitch = 0);

} // namespace d3d8core
