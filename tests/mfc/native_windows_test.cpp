// The layer describes its windows to code below it (the Direct3D stand-in draws into them): on
// an X11 display the native window, display, visual, client size and place, and a frame
// presented by a device for a dialog shows in the X server's copy of the window. Runs Qt on the
// test's own Xvfb.

#include "d3d8/adapters/adapter_list.h"
#include "d3d8/adapters/default_caps.h"
#include "d3d8/d3d8.h"
#include "d3d8/d3d8_test_control.h"
#include "mfc/afxwin.h"
#include "mfc/qt_access.h"
#include "support/pixel_requirement.h"
#include "support/x_server.h"
#include "win32/display/native_window.h"

#include <QThread>
#include <QWidget>
#include <QWindow>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

const mfc::DialogTemplate WINDOW = {
    77, "Frames", WS_POPUP | WS_VISIBLE, 8, "MS Sans Serif", 100, 60, nullptr, 0};

// Shows the window and waits until the X server shows it.
void Show(CDialog& dialog) {
    dialog.ShowWindow(SW_SHOW);
    QWidget* widget = mfc::Widget_Of(&dialog);
    for (int i = 0; i < 500 && !(widget->windowHandle() && widget->windowHandle()->isExposed());
         ++i) {
        mfc::Process_Events();
        QThread::msleep(2);
    }
}

TEST(NativeWindowsTest, DialogIsDescribedAndShowsAPresentedFrame) {
    REQUIRE_PIXELS();
    std::string display;
    REQUIRE_X_SERVER(display);
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    mfc::Start_Qt();

    CDialog dialog;
    ASSERT_TRUE(dialog.Create(&WINDOW));
    Show(dialog);
    QWidget* widget = mfc::Widget_Of(&dialog);
    win32::NativeWindow native;
    ASSERT_TRUE(win32::Describe_Native_Window(dialog.m_hWnd, &native));
    EXPECT_EQ(native.system, win32::WindowSystem::X11);
    EXPECT_NE(native.display, nullptr);
    EXPECT_EQ(native.handle, uint64_t(widget->winId()));
    EXPECT_NE(native.visual, 0u);
    EXPECT_EQ(native.client_width, widget->width());
    EXPECT_EQ(native.client_height, widget->height());
    EXPECT_TRUE(native.visible);

    D3D8_Set_Adapters({D3D8_Builtin_Adapter()});
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferFormat = D3DFMT_X8R8G8B8; // 0 x 0: the client size
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.hDeviceWindow = dialog.m_hWnd;
    p.Windowed = TRUE;
    IDirect3DDevice8* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, dialog.m_hWnd, D3DCREATE_MIXED_VERTEXPROCESSING,
                                &p, &device),
              D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF20C040u, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    XSync(static_cast<Display*>(native.display), False);

    // Read through a connection of the test's own, not through Qt or the stand-in.
    Display* reader = XOpenDisplay(display.c_str());
    ASSERT_NE(reader, nullptr);
    for (auto [x, y] : {std::pair{2, 2}, {native.client_width - 3, native.client_height - 3}}) {
        XImage* image = XGetImage(reader, Window(native.handle), x, y, 1, 1, AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(XGetPixel(image, 0, 0) & 0xFFFFFFu, 0x20C040u) << "at " << x << "," << y;
        XDestroyImage(image);
    }
    XCloseDisplay(reader);

    device->Release();
    d3d->Release();
    HWND handle = dialog.m_hWnd;
    dialog.DestroyWindow();
    EXPECT_FALSE(win32::Describe_Native_Window(handle, &native));
}

} // namespace
