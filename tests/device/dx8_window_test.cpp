// What the device layer does to its window reaches the window system's source: the style and
// place of a selection, the window's own style read from the source (a child keeps its place),
// and the give-back on release.

#include "device_test_adapters.h"

#include "win32/display/native_window.h"

#include <vector>

namespace {

using namespace device_test;

class RecordingWindows final : public win32::NativeWindowSource {
public:
    bool Describe(HWND, win32::NativeWindow*) override { return false; }
    void Cover_Screen(HWND, bool) override {}
    DWORD Style(HWND) override { return style; }
    void Place(HWND window, const win32::WindowPlacement& placement) override {
        EXPECT_EQ(window, Test_Window());
        placed.push_back(placement);
    }
    void Give_Back(HWND window) override {
        EXPECT_EQ(window, Test_Window());
        ++given_back;
    }

    DWORD style = WS_POPUP;
    std::vector<win32::WindowPlacement> placed;
    int given_back = 0;
};

class DX8WindowTest : public DeviceLayerTest {
protected:
    void SetUp() override {
        DeviceLayerTest::SetUp();
        win32::Register_Native_Window_Source(&windows);
    }
    void TearDown() override {
        DeviceLayerTest::TearDown();
        win32::Register_Native_Window_Source(nullptr);
    }

    RecordingWindows windows;
};

TEST_F(DX8WindowTest, SelectionsPlaceTheWindowAndReleaseGivesItBack) {
    Start({Standard_Adapter("Card")});
    ASSERT_TRUE(DX8Wrapper::Select_Device(0, 640, 480, 32, 1, false));
    ASSERT_FALSE(windows.placed.empty());
    const win32::WindowPlacement windowed = windows.placed.back();
    EXPECT_EQ(windowed.Style, WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    EXPECT_EQ(windowed.Rect.right - windowed.Rect.left, 646);
    EXPECT_EQ(windowed.Rect.bottom - windowed.Rect.top, 480 + 25);
    EXPECT_TRUE(windowed.Visible);
    EXPECT_FALSE(windowed.Topmost);

    // A new selection keeps the window taken; only the release gives it back.
    ASSERT_TRUE(DX8Wrapper::Select_Device(0, 800, 600, 32, 0, false));
    EXPECT_EQ(windows.given_back, 0);
    EXPECT_EQ(windows.placed.back().Style, WS_POPUP);
    EXPECT_TRUE(windows.placed.back().Topmost);

    DX8Wrapper::Release_Device();
    EXPECT_EQ(windows.given_back, 1);
    EXPECT_EQ(DX8Window::Get_Placement(Test_Window()).Placement_Count, 0);
    EXPECT_EQ(DX8Window::Get_Style(Test_Window()), WS_POPUP) << "the window's own style again";
}

TEST_F(DX8WindowTest, AChildByTheWindowSystemsWordKeepsItsPlace) {
    windows.style = WS_CHILD;
    Start({Standard_Adapter("Card")});
    ASSERT_TRUE(DX8Wrapper::Select_Device(0, 640, 480, 32, 1, false));
    for (const win32::WindowPlacement& placement : windows.placed) {
        EXPECT_EQ(placement.Placement_Count, 0);
    }
    EXPECT_EQ(DX8Window::Get_Style(Test_Window()), WS_CHILD);
}

} // namespace
