#pragma once
// Fixture for presents into real windows: the process's Xvfb and plain X11 windows whose pixels
// are read back from the X server (not through the stand-in). Skips without Xvfb or OpenGL,
// fails so under CI.

#include "support/x_server.h"
#include "support/x_windows.h"
#include "tests/d3d8/d3d8_pixel_fixture.h"

#include <memory>
#include <string>

namespace d3d8test {

class WindowTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        REQUIRE_PIXELS();
        std::string name;
        REQUIRE_X_SERVER(name);
        Display* display = vn::test::X_Connection(name);
        ASSERT_NE(display, nullptr) << "cannot connect to " << name;
        vn::test::X_Errors().clear();
        windows = std::make_unique<vn::test::XWindows>(display);
        win32::Register_Native_Window_Source(windows.get());
    }

    void TearDown() override {
        DeviceTest::TearDown();
        win32::Register_Native_Window_Source(nullptr);
        windows.reset();
        EXPECT_TRUE(vn::test::X_Errors().empty()) << vn::test::X_Errors().front();
    }

    // A device drawing `parameters` for the window (its device window).
    void Create_For(HWND window, D3DPRESENT_PARAMETERS parameters) {
        parameters.hDeviceWindow = window;
        ASSERT_EQ(Create(parameters), D3D_OK);
    }

    // Four quadrants: red, green / blue, white.
    void Clear_Quadrants(UINT width, UINT height) {
        const LONG w = LONG(width) / 2, h = LONG(height) / 2;
        const std::pair<D3DRECT, D3DCOLOR> quadrants[] = {
            {{0, 0, w, h}, RED},
            {{w, 0, 2 * w, h}, GREEN},
            {{0, h, w, 2 * h}, BLUE},
            {{w, h, 2 * w, 2 * h}, WHITE},
        };
        for (const auto& [area, colour] : quadrants) {
            ASSERT_EQ(device->Clear(1, &area, D3DCLEAR_TARGET, colour, 1.0f, 0), D3D_OK);
        }
    }

    std::unique_ptr<vn::test::XWindows> windows;
};

} // namespace d3d8test
