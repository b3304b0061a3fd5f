#pragma once
// Plain X11 windows behind made-up window handles, described to code below the dialog layer as
// the dialog layer describes its own (from what it keeps, without asking the server), and their
// pixels read back from the X server. For tests and benchmarks that link X11.

#include "win32/display/native_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
// Names GoogleTest uses too.
#undef None
#undef Bool

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vn::test {

// X errors are kept instead of ending the process, so that a test can show them.
inline std::vector<std::string>& X_Errors() {
    static std::vector<std::string> errors;
    return errors;
}

inline int Keep_X_Error(Display* display, XErrorEvent* event) {
    char text[128] = {};
    XGetErrorText(display, event->error_code, text, sizeof text);
    X_Errors().push_back(std::string(text) + " (request " +
                         std::to_string(int(event->request_code)) + ")");
    return 0;
}

// One connection for the whole process (code that draws into its windows may keep state made
// for it); null when the server cannot be reached.
inline Display* X_Connection(const std::string& name) {
    static Display* display = [&] {
        Display* opened = XOpenDisplay(name.c_str());
        XSetErrorHandler(Keep_X_Error);
        return opened;
    }();
    return display;
}

class XWindows final : public win32::NativeWindowSource {
public:
    explicit XWindows(Display* display) : display_(display) {}
    ~XWindows() override {
        for (const auto& [handle, window] : windows_) {
            XDestroyWindow(display_, window.id);
        }
        XSync(display_, False);
    }
    XWindows(const XWindows&) = delete;
    XWindows& operator=(const XWindows&) = delete;

    // A shown window with its client area at x, y.
    HWND Create(int x, int y, int width, int height) {
        const int screen = DefaultScreen(display_);
        XSetWindowAttributes attributes{};
        attributes.background_pixel = 0;
        attributes.event_mask = StructureNotifyMask;
        Window id = XCreateWindow(display_, RootWindow(display_, screen), x, y, unsigned(width),
                                  unsigned(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                  CWBackPixel | CWEventMask, &attributes);
        XWindowAttributes made{};
        XGetWindowAttributes(display_, id, &made);
        HWND handle = reinterpret_cast<HWND>(uintptr_t(0x7000 + 0x10 * ++made_));
        windows_[handle] = Entry{id,
                                 XVisualIDFromVisual(made.visual),
                                 {x, y, width, height},
                                 {x, y, width, height},
                                 false};
        Show(handle, true);
        return handle;
    }

    void Destroy(HWND handle) {
        XDestroyWindow(display_, windows_.at(handle).id);
        XSync(display_, False);
        windows_.erase(handle);
    }

    void Raise(HWND handle) {
        XRaiseWindow(display_, Id(handle));
        XSync(display_, False);
    }

    void Resize(HWND handle, int width, int height) {
        Entry& e = windows_.at(handle);
        Move_Resize(e, Box{e.now.x, e.now.y, width, height});
    }

    // Showing waits until the server shows the window.
    void Show(HWND handle, bool show) {
        Entry& e = windows_.at(handle);
        e.shown = show;
        if (!show) {
            XUnmapWindow(display_, e.id);
            XSync(display_, False);
            return;
        }
        XMapWindow(display_, e.id);
        XEvent event;
        do {
            XWindowEvent(display_, e.id, StructureNotifyMask, &event);
        } while (event.type != MapNotify);
    }

    Display* Connection() const { return display_; }
    Window Id(HWND handle) const { return windows_.at(handle).id; }

    // The window's pixel as the X server holds it, as 0xFFRRGGBB.
    uint32_t Pixel(HWND handle, int x, int y) {
        XSync(display_, False);
        XImage* image = XGetImage(display_, Id(handle), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) {
            return 0;
        }
        auto pixel = uint32_t(XGetPixel(image, 0, 0)) | 0xFF000000u;
        XDestroyImage(image);
        return pixel;
    }

    // The window's place and size as the X server has them.
    RECT Geometry(HWND handle) {
        Window root = 0;
        int x = 0, y = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        XGetGeometry(display_, Id(handle), &root, &x, &y, &width, &height, &border, &depth);
        return RECT{x, y, x + LONG(width), y + LONG(height)};
    }

    bool Describe(HWND handle, win32::NativeWindow* native) override {
        auto found = windows_.find(handle);
        if (found == windows_.end()) {
            return false;
        }
        const Entry& e = found->second;
        native->system = win32::WindowSystem::X11;
        native->display = display_;
        native->handle = e.id;
        native->visual = e.visual;
        native->client_width = e.now.width;
        native->client_height = e.now.height;
        native->client_origin = POINT{e.now.x, e.now.y};
        native->screen_width = DisplayWidth(display_, DefaultScreen(display_));
        native->screen_height = DisplayHeight(display_, DefaultScreen(display_));
        native->visible = e.shown;
        return true;
    }

    void Cover_Screen(HWND handle, bool cover) override {
        auto found = windows_.find(handle);
        if (found == windows_.end()) {
            return;
        }
        Entry& e = found->second;
        const int screen = DefaultScreen(display_);
        Move_Resize(
            e, cover ? Box{0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen)}
                     : e.made);
    }

private:
    struct Box {
        int x, y, width, height;
    };
    struct Entry {
        Window id;
        uint64_t visual;
        Box made; // given back after covering the screen
        Box now;
        bool shown;
    };

    void Move_Resize(Entry& e, const Box& box) {
        XMoveResizeWindow(display_, e.id, box.x, box.y, unsigned(box.width), unsigned(box.height));
        XSync(display_, False);
        e.now = box;
    }

    Display* display_;
    std::map<HWND, Entry> windows_;
    int made_ = 0;
};

} // namespace vn::test
