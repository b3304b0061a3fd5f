#pragma once
// Reference-counted vertex buffers of a flexible vertex format, held by Direct3D (device kind,
// any format) or in plain memory (system kind, always the 44-byte DynamicVertexStruct), and the
// scoped locks that expose their memory for writing.

#include "d3d8/d3d8.h"
#include "device/buffers/buffer_totals.h"
#include "device/buffers/index_buffers.h"
#include "device/buffers/vertex_format_info.h"
#include "foundation/refcount/ref_counted.h"
#include "math/vector/float2.h"
#include "math/vector/float3.h"
#include "math/vector/float4.h"

#include <cstdint>
#include <memory>

// The vertex of format 0x252: position, normal, diffuse ARGB, two texture-coordinate pairs.
struct DynamicVertexStruct {
    float x, y, z;
    float nx, ny, nz;
    uint32_t diffuse;
    float u1, v1;
    float u2, v2;
};
static_assert(sizeof(DynamicVertexStruct) == 44);
constexpr DWORD DYNAMIC_FVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX2;

// A colour of components 0..1 as 32-bit ARGB (each times 255, truncated).
uint32_t Convert_Color(const Float4Class& colour);

class VertexBufferBaseClass : public RefCountedClass {
public:
    enum KindType { KIND_DEVICE = 0, KIND_SYSTEM = 1 };

    int Get_Kind() const { return Kind; }
    uint16_t Get_Vertex_Count() const { return VertexCount; }
    const VertexFormatInfoClass& FVF_Info() const { return *FormatInfo; }
    void Add_Engine_Ref() { ++EngineRefs; }
    void Release_Engine_Ref() { --EngineRefs; }
    int Get_Engine_Refs() const { return EngineRefs; }

    IDirect3DVertexBuffer8* Get_DX8_Vertex_Buffer() const { return DeviceBuffer; }
    uint8_t* Get_Vertex_Array() const { return SystemVertices.get(); }

    // Writes `count` vertices from `start` at the stride of the components given (null arrays
    // are absent): positions [, normals] [, colours] [, UVs].
    void Copy_Vertices(const Float3Class* positions, const Float3Class* normals,
                       const Float4Class* colours, const Float2Class* uvs, int start, int count);

    static int Get_Total_Buffers() { return Totals.Buffers; }
    static int64_t Get_Total_Vertices() { return Totals.Entries; }
    static int64_t Get_Total_Bytes() { return Totals.Bytes; }

protected:
    VertexBufferBaseClass(KindType kind, DWORD fvf, uint16_t count, unsigned vertex_size);
    ~VertexBufferBaseClass() override;

    KindType Kind;
    uint16_t VertexCount;
    int EngineRefs = 0;
    std::unique_ptr<VertexFormatInfoClass> FormatInfo;
    IDirect3DVertexBuffer8* DeviceBuffer = nullptr;
    std::unique_ptr<uint8_t[]> SystemVertices;

private:
    static inline BufferTotalsStruct Totals{};
};

class DeviceVertexBufferClass : public VertexBufferBaseClass {
public:
    DeviceVertexBufferClass(DWORD fvf, uint16_t count, unsigned usage_flags = 0,
                            unsigned vertex_size = 0);
    // Filled from vertex 0: formats 0x112, 0x152, 0x142 and 0x102.
    DeviceVertexBufferClass(const Float3Class* positions, const Float3Class* normals,
                            const Float2Class* uvs, uint16_t count, unsigned usage_flags);
    DeviceVertexBufferClass(const Float3Class* positions, const Float3Class* normals,
                            const Float4Class* colours, const Float2Class* uvs, uint16_t count,
                            unsigned usage_flags);
    DeviceVertexBufferClass(const Float3Class* positions, const Float4Class* colours,
                            const Float2Class* uvs, uint16_t count, unsigned usage_flags);
    DeviceVertexBufferClass(const Float3Class* positions, const Float2Class* uvs, uint16_t count,
                            unsigned usage_flags);

private:
    // Created and filled from vertex 0 with the components given.
    DeviceVertexBufferClass(DWORD fvf, const Float3Class* positions, const Float3Class* normals,
                            const Float4Class* colours, const Float2Class* uvs, uint16_t count,
                            unsigned usage_flags);
    void Create(unsigned usage_flags);
};

class SystemVertexBufferClass : public VertexBufferBaseClass {
public:
    explicit SystemVertexBufferClass(uint16_t count);
};

// The vertices from `start` to `start + count` (the whole buffer when count is negative) locked
// for writing while the object lives; null when the lock failed.
class VertexBufferAppendLockClass {
public:
    VertexBufferAppendLockClass(VertexBufferBaseClass* buffer, int start, int count);
    ~VertexBufferAppendLockClass();
    VertexBufferAppendLockClass(const VertexBufferAppendLockClass&) = delete;
    VertexBufferAppendLockClass& operator=(const VertexBufferAppendLockClass&) = delete;
    uint8_t* Get_Vertex_Array() const { return Vertices; }

private:
    VertexBufferBaseClass* Buffer;
    uint8_t* Vertices = nullptr;
};

class VertexBufferWriteLockClass : public VertexBufferAppendLockClass {
public:
    explicit VertexBufferWriteLockClass(VertexBufferBaseClass* buffer)
        : VertexBufferAppendLockClass(buffer, 0, -1) {}
};
