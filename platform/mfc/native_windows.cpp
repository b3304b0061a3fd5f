/*
 * Lets the Win32 display code below the layer treat the Qt widget behind an HWND as a native
 * window: it describes the widget as an X11 window in device pixels, and it can cover the whole
 * screen with it, place it from a Win32 outer rectangle and style, or give it back.
 * QtNativeWindows is the one source handed to that code by Register_Native_Windows. Every change
 * first records the widget's original flags, geometry, size limits, style and visibility in
 * taken_, keyed by HWND, and Show rebuilds the widget from that record each time. When neither a
 * cover nor a placement is left, Show restores the original state and forgets the record. X visual
 * ids are cached per native window.
 */
#include "mfc/native_windows.h"

#include "mfc/qt_access.h"
#include "mfc/wnd_record.h"
#include "win32/display/native_window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>

namespace mfc {
namespace {

class QtNativeWindows final : public win32::NativeWindowSource {
public:
    // Returns false only when the handle has no widget. Without X11 the window is reported, but
    // its native fields are left unfilled.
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
        // Qt makes a new native window for some flag changes without telling the widget's id.
        const QWindow* native_window = widget->windowHandle();
        // The id is taken from the current QWindow, because the widget's own winId can be stale
        // after flag changes.
        native->handle = native_window ? native_window->winId() : widget->winId();
        native->visual = Visual_Of(x11->connection(), xcb_window_t(native->handle));
        // Sizes are in device pixels: a 400 x 300 widget at a ratio of 1.5 is reported as 600 x
        // 450.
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

    // If the widget is gone, the record is dropped. Uncovering a window that has no record does
    // nothing.
    void Cover_Screen(HWND window, bool cover) override {
        QWidget* widget = Widget_Of(window);
        if (!widget) {
            taken_.erase(window);
            return;
        }
        if (cover) {
            Take(window, widget).covered = true;
        } else if (Taken* taken = Find(window, widget)) {
            taken->covered = false;
        } else {
            return;
        }
        Show(window, widget);
    }

    // A dead handle reports style 0; otherwise Place keeps this style up to date.
    DWORD Style(HWND window) override { return HWND__::Is_Live(window) ? window->style : 0; }

    // Only top-level widgets are placed. The placement's style becomes the record's style, and the
    // original is kept in Taken until the window is given back.
    void Place(HWND window, const win32::WindowPlacement& placement) override {
        QWidget* widget = Widget_Of(window);
        if (!widget || !widget->isWindow()) {
            return;
        }
        Take(window, widget).placement = placement;
        window->style = placement.Style;
        Show(window, widget);
    }

    // Clearing both the cover and the placement makes Show restore the original state and drop the
    // record.
    void Give_Back(HWND window) override {
        QWidget* widget = Widget_Of(window);
        if (Taken* taken = Find(window, widget)) {
            taken->covered = false;
            taken->placement.reset();
            Show(window, widget);
        }
    }

private:
    // A window something below the layer changed: what it had before, to give back, and what
    // was done to it.
    struct Taken {
        QPointer<QWidget> widget;
        Qt::WindowFlags flags;
        QRect geometry;
        QSize minimum;
        QSize maximum;
        DWORD style = 0;
        bool visible = false;
        std::optional<win32::WindowPlacement> placement;
        bool covered = false;
    };

    // Only the first take saves the widget's state; later takes reuse that record, so give-back
    // restores the state from before the first change.
    Taken& Take(HWND window, QWidget* widget) {
        if (Taken* known = Find(window, widget)) {
            return *known;
        }
        return taken_[window] = Taken{widget,
                                      widget->windowFlags(),
                                      widget->geometry(),
                                      widget->minimumSize(),
                                      widget->maximumSize(),
                                      window->style,
                                      widget->isVisible(),
                                      std::nullopt,
                                      false};
    }

    // The record of the window, when it is still of that widget (a handle can be reused).
    Taken* Find(HWND window, QWidget* widget) {
        // A record is dropped when its QPointer is null (the widget was deleted) or when it names
        // another widget, because the handle was reused.
        auto found = taken_.find(window);
        if (found == taken_.end()) {
            return nullptr;
        }
        if (!widget || found->second.widget != widget) {
            taken_.erase(found);
            return nullptr;
        }
        return &found->second;
    }

    // Covered: borderless over the whole screen, above the others. Placed: the client area inside
    // the frame of its style, held at that size. Neither: as it was, and no longer taken.
    void Show(HWND window, QWidget* widget) {
        // A copy, because the record may be erased below.
        const Taken taken = taken_.at(window);
        const Qt::WindowFlags framed =
            taken.flags & ~(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        Qt::WindowFlags flags = taken.flags;
        QRect geometry = taken.geometry;
        QSize minimum = taken.minimum;
        QSize maximum = taken.maximum;
        bool visible = taken.visible;
        bool raise = false;
        if (taken.covered) {
            flags = framed | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
            if (QScreen* screen = widget->screen()) {
                geometry = screen->geometry();
            }
            minimum = maximum = geometry.size();
            visible = raise = true;
        } else if (taken.placement) {
            const win32::WindowPlacement& placement = *taken.placement;
            flags = framed;
            if ((placement.Style & WS_CAPTION) == 0) {
                flags |= Qt::FramelessWindowHint;
            }
            if (placement.Topmost) {
                flags |= Qt::WindowStaysOnTopHint;
            }
            // A placement that has been placed at least once converts the outer rectangle to the
            // client area. For example, with a frame of {-8, -31, 8, 8} and an outer rectangle of
            // {100, 100, 500, 400}, the client area is at 108, 131 with a size of 384 x 261, held
            // fixed.
            if (placement.Placement_Count > 0) {
                const RECT frame = win32::Adjust_Window_Rect(
                    RECT{0, 0, 0, 0}, placement.Style, placement.Has_Menu, placement.Ex_Style);
                const RECT& outer = placement.Rect;
                geometry = QRect(outer.left - frame.left, outer.top - frame.top,
                                 (outer.right - frame.right) - (outer.left - frame.left),
                                 (outer.bottom - frame.bottom) - (outer.top - frame.top));
                minimum = maximum = geometry.size();
            }
            // A window that was visible before it was taken stays visible even when the placement
            // says hidden.
            visible = placement.Visible || taken.visible;
            // The window is raised only after an actual placement whose last flags allow a z-order
            // change.
            raise = placement.Placement_Count > 0 && (placement.Last_Flags & SWP_NOZORDER) == 0;
        } else {
            // Neither a cover nor a placement is left: the original style comes back, and the
            // saved geometry and flags are applied below.
            window->style = taken.style;
            taken_.erase(window);
        }
        if (widget->windowFlags() != flags) {
            widget->setWindowFlags(flags); // hides the window
        }
        // The old size limits are lifted first, so a fixed size cannot clamp the new geometry
        // before the new limits are set.
        widget->setMinimumSize(0, 0);
        widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        widget->setGeometry(geometry);
        widget->setMinimumSize(minimum);
        widget->setMaximumSize(maximum);
        widget->setVisible(visible);
        if (visible && raise) {
            widget->raise();
        }
        // The window system sees the new place before the next present.
        QCoreApplication::processEvents();
    }

    // Asked of the server once per native window (a present describes its window every frame).
    uint64_t Visual_Of(xcb_connection_t* connection, xcb_window_t window) {
        // A failed attribute request caches visual 0, so the server is not asked again for that
        // window.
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

    std::map<HWND, Taken> taken_;
    std::map<xcb_window_t, uint64_t> visuals_;
};

} // namespace

// One static source lives for the process; each call registers the same pointer.
void Register_Native_Windows() {
    static QtNativeWindows source;
    win32::Register_Native_Window_Source(&source);
}

} // namespace mfc
