#pragma once
// The EGL window surfaces one device presents into, one per window handle. A surface is made on
// the first present to its window and made again when the window system gave the handle a new
// native window.

#include "d3d8/gl/gl_context.h"

#include <map>

namespace d3d8gl {

struct WindowSurface {
    void* surface = nullptr;
    uint64_t handle = 0;    // the native window it draws into
    bool preserved = false; // its pixels stay after a swap
    bool presented = false;
    int width = 0; // client size at its last present
    int height = 0;
};

class GlWindowSurfaces {
public:
    explicit GlWindowSurfaces(GlContext& context) : context_(context) {}
    ~GlWindowSurfaces();
    GlWindowSurfaces(const GlWindowSurfaces&) = delete;
    GlWindowSurfaces& operator=(const GlWindowSurfaces&) = delete;

    // The window's surface; null when EGL refuses the window.
    WindowSurface* For(HWND window, const win32::NativeWindow& native);
    // The surface already made for the window, when it still draws into that native window.
    WindowSurface* Find(HWND window, const win32::NativeWindow& native);
    void Forget(HWND window);

private:
    GlContext& context_;
    std::map<HWND, WindowSurface> surfaces_;
};

} // namespace d3d8gl
