#pragma once
// Tells code below the layer what the window system knows of the layer's windows (private to the
// layer; the program's start-up registers it with Qt).

namespace mfc {

// Registers the layer as the source of native window descriptions (win32/display/native_window.h).
void Register_Native_Windows();

} // namespace mfc
