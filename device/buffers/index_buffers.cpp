/*
 * Creates and fills 16-bit index buffers, either through the current Direct3D device or as a plain
 * array, and keeps class-wide totals of live buffers, indices and bytes. Filling goes through
 * IndexBufferAppendLockClass. It maps a range for writing and holds a reference; when it ends, it
 * unlocks and drops that reference.
 */
#include "device/buffers/index_buffers.h"

#include "device/caps/device_caps.h"
#include "device/idle_release_retry.h"
#include "device/wrapper/dx8_wrapper.h"

#include <cstring>

DWORD Buffer_Usage(unsigned flags) {
    // Always write-only. Software processing is added when the flag asks for it or when caps
    // report no hardware transform and lighting; with no caps, only the flags decide.
    DWORD usage = D3DUSAGE_WRITEONLY;
    if ((flags & BUFFER_USAGE_DYNAMIC) != 0) {
        usage |= D3DUSAGE_DYNAMIC;
    }
    const DeviceCapsClass* caps = DX8Wrapper::Peek_Current_Caps();
    if ((flags & BUFFER_USAGE_SOFTWARE) != 0 || (caps != nullptr && !caps->Support_TnL())) {
        usage |= D3DUSAGE_SOFTWAREPROCESSING;
    }
    if ((flags & BUFFER_USAGE_NPATCHES) != 0) {
        usage |= D3DUSAGE_NPATCHES;
    }
    return usage;
}

D3DPOOL Buffer_Pool(unsigned flags) {
    // Dynamic buffers go in the default pool, all others in the managed pool.
    return (flags & BUFFER_USAGE_DYNAMIC) != 0 ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED;
}

IndexBufferBaseClass::IndexBufferBaseClass(KindType kind, uint16_t count)
    : IndexCount(count), Kind(kind) {
    // Two bytes per index, counted even when the device buffer never gets created.
    Totals.Add(count, int64_t(count) * 2);
}

IndexBufferBaseClass::~IndexBufferBaseClass() {
    Totals.Remove(IndexCount, int64_t(IndexCount) * 2);
    if (DeviceBuffer != nullptr) {
        DeviceBuffer->Release();
    }
}

void IndexBufferBaseClass::Copy_Indices(const uint32_t* source, int start, int count) {
    // A start of 0 locks the whole buffer (count -1); any other start locks just start to
    // start+count.
    IndexBufferAppendLockClass lock(this, start, start != 0 ? count : -1);
    if (uint16_t* out = lock.Get_Index_Array()) {
        for (int i = 0; i < count; ++i) {
            // Keeps the low 16 bits: 70000 becomes 4464.
            out[i] = static_cast<uint16_t>(source[i]);
        }
    }
}

void IndexBufferBaseClass::Copy_Indices(const uint16_t* source, int start, int count) {
    IndexBufferAppendLockClass lock(this, start, start != 0 ? count : -1);
    if (uint16_t* out = lock.Get_Index_Array()) {
        std::memcpy(out, source, size_t(count) * 2);
    }
}

DeviceIndexBufferClass::DeviceIndexBufferClass(uint16_t count, unsigned usage_flags)
    : IndexBufferBaseClass(KIND_DEVICE, count) {
    IDirect3DDevice8* device = DX8Wrapper::Peek_D3D_Device();
    if (device == nullptr) {
        return;
    }
    // The second lambda answers true for every result it is given.
    const HRESULT result = Create_With_Idle_Release(
        [&] {
            DX8Wrapper::Count_DX8_Call();
            return device->CreateIndexBuffer(UINT(count) * 2, Buffer_Usage(usage_flags),
                                             D3DFMT_INDEX16, Buffer_Pool(usage_flags),
                                             &DeviceBuffer);
        },
        [](HRESULT) { return true; });
    if (FAILED(result)) {
        // Left null on failure, so locks on this buffer give a null pointer instead of calling
        // into Direct3D.
        DeviceBuffer = nullptr;
        DX8Wrapper::Log_DX8_Error(result);
    }
}

SystemIndexBufferClass::SystemIndexBufferClass(uint16_t count)
    : IndexBufferBaseClass(KIND_SYSTEM, count) {
    // Value-initialised, so a new system buffer holds zeros.
    SystemIndices = std::make_unique<uint16_t[]>(count);
}

IndexBufferAppendLockClass::IndexBufferAppendLockClass(IndexBufferBaseClass* buffer, int start,
                                                       int count)
    : Buffer(buffer) {
    // Held for as long as the lock lives, so the buffer cannot be freed while the pointer is in
    // use.
    Buffer->Add_Ref();
    if (Buffer->Get_Kind() == IndexBufferBaseClass::KIND_SYSTEM) {
        Indices = Buffer->Get_Index_Array() + (count >= 0 ? start : 0);
        return;
    }
    IDirect3DIndexBuffer8* d3d = Buffer->Get_DX8_Index_Buffer();
    if (d3d == nullptr) {
        return;
    }
    // Example: start 10 with count 30 locks 60 bytes from byte 20. A negative count locks all
    // IndexCount*2 bytes from byte 0.
    const UINT offset = count >= 0 ? UINT(start) * 2 : 0;
    const UINT size = count >= 0 ? UINT(count) * 2 : UINT(Buffer->Get_Index_Count()) * 2;
    BYTE* data = nullptr;
    const HRESULT result = d3d->Lock(offset, size, &data, 0);
    DX8Wrapper::Count_DX8_Call();
    if (FAILED(result)) {
        DX8Wrapper::Log_DX8_Error(result);
        return;
    }
    Indices = reinterpret_cast<uint16_t*>(data);
}

IndexBufferAppendLockClass::~IndexBufferAppendLockClass() {
    if (Buffer->Get_Kind() == IndexBufferBaseClass::KIND_DEVICE && Indices != nullptr) {
        const HRESULT result = Buffer->Get_DX8_Index_Buffer()->Unlock();
        DX8Wrapper::Count_DX8_Call();
        if (FAILED(result)) {
            DX8Wrapper::Log_DX8_Error(result);
        }
    }
    Buffer->Release_Ref();
}
