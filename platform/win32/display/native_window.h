#pragma once
// What a window system knows of a window handle, and what code below the user-interface layer
// does to it (the Direct3D 8 stand-in draws into it and covers the screen with it; the device
// layer gives it a style and a place). The layer that owns the windows registers one source;
// without one, or for a window it does not know, nothing is described and nothing changes.

#include "win32/display/window_styles.h"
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

// A window's style and place as Win32 keeps them (SetWindowLong, SetWindowPos).
struct WindowPlacement {
    DWORD Style = 0;
    DWORD Ex_Style = 0;
    bool Has_Menu = false;
    RECT Rect = {0, 0, 0, 0}; // the outer rectangle on the screen, once placed
    bool Topmost = false;
    bool Visible = false;
    UINT Last_Flags = 0;
    int Placement_Count = 0; // 0: never placed, only styled
};

class NativeWindowSource {
public:
    virtual ~NativeWindowSource() = default;
    // False for a window the source does not know (never made, or destroyed).
    virtual bool Describe(HWND window, NativeWindow* native) = 0;
    // Makes the window a borderless one covering its screen, or gives it back the frame and
    // place it had before.
    virtual void Cover_Screen(HWND window, bool cover) = 0;
    // The window's style (0 for a window the source does not know).
    virtual DWORD Style(HWND /*window*/) { return 0; }
    // Gives the window the placement's style and, once placed, its outer rectangle (the client
    // area inside the frame of the style), z order and visibility. A covered window stays
    // covered and takes the placement when it is uncovered. Child windows are not placed.
    virtual void Place(HWND /*window*/, const WindowPlacement& /*placement*/) {}
    // Gives the window back the frame, place and size limits it had before it was first placed
    // or covered.
    virtual void Give_Back(HWND /*window*/) {}
};

// The source stays the caller's; null removes it. Returns the one it replaces.
NativeWindowSource* Register_Native_Window_Source(NativeWindowSource* source);
bool Describe_Native_Window(HWND window, NativeWindow* native);
void Cover_Screen(HWND window, bool cover);
DWORD Window_Style(HWND window);
void Place_Window(HWND window, const WindowPlacement& placement);
void Give_Window_Back(HWND window);

} // namespace win32
