#pragma once
// Dialogs of the layer as real windows on the test's own Xvfb, and what the X server (not Qt)
// knows of them: geometry, stacking and pixels, read through a connection of the test's own.
// Skips without Xvfb or OpenGL, fails so under CI.

#include "d3d8/adapters/adapter_list.h"
#include "d3d8/adapters/default_caps.h"
#include "d3d8/d3d8_test_control.h"
#include "mfc/afxwin.h"
#include "mfc/qt_access.h"
#include "support/pixel_requirement.h"
#include "support/x_server.h"

#include <QThread>
#include <QWidget>
#include <QWindow>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// Names GoogleTest uses too.
#undef None
#undef Bool

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace mfc_test {

// 60 x 40 dialog units: 90 x 65 pixels.
inline const mfc::DialogTemplate SMALL_WINDOW = {
    78, "Frames", WS_POPUP | WS_VISIBLE, 8, "MS Sans Serif", 60, 40, nullptr, 0};

struct XGeometry {
    int x = 0; // of the client area, on the screen
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const XGeometry&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const XGeometry& g) {
    return out << g.width << " x " << g.height << " at " << g.x << ", " << g.y;
}

class XDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_PIXELS();
        REQUIRE_X_SERVER(display_name);
        setenv("DISPLAY", display_name.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
        setenv("QT_SCALE_FACTOR", "1", 1);
        mfc::Start_Qt();
        reader = XOpenDisplay(display_name.c_str());
        ASSERT_NE(reader, nullptr);
        d3d8core::Reset_Stand_In();
        D3D8_Set_Adapters({D3D8_Builtin_Adapter()});
        ASSERT_TRUE(dialog.Create(&SMALL_WINDOW));
        Show();
    }

    void TearDown() override {
        if (dialog.m_hWnd) {
            dialog.DestroyWindow();
        }
        if (reader) {
            XCloseDisplay(reader);
        }
        d3d8core::Reset_Stand_In();
        D3D8_Reload_Adapters();
    }

    QWidget* Widget() { return mfc::Widget_Of(&dialog); }

    // Runs Qt's events until the X server has seen what the layer did.
    void Settle() {
        for (int i = 0; i < 10; ++i) {
            mfc::Process_Events();
            QThread::msleep(2);
        }
        XSync(reader, False);
    }

    void Show() {
        dialog.ShowWindow(SW_SHOW);
        QWidget* widget = Widget();
        for (int i = 0; i < 500 && !(widget->windowHandle() && widget->windowHandle()->isExposed());
             ++i) {
            mfc::Process_Events();
            QThread::msleep(2);
        }
        Settle();
    }

    // The window's X window now (Qt makes a new one for some flag changes).
    ::Window X_Window() { return ::Window(Widget()->windowHandle()->winId()); }

    XGeometry X_Geometry() {
        Settle();
        XWindowAttributes attributes{};
        XGetWindowAttributes(reader, X_Window(), &attributes);
        int x = 0;
        int y = 0;
        ::Window child = 0;
        XTranslateCoordinates(reader, X_Window(), DefaultRootWindow(reader), 0, 0, &x, &y, &child);
        return XGeometry{x, y, attributes.width, attributes.height};
    }

    XGeometry X_Screen() {
        return XGeometry{0, 0, DisplayWidth(reader, DefaultScreen(reader)),
                         DisplayHeight(reader, DefaultScreen(reader))};
    }

    // Whether the window is above every other shown window of the screen.
    bool X_On_Top() {
        Settle();
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        XQueryTree(reader, DefaultRootWindow(reader), &root, &parent, &children, &count);
        bool top = false;
        for (unsigned i = count; i-- > 0;) {
            XWindowAttributes attributes{};
            XGetWindowAttributes(reader, children[i], &attributes);
            if (attributes.map_state == IsViewable) {
                top = children[i] == X_Window();
                break;
            }
        }
        XFree(children);
        return top;
    }

    // The client area's pixels as 0xRRGGBB, rows top first.
    std::vector<uint32_t> X_Pixels(int width, int height) {
        Settle();
        std::vector<uint32_t> pixels(size_t(width) * height);
        XImage* image = XGetImage(reader, X_Window(), 0, 0, unsigned(width), unsigned(height),
                                  AllPlanes, ZPixmap);
        if (!image) {
            ADD_FAILURE() << "XGetImage failed";
            return pixels;
        }
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                pixels[size_t(y) * width + x] = uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu;
            }
        }
        XDestroyImage(image);
        return pixels;
    }

    std::string display_name;
    Display* reader = nullptr;
    CDialog dialog;
};

} // namespace mfc_test
