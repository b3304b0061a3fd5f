#pragma once
// The desktop's gamma ramp. The stand-in keeps the ramp last set through the screen's device
// context and answers it back; it never changes the display's own ramp, which nothing would
// restore when the program ends.

#include "win32/types.h"

struct HDC__;
using HDC = HDC__*;

// The desktop window (a fixed pseudo handle).
HWND GetDesktopWindow();
// ramp: 3 x 256 WORDs, red, green, blue. FALSE for a null context or ramp.
BOOL SetDeviceGammaRamp(HDC dc, const void* ramp);
// The ramp last set; the identity ramp (i x 257) before any.
BOOL GetDeviceGammaRamp(HDC dc, void* ramp);

namespace win32 {

// How many ramps SetDeviceGammaRamp took.
int Get_Desktop_Gamma_Set_Count();
// Back to the identity ramp and a count of 0.
void Reset_Desktop_Gamma();

} // namespace win32
