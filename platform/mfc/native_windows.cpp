#include "mfc/native_windows.h"

#include "mfc/qt_access.h"
#include "win32/native_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <xcb/xcb.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace mfc {
namespace {

class QtNativeWindows final : public win32::NativeWindowSource {
public:
    bool Describe(HWND window, win32::NativeWindow* native) override {
        QWidget* widget = Widget_Of(window);
        if (!widget) {
            return false;
        }
        auto* x11 =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (!x11) {
            return true; // a window, but of no window system drawn into (offscreen, Wayland)
        }
        native->system = win32::WindowSystem::X11;
        native->display = x11->display();
        native->handle = widget->winId();
        native->visual = Visual_Of(x11->connection(), xcb_window_t(native->handle));
        const qreal scale = widget->devicePixelRatioF();
        native->client_width = int(widget->width() * scale);
        native->client_height = int(widget->height() * scale);
        const QPoint origin = widget->mapToGlobal(QPoint(0, 0)) * scale;
        native->client_origin = POINT{origin.x(), origin.y()};
        if (QScreen* screen = widget->screen()) {
            const QSize size = screen->geometry().size() * scale;
            native->screen_width = size.width();
            native->screen_height = size.height();
        }
        native->visible = widget->isVisible();
        return true;
    }

    void Cover_Screen(HWND window, bool cover) override {
        QWidget* widget = Widget_Of(window);
        if (!widget) {
            placed_.erase(window);
            return;
        }
        if (cover) {
            placed_.try_emplace(window, Placement{widget->windowFlags(), widget->geometry()});
            widget->setWindowFlags(widget->windowFlags() | Qt::FramelessWindowHint);
            if (QScreen* screen = widget->screen()) {
                widget->setGeometry(screen->geometry());
            }
            widget->show();
            widget->raise();
        } else if (auto found = placed_.find(window); found != placed_.end()) {
            widget->setWindowFlags(found->second.flags);
            widget->setGeometry(found->second.geometry);
            widget->show();
            placed_.erase(found);
        }
        // The window system sees the new place before the next present.
        QCoreApplication::processEvents();
    }

private:
    struct Placement {
        Qt::WindowFlags flags;
        QRect geometry;
    };

    // Asked of the server once per native window (a present describes its window every frame).
    uint64_t Visual_Of(xcb_connection_t* connection, xcb_window_t window) {
        auto known = visuals_.find(window);
        if (known != visuals_.end()) {
            return known->second;
        }
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> reply(
            xcb_get_window_attributes_reply(connection,
                                            xcb_get_window_attributes(connection, window), nullptr),
            &free);
        uint64_t visual = reply ? reply->visual : 0;
        visuals_[window] = visual;
        return visual;
    }

    std::map<HWND, Placement> placed_;
    std::map<xcb_window_t, uint64_t> visuals_;
};

} // namespace

void Register_Native_Windows() {
    static QtNativeWindows source;
    win32::Register_Native_Window_Source(&source);
}

} // namespace mfc
