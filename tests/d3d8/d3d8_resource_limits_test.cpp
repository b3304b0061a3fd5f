// Sizes past what one resource of the device core may hold: creation fails as out of memory
// instead of wrapping a pitch into a short buffer or asking the machine for gigabytes.

#include "tests/d3d8/d3d8_device_fixture.h"

#include <functional>

namespace d3d8test {
namespace {

// A card that states no texture size or primitive count limit, so the device's own limits are
// all that stand.
class D3D8ResourceLimits : public DeviceTest {
protected:
    // Zeroed caps state no limit, so each oversized case below is refused by the device's own
    // checks.
    std::vector<D3D8AdapterDescription> Adapters() override {
        D3D8AdapterDescription adapter = Test_Adapter();
        adapter.caps.MaxTextureWidth = 0;
        adapter.caps.MaxTextureHeight = 0;
        adapter.caps.MaxPrimitiveCount = 0;
        return {adapter};
    }
};

TEST_F(D3D8ResourceLimits, OversizedResourcesAreOutOfMemory) {
    Create_Windowed();
    struct LimitCase {
        const char* What;
        std::function<HRESULT(IDirect3DDevice8*, IUnknown**)> Make;
        HRESULT Expected;
    };
    // Returns a callable that captures the size and format by value, so they outlive this call. It
    // stores the output pointer even on failure, which lets the loop check it is null.
    auto surface = [](UINT width, UINT height, D3DFORMAT format) {
        return [=](IDirect3DDevice8* d, IUnknown** made) {
            IDirect3DSurface8* s = nullptr;
            HRESULT r = d->CreateImageSurface(width, height, format, &s);
            *made = s;
            return r;
        };
    };
    // Sizes traced: 0x40000001*4 bytes needs 33 bits of pitch. For DXT1, (0xFFFFFFFF + 3)/4 wraps
    // to 0 block columns in 32 bits. 16384*16385*4 is just over 2^30 bytes. 16384 wide is the
    // largest side and succeeds. A 16384-edge cube is 6 * 16384² * 4 bytes, which is 6 GiB.
    const LimitCase cases[] = {
        {"pitch past 32 bits", surface(0x40000001, 1, D3DFMT_A8R8G8B8), E_OUTOFMEMORY},
        {"block row count wraps", surface(0xFFFFFFFF, 4, D3DFMT_DXT1), E_OUTOFMEMORY},
        {"more than a gigabyte", surface(16384, 16384 + 1, D3DFMT_A8R8G8B8), E_OUTOFMEMORY},
        {"largest side", surface(16384, 4, D3DFMT_A8R8G8B8), D3D_OK},
        {"texture side past the limit",
         [](IDirect3DDevice8* d, IUnknown** made) {
             IDirect3DTexture8* t = nullptr;
             HRESULT r =
                 d->CreateTexture(0x40000000, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &t);
             *made = t;
             return r;
         },
         E_OUTOFMEMORY},
        {"cube of six gigabytes",
         [](IDirect3DDevice8* d, IUnknown** made) {
             IDirect3DCubeTexture8* t = nullptr;
             HRESULT r = d->CreateCubeTexture(16384, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t);
             *made = t;
             return r;
         },
         E_OUTOFMEMORY},
        {"render target wider than the limit",
         [](IDirect3DDevice8* d, IUnknown** made) {
             IDirect3DSurface8* s = nullptr;
             HRESULT r = d->CreateRenderTarget(0x40000001, 1, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE,
                                               FALSE, &s);
             *made = s;
             return r;
         },
         E_OUTOFMEMORY},
        {"vertex buffer of nearly four gigabytes",
         [](IDirect3DDevice8* d, IUnknown** made) {
             IDirect3DVertexBuffer8* b = nullptr;
             HRESULT r = d->CreateVertexBuffer(0xF0000000, 0, 0, D3DPOOL_SYSTEMMEM, &b);
             *made = b;
             return r;
         },
         E_OUTOFMEMORY},
        {"index buffer of nearly four gigabytes",
         [](IDirect3DDevice8* d, IUnknown** made) {
             IDirect3DIndexBuffer8* b = nullptr;
             HRESULT r = d->CreateIndexBuffer(0xF0000000, 0, D3DFMT_INDEX16, D3DPOOL_SYSTEMMEM, &b);
             *made = b;
             return r;
         },
         E_OUTOFMEMORY},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.What);
        IUnknown* made = nullptr;
        EXPECT_EQ(c.Make(device, &made), c.Expected);
        // A resource comes back exactly when creation succeeds; a failure must leave the output
        // null.
        EXPECT_EQ(made != nullptr, c.Expected == D3D_OK);
        if (made != nullptr) {
            made->Release();
        }
    }
}

TEST_F(D3D8ResourceLimits, OversizedBackBuffersAreRefused) {
    for (const UINT width : {0x40000001u, 16385u}) {
        SCOPED_TRACE(width);
        // 16385 is one past the largest side that still succeeds; 0x40000001 also overflows the
        // 32-bit pitch. The device pointer stays null after the failure.
        EXPECT_EQ(Create(Windowed_Parameters(width, 16, D3DFMT_UNKNOWN)), D3DERR_OUTOFVIDEOMEMORY);
        EXPECT_EQ(device, nullptr);
    }
    ASSERT_EQ(Create(Windowed_Parameters(320, 240)), D3D_OK);
    D3DPRESENT_PARAMETERS huge = Windowed_Parameters(0x40000001, 16);
    // A reset is held to the same limit as creation.
    EXPECT_EQ(device->Reset(&huge), D3DERR_OUTOFVIDEOMEMORY);
}

// Three vertices per triangle of a count near 2^32 do not fit 32 bits: such a draw must not pass
// as one that reads a few vertices.
TEST_F(D3D8ResourceLimits, HugePrimitiveCountsAreNotWrapped) {
    Create_Windowed();
    // 12 bytes of position plus 4 of diffuse colour, which is why the stream stride and buffer
    // size use 16.
    constexpr DWORD fvf = D3DFVF_XYZ | D3DFVF_DIFFUSE; // 16 bytes
    IDirect3DVertexBuffer8* vertices = nullptr;
    IDirect3DIndexBuffer8* indices = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(16 * 3, 0, fvf, D3DPOOL_MANAGED, &vertices), D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(2 * 3, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices),
              D3D_OK);
    ASSERT_EQ(device->SetStreamSource(0, vertices, 16), D3D_OK);
    ASSERT_EQ(device->SetIndices(indices, 0), D3D_OK);
    ASSERT_EQ(device->SetVertexShader(fvf), D3D_OK);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // 0x55555556*3 = 0x100000002, which wraps to 2 in 32 bits and would pass as a two-vertex read
    // of the three-vertex buffer. For the strip, 0xFFFFFFFF + 2 wraps to 1.
    const UINT wrapping = 0x55555556; // x 3 = 2^32 + 2
    // One violation is expected for each of the three calls.
    EXPECT_EQ(Violations_During([&] {
                  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, wrapping),
                            D3DERR_INVALIDCALL);
                  EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, wrapping),
                            D3DERR_INVALIDCALL);
                  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 0xFFFFFFFF),
                            D3DERR_INVALIDCALL);
              }),
              3u);
    // No draw may have been recorded from the refused calls.
    EXPECT_TRUE(d3d8core::Draws(device).empty());
    ASSERT_EQ(device->EndScene(), D3D_OK);
    device->SetStreamSource(0, nullptr, 0);
    device->SetIndices(nullptr, 0);
    vertices->Release();
    indices->Release();
}

} // namespace
} // namespace d3d8test
