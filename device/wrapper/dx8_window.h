#pragma once
// The device window's style and placement as the device layer changes them when it selects a
// windowed or full-screen mode. Each window handle has a placement record, which starts from the
// style the window system gives the window; every change goes on to the window system
// (win32/display/native_window.h), and releasing the device gives the window back.

#include "win32/display/native_window.h"
#include "win32/display/window_styles.h"

using DX8WindowPlacement = win32::WindowPlacement;

namespace DX8Window {

DWORD Get_Style(HWND window);
DWORD Get_Ex_Style(HWND window);
bool Has_Menu(HWND window);
void Set_Style(HWND window, DWORD style);
void Set_Ex_Style(HWND window, DWORD ex_style);
void Set_Menu(HWND window, bool has_menu);
// Places the window (top of the z order, or topmost) and records the flags.
void Set_Position(HWND window, bool topmost, int x, int y, int width, int height, UINT flags);
// The record of the window; a window never touched has the record of its style.
DX8WindowPlacement Get_Placement(HWND window);
// Drops the record and gives the window back what it had before it was placed.
void Give_Back(HWND window);
void Forget(HWND window);

} // namespace DX8Window
