/*
 * Tests the wrapper's resource creation and device paths on a simulated card: render targets and
 * depth textures, retrying creation after running out of video memory, and switching render
 * targets with the default surfaces given back. It also covers the front and back buffer queries
 * and the gamma ramp, sent to the device or the desktop. Most tests start their own card; the
 * first gamma ramp checks run before one. TearDown restores the default render target before the
 * base teardown.
 */
#include "device_card_fixture.h"

#include "device/textures/image_surface.h"
#include "device/textures/texture.h"
#include "gdi/gdi.h"
#include "win32/display/desktop_gamma.h"

#include <algorithm>

namespace {

using namespace device_test;

class DX8ResourcesTest : public DeviceCardTest {
protected:
    void TearDown() override {
        DX8Wrapper::Set_Render_Target(nullptr);
        DeviceCardTest::TearDown();
    }
    size_t Idle_Releases() {
        // Taking the hooks drains the log, so each call counts only the idle-texture releases
        // since the previous take.
        const std::vector<std::string> hooks = Take_Hooks();
        return size_t(std::count(hooks.begin(), hooks.end(), "Release_Idle_Textures"));
    }
    static D3DSURFACE_DESC Level0(IDirect3DTexture8* texture) {
        D3DSURFACE_DESC desc{};
        texture->GetLevelDesc(0, &desc);
        return desc;
    }
};

TEST_F(DX8ResourcesTest, RenderTargetsAreSquarePowersOfTwoWithinTheCaps) {
    Start_Card("shader_cards.adapters", "Simulated Full Card");
    struct Row {
        int width, height;
        TextureFormatType format;
        UINT side;
        D3DFORMAT d3d;
    } rows[] = {
        {640, 480, TF_UNKNOWN, 512, D3DFMT_X8R8G8B8},
        {300, 0, TF_A8R8G8B8, 512, D3DFMT_A8R8G8B8},
        {3000, 3000, TF_A8R8G8B8, 2048, D3DFMT_A8R8G8B8},
        {64, 200, TF_A8R8G8B8, 64, D3DFMT_A8R8G8B8},
    };
    for (const Row& row : rows) {
        TextureClass* texture = DX8Wrapper::Create_Render_Target(row.width, row.height, row.format);
        ASSERT_NE(texture, nullptr) << row.width;
        // Each target comes back locked, in the default pool, with one level and render-target
        // usage.
        EXPECT_TRUE(texture->Is_Locked());
        EXPECT_EQ(texture->Get_Pool(), BaseTextureClass::POOL_DEFAULT);
        const D3DSURFACE_DESC desc = Level0(texture->Peek_D3D_Texture());
        EXPECT_EQ(desc.Width, row.side);
        EXPECT_EQ(desc.Height, row.side);
        EXPECT_EQ(desc.Format, row.d3d);
        EXPECT_EQ(desc.Usage & D3DUSAGE_RENDERTARGET, DWORD(D3DUSAGE_RENDERTARGET));
        EXPECT_EQ(texture->Peek_D3D_Texture()->GetLevelCount(), 1u);
        texture->Release_Ref();
    }
    // A format the caps refuse as a target.
    EXPECT_EQ(DX8Wrapper::Create_Render_Target(64, 64, TF_DXT1), nullptr);
    // Each pointer starts as a marker pointing at the variable itself, so the test can tell
    // whether the call wrote to it. A refused format leaves both alone, while TF_UNKNOWN sets both
    // to null.
    TextureClass* keep = reinterpret_cast<TextureClass*>(&keep);
    DepthTextureClass* keep_depth = reinterpret_cast<DepthTextureClass*>(&keep);
    DX8Wrapper::Create_Render_Target_With_Depth(64, 64, TF_DXT1, DF_D24S8, keep, keep_depth);
    EXPECT_EQ(keep, reinterpret_cast<TextureClass*>(&keep));
    EXPECT_EQ(keep_depth, reinterpret_cast<DepthTextureClass*>(&keep));
    DX8Wrapper::Create_Render_Target_With_Depth(64, 64, TF_UNKNOWN, DF_D24S8, keep, keep_depth);
    EXPECT_EQ(keep, nullptr);
    EXPECT_EQ(keep_depth, nullptr);
}

TEST_F(DX8ResourcesTest, DepthTexturesComeWithOneReference) {
    Start_Card("shader_cards.adapters", "Simulated Full Card");
    IDirect3DTexture8* depth =
        DX8Wrapper::Create_Depth_Texture(64, 64, DF_D24S8, 1, D3DPOOL_DEFAULT);
    ASSERT_NE(depth, nullptr);
    // Release returning 0 shows the caller got the only reference.
    EXPECT_EQ(depth->Release(), 0u);
    // With nothing else held, a reset succeeds.
    const unsigned resets = Device_State().resets;
    EXPECT_TRUE(DX8Wrapper::Reset_Device());
    EXPECT_EQ(Device_State().resets, resets + 1);
}

TEST_F(DX8ResourcesTest, OutOfVideoMemoryRetriesOnceAndNotAvailableNever) {
    Start_Card("shader_cards.adapters", "Simulated Full Card");
    // Drops hooks logged while the card started.
    Take_Hooks();
    // Two failures: the first create fails, idle textures are released once and the retry also
    // fails, so the result is null. With one failure the retry succeeds.
    d3d8core::Fail_Next(d3d8core::FailPoint::CreateTexture, 2, D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(DX8Wrapper::Create_Texture(64, 64, TF_A8R8G8B8, 1, D3DPOOL_MANAGED, false), nullptr);
    EXPECT_EQ(Idle_Releases(), 1u);
    d3d8core::Fail_Next(d3d8core::FailPoint::CreateTexture, 1, D3DERR_OUTOFVIDEOMEMORY);
    IDirect3DTexture8* second =
        DX8Wrapper::Create_Depth_Texture(64, 64, DF_D24S8, 1, D3DPOOL_DEFAULT);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(Idle_Releases(), 1u);
    second->Release();
    // D3DERR_NOTAVAILABLE gives null without releasing anything or retrying.
    d3d8core::Fail_Next(d3d8core::FailPoint::CreateTexture, 1, D3DERR_NOTAVAILABLE);
    EXPECT_EQ(DX8Wrapper::Create_Texture(64, 64, TF_A8R8G8B8, 1, D3DPOOL_MANAGED, false), nullptr);
    EXPECT_EQ(Idle_Releases(), 0u);
}

TEST_F(DX8ResourcesTest, RenderTargetSwitching) {
    Start_Card("shader_cards.adapters", "Simulated Full Card");
    const int live = d3d8core::Live_Objects();
    // Already on the default target, so no device call is made.
    DX8Wrapper::Set_Render_Target(nullptr);
    EXPECT_EQ(d3d8core::Calls().size(), 0u);

    TextureClass* texture = DX8Wrapper::Create_Render_Target(64, 64, TF_A8R8G8B8);
    ASSERT_NE(texture, nullptr);
    IDirect3DSurface8* level = texture->Get_D3D_Surface_Level(0);
    DX8Wrapper::Set_Render_Target(level, true);
    // The same surface twice gives one SetRenderTarget.
    DX8Wrapper::Set_Render_Target(level, true);
    EXPECT_EQ(d3d8core::Count_Calls("SetRenderTarget"), 1u);
    EXPECT_TRUE(DX8Wrapper::Is_Render_To_Texture());
    EXPECT_EQ(Device_State().render_target, level);
    EXPECT_FALSE(DX8Wrapper::Has_Own_Depth());
    // The test drops its surface reference; the wrapper's binding stays in place.
    level->Release();

    DX8Wrapper::Set_Render_Target(nullptr);
    EXPECT_EQ(d3d8core::Count_Calls("SetRenderTarget"), 2u);
    EXPECT_FALSE(DX8Wrapper::Is_Render_To_Texture());
    texture->Release_Ref();
    // The saved default surfaces were given back.
    EXPECT_EQ(d3d8core::Live_Objects(), live);

    TextureClass* colour = nullptr;
    DepthTextureClass* depth = nullptr;
    DX8Wrapper::Create_Render_Target_With_Depth(100, 100, TF_A8R8G8B8, DF_D24S8, colour, depth);
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(depth, nullptr);
    // With its own depth texture bound, Has_Own_Depth turns true and the device gets a
    // depth-stencil surface.
    DX8Wrapper::Set_Render_Target_Texture(colour, depth);
    EXPECT_TRUE(DX8Wrapper::Has_Own_Depth());
    // Switching targets leaves the depth render target alone: only Init touches it.
    EXPECT_EQ(DX8Wrapper::Peek_Depth_Render_Target(), nullptr);
    EXPECT_NE(Device_State().depth_stencil, nullptr);
    DX8Wrapper::Set_Render_Target(nullptr);
    colour->Release_Ref();
    depth->Release_Ref();
    EXPECT_EQ(d3d8core::Live_Objects(), live);

    IDirect3DSwapChain8* chain = DX8Wrapper::Create_Swap_Chain(Test_Window());
    ASSERT_NE(chain, nullptr);
    // A swap chain target counts as render-to-texture without its own depth.
    DX8Wrapper::Set_Render_Target_Swap_Chain(chain);
    EXPECT_TRUE(DX8Wrapper::Is_Render_To_Texture());
    EXPECT_FALSE(DX8Wrapper::Has_Own_Depth());
    DX8Wrapper::Set_Render_Target(nullptr);
    chain->Release();
    EXPECT_EQ(d3d8core::Live_Objects(), live);
}

TEST_F(DX8ResourcesTest, FrontBufferCopyAndMemoryQueries) {
    Start_Card("shader_cards.adapters", "Simulated Full Card");
    // The copy is A8R8G8B8 at the current display mode's size.
    IDirect3DSurface8* front = DX8Wrapper::Get_Front_Buffer_Copy();
    ASSERT_NE(front, nullptr);
    D3DSURFACE_DESC desc{};
    front->GetDesc(&desc);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    D3DDISPLAYMODE mode{};
    DX8Wrapper::Peek_D3D_Device()->GetDisplayMode(&mode);
    EXPECT_EQ(desc.Width, mode.Width);
    EXPECT_EQ(desc.Height, mode.Height);
    front->Release();
    ImageSurfaceClass* back = DX8Wrapper::Get_Back_Buffer();
    ASSERT_NE(back, nullptr);
    // The back buffer of this card is 800 wide.
    EXPECT_EQ(back->Get_Width(), 800);
    back->Release_Ref();
    EXPECT_GT(DX8Wrapper::Get_Free_Texture_Memory(), 0u);
    // The discard request reaches the device once.
    DX8Wrapper::Discard_Texture_Memory(1000);
    EXPECT_EQ(Device_State().discard_bytes_requests, 1u);
}

TEST_F(DX8ResourcesTest, GammaRampGoesToTheDeviceWhenTheCapsAllow) {
    D3DGAMMARAMP ramp;
    DX8Wrapper::Compute_Gamma_Ramp(1.0f, 0.0f, 1.0f, false, ramp);
    for (int i = 0; i < 256; ++i) {
        // Gamma 1, brightness 0 and contrast 1 give the linear ramp, entry i = WORD(i / 256 *
        // 65535).
        ASSERT_EQ(ramp.red[i], WORD(float(i) / 256.0f * 65535.0f)) << i;
    }
    D3DGAMMARAMP clamped;
    DX8Wrapper::Compute_Gamma_Ramp(100.0f, 9.0f, 0.0f, true, clamped);
    D3DGAMMARAMP limits;
    DX8Wrapper::Compute_Gamma_Ramp(6.0f, 0.5f, 0.5f, true, limits);
    // Out-of-range arguments 100, 9 and 0 give the same ramp as 6, 0.5 and 0.5.
    EXPECT_EQ(std::memcmp(&clamped, &limits, sizeof limits), 0);

    Start_Card("shader_cards.adapters", "Simulated Full Card");
    // With the fourth argument true the device gets D3DSGR_CALIBRATE; with false it gets
    // D3DSGR_NO_CALIBRATION. The desktop ramp is left alone on this card.
    DX8Wrapper::Apply_Gamma(1.0f, 0.0f, 1.0f, true, false);
    EXPECT_EQ(Device_State().gamma_calls, 1u);
    EXPECT_EQ(Device_State().gamma_flags, DWORD(D3DSGR_CALIBRATE));
    EXPECT_EQ(Device_State().gamma_ramp.green[128], ramp.green[128]);
    const int desktop = win32::Get_Desktop_Gamma_Set_Count();
    DX8Wrapper::Apply_Gamma(1.0f, 0.0f, 1.0f, false, false);
    EXPECT_EQ(Device_State().gamma_flags, DWORD(D3DSGR_NO_CALIBRATION));
    EXPECT_EQ(win32::Get_Desktop_Gamma_Set_Count(), desktop);
}

TEST_F(DX8ResourcesTest, GammaRampGoesToTheDesktopWithoutFullScreenGamma) {
    Start_Card("shader_cards.adapters", "Simulated Plain Card");
    const int desktop = win32::Get_Desktop_Gamma_Set_Count();
    // The plain card gets no device gamma call; the desktop ramp is set once instead.
    DX8Wrapper::Apply_Gamma(2.0f, 0.0f, 1.0f, false, false);
    EXPECT_EQ(Device_State().gamma_calls, 0u);
    EXPECT_EQ(win32::Get_Desktop_Gamma_Set_Count(), desktop + 1);
    D3DGAMMARAMP expected;
    DX8Wrapper::Compute_Gamma_Ramp(2.0f, 0.0f, 1.0f, false, expected);
    D3DGAMMARAMP desktop_ramp;
    HDC screen = GetDC(GetDesktopWindow());
    ASSERT_TRUE(GetDeviceGammaRamp(screen, &desktop_ramp));
    ReleaseDC(GetDesktopWindow(), screen);
    EXPECT_EQ(std::memcmp(&desktop_ramp, &expected, sizeof expected), 0);
    // Gamma 2 lifts entry 64 above its linear value.
    EXPECT_GT(desktop_ramp.red[64], WORD(64 * 256));
}

} // namespace
