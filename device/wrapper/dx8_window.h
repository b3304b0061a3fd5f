#pragma once
// The device window's style and placement as the device layer changes them when it selects a
// windowed or full-screen mode. Each window handle has a placement record; a user-interface
// layer that backs the handle with a real window installs an observer and mirrors the changes.

#include "win32/types.h"

constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_NOCOPYBITS = 0x0100;

struct DX8WindowPlacement {
    DWORD Style = 0;
    DWORD Ex_Style = 0;
    bool Has_Menu = false;
    RECT Rect = {0, 0, 0, 0};
    bool Topmost = false;
    bool Visible = false;
    UINT Last_Flags = 0;
    int Placement_Count = 0;
};

namespace DX8Window {

using ObserverType = void (*)(HWND window, const DX8WindowPlacement& placement, void* context);

DWORD Get_Style(HWND window);
DWORD Get_Ex_Style(HWND window);
bool Has_Menu(HWND window);
void Set_Style(HWND window, DWORD style);
void Set_Ex_Style(HWND window, DWORD ex_style);
void Set_Menu(HWND window, bool has_menu);
// Grows a client rectangle to the outer rectangle of a window of that style: a 3-pixel frame on
// every side and a 19-pixel caption (and menu bar) at the top when the style has them.
RECT Adjust_Window_Rect(const RECT& client, DWORD style, bool has_menu, DWORD ex_style);
// Places the window (top of the z order, or topmost) and records the flags.
void Set_Position(HWND window, bool topmost, int x, int y, int width, int height, UINT flags);
// The record of the window; a window never touched has an all-zero record.
DX8WindowPlacement Get_Placement(HWND window);
void Forget(HWND window);
void Install_Observer(ObserverType observer, void* context);

} // namespace DX8Window
