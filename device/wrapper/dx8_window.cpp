/*
 * Keeps one placement record per window handle in a map built on first use. Record creates an
 * entry on first touch, seeded with the window's current style; each setter changes one field and
 * then sends the whole record to win32::Place_Window. Get_Placement reads without creating,
 * Give_Back drops the record and restores the window, and Forget only drops it.
 */
#include "device/wrapper/dx8_window.h"

#include <map>

namespace {

std::map<HWND, DX8WindowPlacement>& Placements() {
    static std::map<HWND, DX8WindowPlacement> placements;
    return placements;
}

DX8WindowPlacement& Record(HWND window) {
    // try_emplace inserts only for a new handle, so the style is read from the window once and
    // later setters' values are kept.
    auto [found, made] = Placements().try_emplace(window);
    if (made) {
        found->second.Style = win32::Window_Style(window);
    }
    return found->second;
}

} // namespace

namespace DX8Window {

DWORD Get_Style(HWND window) {
    return Get_Placement(window).Style;
}

DWORD Get_Ex_Style(HWND window) {
    return Get_Placement(window).Ex_Style;
}

bool Has_Menu(HWND window) {
    return Get_Placement(window).Has_Menu;
}

void Set_Style(HWND window, DWORD style) {
    Record(window).Style = style;
    win32::Place_Window(window, Record(window));
}

void Set_Ex_Style(HWND window, DWORD ex_style) {
    Record(window).Ex_Style = ex_style;
    win32::Place_Window(window, Record(window));
}

void Set_Menu(HWND window, bool has_menu) {
    Record(window).Has_Menu = has_menu;
    win32::Place_Window(window, Record(window));
}

void Set_Position(HWND window, bool topmost, int x, int y, int width, int height, UINT flags) {
    DX8WindowPlacement& placement = Record(window);
    placement.Rect = RECT{x, y, x + width, y + height};
    placement.Topmost = topmost;
    placement.Last_Flags = flags;
    // This call can set Visible but never clears it.
    if ((flags & SWP_SHOWWINDOW) != 0) {
        placement.Visible = true;
    }
    ++placement.Placement_Count;
    win32::Place_Window(window, placement);
}

DX8WindowPlacement Get_Placement(HWND window) {
    auto found = Placements().find(window);
    if (found != Placements().end()) {
        return found->second;
    }
    DX8WindowPlacement untouched;
    untouched.Style = win32::Window_Style(window);
    return untouched;
}

void Give_Back(HWND window) {
    Placements().erase(window);
    win32::Give_Window_Back(window);
}

void Forget(HWND window) {
    Placements().erase(window);
}

} // namespace DX8Window
