/*
 * Hands out consecutive ranges of four shared buffers held in file-level state: device and system
 * memory, for vertices and for indices. A reservation's constructor picks its start through
 * Reserve_Device or Reserve_System and takes its own reference to the buffer. A write lock built
 * from the reservation maps just that range. The reservation's destructor advances the shared
 * running offset by its count, so the next reservation follows it. Device buffers wrap to 0 and
 * are locked with discard there and no-overwrite elsewhere; system-memory buffers are replaced by
 * larger ones, and the reset and release functions rewind the offsets or drop the shared buffers.
 */
#include "device/buffers/dynamic_buffers.h"

#include "device/caps/device_caps.h"
#include "device/resource_hook_log.h"
#include "device/wrapper/dx8_wrapper.h"

#include <algorithm>

namespace {

// One shared buffer: the buffer (a reference), its size in entries and the running offset.
template <typename Buffer> struct SharedBuffer {
    // Owned reference; null until the first reservation, and null again after Drop.
    Buffer* Current = nullptr;
    uint16_t Size = 0;
    // Entry index where the next reservation starts. Only reservation destructors advance it;
    // wraps, regrowth and resets rewind it.
    uint16_t Offset = 0;

    void Drop() {
        if (Current != nullptr) {
            // Gives up only the slot's own reference. Live reservations hold their own, so the
            // buffer they point at stays valid.
            Current->Release_Ref();
            Current = nullptr;
        }
    }
};

// Device slots start at size 5000, so the first reservation creates a 5000-entry buffer. System
// slots start at size 0 and take their size from the first request.
SharedBuffer<VertexBufferBaseClass> DeviceVertices{nullptr, 5000, 0};
SharedBuffer<VertexBufferBaseClass> SystemVertices;
SharedBuffer<IndexBufferBaseClass> DeviceIndices{nullptr, 5000, 0};
SharedBuffer<IndexBufferBaseClass> SystemIndices;

const VertexFormatInfoClass& Dynamic_Format() {
    // Built once on first use and returned for every reservation, whatever format the caller
    // passed.
    static const VertexFormatInfoClass info(DYNAMIC_FVF);
    return info;
}

unsigned Device_Dynamic_Flags() {
    const DeviceCapsClass* caps = DX8Wrapper::Peek_Current_Caps();
    // N-patch usage is requested only when caps are present and report support for it.
    return BUFFER_USAGE_DYNAMIC |
           (caps != nullptr && caps->Support_NPatches() ? BUFFER_USAGE_NPATCHES : 0);
}

// Reserves `count` entries of a device buffer: grows for an oversize request, wraps to 0 when
// the rest does not fit. Returns the start.
template <typename Buffer, typename Make>
uint16_t Reserve_Device(SharedBuffer<Buffer>& shared, uint16_t count, Make make) {
    // An oversize request replaces the buffer: 6000 entries on a 5000-entry buffer drops it and
    // makes a 6000-entry one. A smaller later request never shrinks the buffer.
    if (count > shared.Size) {
        shared.Drop();
        shared.Size = std::max<uint16_t>(count, 5000);
    }
    if (shared.Current == nullptr) {
        shared.Current = make(shared.Size);
        shared.Offset = 0;
    }
    // Wrap example: Size 5000, Offset 4800 and count 300 give 5100 > 5000, so the range starts at
    // 0 and gets a discarding lock.
    if (unsigned(shared.Offset) + count > shared.Size) {
        shared.Offset = 0;
    }
    return shared.Offset;
}

// Reserves `count` entries of a system-memory buffer: a new, larger buffer when the rest does not
// fit (earlier reservations keep the old one). The size is capped at 65535 entries; the new
// buffer starts at 0, so a reservation always fits.
template <typename Buffer, typename Make>
uint16_t Reserve_System(SharedBuffer<Buffer>& shared, uint16_t count, Make make) {
    // Summed in unsigned so that Offset + count cannot wrap at 16 bits.
    const unsigned end = unsigned(shared.Offset) + count;
    // Example: Offset 4900 and count 300 on a 5000-entry buffer give end 5200, so a 5200-entry
    // buffer is made and the reservation starts at 0. A first request of 10 on the empty slot
    // gives 5000. Earlier reservations keep the old buffer alive through their own references.
    if (end > shared.Size) {
        shared.Drop();
        shared.Size = uint16_t(std::clamp<unsigned>(end, 5000, 0xFFFF));
        shared.Offset = 0;
    }
    if (shared.Current == nullptr) {
        shared.Current = make(shared.Size);
    }
    return shared.Offset;
}

// The lock flags of a device reservation: a fresh buffer at 0, else no overwrite.
DWORD Dynamic_Lock_Flags(uint16_t start) {
    // Discarding at 0 hands out fresh memory, so draws still reading the old contents are not
    // disturbed. Later starts lie past every range reserved since the last wrap, so no-overwrite
    // is enough for them.
    return start == 0 ? D3DLOCK_DISCARD : D3DLOCK_NOOVERWRITE;
}

} // namespace

// ---- Vertices ---------------------------------------------------------------------------------

DynamicVertexAccessClass::DynamicVertexAccessClass(int kind, DWORD /*fvf*/, uint16_t count)
    : Kind(kind), VertexCount(count) {
    if (kind == DYNAMIC_DEVICE) {
        // The lambda runs only when the slot is empty, and builds a buffer of the slot's current
        // size.
        StartVertex = Reserve_Device(DeviceVertices, count, [](uint16_t size) {
            return static_cast<VertexBufferBaseClass*>(
                new DeviceVertexBufferClass(DYNAMIC_FVF, size, Device_Dynamic_Flags()));
        });
        Buffer = DeviceVertices.Current;
    } else {
        StartVertex = Reserve_System(SystemVertices, count, [](uint16_t size) {
            return static_cast<VertexBufferBaseClass*>(new SystemVertexBufferClass(size));
        });
        Buffer = SystemVertices.Current;
    }
    // The reservation's own reference, released in its destructor, keeps this buffer alive even if
    // the slot is dropped or replaced in the meantime.
    Buffer->Add_Ref();
}

DynamicVertexAccessClass::~DynamicVertexAccessClass() {
    Buffer->Release_Ref();
    SharedBuffer<VertexBufferBaseClass>& shared =
        Kind == DYNAMIC_DEVICE ? DeviceVertices : SystemVertices;
    // The running offset moves only here, so the next reservation of this kind starts just past
    // this one. For device slots the sum stays within Size, because Reserve_Device wrapped first.
    shared.Offset = uint16_t(shared.Offset + VertexCount);
}

const VertexFormatInfoClass& DynamicVertexAccessClass::FVF_Info() const {
    return Dynamic_Format();
}

uint16_t DynamicVertexAccessClass::Get_Device_Size() {
    return DeviceVertices.Size;
}

uint16_t DynamicVertexAccessClass::Get_Running_Offset(int kind) {
    return kind == DYNAMIC_DEVICE ? DeviceVertices.Offset : SystemVertices.Offset;
}

DynamicVertexWriteLockClass::DynamicVertexWriteLockClass(const DynamicVertexAccessClass& access)
    : Access(access) {
    VertexBufferBaseClass* buffer = access.Get_Vertex_Buffer();
    const UINT stride = sizeof(DynamicVertexStruct);
    if (access.Get_Kind() == DYNAMIC_SYSTEM) {
        // System memory needs no lock: the pointer is the array plus the start entry.
        Vertices = reinterpret_cast<DynamicVertexStruct*>(buffer->Get_Vertex_Array()) +
                   access.Get_Start_Vertex();
        return;
    }
    IDirect3DVertexBuffer8* d3d = buffer->Get_DX8_Vertex_Buffer();
    // When creation of the buffer failed, Vertices stays null, and callers must check for that.
    if (d3d == nullptr) {
        return;
    }
    BYTE* data = nullptr;
    const HRESULT result =
        d3d->Lock(access.Get_Start_Vertex() * stride, access.Get_Vertex_Count() * stride, &data,
                  Dynamic_Lock_Flags(access.Get_Start_Vertex()) | D3DLOCK_NOSYSLOCK);
    DX8Wrapper::Count_DX8_Call();
    if (FAILED(result)) {
        DX8Wrapper::Log_DX8_Error(result);
        return;
    }
    Vertices = reinterpret_cast<DynamicVertexStruct*>(data);
}

DynamicVertexWriteLockClass::~DynamicVertexWriteLockClass() {
    // Unlocks only a device lock that succeeded; system reservations and failed locks have nothing
    // to undo.
    if (Access.Get_Kind() == DYNAMIC_DEVICE && Vertices != nullptr) {
        const HRESULT result = Access.Get_Vertex_Buffer()->Get_DX8_Vertex_Buffer()->Unlock();
        DX8Wrapper::Count_DX8_Call();
        if (FAILED(result)) {
            DX8Wrapper::Log_DX8_Error(result);
        }
    }
}

// ---- Indices ----------------------------------------------------------------------------------

DynamicIndexAccessClass::DynamicIndexAccessClass(int kind, uint16_t count)
    : Kind(kind), IndexCount(count) {
    if (kind == DYNAMIC_DEVICE) {
        StartIndex = Reserve_Device(DeviceIndices, count, [](uint16_t size) {
            return static_cast<IndexBufferBaseClass*>(
                new DeviceIndexBufferClass(size, Device_Dynamic_Flags()));
        });
        Buffer = DeviceIndices.Current;
    } else {
        StartIndex = Reserve_System(SystemIndices, count, [](uint16_t size) {
            return static_cast<IndexBufferBaseClass*>(new SystemIndexBufferClass(size));
        });
        Buffer = SystemIndices.Current;
    }
    Buffer->Add_Ref();
}

DynamicIndexAccessClass::~DynamicIndexAccessClass() {
    Buffer->Release_Ref();
    SharedBuffer<IndexBufferBaseClass>& shared =
        Kind == DYNAMIC_DEVICE ? DeviceIndices : SystemIndices;
    // Example: a 300-index reservation starting at 4600 leaves the shared offset at 4900.
    shared.Offset = uint16_t(shared.Offset + IndexCount);
}

uint16_t DynamicIndexAccessClass::Get_Device_Size() {
    return DeviceIndices.Size;
}

uint16_t DynamicIndexAccessClass::Get_Running_Offset(int kind) {
    return kind == DYNAMIC_DEVICE ? DeviceIndices.Offset : SystemIndices.Offset;
}

DynamicIndexWriteLockClass::DynamicIndexWriteLockClass(const DynamicIndexAccessClass& access)
    : Access(access) {
    IndexBufferBaseClass* buffer = access.Get_Index_Buffer();
    if (access.Get_Kind() == DYNAMIC_SYSTEM) {
        Indices = buffer->Get_Index_Array() + access.Get_Start_Index();
        return;
    }
    IDirect3DIndexBuffer8* d3d = buffer->Get_DX8_Index_Buffer();
    if (d3d == nullptr) {
        return;
    }
    BYTE* data = nullptr;
    // Indices are 16-bit, so entry positions double to give bytes: start 100 and count 60 lock
    // bytes 200 to 319. Unlike the vertex lock, no NOSYSLOCK flag is added.
    const HRESULT result = d3d->Lock(access.Get_Start_Index() * 2u, access.Get_Index_Count() * 2u,
                                     &data, Dynamic_Lock_Flags(access.Get_Start_Index()));
    DX8Wrapper::Count_DX8_Call();
    if (FAILED(result)) {
        DX8Wrapper::Log_DX8_Error(result);
        return;
    }
    Indices = reinterpret_cast<uint16_t*>(data);
}

DynamicIndexWriteLockClass::~DynamicIndexWriteLockClass() {
    if (Access.Get_Kind() == DYNAMIC_DEVICE && Indices != nullptr) {
        const HRESULT result = Access.Get_Index_Buffer()->Get_DX8_Index_Buffer()->Unlock();
        DX8Wrapper::Count_DX8_Call();
        if (FAILED(result)) {
            DX8Wrapper::Log_DX8_Error(result);
        }
    }
}

// ---- Frames and resets ------------------------------------------------------------------------

void Reset_Dynamic_Vertex_Offsets(bool also_device) {
    // The next system reservation starts at 0 in the same buffer and reuses its memory. The device
    // offset keeps its value unless asked, so device ranges keep wrapping.
    SystemVertices.Offset = 0;
    if (also_device) {
        // A device offset of 0 makes the next device lock a discarding one.
        DeviceVertices.Offset = 0;
    }
}

void Reset_Dynamic_Index_Offsets(bool also_device) {
    SystemIndices.Offset = 0;
    if (also_device) {
        DeviceIndices.Offset = 0;
    }
}

void Release_Dynamic_Vertex_Buffers() {
    ResourceHookLog::Note("Release_Dynamic_Vertex_Buffers");
    DeviceVertices.Drop();
    SystemVertices.Drop();
    // After the drops each slot gets its starting size back, so the next reservation creates a
    // fresh buffer. Reservations still alive keep their own references.
    DeviceVertices = {nullptr, 5000, 0};
    SystemVertices = {nullptr, 0, 0};
}

void Release_Dynamic_Index_Buffers() {
    ResourceHookLog::Note("Release_Dynamic_Index_Buffers");
    DeviceIndices.Drop();
    SystemIndices.Drop();
    DeviceIndices = {nullptr, 5000, 0};
    SystemIndices = {nullptr, 0, 0};
}
