/*
 * Drives DX8Wrapper::Select_Device and the calls around it against simulated adapters, and checks
 * what selection decides around device creation. It covers the present parameters, the window's
 * style and placement, back buffer and depth formats in windowed and full-screen mode, vertex
 * processing flags, the depth retry after a failed creation, and the first-working-device search.
 * Each test starts the layer with a list of adapter descriptions through the DeviceLayerTest
 * fixture and then selects. It then reads back the parameters, the window record and the simulated
 * core's call counts. Tests that loop over cases call Start again on each pass and Shutdown at its
 * end.
 */
#include "device_test_adapters.h"

#include "device/caps/device_caps.h"
#include "meshes/renderer_2d/renderer_2d.h"

namespace {

using namespace device_test;

class DX8DeviceSelectionTest : public DeviceLayerTest {
protected:
    static const D3DPRESENT_PARAMETERS& Parameters() {
        return DX8Wrapper::Get_Present_Parameters();
    }
};

// Windowed mode ignores the requested 16 bits. The back buffer takes the desktop's X8R8G8B8, so
// Query_Resolution reports 32, with one back buffer and discard swapping.
TEST_F(DX8DeviceSelectionTest, WindowedTakesTheDesktopFormatAndResizesTheWindow) {
    Start({Standard_Adapter("Card")});
    ASSERT_TRUE(DX8Wrapper::Select_Device(0, 800, 600, 16, 1, false));
    EXPECT_EQ(Parameters().BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(Parameters().BackBufferCount, 1u);
    EXPECT_EQ(Parameters().SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(Parameters().Windowed, TRUE);
    EXPECT_EQ(Parameters().EnableAutoDepthStencil, TRUE);
    EXPECT_EQ(Parameters().hDeviceWindow, Test_Window());
    int width = 0, height = 0, bits = 0;
    bool windowed = false;
    DX8Wrapper::Query_Resolution(width, height, bits, windowed);
    EXPECT_EQ(bits, 32);
    EXPECT_TRUE(windowed);
    EXPECT_EQ(Renderer2DClass::Get_Screen_Rect(), RectClass(0.0f, 0.0f, 800.0f, 600.0f));

    const DX8WindowPlacement placement = DX8Window::Get_Placement(Test_Window());
    EXPECT_EQ(placement.Style, WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    EXPECT_EQ(placement.Rect.left, 0);
    EXPECT_EQ(placement.Rect.top, 0);
    // The client area stays 800 by 600, so the framed window comes out 6 pixels wider and 25
    // taller: 806 by 625, placed at the origin.
    EXPECT_EQ(placement.Rect.right, 806);
    EXPECT_EQ(placement.Rect.bottom, 625);
    EXPECT_FALSE(placement.Topmost);
    EXPECT_EQ(placement.Last_Flags, SWP_NOCOPYBITS | SWP_SHOWWINDOW);
}

TEST_F(DX8DeviceSelectionTest, MenuBarAddsToTheWindowHeight) {
    Start({Standard_Adapter("Card")});
    DX8Window::Set_Menu(Test_Window(), true);
    ASSERT_TRUE(DX8Wrapper::Select_Device(0, 640, 480, 32, 1, false));
    const DX8WindowPlacement placement = DX8Window::Get_Placement(Test_Window());
    EXPECT_EQ(placement.Rect.right, 646);
    // The menu adds 19 on top of the 25 for the frame, so 640 by 480 becomes 646 by 524.
    EXPECT_EQ(placement.Rect.bottom, 480 + 25 + 19);
}

TEST_F(DX8DeviceSelectionTest, ChildWindowKeepsItsStyleAndPlace) {
    Start({Standard_Adapter("Card")});
    DX8Window::Set_Style(Test_Window(), WS_CHILD);
    ASSERT_TRUE(DX8Wrapper::Select_Device(0, 800, 600, 32, 1, false));
    const DX8WindowPlacement placement = DX8Window::Get_Placement(Test_Window());
    EXPECT_EQ(placement.Style, WS_CHILD);
    // A child window is left where its parent put it: its style is not replaced and no placement
    // call is made at all.
    EXPECT_EQ(placement.Placement_Count, 0);
}

// The present parameters are chosen before creation; whether Direct3D then accepts them is the
// card's affair (a desktop format that is not a display format, for one).
TEST_F(DX8DeviceSelectionTest, WindowedDesktopFormats) {
    struct DesktopCase {
        D3DFORMAT Desktop;
        std::vector<D3DFORMAT> Depth_Formats;
        bool Chosen;
        D3DFORMAT Back_Buffer;
        D3DFORMAT Depth;
        int Bits;
    };
    // An X1R5G5B5 desktop is never tried. A8R8G8B8 with no depth formats listed falls to R5G6B5
    // with D16. X8R8G8B8 takes D32 when offered before D16, otherwise D24S8. R5G6B5 stays 16-bit
    // with D16. P8 keeps the palette format at 8 bits with D16.
    const DesktopCase cases[] = {
        {D3DFMT_X1R5G5B5, {D3DFMT_D16}, false, D3DFMT_X1R5G5B5, D3DFMT_UNKNOWN, 0},
        {D3DFMT_A8R8G8B8, {}, true, D3DFMT_R5G6B5, D3DFMT_D16, 16},
        {D3DFMT_X8R8G8B8, {D3DFMT_D32, D3DFMT_D16}, true, D3DFMT_X8R8G8B8, D3DFMT_D32, 32},
        {D3DFMT_X8R8G8B8, {D3DFMT_D24S8}, true, D3DFMT_X8R8G8B8, D3DFMT_D24S8, 32},
        {D3DFMT_R5G6B5, {D3DFMT_D16}, true, D3DFMT_R5G6B5, D3DFMT_D16, 16},
        {D3DFMT_P8, {}, true, D3DFMT_P8, D3DFMT_D16, 8},
    };
    for (const DesktopCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Desktop));
        D3D8AdapterDescription card = Standard_Adapter("Card");
        card.desktop.Format = c.Desktop;
        card.depth_formats = c.Depth_Formats;
        Start({card});
        // Cleared after Start, so only the creations made by this selection are counted.
        d3d8core::Clear_Call_Counts();
        const bool selected = DX8Wrapper::Select_Device(0, 800, 600, 32, 1, false);
        // Whether creation was attempted is the measure of a chosen format, since the card may
        // still refuse the parameters.
        EXPECT_EQ(d3d8core::Call_Count("CreateDevice") > 0, c.Chosen);
        if (c.Chosen) {
            EXPECT_EQ(Parameters().BackBufferFormat, c.Back_Buffer);
            EXPECT_EQ(Parameters().AutoDepthStencilFormat, c.Depth);
            int width = 0, height = 0, bits = 0;
            bool windowed = false;
            DX8Wrapper::Query_Resolution(width, height, bits, windowed);
            EXPECT_EQ(bits, c.Bits);
        } else {
            EXPECT_FALSE(selected);
            EXPECT_EQ(DX8Wrapper::Peek_D3D_Device(), nullptr);
        }
        DX8Wrapper::Shutdown();
    }
}

TEST_F(DX8DeviceSelectionTest, FullScreenFindsTheModeFormat) {
    D3D8AdapterDescription card =
        Adapter("Card", {Mode(1024, 768, D3DFMT_X1R5G5B5), Mode(1024, 768, D3DFMT_X8R8G8B8)});
    card.desktop = Mode(1280, 1024, D3DFMT_X8R8G8B8);
    Start({card});
    // The 16-bit request at 1024 by 768 picks the X1R5G5B5 mode over the X8R8G8B8 one. Full screen
    // means two back buffers and flipping, and a topmost popup window covering the whole 1280 by
    // 1024 desktop.
    ASSERT_TRUE(DX8Wrapper::Select_Device(0, 1024, 768, 16, 0, false));
    EXPECT_EQ(Parameters().BackBufferFormat, D3DFMT_X1R5G5B5);
    EXPECT_EQ(Parameters().BackBufferCount, 2u);
    EXPECT_EQ(Parameters().SwapEffect, D3DSWAPEFFECT_FLIP);
    EXPECT_EQ(Parameters().Windowed, FALSE);
    const DX8WindowPlacement placement = DX8Window::Get_Placement(Test_Window());
    EXPECT_EQ(placement.Style, WS_POPUP);
    EXPECT_TRUE(placement.Topmost);
    EXPECT_EQ(placement.Rect.right, 1280);
    EXPECT_EQ(placement.Rect.bottom, 1024);

    ASSERT_TRUE(DX8Wrapper::Select_Device(0, 1024, 768, 32, 0, false));
    EXPECT_EQ(Parameters().BackBufferFormat, D3DFMT_X8R8G8B8);
    // No mode of that size: the desktop format stays (and the card refuses the mode).
    DX8Wrapper::Select_Device(0, 640, 480, 32, 0, false);
    EXPECT_EQ(Parameters().BackBufferFormat, D3DFMT_X8R8G8B8);
    // The requested size is still written even though the format could not follow it.
    EXPECT_EQ(Parameters().BackBufferWidth, 640u);
}

TEST_F(DX8DeviceSelectionTest, MinusOneKeepsTheCurrentValues) {
    Start({Standard_Adapter("A"), Standard_Adapter("B")});
    ASSERT_TRUE(DX8Wrapper::Select_Device(1, 1024, 768, 32, 0, false));
    // A -1 in every argument keeps device 1, 1024 by 768, 32 bits and full screen from the
    // previous selection.
    ASSERT_TRUE(DX8Wrapper::Select_Device(-1, -1, -1, -1, -1, false));
    EXPECT_EQ(DX8Wrapper::Get_Device_Index(), 1);
    int width = 0, height = 0, bits = 0;
    bool windowed = true;
    DX8Wrapper::Query_Resolution(width, height, bits, windowed);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    EXPECT_EQ(bits, 32);
    EXPECT_FALSE(windowed);
}

TEST_F(DX8DeviceSelectionTest, BehaviourFollowsHardwareTransformAndLighting) {
    D3D8AdapterDescription software = Standard_Adapter("Software T&L");
    software.caps.DevCaps &= ~D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    Start({Standard_Adapter("Hardware T&L"), software});
    ASSERT_TRUE(DX8Wrapper::Select_Device(0, 800, 600, 32, 0, false));
    // Hardware T&L gives mixed vertex processing, both in the wrapper and in the flags the device
    // was created with. Without it, the flags become software processing.
    EXPECT_EQ(DX8Wrapper::Get_Behavior_Flags(), D3DCREATE_MIXED_VERTEXPROCESSING);
    EXPECT_EQ(d3d8core::State(DX8Wrapper::Peek_D3D_Device())->creation.BehaviorFlags,
              D3DCREATE_MIXED_VERTEXPROCESSING);
    ASSERT_TRUE(DX8Wrapper::Select_Device(1, 800, 600, 32, 0, false));
    EXPECT_EQ(DX8Wrapper::Get_Behavior_Flags(), D3DCREATE_SOFTWARE_VERTEXPROCESSING);
}

struct RetryCase {
    int Bits;
    std::vector<D3DFORMAT> Failing_Depths;
    bool Created;
    D3DFORMAT Depth;
    unsigned Attempts;
};

TEST_F(DX8DeviceSelectionTest, CreationShortOfMemoryRetriesWithSixteenBitDepth) {
    // With the back buffer at 16 bits, the first creation uses a wide depth format; when that
    // fails, one retry follows with D16, giving two calls. A 32-bit back buffer gets a single call
    // and keeps D32 whether or not it fails.
    const RetryCase cases[] = {
        // 16-bit back buffer with a wide depth buffer: retried once with D16.
        {16, {D3DFMT_D24S8, D3DFMT_D32}, true, D3DFMT_D16, 2},
        // Retried, and the retry fails too.
        {16, {D3DFMT_D24S8, D3DFMT_D32, D3DFMT_D16}, false, D3DFMT_D16, 2},
        // A 32-bit back buffer is not retried.
        {32, {D3DFMT_D24S8, D3DFMT_D32}, false, D3DFMT_D32, 1},
        {32, {}, true, D3DFMT_D32, 1},
    };
    for (const RetryCase& c : cases) {
        SCOPED_TRACE(c.Bits);
        D3D8AdapterDescription card = Standard_Adapter("Card");
        card.depth_formats = {D3DFMT_D32, D3DFMT_D24S8, D3DFMT_D16};
        card.failures.create_device_depth_formats = c.Failing_Depths;
        Start({card});
        d3d8core::Clear_Call_Counts();
        // Drains the hooks left over from Start, so the second call sees only what this selection
        // built.
        Take_Hooks();
        EXPECT_EQ(DX8Wrapper::Select_Device(0, 800, 600, c.Bits, 0, false), c.Created);
        EXPECT_EQ(d3d8core::Call_Count("CreateDevice"), c.Attempts);
        EXPECT_EQ(Parameters().AutoDepthStencilFormat, c.Depth);
        EXPECT_EQ(DX8Wrapper::Peek_D3D_Device() != nullptr, c.Created);
        // Nothing is built for a device that was never made.
        EXPECT_EQ(Take_Hooks().empty(), !c.Created);
        // Current caps exist only for a device that was created.
        EXPECT_EQ(DX8Wrapper::Peek_Current_Caps() != nullptr, c.Created);
        DX8Wrapper::Shutdown();
    }
}

TEST_F(DX8DeviceSelectionTest, UnreadableCapsListTheCardButFailCreation) {
    D3D8AdapterDescription card = Standard_Adapter("Card");
    card.failures.caps = true;
    Start({card});
    // An unreadable caps query does not keep the adapter off the list, but creation then fails and
    // no hook runs.
    ASSERT_EQ(DX8Wrapper::Get_Device_Count(), 1);
    // The record's caps stay zeroed: nothing supported.
    const D3DCAPS8& caps = DX8Wrapper::Get_Device_Info(0)->Caps;
    EXPECT_EQ(caps.DevCaps, 0u);
    EXPECT_EQ(caps.MaxSimultaneousTextures, 0u);
    Take_Hooks();
    EXPECT_FALSE(DX8Wrapper::Select_Device(0, 800, 600, 32, 0, false));
    EXPECT_EQ(DX8Wrapper::Peek_D3D_Device(), nullptr);
    EXPECT_TRUE(Take_Hooks().empty());
}

TEST_F(DX8DeviceSelectionTest, FirstWorkingDeviceTriesFullScreenThenWindowed) {
    D3D8AdapterDescription broken = Standard_Adapter("Broken");
    // A count of -1 makes every creation on this card fail, while a count of 1 fails only its
    // first one.
    broken.failures.create_device_count = -1;
    broken.failures.create_device_result = D3DERR_NOTAVAILABLE;
    D3D8AdapterDescription windowed_only = Standard_Adapter("Windowed only");
    windowed_only.failures.create_device_count = 1;
    windowed_only.failures.create_device_result = D3DERR_NOTAVAILABLE;
    Start({broken, windowed_only});
    d3d8core::Clear_Call_Counts();
    EXPECT_TRUE(DX8Wrapper::Select_First_Working_Device());
    // Full screen on both, then windowed on the broken one and the second one.
    EXPECT_EQ(d3d8core::Call_Count("CreateDevice"), 4u);
    // The second adapter works windowed, so the search ends on it, in a window.
    EXPECT_EQ(DX8Wrapper::Get_Device_Index(), 1);
    EXPECT_TRUE(DX8Wrapper::Is_Windowed());
}

} // namespace
