// The device core's life: creation, reference counts, device loss and reset, present and
// the front buffer.

#include "tests/d3d8/d3d8_device_fixture.h"

#include <cstring>

namespace d3d8test {
namespace {

using d3d8core::FailPoint;
using d3d8core::LossState;

// Only version 120 yields an object. The values 0, 119, 121 and 220 all answer null, so the check
// is an exact match rather than a lower bound.
TEST(D3D8Create, AcceptsOnlyTheSdkVersionItWasBuiltFor) {
    // A plain TEST has no DeviceTest fixture, so the test calls Reset_Stand_In itself before
    // creating anything.
    d3d8core::Reset_Stand_In();
    struct Case {
        UINT version;
        bool created;
    };
    const Case cases[] = {{120, true}, {0, false}, {119, false}, {121, false}, {220, false}};
    for (const Case& c : cases) {
        IDirect3D8* d3d = Direct3DCreate8(c.version);
        EXPECT_EQ(d3d != nullptr, c.created) << "version " << c.version;
        if (d3d) {
            // Release returning 0 shows a fresh object starts with exactly one reference and
            // nothing else holds it.
            EXPECT_EQ(d3d->Release(), 0u);
        }
    }
}

TEST(D3D8Create, InjectedFailureAnswersNullOnce) {
    d3d8core::Reset_Stand_In();
    // One queued failure: the first Direct3DCreate8 answers null and the next one succeeds, so the
    // queued count is used up one call at a time.
    d3d8core::Fail_Next(FailPoint::Direct3DCreate, 1);
    EXPECT_EQ(Direct3DCreate8(D3D_SDK_VERSION), nullptr);
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    d3d->Release();
    // The failed creation left nothing behind; after the single Release no object is alive.
    EXPECT_EQ(d3d8core::Live_Objects(), 0);
}

using D3D8References = DeviceTest;

// Releasing the caller's Direct3D reference first does not destroy it while a device still uses
// it. It lasts until the device's final Release.
TEST_F(D3D8References, DeviceKeepsItsDirect3DObjectAlive) {
    Create_Windowed();
    EXPECT_EQ(d3d->Release(), 1u); // the device's reference remains
    d3d = nullptr;
    // Two objects remain: the device and the Direct3D object it keeps.
    EXPECT_EQ(d3d8core::Live_Objects(), 2);
    IDirect3D8* again = nullptr;
    // GetDirect3D adds a reference, bringing the count back to 2, which the next Release drops to
    // 1.
    ASSERT_EQ(device->GetDirect3D(&again), D3D_OK);
    EXPECT_EQ(again->Release(), 1u);
    // The device's last Release also drops its hold on the Direct3D object, so Live_Objects
    // reaches zero in one step.
    EXPECT_EQ(device->Release(), 0u);
    device = nullptr;
    EXPECT_EQ(d3d8core::Live_Objects(), 0);
}

TEST_F(D3D8References, AccessorsAddAReferenceAndKeepTheDeviceAlive) {
    Create_Windowed();
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    IDirect3DSurface8* target = nullptr;
    ASSERT_EQ(device->GetRenderTarget(&target), D3D_OK);
    // A fresh device's render target is its back buffer. Each accessor returned the same surface
    // with its own reference, so after target's Release one reference is left, held through back.
    EXPECT_EQ(target, back);
    EXPECT_EQ(target->Release(), 1u);
    // The surface's final Release below is the last reference of all; it ends both the surface and
    // the device.
    EXPECT_GT(device->Release(), 0u); // the back buffer still holds the device
    device = nullptr;
    EXPECT_EQ(back->Release(), 0u);
}

TEST_F(D3D8References, TextureLevelsCountOnTheirTexture) {
    Create_Windowed();
    IDirect3DTexture8* texture = nullptr;
    // Levels 0 asks for a full mip chain (64, 32, 16, 8, 4, 2, 1), so level 2 is the 16x16
    // surface.
    ASSERT_EQ(device->CreateTexture(64, 64, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
              D3D_OK);
    IDirect3DSurface8* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(2, &level), D3D_OK);
    EXPECT_EQ(texture->Release(), 1u); // the level's reference keeps the texture
    IDirect3DTexture8* container = nullptr;
    // GetContainer hands back the very texture object with a new reference, which is released
    // straight away.
    ASSERT_EQ(level->GetContainer(IID_IDirect3DTexture8, reinterpret_cast<void**>(&container)),
              D3D_OK);
    EXPECT_EQ(container, texture);
    container->Release();
    EXPECT_EQ(level->Release(), 0u);
    // Dropping the level's last reference frees the texture and its levels together, leaving no
    // live resources on the device.
    EXPECT_TRUE(d3d8core::Live_Resources(device).empty());
}

TEST_F(D3D8References, BindingsHoldResourcesUntilTheDeviceIsReleased) {
    Create_Windowed();
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
              D3D_OK);
    IDirect3DVertexBuffer8* buffer = nullptr;
    // The buffer size is four strides of 44 bytes, the same stride later passed to
    // SetStreamSource.
    ASSERT_EQ(
        device->CreateVertexBuffer(44 * 4, D3DUSAGE_WRITEONLY, 0x252, D3DPOOL_MANAGED, &buffer),
        D3D_OK);
    ASSERT_EQ(device->SetTexture(0, texture), D3D_OK);
    ASSERT_EQ(device->SetStreamSource(0, buffer, 44), D3D_OK);
    // SetTexture and SetStreamSource each took a reference. The caller's Release therefore leaves
    // 1 on both, and both still count as live resources.
    EXPECT_EQ(texture->Release(), 1u);
    EXPECT_EQ(buffer->Release(), 1u);
    // Unlike the index-buffer test below, bound resources do not hold the device at count 1 or
    // raise a violation; the device's Release drops the bindings with it.
    EXPECT_EQ(d3d8core::Live_Resources(device).size(), 2u);
    // The caller's last reference drops the bindings; nothing is reported as leaked.
    EXPECT_EQ(device->Release(), 0u);
    device = nullptr;
}

TEST_F(D3D8References, ReleasingTheDeviceWithLiveResourcesIsReported) {
    Create_Windowed();
    IDirect3DIndexBuffer8* indices = nullptr;
    ASSERT_EQ(device->CreateIndexBuffer(64, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                        &indices),
              D3D_OK);
    ULONG left = 0;
    // Violations_During counts the violations raised inside the lambda. Releasing the device while
    // the caller still holds an unbound index buffer raises exactly one.
    size_t reported = Violations_During([&] { left = device->Release(); });
    device = nullptr;
    EXPECT_EQ(reported, 1u);
    // The index buffer's reference keeps the device at count 1 instead of destroying it under a
    // live resource.
    EXPECT_EQ(left, 1u);
    ASSERT_FALSE(d3d8core::Violations().empty());
    // The violation text names the type of the leaked resource, so it can be searched for.
    EXPECT_NE(d3d8core::Violations().back().find("IndexBuffer"), std::string::npos);
    EXPECT_EQ(indices->Release(), 0u); // ends the device too
}

// ---- CreateDevice -------------------------------------------------------------------------------

using D3D8CreateDevice = DeviceTest;

// Each case changes one detail of otherwise valid windowed parameters, with mixed vertex
// processing, HAL and adapter 0, and expects a specific HRESULT. Bad parameters are answered with
// an error code, not reported as violations.
TEST_F(D3D8CreateDevice, RefusesBadParameters) {
    struct Case {
        const char* name;
        void (*change)(D3DPRESENT_PARAMETERS&, DWORD&, D3DDEVTYPE&, UINT&);
        HRESULT expected;
    };
    const Case cases[] = {
        {"four back buffers", [](auto& p, auto&, auto&, auto&) { p.BackBufferCount = 4; },
         D3DERR_INVALIDCALL},
        {"no swap effect", [](auto& p, auto&, auto&, auto&) { p.SwapEffect = D3DSWAPEFFECT(0); },
         D3DERR_INVALIDCALL},
        {"copy with two buffers",
         [](auto& p, auto&, auto&, auto&) {
             p.SwapEffect = D3DSWAPEFFECT_COPY;
             p.BackBufferCount = 2;
         },
         D3DERR_INVALIDCALL},
        {"multisampling",
         [](auto& p, auto&, auto&, auto&) { p.MultiSampleType = D3DMULTISAMPLE_2_SAMPLES; },
         D3DERR_NOTAVAILABLE},
        {"windowed refresh rate",
         [](auto& p, auto&, auto&, auto&) { p.FullScreen_RefreshRateInHz = 60; },
         D3DERR_INVALIDCALL},
        {"windowed presentation interval",
         [](auto& p, auto&, auto&, auto&) {
             p.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_ONE;
         },
         D3DERR_INVALIDCALL},
        {"full screen interval the caps lack",
         [](auto& p, auto&, auto&, auto&) {
             p = Full_Screen_Parameters();
             p.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_FOUR;
         },
         D3DERR_INVALIDCALL},
        {"unknown flags", [](auto& p, auto&, auto&, auto&) { p.Flags = 0x100; },
         D3DERR_INVALIDCALL},
        {"depth format that is a colour",
         [](auto& p, auto&, auto&, auto&) { p.AutoDepthStencilFormat = D3DFMT_A8R8G8B8; },
         D3DERR_INVALIDCALL},
        {"full screen mode not listed",
         [](auto& p, auto&, auto&, auto&) { p = Full_Screen_Parameters(1000, 700); },
         D3DERR_INVALIDCALL},
        {"full screen without size",
         [](auto& p, auto&, auto&, auto&) { p = Full_Screen_Parameters(0, 0); },
         D3DERR_INVALIDCALL},
        {"full screen refresh not listed",
         [](auto& p, auto&, auto&, auto&) {
             p = Full_Screen_Parameters();
             p.FullScreen_RefreshRateInHz = 85;
         },
         D3DERR_INVALIDCALL},
        {"reference device", [](auto&, auto&, D3DDEVTYPE& t, auto&) { t = D3DDEVTYPE_REF; },
         D3DERR_NOTAVAILABLE},
        {"adapter out of range", [](auto&, auto&, auto&, UINT& a) { a = 3; }, D3DERR_INVALIDCALL},
        {"no vertex processing", [](auto&, DWORD& b, auto&, auto&) { b = 0; }, D3DERR_INVALIDCALL},
        {"two vertex processings",
         [](auto&, DWORD& b, auto&, auto&) {
             b = D3DCREATE_MIXED_VERTEXPROCESSING | D3DCREATE_SOFTWARE_VERTEXPROCESSING;
         },
         D3DERR_INVALIDCALL},
        {"pure mixed device",
         [](auto&, DWORD& b, auto&, auto&) {
             b = D3DCREATE_MIXED_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
         },
         D3DERR_INVALIDCALL},
        {"no window", [](auto& p, auto&, auto&, auto&) { p.hDeviceWindow = nullptr; },
         D3DERR_INVALIDCALL},
    };
    for (const Case& c : cases) {
        D3DPRESENT_PARAMETERS p = Windowed_Parameters();
        DWORD behavior = D3DCREATE_MIXED_VERTEXPROCESSING;
        D3DDEVTYPE type = D3DDEVTYPE_HAL;
        UINT adapter = 0;
        c.change(p, behavior, type, adapter);
        // The focus window is nulled only for the "no window" case, so that case lacks both
        // windows; every other case passes a valid focus window.
        HWND focus = c.expected == D3DERR_INVALIDCALL && p.hDeviceWindow == nullptr ? nullptr
                                                                                    : Fake_Window();
        // made starts as a non-null sentinel, so the check below proves a failed CreateDevice
        // writes nullptr into the output.
        IDirect3DDevice8* made = reinterpret_cast<IDirect3DDevice8*>(1);
        EXPECT_EQ(d3d->CreateDevice(adapter, type, focus, behavior, &p, &made), c.expected)
            << c.name;
        EXPECT_EQ(made, nullptr) << c.name;
    }
    // Only the fixture's Direct3D object remains: none of the failed calls left a device behind.
    EXPECT_EQ(d3d8core::Live_Objects(), 1);
    EXPECT_EQ(d3d8core::Violation_Count(), 0u) << "parameter errors are answers, not violations";
}

// A null parameter block or a null output pointer is a caller error. It is reported as a
// violation, one per call, besides returning D3DERR_INVALIDCALL.
TEST_F(D3D8CreateDevice, MissingArgumentsAreViolations) {
    D3DPRESENT_PARAMETERS p = Windowed_Parameters();
    IDirect3DDevice8* made = nullptr;
    size_t count = Violations_During([&] {
        EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, Fake_Window(),
                                    D3DCREATE_MIXED_VERTEXPROCESSING, nullptr, &made),
                  D3DERR_INVALIDCALL);
        EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, Fake_Window(),
                                    D3DCREATE_MIXED_VERTEXPROCESSING, &p, nullptr),
                  D3DERR_INVALIDCALL);
    });
    EXPECT_EQ(count, 2u);
}

TEST_F(D3D8CreateDevice, CompletesWindowedParameters) {
    // The client-size callback answers 500x400 for any window. Zero width and height in the
    // parameters are filled from it.
    d3d8core::Set_Client_Size_Source([](HWND, UINT* width, UINT* height) {
        *width = 500;
        *height = 400;
        return true;
    });
    D3DPRESENT_PARAMETERS p = Windowed_Parameters(0, 0);
    // A back-buffer count of 0 is completed to 1 and D3DFMT_UNKNOWN to the desktop format. The
    // completed values are written back into parameters_.
    p.BackBufferCount = 0;
    p.BackBufferFormat = D3DFMT_UNKNOWN;
    ASSERT_EQ(Create(p), D3D_OK);
    EXPECT_EQ(parameters_.BackBufferWidth, 500u);
    EXPECT_EQ(parameters_.BackBufferHeight, 400u);
    EXPECT_EQ(parameters_.BackBufferCount, 1u);
    EXPECT_EQ(parameters_.BackBufferFormat, D3DFMT_X8R8G8B8); // the desktop's
    D3DVIEWPORT8 viewport{};
    // The default viewport covers the whole completed back buffer, 500x400.
    ASSERT_EQ(device->GetViewport(&viewport), D3D_OK);
    EXPECT_EQ(viewport.Width, 500u);
    EXPECT_EQ(viewport.Height, 400u);
}

TEST_F(D3D8CreateDevice, FullScreenInAListedMode) {
    // 800x600 in R5G6B5 is a mode the adapter lists, so full-screen creation succeeds. Both the
    // reported display mode and the screen image follow it.
    ASSERT_EQ(Create(Full_Screen_Parameters(800, 600, D3DFMT_R5G6B5)), D3D_OK);
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(device->GetDisplayMode(&mode), D3D_OK);
    EXPECT_EQ(mode.Width, 800u);
    EXPECT_EQ(mode.Height, 600u);
    EXPECT_EQ(mode.Format, D3DFMT_R5G6B5);
    EXPECT_EQ(d3d8core::Screen(device)->width, 800u);
}

TEST_F(D3D8CreateDevice, InjectedFailuresComeFirstThenCreationWorks) {
    // Two queued failures carry their own HRESULT: the first two creations return
    // D3DERR_OUTOFVIDEOMEMORY, the third succeeds, and no failures stay pending.
    d3d8core::Fail_Next(FailPoint::CreateDevice, 2, D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(Create(Windowed_Parameters()), D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(Create(Windowed_Parameters()), D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(Create(Windowed_Parameters()), D3D_OK);
    EXPECT_EQ(d3d8core::Pending_Failures(FailPoint::CreateDevice), 0);
}

TEST_F(D3D8CreateDevice, VideoMemoryBudgetCoversTheImplicitSurfaces) {
    // 320*240*4 = 307200 bytes. The first creation, with the implicit surfaces of the default
    // parameters, exceeds it. The second passes D3DFMT_UNKNOWN as the third argument and uses
    // exactly the budget, as Video_Memory_Used confirms.
    d3d8core::Set_Video_Memory_Budget(320 * 240 * 4); // room for the back buffer only
    EXPECT_EQ(Create(Windowed_Parameters()), D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(Create(Windowed_Parameters(320, 240, D3DFMT_UNKNOWN)), D3D_OK);
    EXPECT_EQ(d3d8core::Video_Memory_Used(device), 320u * 240 * 4);
}

// Two adapters are built from Test_Adapter. Adapter 0 refuses device creation with a D24S8 depth
// buffer. Adapter 1 fails its identifier query, its mode at index 1, and its first CreateDevice
// with D3DERR_NOTAVAILABLE.
class D3D8AdapterFailures : public DeviceTest {
protected:
    std::vector<D3D8AdapterDescription> Adapters() override {
        D3D8AdapterDescription adapter = Test_Adapter();
        adapter.failures.create_device_depth_formats = {D3DFMT_D24S8};
        D3D8AdapterDescription second = Test_Adapter();
        second.failures.identifier = true;
        second.failures.mode_indices = {1};
        second.failures.create_device_count = 1;
        second.failures.create_device_result = D3DERR_NOTAVAILABLE;
        return {adapter, second};
    }
};

TEST_F(D3D8AdapterFailures, DepthFormatRefusalDrivesTheRetryWithD16) {
    // The D24S8 refusal surfaces as D3DERR_OUTOFVIDEOMEMORY, and the same creation with D16 on the
    // same adapter succeeds.
    EXPECT_EQ(Create(Windowed_Parameters(320, 240, D3DFMT_D24S8)), D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(Create(Windowed_Parameters(320, 240, D3DFMT_D16)), D3D_OK);
}

TEST_F(D3D8AdapterFailures, QueriesAnswerFromTheDescription) {
    ASSERT_EQ(d3d->GetAdapterCount(), 2u);
    D3DADAPTER_IDENTIFIER8 id{};
    EXPECT_EQ(d3d->GetAdapterIdentifier(0, D3DENUM_NO_WHQL_LEVEL, &id), D3D_OK);
    EXPECT_STREQ(id.Description, "Software Display Adapter");
    EXPECT_EQ(d3d->GetAdapterIdentifier(1, D3DENUM_NO_WHQL_LEVEL, &id), D3DERR_INVALIDCALL);
    D3DDISPLAYMODE mode{};
    UINT count = d3d->GetAdapterModeCount(1);
    // More than two modes are needed so that index 1 is a failing mode in the middle while index
    // count is a separate out-of-range case.
    ASSERT_GT(count, 2u);
    EXPECT_EQ(d3d->EnumAdapterModes(1, 0, &mode), D3D_OK);
    EXPECT_EQ(d3d->EnumAdapterModes(1, 1, &mode), D3DERR_INVALIDCALL);
    EXPECT_EQ(d3d->EnumAdapterModes(1, count, &mode), D3DERR_INVALIDCALL);
    EXPECT_EQ(d3d->GetAdapterDisplayMode(0, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 1024u);
    D3DCAPS8 caps{};
    // Caps still answer for adapter 1 and carry its ordinal, while the REF device type is not
    // available on adapter 0.
    EXPECT_EQ(d3d->GetDeviceCaps(1, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(caps.AdapterOrdinal, 1u);
    EXPECT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_REF, &caps), D3DERR_NOTAVAILABLE);
    D3DPRESENT_PARAMETERS p = Windowed_Parameters();
    IDirect3DDevice8* made = nullptr;
    // create_device_count 1 makes only the first attempt fail; the identical second call succeeds.
    EXPECT_EQ(d3d->CreateDevice(1, D3DDEVTYPE_HAL, Fake_Window(),
                                D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &made),
              D3DERR_NOTAVAILABLE);
    ASSERT_EQ(d3d->CreateDevice(1, D3DDEVTYPE_HAL, Fake_Window(),
                                D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &made),
              D3D_OK);
    made->Release();
}

TEST_F(D3D8AdapterFailures, FormatChecksFollowTheTables) {
    struct Case {
        DWORD usage;
        D3DRESOURCETYPE type;
        D3DFORMAT format;
        HRESULT expected;
    };
    const Case cases[] = {
        {0, D3DRTYPE_TEXTURE, D3DFMT_DXT1, D3D_OK},
        {0, D3DRTYPE_TEXTURE, D3DFMT_P8, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, D3D_OK},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_DXT1, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D32, D3D_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_TEXTURE, D3DFMT_D32, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_TEXTURE, D3DFMT_D16, D3D_OK},
        {0, D3DRTYPE_CUBETEXTURE, D3DFMT_A8R8G8B8, D3D_OK},
        {0, D3DRTYPE_VOLUMETEXTURE, D3DFMT_A8R8G8B8, D3DERR_NOTAVAILABLE},
    };
    // All cases use the X8R8G8B8 display format. DXT1 is allowed as a plain texture but not as a
    // render target, D32 only as a depth surface, and A8R8G8B8 not as a volume texture.
    for (const Case& c : cases) {
        EXPECT_EQ(
            d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, c.usage, c.type, c.format),
            c.expected)
            << "usage " << c.usage << " type " << c.type << " format " << c.format;
    }
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, 0, D3DRTYPE_TEXTURE,
                                     D3DFMT_DXT1),
              D3DERR_NOTAVAILABLE)
        << "A8R8G8B8 is no display format";
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, TRUE),
              D3D_OK);
    // A different back-buffer format passed above (A8R8G8B8 on X8R8G8B8); here it is the display
    // format itself that fails for windowed use.
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, TRUE),
              D3DERR_NOTAVAILABLE)
        << "windowed needs the desktop format";
}

class D3D8DepthMismatch : public DeviceTest {
protected:
    std::vector<D3D8AdapterDescription> Adapters() override {
        D3D8AdapterDescription adapter = Test_Adapter();
        // The adapter reports R5G6B5 render targets with D24S8 depth as an unmatched pair.
        adapter.depth_stencil_mismatches = {{D3DFMT_R5G6B5, D3DFMT_D24S8}};
        return {adapter};
    }
};

TEST_F(D3D8DepthMismatch, RefusedPairsFailMatchAndCreation) {
    EXPECT_EQ(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,
                                          D3DFMT_D24S8),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(
        d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_D16),
        D3D_OK);
    D3DPRESENT_PARAMETERS p = Full_Screen_Parameters(800, 600, D3DFMT_R5G6B5);
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    // Creation refuses the same pair that CheckDepthStencilMatch rejected, with
    // D3DERR_INVALIDCALL, even though the mode itself is listed.
    EXPECT_EQ(Create(p), D3DERR_INVALIDCALL);
}

// ---- Device loss and reset ----------------------------------------------------------------------

using D3D8Loss = DeviceTest;

TEST_F(D3D8Loss, LostThenNotResetThenResetRestores) {
    Create_Windowed();
    // Lose_Device puts the device in the lost state, where TestCooperativeLevel, Present and Reset
    // all answer D3DERR_DEVICELOST.
    d3d8core::Lose_Device(device);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Reset(&parameters_), D3DERR_DEVICELOST);
    // Frames go on while lost: draws succeed silently.
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    ASSERT_EQ(d3d8core::Draws(device).size(), 1u);
    // The draw made while lost is recorded with its lost flag set rather than refused.
    EXPECT_TRUE(d3d8core::Draws(device)[0].lost);

    // Allow_Reset moves the device to the not-reset state: TestCooperativeLevel answers
    // D3DERR_DEVICENOTRESET while Present still reports lost until Reset succeeds.
    d3d8core::Allow_Reset(device);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Reset(&parameters_), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // resets counts only the successful Reset; the one refused while lost is not included.
    EXPECT_EQ(State().resets, 1u);
}

TEST_F(D3D8Loss, ScriptedByPresentNumber) {
    Create_Windowed();
    // Trace: presents 1 and 2 succeed, present 3 loses the device, and presents 3 and 4 answer
    // lost. From present 5 the reset is allowed, so TestCooperativeLevel turns to not-reset while
    // Present keeps answering lost.
    d3d8core::Lose_At_Present(device, 3);
    d3d8core::Allow_Reset_At_Present(device, 5);
    std::vector<HRESULT> presents, levels;
    for (int i = 0; i < 6; ++i) {
        presents.push_back(device->Present(nullptr, nullptr, nullptr, nullptr));
        levels.push_back(device->TestCooperativeLevel());
    }
    EXPECT_EQ(presents, (std::vector<HRESULT>{D3D_OK, D3D_OK, D3DERR_DEVICELOST, D3DERR_DEVICELOST,
                                              D3DERR_DEVICELOST, D3DERR_DEVICELOST}));
    EXPECT_EQ(levels, (std::vector<HRESULT>{D3D_OK, D3D_OK, D3DERR_DEVICELOST, D3DERR_DEVICELOST,
                                            D3DERR_DEVICENOTRESET, D3DERR_DEVICENOTRESET}));
    // presents counts every call, and successful_presents only the two made before the loss.
    EXPECT_EQ(State().presents, 6u);
    EXPECT_EQ(State().successful_presents, 2u);
}

TEST_F(D3D8Loss, InjectedPresentLossLosesTheDevice) {
    Create_Windowed();
    // An injected D3DERR_DEVICELOST from Present does more than return the code:
    // TestCooperativeLevel shows the device really entered the lost state.
    d3d8core::Fail_Next(FailPoint::Present, 1, D3DERR_DEVICELOST);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
}

TEST_F(D3D8Loss, ResetFailsWhileDefaultPoolResourcesLive) {
    Create_Windowed();
    IDirect3DVertexBuffer8* dynamic = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(4096, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0,
                                         D3DPOOL_DEFAULT, &dynamic),
              D3D_OK);
    IDirect3DTexture8* managed = nullptr;
    ASSERT_EQ(device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed),
              D3D_OK);
    HRESULT result = D3D_OK;
    // One live DEFAULT-pool vertex buffer makes Reset a violation returning D3DERR_INVALIDCALL.
    // The device stays in the not-reset state, and the violation names VertexBuffer.
    EXPECT_EQ(Violations_During([&] { result = device->Reset(&parameters_); }), 1u);
    EXPECT_EQ(result, D3DERR_INVALIDCALL);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_NE(d3d8core::Violations().back().find("VertexBuffer"), std::string::npos);

    dynamic->Release();
    // After that buffer is released the same Reset succeeds. The MANAGED texture never blocked it
    // and still answers afterwards.
    EXPECT_EQ(device->Reset(&parameters_), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    D3DSURFACE_DESC desc{};
    EXPECT_EQ(managed->GetLevelDesc(0, &desc), D3D_OK) << "managed resources survive";
    managed->Release();
}

TEST_F(D3D8Loss, ResetFailsWhileTheBackBufferIsHeld) {
    Create_Windowed();
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    // Holding a back-buffer reference across Reset is the same kind of violation as a live
    // DEFAULT-pool resource.
    EXPECT_EQ(
        Violations_During([&] { EXPECT_EQ(device->Reset(&parameters_), D3DERR_INVALIDCALL); }), 1u);
    back->Release();
    EXPECT_EQ(device->Reset(&parameters_), D3D_OK);
}

TEST_F(D3D8Loss, ResetAppliesNewParametersAndDefaultStates) {
    Create_Windowed(320, 240);
    // ZFUNC is moved off its default so the check after Reset can see it restored to
    // D3DCMP_LESSEQUAL.
    ASSERT_EQ(device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS), D3D_OK);
    D3DPRESENT_PARAMETERS bigger = Windowed_Parameters(640, 480);
    // Reset to 640x480 rebuilds the back buffer at the new size and sizes the viewport to match,
    // as the reads below show.
    ASSERT_EQ(device->Reset(&bigger), D3D_OK);
    EXPECT_EQ(State().render_states[D3DRS_ZFUNC], DWORD(D3DCMP_LESSEQUAL));
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    D3DSURFACE_DESC desc{};
    back->GetDesc(&desc);
    back->Release();
    EXPECT_EQ(desc.Width, 640u);
    EXPECT_EQ(State().viewport.Height, 480u);
}

// ---- Present and the front buffer ---------------------------------------------------------------

using D3D8FrontBuffer = DeviceTest;

TEST_F(D3D8FrontBuffer, DesktopSizedAndFilledByPresentAtTheWindowOrigin) {
    // A 4x2 back buffer is cleared red and presented into a window at origin (10,20) on a 1024x768
    // desktop. Red covers x 10..13 and y 20..21, and the neighbours (14,21) and (9,20) stay opaque
    // black.
    Create_Windowed(4, 2);
    d3d8core::Set_Window_Origin(Fake_Window(), 10, 20);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    const d3d8core::ScreenImage& screen = *d3d8core::Screen(device);
    ASSERT_EQ(screen.width, 1024u);
    ASSERT_EQ(screen.height, 768u);
    EXPECT_EQ(screen.At(10, 20), 0xFFFF0000u);
    EXPECT_EQ(screen.At(13, 21), 0xFFFF0000u);
    EXPECT_EQ(screen.At(14, 21), 0xFF000000u);
    EXPECT_EQ(screen.At(9, 20), 0xFF000000u);

    IDirect3DSurface8* copy = nullptr;
    // GetFrontBuffer copies the whole desktop-sized screen, so the destination is 1024x768
    // A8R8G8B8.
    ASSERT_EQ(device->CreateImageSurface(1024, 768, D3DFMT_A8R8G8B8, &copy), D3D_OK);
    ASSERT_EQ(device->GetFrontBuffer(copy), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Pixel (10,20) is found by row 20 times the pitch, not the width times 4, plus 10 pixels of 4
    // bytes.
    const BYTE* row = static_cast<const BYTE*>(locked.pBits) + 20 * locked.Pitch;
    uint32_t pixel = 0;
    std::memcpy(&pixel, row + 10 * 4, 4);
    EXPECT_EQ(pixel, 0xFFFF0000u);
    copy->UnlockRect();
    copy->Release();
}

TEST_F(D3D8FrontBuffer, RefusesSurfacesOfAnotherSizeOrFormat) {
    Create_Windowed();
    struct Case {
        UINT width, height;
        D3DFORMAT format;
    };
    // Each case differs from 1024x768 A8R8G8B8 in one dimension or in the format, and each is
    // refused as a violation.
    const Case cases[] = {{1024, 767, D3DFMT_A8R8G8B8},
                          {320, 240, D3DFMT_A8R8G8B8},
                          {1024, 768, D3DFMT_X8R8G8B8},
                          {1024, 768, D3DFMT_R5G6B5}};
    for (const Case& c : cases) {
        IDirect3DSurface8* copy = nullptr;
        ASSERT_EQ(device->CreateImageSurface(c.width, c.height, c.format, &copy), D3D_OK);
        EXPECT_EQ(
            Violations_During([&] { EXPECT_EQ(device->GetFrontBuffer(copy), D3DERR_INVALIDCALL); }),
            1u)
            << c.width << "x" << c.height;
        copy->Release();
    }
}

TEST_F(D3D8FrontBuffer, FullScreenScreenHasTheModeSizeAndConvertsColours) {
    // In full screen the screen image takes the 640x480 mode size rather than the desktop size.
    ASSERT_EQ(Create(Full_Screen_Parameters(640, 480, D3DFMT_R5G6B5)), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    const d3d8core::ScreenImage& screen = *d3d8core::Screen(device);
    EXPECT_EQ(screen.width, 640u);
    // Pure green written through the R5G6B5 back buffer reads back as 0xFF00FF00 at the last
    // pixel, (639,479).
    EXPECT_EQ(screen.At(639, 479), 0xFF00FF00u);
}

TEST_F(D3D8FrontBuffer, PresentSinkSeesEveryPresent) {
    Create_Windowed();
    int presents = 0;
    HWND seen = nullptr;
    // The sink runs once per Present and receives the override window when one is passed as the
    // third argument.
    d3d8core::Set_Present_Sink([&](HWND window, const d3d8core::ScreenImage&) {
        ++presents;
        seen = window;
    });
    device->Present(nullptr, nullptr, nullptr, nullptr);
    device->Present(nullptr, nullptr, Fake_Window(0x2000), nullptr);
    EXPECT_EQ(presents, 2);
    EXPECT_EQ(seen, Fake_Window(0x2000));
}

TEST_F(D3D8FrontBuffer, PresentInsideASceneIsAViolation) {
    Create_Windowed();
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // Present between BeginScene and EndScene is a violation returning D3DERR_INVALIDCALL. The
    // EndScene afterwards closes the open scene.
    EXPECT_EQ(Violations_During([&] {
                  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr),
                            D3DERR_INVALIDCALL);
              }),
              1u);
    device->EndScene();
}

} // namespace
} // namespace d3d8test
