// Presentation into real windows: the device window described by the window system gets each
// frame through the pixel path; any other window keeps the in-memory screen.

#include "d3d8/core/device.h"
#include "d3d8/core/globals.h"
#include "d3d8/core/presentation.h"
#include "win32/debug/debug.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace d3d8core {

int Swap_Interval(const D3DPRESENT_PARAMETERS& parameters) {
    if (parameters.Windowed) {
        // A windowed device waits for vertical sync only with COPY_VSYNC.
        return parameters.SwapEffect == D3DSWAPEFFECT_COPY_VSYNC ? 1 : 0;
    }
    switch (parameters.FullScreen_PresentationInterval) {
    case D3DPRESENT_INTERVAL_IMMEDIATE:
        return 0;
    case D3DPRESENT_INTERVAL_TWO:
        return 2;
    case D3DPRESENT_INTERVAL_THREE:
        return 3;
    case D3DPRESENT_INTERVAL_FOUR:
        return 4;
    // DEFAULT, ONE and any value not listed here map to 1.
    default:
        return 1;
    }
}

RECT Present_Rect(const RECT* given, LONG width, LONG height) {
    // A null rectangle means the whole area, from 0,0 to width,height.
    return given ? *given : RECT{0, 0, width, height};
}

HWND Device::Presentation_Window() const {
    const D3DPRESENT_PARAMETERS& p = state_.present_parameters;
    return p.hDeviceWindow ? p.hDeviceWindow : state_.creation.hFocusWindow;
}

void Device::Take_Window() {
    HWND window = Presentation_Window();
    win32::NativeWindow native;
    // A window counts as real only when the window system can describe it and names a system.
    bool real = win32::Describe_Native_Window(window, &native) &&
                native.system != win32::WindowSystem::None;
    // Take_Screen_Notice decides whether the notice about the in-memory screen is printed.
    if (!real && Take_Screen_Notice()) {
        OutputDebugStringA("Direct3D 8 stand-in: the device window is no window on a display; "
                           "frames go to the in-memory screen.\n");
    }
    // Only a real window in full screen is covered. A windowed Reset gives null here, so the
    // previous cover is released.
    HWND cover = real && !state_.present_parameters.Windowed ? window : nullptr;
    // Covering the same window again does nothing. A different window first gets the old one back.
    if (cover == covered_window_) {
        return;
    }
    Give_Window_Back();
    covered_window_ = cover;
    if (cover) {
        win32::Cover_Screen(cover, true);
    }
}

void Device::Give_Window_Back() {
    if (covered_window_) {
        win32::Cover_Screen(covered_window_, false);
        covered_window_ = nullptr;
    }
}

bool Device::Present_To_Window(Surface* surface, HWND window, const RECT* source_rect,
                               const RECT* dest_rect, const D3DPRESENT_PARAMETERS& parameters) {
    win32::NativeWindow native;
    // A window the system cannot describe is dropped from the pixel path. Returning false sends
    // the frame to the in-memory screen.
    if (!win32::Describe_Native_Window(window, &native)) {
        if (pixels_) {
            pixels_->Forget_Window(window);
        }
        return false;
    }
    if (native.system == win32::WindowSystem::None) {
        return false;
    }
    if (!native.visible || native.client_width <= 0 || native.client_height <= 0) {
        // Returning true with nothing drawn also skips the in-memory copy for hidden or zero-size
        // windows.
        return true; // nothing shows; no swap that could wait for a window never drawn
    }
    PixelPath* pixels = Pixels_For_Drawing();
    // A null pixel path, including a call from another thread, falls back to the in-memory screen.
    if (!pixels) {
        return false;
    }
    // Full screen shows the whole back buffer over the whole window.
    bool full_screen = !parameters.Windowed;
    RECT source = Present_Rect(full_screen ? nullptr : source_rect, LONG(surface->Width()),
                               LONG(surface->Height()));
    RECT dest =
        Present_Rect(full_screen ? nullptr : dest_rect, native.client_width, native.client_height);
    return pixels->Present(*surface, source, window, native, dest, Swap_Interval(parameters));
}

bool Device::Front_From_Window(Surface* destination) {
    HWND window = Presentation_Window();
    win32::NativeWindow native;
    // Returning false makes GetFrontBuffer copy the in-memory screen instead.
    if (!pixels_ || !win32::Describe_Native_Window(window, &native) ||
        native.system == win32::WindowSystem::None) {
        return false;
    }
    if (!state_.present_parameters.Windowed) {
        // The window covers the screen; the front buffer is the mode's size.
        return pixels_->Read_Window(window, native, destination->Width(), destination->Height(),
                                    destination->Bits(), destination->Pitch());
    }
    UINT width = UINT(native.client_width);
    UINT height = UINT(native.client_height);
    std::vector<BYTE> client(size_t(width) * height * 4);
    // In windowed mode the result is the in-memory screen with the window's client area laid over
    // it at its screen position.
    if (!pixels_->Read_Window(window, native, width, height, client.data(), width * 4)) {
        return false;
    }
    for (UINT y = 0; y < screen_.height; ++y) {
        std::memcpy(destination->Bits() + size_t(y) * destination->Pitch(),
                    screen_.pixels.data() + size_t(y) * screen_.width, size_t(screen_.width) * 4);
    }
    // The client area where it sits on the screen, clipped to the screen.
    LONG left = std::max<LONG>(native.client_origin.x, 0);
    LONG right = std::min<LONG>(native.client_origin.x + LONG(width), LONG(screen_.width));
    // Example: a client area at x = -50, 200 wide, on a 640-wide screen gives left 0 and right
    // 150, and copying starts at client column 50. Rows above or below the screen are skipped.
    for (UINT y = 0; y < height && right > left; ++y) {
        LONG sy = native.client_origin.y + LONG(y);
        if (sy < 0 || sy >= LONG(screen_.height)) {
            continue;
        }
        std::memcpy(destination->Bits() + size_t(sy) * destination->Pitch() + size_t(left) * 4,
                    client.data() + (size_t(y) * width + size_t(left - native.client_origin.x)) * 4,
                    size_t(right - left) * 4);
    }
    return true;
}

} // namespace d3d8core
