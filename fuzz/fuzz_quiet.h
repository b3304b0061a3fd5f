#pragma once
// Fuzz targets run the code's error paths by the million: message boxes are answered at once
// and debugger output is dropped.

#include "win32/debug/debug.h"

#include <string>

inline void Fuzz_Quiet() {
    static const bool quiet = [] {
        win32::Set_Message_Box_Hook(
            [](const std::string&, const std::string&, UINT) { return IDOK; });
        win32::Set_Debug_Output_Sink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
}
