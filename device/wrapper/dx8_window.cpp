#include "device/wrapper/dx8_window.h"

#include <map>

namespace {

constexpr LONG FRAME_SIZE = 3;
constexpr LONG CAPTION_HEIGHT = 19;
constexpr LONG MENU_HEIGHT = 19;

std::map<HWND, DX8WindowPlacement>& Placements() {
    static std::map<HWND, DX8WindowPlacement> placements;
    return placements;
}

DX8Window::ObserverType Observer = nullptr;
void* Observer_Context = nullptr;

void Notify(HWND window) {
    if (Observer != nullptr) {
        Observer(window, Placements()[window], Observer_Context);
    }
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
    Placements()[window].Style = style;
    Notify(window);
}

void Set_Ex_Style(HWND window, DWORD ex_style) {
    Placements()[window].Ex_Style = ex_style;
    Notify(window);
}

void Set_Menu(HWND window, bool has_menu) {
    Placements()[window].Has_Menu = has_menu;
    Notify(window);
}

RECT Adjust_Window_Rect(const RECT& client, DWORD style, bool has_menu, DWORD /*ex_style*/) {
    RECT rect = client;
    if ((style & WS_CAPTION) != 0) {
        rect.left -= FRAME_SIZE;
        rect.right += FRAME_SIZE;
        rect.top -= FRAME_SIZE + CAPTION_HEIGHT;
        rect.bottom += FRAME_SIZE;
    }
    if (has_menu) {
        rect.top -= MENU_HEIGHT;
    }
    return rect;
}

void Set_Position(HWND window, bool topmost, int x, int y, int width, int height, UINT flags) {
    DX8WindowPlacement& placement = Placements()[window];
    placement.Rect = RECT{x, y, x + width, y + height};
    placement.Topmost = topmost;
    placement.Last_Flags = flags;
    if ((flags & SWP_SHOWWINDOW) != 0) {
        placement.Visible = true;
    }
    ++placement.Placement_Count;
    Notify(window);
}

DX8WindowPlacement Get_Placement(HWND window) {
    auto found = Placements().find(window);
    return found == Placements().end() ? DX8WindowPlacement{} : found->second;
}

void Forget(HWND window) {
    Placements().erase(window);
}

void Install_Observer(ObserverType observer, void* context) {
    Observer = observer;
    Observer_Context = context;
}

} // namespace DX8Window
