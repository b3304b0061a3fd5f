/*
 * Holds at most one registered NativeWindowSource in an atomic pointer and forwards each window
 * call to it; with a null window or no source the calls do nothing, Describe_Native_Window answers
 * false and Window_Style answers 0.
 */
#include "win32/display/native_window.h"

#include <atomic>

namespace win32 {
namespace {

std::atomic<NativeWindowSource*> registered{nullptr};

} // namespace

NativeWindowSource* Register_Native_Window_Source(NativeWindowSource* source) {
    return registered.exchange(source);
}

// The description is reset before anything is checked, so a false answer leaves the defaults
// (WindowSystem::None).
bool Describe_Native_Window(HWND window, NativeWindow* native) {
    *native = NativeWindow{};
    NativeWindowSource* source = registered.load();
    return window && source && source->Describe(window, native);
}

void Cover_Screen(HWND window, bool cover) {
    NativeWindowSource* source = registered.load();
    if (window && source) {
        source->Cover_Screen(window, cover);
    }
}

DWORD Window_Style(HWND window) {
    NativeWindowSource* source = registered.load();
    return window && source ? source->Style(window) : 0;
}

void Place_Window(HWND window, const WindowPlacement& placement) {
    NativeWindowSource* source = registered.load();
    if (window && source) {
        source->Place(window, placement);
    }
}

void Give_Window_Back(HWND window) {
    NativeWindowSource* source = registered.load();
    if (window && source) {
        source->Give_Back(window);
    }
}

} // namespace win32
