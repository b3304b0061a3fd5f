// The other resource kinds of the device core: cube textures, image surfaces, swap chains,
// texture updates, private data, interface queries and direct surface access.

#include "tests/d3d8/d3d8_device_fixture.h"

#include "d3d8/d3d8_surface_access.h"

#include <cstring>
#include <thread>

namespace d3d8test {
namespace {

class D3D8Kinds : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // Every test here starts with a windowed device already created.
        Create_Windowed();
    }
};

TEST_F(D3D8Kinds, CubeTexturesHaveSixFacesOfLevels) {
    IDirect3DCubeTexture8* cube = nullptr;
    // Zero levels asks for the full chain of 32, 16, 8, 4, 2 and 1, which is six levels.
    ASSERT_EQ(device->CreateCubeTexture(32, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube), D3D_OK);
    EXPECT_EQ(cube->GetLevelCount(), 6u);
    EXPECT_EQ(cube->GetType(), D3DRTYPE_CUBETEXTURE);
    IDirect3DSurface8* face = nullptr;
    ASSERT_EQ(cube->GetCubeMapSurface(D3DCUBEMAP_FACE_NEGATIVE_Z, 1, &face), D3D_OK);
    D3DSURFACE_DESC desc{};
    face->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 16u);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACE_POSITIVE_X, 0, &locked, nullptr, 0), D3D_OK);
    // Both faces stay locked at once, each unlocked separately below.
    ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACE_NEGATIVE_X, 0, &locked, nullptr, 0), D3D_OK)
        << "faces lock independently";
    cube->UnlockRect(D3DCUBEMAP_FACE_POSITIVE_X, 0);
    cube->UnlockRect(D3DCUBEMAP_FACE_NEGATIVE_X, 0);
    ASSERT_EQ(device->SetTexture(2, cube), D3D_OK);
    // Clearing stage 2 and releasing the face first mean the cube's own Release must bring its
    // count to 0.
    device->SetTexture(2, nullptr);
    face->Release();
    EXPECT_EQ(cube->Release(), 0u);
}

TEST_F(D3D8Kinds, VolumeTexturesAreNotAvailable) {
    // Set to a non-null value first, so the null check below proves the failing call wrote null.
    IDirect3DVolumeTexture8* volume = reinterpret_cast<IDirect3DVolumeTexture8*>(1);
    EXPECT_EQ(device->CreateVolumeTexture(8, 8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &volume),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(volume, nullptr);
}

TEST_F(D3D8Kinds, SwapChainsTakeTheClientSizeAndPresentToTheirWindow) {
    // Only the fake window 0x3000 reports a client size (8x4); any other window falls through to
    // whatever the device does without one.
    d3d8core::Set_Client_Size_Source([](HWND window, UINT* width, UINT* height) {
        if (window != Fake_Window(0x3000)) {
            return false;
        }
        *width = 8;
        *height = 4;
        return true;
    });
    d3d8core::Set_Window_Origin(Fake_Window(0x3000), 100, 50);
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_COPY_VSYNC;
    p.hDeviceWindow = Fake_Window(0x3000);
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    IDirect3DSwapChain8* chain = nullptr;
    ASSERT_EQ(device->CreateAdditionalSwapChain(&p, &chain), D3D_OK);
    // BackBufferWidth was left 0 by p{} and is filled in from the 8-pixel client width.
    EXPECT_EQ(p.BackBufferWidth, 8u);
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(chain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    ASSERT_EQ(device->SetRenderTarget(back, nullptr), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0), D3D_OK);
    ASSERT_EQ(chain->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // The 8x4 back buffer is presented at origin (100, 50). Its last column is x = 107 and its
    // last row y = 53, so x = 108 lies outside and stays black.
    EXPECT_EQ(d3d8core::Screen(device)->At(107, 53), 0xFF0000FFu);
    EXPECT_EQ(d3d8core::Screen(device)->At(108, 53), 0xFF000000u);

    // While the chain lives, a reset is refused.
    EXPECT_EQ(Violations_During([&] { device->Reset(&parameters_); }), 1u);
    IDirect3DSurface8* original = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &original), D3D_OK);
    ASSERT_EQ(device->SetRenderTarget(original, nullptr), D3D_OK);
    original->Release();
    back->Release();
    EXPECT_EQ(chain->Release(), 0u);
    EXPECT_EQ(device->Reset(&parameters_), D3D_OK);
}

TEST_F(D3D8Kinds, UpdateTextureCopiesSystemMemoryIntoTheDefaultPool) {
    IDirect3DTexture8* source = nullptr;
    IDirect3DTexture8* target = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 8, 0, 0, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM, &source), D3D_OK);
    ASSERT_EQ(device->CreateTexture(8, 8, 0, 0, D3DFMT_R5G6B5, D3DPOOL_DEFAULT, &target), D3D_OK);
    D3DLOCKED_RECT locked{};
    // An 8x8 chain has levels 8, 4, 2 and 1. Level 3 is the single 1x1 R5G6B5 texel, and byte 1 is
    // its high byte.
    ASSERT_EQ(source->LockRect(3, &locked, nullptr, 0), D3D_OK);
    static_cast<BYTE*>(locked.pBits)[1] = 0x77;
    source->UnlockRect(3);
    ASSERT_EQ(device->UpdateTexture(source, target), D3D_OK);
    IDirect3DSurface8* level = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(3, &level), D3D_OK);
    D3D8SurfaceMemory memory;
    ASSERT_TRUE(D3D8_Surface_Memory(level, &memory));
    EXPECT_EQ(memory.bits[1], 0x77);
    EXPECT_EQ(memory.width, 1u);
    level->Release();
    // Copying from the default pool back into system memory is the reverse direction and is
    // reported once.
    EXPECT_EQ(Violations_During([&] { device->UpdateTexture(target, source); }), 1u);
    source->Release();
    target->Release();
}

TEST_F(D3D8Kinds, SurfaceAccessReachesSurfacesThatCannotBeLocked) {
    IDirect3DSurface8* target = nullptr;
    ASSERT_EQ(
        device->CreateRenderTarget(16, 16, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, FALSE, &target),
        D3D_OK);
    D3DLOCKED_RECT locked{};
    // The target was created non-lockable, so LockRect is reported. memory.locked being false
    // shows the reported lock did not leave the surface locked.
    EXPECT_EQ(Violations_During([&] { target->LockRect(&locked, nullptr, 0); }), 1u);
    D3D8SurfaceMemory memory;
    ASSERT_TRUE(D3D8_Surface_Memory(target, &memory));
    // Pitch is 16 texels * 4 bytes = 64.
    EXPECT_EQ(memory.pitch, 64u);
    EXPECT_FALSE(memory.locked);
    EXPECT_FALSE(D3D8_Surface_Memory(nullptr, &memory));
    target->Release();
}

TEST_F(D3D8Kinds, PrivateDataPriorityAndInterfaces) {
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
              D3D_OK);
    const GUID key{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    const char text[] = "label";
    ASSERT_EQ(texture->SetPrivateData(key, text, sizeof text, 0), D3D_OK);
    char read[16] = {};
    // Too small for the six bytes of "label" and its terminator. The call returns MOREDATA and
    // writes the needed size, which the next call then uses.
    DWORD size = 2;
    EXPECT_EQ(texture->GetPrivateData(key, read, &size), D3DERR_MOREDATA);
    EXPECT_EQ(size, sizeof text);
    ASSERT_EQ(texture->GetPrivateData(key, read, &size), D3D_OK);
    EXPECT_STREQ(read, "label");
    EXPECT_EQ(texture->FreePrivateData(key), D3D_OK);
    EXPECT_EQ(texture->GetPrivateData(key, read, &size), D3DERR_NOTFOUND);
    // SetPriority returns the previous priority, which is 0 on a new texture.
    EXPECT_EQ(texture->SetPriority(5), 0u);
    EXPECT_EQ(texture->GetPriority(), 5u);

    IDirect3DBaseTexture8* base = nullptr;
    ASSERT_EQ(texture->QueryInterface(IID_IDirect3DBaseTexture8, reinterpret_cast<void**>(&base)),
              S_OK);
    EXPECT_EQ(base->GetLevelCount(), 1u);
    base->Release();
    void* nothing = nullptr;
    EXPECT_EQ(texture->QueryInterface(IID_IDirect3DVertexBuffer8, &nothing), E_NOINTERFACE);
    IDirect3DDevice8* owner = nullptr;
    // GetDevice adds a reference, released right after the pointer check.
    ASSERT_EQ(texture->GetDevice(&owner), D3D_OK);
    EXPECT_EQ(owner, device);
    owner->Release();
    texture->Release();
}

TEST_F(D3D8Kinds, DeviceCallsFromAnotherThreadAreReported) {
    size_t reported = Violations_During([&] {
        std::thread other([&] { device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE); });
        other.join();
    });
    EXPECT_EQ(reported, 1u);
    // The thread violation is only reported; the state change is still applied.
    EXPECT_EQ(State().render_states[D3DRS_ZENABLE], DWORD(D3DZB_FALSE)) << "the call still runs";
}

TEST_F(D3D8Kinds, ImageSurfacesAreLockableSystemMemory) {
    IDirect3DSurface8* image = nullptr;
    ASSERT_EQ(device->CreateImageSurface(5, 3, D3DFMT_R8G8B8, &image), D3D_OK);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(image->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Pool, D3DPOOL_SYSTEMMEM);
    // R8G8B8 is 3 bytes per texel, so 5*3*3 = 45 bytes, and the pitch of 15 has no padding.
    EXPECT_EQ(desc.Size, 5u * 3 * 3);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(image->LockRect(&locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(locked.Pitch, 15);
    image->UnlockRect();
    // The total still equals two 320x240 four-byte surfaces; the 45-byte image adds nothing.
    EXPECT_EQ(d3d8core::Video_Memory_Used(device), 320u * 240 * 4 + 320u * 240 * 4)
        << "system memory is not video memory";
    IDirect3DSurface8* depth = nullptr;
    // A depth format for an image surface is reported once.
    EXPECT_EQ(Violations_During([&] { device->CreateImageSurface(4, 4, D3DFMT_D16, &depth); }), 1u);
    image->Release();
}

} // namespace
} // namespace d3d8test
