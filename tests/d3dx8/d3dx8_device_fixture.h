#pragma once
// A device core for the D3DX texture tests (strict, leak-checked, as in the Direct3D 8
// tests) and access to the pixels of its surfaces.

#include "d3dx8/d3dx8.h"
#include "tests/d3d8/d3d8_device_fixture.h"

#include "d3d8/d3d8_surface_access.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace d3dxtest {

class D3DXDeviceTest : public d3d8test::DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        Create_Windowed();
    }

    // Starts again on an adapter of other caps or formats.
    void Use_Adapter(const D3D8AdapterDescription& adapter) {
        device->Release();
        device = nullptr;
        d3d->Release();
        D3D8_Set_Adapters({adapter});
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        Create_Windowed();
    }
};

// Holds one reference and releases it at the end of the scope.
template <class Interface> class Held {
public:
    Held() = default;
    explicit Held(Interface* object) : object_(object) {}
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        if (object_ != nullptr) {
            object_->Release();
        }
    }
    Interface* operator->() const { return object_; }
    Interface* get() const { return object_; }
    Interface** out() { return &object_; }

private:
    Interface* object_ = nullptr;
};

inline D3D8SurfaceMemory Memory_Of(IDirect3DSurface8* surface) {
    D3D8SurfaceMemory memory;
    EXPECT_TRUE(D3D8_Surface_Memory(surface, &memory));
    return memory;
}

// The bytes of a surface's rows (of blocks for DXT), without the padding past each row.
inline std::vector<uint8_t> Surface_Bytes(IDirect3DSurface8* surface, UINT row_bytes, UINT rows) {
    const D3D8SurfaceMemory memory = Memory_Of(surface);
    std::vector<uint8_t> bytes;
    for (UINT row = 0; row < rows; ++row) {
        const BYTE* start = memory.bits + size_t{row} * memory.pitch;
        bytes.insert(bytes.end(), start, start + row_bytes);
    }
    return bytes;
}

// The pixels of an A8R8G8B8 or X8R8G8B8 surface, row by row.
inline std::vector<uint32_t> Argb_Pixels(IDirect3DSurface8* surface) {
    const D3D8SurfaceMemory memory = Memory_Of(surface);
    std::vector<uint32_t> pixels(size_t{memory.width} * memory.height);
    for (UINT y = 0; y < memory.height; ++y) {
        std::memcpy(&pixels[size_t{y} * memory.width], memory.bits + size_t{y} * memory.pitch,
                    size_t{memory.width} * 4);
    }
    return pixels;
}

// Writes A8R8G8B8 pixels, row by row, into a surface of that format.
inline void Put_Argb_Pixels(IDirect3DSurface8* surface, const std::vector<uint32_t>& pixels) {
    const D3D8SurfaceMemory memory = Memory_Of(surface);
    for (UINT y = 0; y < memory.height; ++y) {
        std::memcpy(memory.bits + size_t{y} * memory.pitch, &pixels[size_t{y} * memory.width],
                    size_t{memory.width} * 4);
    }
}

} // namespace d3dxtest
