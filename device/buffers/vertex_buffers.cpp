/*
 * Creates vertex buffers through the current Direct3D device or as plain memory, and keeps
 * class-wide totals of live buffers, vertices and bytes. It packs separate position, normal,
 * colour and texture-coordinate arrays into interleaved vertices. Each buffer owns its format
 * description, whose size is the stride used for allocation, totals and device locking. Writes go
 * through VertexBufferAppendLockClass, which holds a reference and, for device buffers, a Direct3D
 * lock for as long as it lives. The constructors that take arrays create the buffer first and then
 * copy through such a lock.
 */
#include "device/buffers/vertex_buffers.h"

#include "device/idle_release_retry.h"
#include "device/wrapper/dx8_wrapper.h"

#include <cstring>

uint32_t Convert_Color(const Float4Class& colour) {
    // Scales 0..1 to 0..255, truncating, and keeps the low 8 bits: 0.5 gives 127 and 1.0 gives
    // 255.
    const auto channel = [](float value) { return uint32_t(int(value * 255.0f)) & 0xFF; };
    // Alpha from w goes in the top byte, then x, y and z: (1, 0, 0, 1) packs to 0xFFFF0000.
    return channel(colour.w) << 24 | channel(colour.x) << 16 | channel(colour.y) << 8 |
           channel(colour.z);
}

VertexBufferBaseClass::VertexBufferBaseClass(KindType kind, DWORD fvf, uint16_t count,
                                             unsigned vertex_size)
    : Kind(kind), VertexCount(count),
      FormatInfo(std::make_unique<VertexFormatInfoClass>(fvf, vertex_size)) {
    // Bytes are the vertex count times the format's size per vertex.
    Totals.Add(count, int64_t(count) * FormatInfo->Get_FVF_Size());
}

VertexBufferBaseClass::~VertexBufferBaseClass() {
    Totals.Remove(VertexCount, int64_t(VertexCount) * FormatInfo->Get_FVF_Size());
    if (DeviceBuffer != nullptr) {
        DeviceBuffer->Release();
    }
}

void VertexBufferBaseClass::Copy_Vertices(const Float3Class* positions, const Float3Class* normals,
                                          const Float4Class* colours, const Float2Class* uvs,
                                          int start, int count) {
    // The stride follows which arrays are given: positions and uvs alone give 20 bytes, all four
    // arrays give 36.
    const size_t stride = 12 + (normals ? 12 : 0) + (colours ? 4 : 0) + (uvs ? 8 : 0);
    // A start of 0 locks the whole buffer; any other start locks only the range being written.
    VertexBufferAppendLockClass lock(this, start, start != 0 ? count : -1);
    uint8_t* out = lock.Get_Vertex_Array();
    if (out == nullptr) {
        return;
    }
    for (int i = 0; i < count; ++i, out += stride) {
        uint8_t* at = out;
        // Fields go in a fixed order: position, normal, colour, uv. An absent array takes no
        // space.
        std::memcpy(at, &positions[i], 12);
        at += 12;
        if (normals != nullptr) {
            std::memcpy(at, &normals[i], 12);
            at += 12;
        }
        if (colours != nullptr) {
            const uint32_t colour = Convert_Color(colours[i]);
            std::memcpy(at, &colour, 4);
            at += 4;
        }
        if (uvs != nullptr) {
            std::memcpy(at, &uvs[i], 8);
        }
    }
}

DeviceVertexBufferClass::DeviceVertexBufferClass(DWORD fvf, uint16_t count, unsigned usage_flags,
                                                 unsigned vertex_size)
    : VertexBufferBaseClass(KIND_DEVICE, fvf, count, vertex_size) {
    Create(usage_flags);
}

DeviceVertexBufferClass::DeviceVertexBufferClass(DWORD fvf, const Float3Class* positions,
                                                 const Float3Class* normals,
                                                 const Float4Class* colours, const Float2Class* uvs,
                                                 uint16_t count, unsigned usage_flags)
    : VertexBufferBaseClass(KIND_DEVICE, fvf, count, 0) {
    Create(usage_flags);
    // Create runs first so the copy has a Direct3D buffer to lock. If creation failed, the lock
    // gives null and the copy writes nothing.
    Copy_Vertices(positions, normals, colours, uvs, 0, count);
}

DeviceVertexBufferClass::DeviceVertexBufferClass(const Float3Class* positions,
                                                 const Float3Class* normals, const Float2Class* uvs,
                                                 uint16_t count, unsigned usage_flags)
    : DeviceVertexBufferClass(0x112, positions, normals, nullptr, uvs, count, usage_flags) {}

DeviceVertexBufferClass::DeviceVertexBufferClass(const Float3Class* positions,
                                                 const Float3Class* normals,
                                                 const Float4Class* colours, const Float2Class* uvs,
                                                 uint16_t count, unsigned usage_flags)
    : DeviceVertexBufferClass(0x152, positions, normals, colours, uvs, count, usage_flags) {}

DeviceVertexBufferClass::DeviceVertexBufferClass(const Float3Class* positions,
                                                 const Float4Class* colours, const Float2Class* uvs,
                                                 uint16_t count, unsigned usage_flags)
    : DeviceVertexBufferClass(0x142, positions, nullptr, colours, uvs, count, usage_flags) {}

DeviceVertexBufferClass::DeviceVertexBufferClass(const Float3Class* positions,
                                                 const Float2Class* uvs, uint16_t count,
                                                 unsigned usage_flags)
    : DeviceVertexBufferClass(0x102, positions, nullptr, nullptr, uvs, count, usage_flags) {}

void DeviceVertexBufferClass::Create(unsigned usage_flags) {
    IDirect3DDevice8* device = DX8Wrapper::Peek_D3D_Device();
    if (device == nullptr) {
        return;
    }
    // Size in bytes is the vertex count times the format's size per vertex.
    const UINT bytes = UINT(VertexCount) * FormatInfo->Get_FVF_Size();
    const HRESULT result = Create_With_Idle_Release(
        [&] {
            DX8Wrapper::Count_DX8_Call();
            return device->CreateVertexBuffer(bytes, Buffer_Usage(usage_flags),
                                              FormatInfo->Get_FVF(), Buffer_Pool(usage_flags),
                                              &DeviceBuffer);
        },
        [](HRESULT) { return true; });
    if (FAILED(result)) {
        // Left null on failure, so later locks skip Direct3D.
        DeviceBuffer = nullptr;
        DX8Wrapper::Log_DX8_Error(result);
    }
}

SystemVertexBufferClass::SystemVertexBufferClass(uint16_t count)
    : VertexBufferBaseClass(KIND_SYSTEM, DYNAMIC_FVF, count, 0) {
    // Allocates sizeof(DynamicVertexStruct) bytes per vertex, which matches the stride the dynamic
    // write lock uses to index it. Zero-filled.
    SystemVertices = std::make_unique<uint8_t[]>(size_t(count) * sizeof(DynamicVertexStruct));
}

VertexBufferAppendLockClass::VertexBufferAppendLockClass(VertexBufferBaseClass* buffer, int start,
                                                         int count)
    : Buffer(buffer) {
    Buffer->Add_Ref();
    const unsigned stride = Buffer->FVF_Info().Get_FVF_Size();
    if (Buffer->Get_Kind() == VertexBufferBaseClass::KIND_SYSTEM) {
        // The byte offset is start times stride; a negative count points at the start of the
        // array.
        Vertices = Buffer->Get_Vertex_Array() + size_t(count >= 0 ? start : 0) * stride;
        return;
    }
    IDirect3DVertexBuffer8* d3d = Buffer->Get_DX8_Vertex_Buffer();
    if (d3d == nullptr) {
        return;
    }
    BYTE* data = nullptr;
    const HRESULT result = count >= 0
                               ? d3d->Lock(UINT(start) * stride, UINT(count) * stride, &data, 0)
                               : d3d->Lock(0, 0, &data, 0);
    DX8Wrapper::Count_DX8_Call();
    if (FAILED(result)) {
        DX8Wrapper::Log_DX8_Error(result);
        return;
    }
    Vertices = data;
}

VertexBufferAppendLockClass::~VertexBufferAppendLockClass() {
    // Unlocks only after a successful device lock, then drops the reference taken in the
    // constructor.
    if (Buffer->Get_Kind() == VertexBufferBaseClass::KIND_DEVICE && Vertices != nullptr) {
        const HRESULT result = Buffer->Get_DX8_Vertex_Buffer()->Unlock();
        DX8Wrapper::Count_DX8_Call();
        if (FAILED(result)) {
            DX8Wrapper::Log_DX8_Error(result);
        }
    }
    Buffer->Release_Ref();
}
