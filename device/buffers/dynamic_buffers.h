#pragma once
// The four shared dynamic buffers (device and system-memory, for vertices and for indices) and
// the short-lived reservations that hand out consecutive ranges of them. Device buffers start at
// 5000 entries and wrap (a discarding lock at 0, no-overwrite locks after it); system-memory
// buffers grow until one frame's reservations fit. The device ones live in the default pool:
// they are released before every device reset and with the device.
//
// Order of use: reserve; lock; write exactly the reserved entries; unlock; bind and draw; destroy
// the reservation (which advances the running offset). One reservation of a kind at a time.

#include "device/buffers/index_buffers.h"
#include "device/buffers/vertex_buffers.h"

#include <cstdint>

enum DynamicBufferKind : int { DYNAMIC_DEVICE = 2, DYNAMIC_SYSTEM = 3 };

class DynamicVertexAccessClass {
public:
    static constexpr uint16_t DEVICE_MINIMUM_SIZE = 5000;

    // The format argument is ignored: reservations are always of format 0x252.
    DynamicVertexAccessClass(int kind, DWORD fvf, uint16_t count);
    ~DynamicVertexAccessClass();
    DynamicVertexAccessClass(const DynamicVertexAccessClass&) = delete;
    DynamicVertexAccessClass& operator=(const DynamicVertexAccessClass&) = delete;

    int Get_Kind() const { return Kind; }
    uint16_t Get_Vertex_Count() const { return VertexCount; }
    uint16_t Get_Start_Vertex() const { return StartVertex; }
    VertexBufferBaseClass* Get_Vertex_Buffer() const { return Buffer; }
    const VertexFormatInfoClass& FVF_Info() const;

    // Shared state, for tests and statistics.
    static uint16_t Get_Device_Size();
    static uint16_t Get_Running_Offset(int kind);

private:
    int Kind;
    uint16_t VertexCount;
    uint16_t StartVertex = 0;
    VertexBufferBaseClass* Buffer = nullptr;
};

class DynamicVertexWriteLockClass {
public:
    explicit DynamicVertexWriteLockClass(const DynamicVertexAccessClass& access);
    ~DynamicVertexWriteLockClass();
    DynamicVertexWriteLockClass(const DynamicVertexWriteLockClass&) = delete;
    DynamicVertexWriteLockClass& operator=(const DynamicVertexWriteLockClass&) = delete;
    DynamicVertexStruct* Get_Formatted_Vertex_Array() const { return Vertices; }

private:
    const DynamicVertexAccessClass& Access;
    DynamicVertexStruct* Vertices = nullptr;
};

class DynamicIndexAccessClass {
public:
    static constexpr uint16_t DEVICE_MINIMUM_SIZE = 5000;

    DynamicIndexAccessClass(int kind, uint16_t count);
    ~DynamicIndexAccessClass();
    DynamicIndexAccessClass(const DynamicIndexAccessClass&) = delete;
    DynamicIndexAccessClass& operator=(const DynamicIndexAccessClass&) = delete;

    int Get_Kind() const { return Kind; }
    uint16_t Get_Index_Count() const { return IndexCount; }
    uint16_t Get_Start_Index() const { return StartIndex; }
    IndexBufferBaseClass* Get_Index_Buffer() const { return Buffer; }

    static uint16_t Get_Device_Size();
    static uint16_t Get_Running_Offset(int kind);

private:
    int Kind;
    uint16_t IndexCount;
    uint16_t StartIndex = 0;
    IndexBufferBaseClass* Buffer = nullptr;
};

class DynamicIndexWriteLockClass {
public:
    explicit DynamicIndexWriteLockClass(const DynamicIndexAccessClass& access);
    ~DynamicIndexWriteLockClass();
    DynamicIndexWriteLockClass(const DynamicIndexWriteLockClass&) = delete;
    DynamicIndexWriteLockClass& operator=(const DynamicIndexWriteLockClass&) = delete;
    uint16_t* Get_Index_Array() const { return Indices; }

private:
    const DynamicIndexAccessClass& Access;
    uint16_t* Indices = nullptr;
};

// The system-memory running offset back to 0, and the device one when asked.
void Reset_Dynamic_Vertex_Offsets(bool also_device);
void Reset_Dynamic_Index_Offsets(bool also_device);
// Drops both shared buffers of the family; sizes back to 5000 (device) and 0 (system memory).
void Release_Dynamic_Vertex_Buffers();
void Release_Dynamic_Index_Buffers();
