#pragma once
// What a window system knows of a window handle, for code that draws into windows without
// knowing the user-interface layer (the Direct3D 8 stand-in). The layer that owns the windows
// registers one source; without one, or for a window it does not know, nothing is described.

#include "win32/types.h"

#include <cstdint>

namespace win32 {

enum class WindowSystem { None, X11 };

struct NativeWindow {
    WindowSystem system = WindowSystem::None;
    void* display = nullptr; // the X11 Display the window lives on
    uint64_t handle = 0;     // the X11 window
    uint64_t visual = 0;     // its visual id (0: unknown)
    int client_width = 0;
    int client_height = 0;
    POINT client_origin = {0, 0}; // of the client area, on the screen
    int screen_width = 0;
    int screen_height = 0;
    bool visible = false;
};

class NativeWindowSource {
public:
    virtual ~NativeWindowSource() = default;
    // False for a window the source does not know (never made, or destroyed).
    virtual bool Describe(HWND window, NativeWindow* native) = 0;
    // Makes the window a borderless one covering its screen, or gives it back the frame and
    // place it had before.
    virtual void Cover_Screen(HWND window, bool cover) = 0;
};

// The source stays the caller's; null removes it. Returns the one it replaces.
NativeWindowSource* Register_Native_Window_Source(NativeWindowSource* source);
bool Describe_Native_Window(HWND window, NativeWindow* native);
void Cover_Screen(HWND window, bool cover);

} // namespace win32
