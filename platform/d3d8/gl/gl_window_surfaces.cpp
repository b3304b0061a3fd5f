/*
 * Keeps one window surface per window handle, each made and destroyed through the shared context.
 * For returns the cached entry or makes one. Find discards an entry whose recorded native handle
 * no longer matches. Forget and the destructor release surfaces.
 */
#include "d3d8/gl/gl_window_surfaces.h"

namespace d3d8gl {

GlWindowSurfaces::~GlWindowSurfaces() {
    for (const auto& [window, entry] : surfaces_) {
        context_.Destroy_Window_Surface(entry.surface);
    }
}

WindowSurface* GlWindowSurfaces::Find(HWND window, const win32::NativeWindow& native) {
    auto found = surfaces_.find(window);
    if (found == surfaces_.end()) {
        return nullptr;
    }
    // A different native handle means the window now wraps another native window, so the old
    // surface is destroyed and null is returned, which makes For build a new one.
    if (found->second.handle != native.handle) {
        Forget(window);
        return nullptr;
    }
    return &found->second;
}

WindowSurface* GlWindowSurfaces::For(HWND window, const win32::NativeWindow& native) {
    if (WindowSurface* known = Find(window, native)) {
        return known;
    }
    WindowSurface entry;
    entry.handle = native.handle;
    entry.surface = context_.Create_Window_Surface(native, &entry.preserved);
    // Nothing is stored on failure, so the next present tries again.
    if (!entry.surface) {
        return nullptr;
    }
    // The pointer stays valid until Forget or destruction, since std::map nodes do not move.
    return &(surfaces_[window] = entry);
}

void GlWindowSurfaces::Forget(HWND window) {
    auto found = surfaces_.find(window);
    if (found != surfaces_.end()) {
        context_.Destroy_Window_Surface(found->second.surface);
        surfaces_.erase(found);
    }
}

} // namespace d3d8gl
