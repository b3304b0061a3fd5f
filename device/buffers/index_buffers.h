#pragma once
// Reference-counted buffers of 16-bit indices, held by Direct3D (device kind) or in plain memory
// (system kind), and the scoped locks that expose their memory for writing.

#include "d3d8/d3d8.h"
#include "device/buffers/buffer_totals.h"
#include "foundation/refcount/ref_counted.h"

#include <cstdint>
#include <memory>

// Usage flags of device buffers (vertex buffers share them).
constexpr unsigned BUFFER_USAGE_DYNAMIC = 1;
constexpr unsigned BUFFER_USAGE_SOFTWARE = 2;
constexpr unsigned BUFFER_USAGE_NPATCHES = 4;

// Direct3D usage and pool of a device buffer with the given flags.
DWORD Buffer_Usage(unsigned flags);
D3DPOOL Buffer_Pool(unsigned flags);

class IndexBufferBaseClass : public RefCountedClass {
public:
    enum KindType { KIND_DEVICE = 0, KIND_SYSTEM = 1 };

    int Get_Kind() const { return Kind; }
    uint16_t Get_Index_Count() const { return IndexCount; }
    void Add_Engine_Ref() { ++EngineRefs; }
    void Release_Engine_Ref() { --EngineRefs; }
    int Get_Engine_Refs() const { return EngineRefs; }

    // Copies `count` indices to `start` (from 32-bit indices their low 16 bits).
    void Copy_Indices(const uint32_t* source, int start, int count);
    void Copy_Indices(const uint16_t* source, int start, int count);

    // Device kind: the Direct3D buffer (null when creation failed). System kind: the indices.
    IDirect3DIndexBuffer8* Get_DX8_Index_Buffer() const { return DeviceBuffer; }
    uint16_t* Get_Index_Array() const { return SystemIndices.get(); }

    static int Get_Total_Buffers() { return Totals.Buffers; }
    static int64_t Get_Total_Indices() { return Totals.Entries; }
    static int64_t Get_Total_Bytes() { return Totals.Bytes; }

protected:
    IndexBufferBaseClass(KindType kind, uint16_t count);
    ~IndexBufferBaseClass() override;

    int EngineRefs = 0;
    uint16_t IndexCount;
    KindType Kind;
    IDirect3DIndexBuffer8* DeviceBuffer = nullptr;
    std::unique_ptr<uint16_t[]> SystemIndices;

private:
    static inline BufferTotalsStruct Totals{};
};

class DeviceIndexBufferClass : public IndexBufferBaseClass {
public:
    DeviceIndexBufferClass(uint16_t count, unsigned usage_flags = 0);
};

class SystemIndexBufferClass : public IndexBufferBaseClass {
public:
    explicit SystemIndexBufferClass(uint16_t count);
};

// The indices from `start` to `start + count` (the whole buffer when count is negative) locked
// for writing while the object lives; null when the lock failed.
class IndexBufferAppendLockClass {
public:
    IndexBufferAppendLockClass(IndexBufferBaseClass* buffer, int start, int count);
    ~IndexBufferAppendLockClass();
    IndexBufferAppendLockClass(const IndexBufferAppendLockClass&) = delete;
    IndexBufferAppendLockClass& operator=(const IndexBufferAppendLockClass&) = delete;
    uint16_t* Get_Index_Array() const { return Indices; }

private:
    IndexBufferBaseClass* Buffer;
    uint16_t* Indices = nullptr;
};

class IndexBufferWriteLockClass : public IndexBufferAppendLockClass {
public:
    explicit IndexBufferWriteLockClass(IndexBufferBaseClass* buffer)
        : IndexBufferAppendLockClass(buffer, 0, -1) {}
};
