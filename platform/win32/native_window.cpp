/*
 * Forwards window descriptions and screen-covering requests to the one registered source, and does
 * nothing when no source is registered or the window is null.
 */
#include "win32/native_window.h"

#include <atomic>

namespace win32 {
namespace {

std::atomic<NativeWindowSource*> registered{nullptr};

} // namespace

NativeWindowSource* Register_Native_Window_Source(NativeWindowSource* source) {
    return registered.exchange(source);
}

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

} // namespace win32
