/*
 * Keeps one process-wide gamma ramp in memory behind a mutex: SetDeviceGammaRamp copies the
 * caller's 768 WORDs in and counts the call, GetDeviceGammaRamp copies them back out, and the
 * win32 helpers read that count or restore the identity ramp.
 */
#include "win32/display/desktop_gamma.h"

#include <cstring>
#include <mutex>

namespace {

constexpr int RAMP_ENTRIES = 3 * 256;

struct DesktopGamma {
    std::mutex Lock;
    WORD Ramp[RAMP_ENTRIES];
    int SetCount = 0;

    DesktopGamma() { Reset(); }
    void Reset() {
        for (int i = 0; i < RAMP_ENTRIES; ++i) {
            // Entry i of each channel spreads 0..255 over the whole WORD range: i = 1 gives 257
            // and i = 255 gives 65535, while i % 256 starts over for green and blue.
            Ramp[i] = WORD((i % 256) * 257);
        }
        SetCount = 0;
    }
};

DesktopGamma& Desktop() {
    static DesktopGamma desktop;
    return desktop;
}

} // namespace

HWND GetDesktopWindow() {
    // Only this static's address is used, giving a non-null handle that is the same on every call.
    static char desktop_window = 0;
    return reinterpret_cast<HWND>(&desktop_window);
}

BOOL SetDeviceGammaRamp(HDC dc, const void* ramp) {
    if (dc == nullptr || ramp == nullptr) {
        return FALSE;
    }
    DesktopGamma& desktop = Desktop();
    std::lock_guard guard(desktop.Lock);
    std::memcpy(desktop.Ramp, ramp, sizeof desktop.Ramp);
    ++desktop.SetCount;
    return TRUE;
}

BOOL GetDeviceGammaRamp(HDC dc, void* ramp) {
    if (dc == nullptr || ramp == nullptr) {
        return FALSE;
    }
    DesktopGamma& desktop = Desktop();
    std::lock_guard guard(desktop.Lock);
    std::memcpy(ramp, desktop.Ramp, sizeof desktop.Ramp);
    return TRUE;
}

namespace win32 {

int Get_Desktop_Gamma_Set_Count() {
    DesktopGamma& desktop = Desktop();
    std::lock_guard guard(desktop.Lock);
    return desktop.SetCount;
}

void Reset_Desktop_Gamma() {
    DesktopGamma& desktop = Desktop();
    std::lock_guard guard(desktop.Lock);
    desktop.Reset();
}

} // namespace win32
