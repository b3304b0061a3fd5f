#pragma once
// The seam between the device core and what draws its pixels. The device keeps state,
// memory, locks and validation; after a call has passed validation it hands the pixel work to a
// PixelPath (OpenGL, in gl/). Without one the device draws nothing and clears on the CPU.

#include "d3d8/d3d8.h"
#include "d3d8/d3d8_test_control.h"
#include "win32/display/native_window.h"

#include <memory>
#include <vector>

namespace d3d8core {

class Device;
class ResourceCore;
class Surface;

// A copy of a resource kept by the pixel path (GL objects). The resource owns it, so it goes
// when the resource goes.
class Mirror {
public:
    virtual ~Mirror() = default;
};

// One validated draw. The streams, indices, shaders and states come from the device's state.
struct PixelDraw {
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    UINT primitive_count = 0;
    bool indexed = false;
    UINT start_vertex = 0; // non-indexed draws
    UINT start_index = 0;  // indexed draws from the bound index buffer
    UINT min_index = 0;
    UINT num_vertices = 0;
    // DrawPrimitiveUP / DrawIndexedPrimitiveUP: stream 0 and the indices from user memory.
    const void* user_vertices = nullptr;
    UINT user_stride = 0;
    const void* user_indices = nullptr;
    D3DFORMAT user_index_format = D3DFMT_INDEX16;
};

class PixelPath {
public:
    virtual ~PixelPath() = default;

    // The CPU copy of a surface is about to be read or partly overwritten: bring it up to date.
    virtual void Before_Cpu_Access(Surface& surface) = 0;
    // The CPU copy of a surface changed inside `rect` (null: all of it).
    virtual void After_Cpu_Write(Surface& surface, const RECT* rect) = 0;
    // Bytes [offset, offset + size) of a buffer's CPU copy changed; `discard`: all of it.
    virtual void After_Buffer_Write(ResourceCore& buffer, UINT offset, UINT size, bool discard) = 0;
    // Clears the bound target and depth surface inside `areas`. False when the pixel path could
    // not do it (the device then clears its CPU copies).
    virtual bool Clear(const std::vector<D3DRECT>& areas, DWORD flags, D3DCOLOR color, float z,
                       DWORD stencil) = 0;
    virtual void Draw(const PixelDraw& draw) = 0;

    // Shows `source` of the surface over `dest` of the window's client area (stretched when the
    // sizes differ) and swaps, waiting for `interval` vertical blanks. False when this path
    // cannot draw into the window (the device then keeps its in-memory screen).
    virtual bool Present(Surface& surface, const RECT& source, HWND window,
                         const win32::NativeWindow& native, const RECT& dest, int interval) = 0;
    // What the window showed after its last present, scaled to width x height, as A8R8G8B8 rows
    // `pitch` bytes apart. False when nothing was presented there.
    virtual bool Read_Window(HWND window, const win32::NativeWindow& native, UINT width,
                             UINT height, BYTE* rows, UINT pitch) = 0;
    // The window is gone or no longer drawn into: its surface goes.
    virtual void Forget_Window(HWND window) = 0;

    // Test control (d3d8_test_control.h).
    virtual PixelStats Stats() const = 0;
    virtual bool Make_Current_For_Caller() = 0;
};

// The OpenGL pixel path for a device; null when no GL context can be made (said once through
// the debugger output).
std::unique_ptr<PixelPath> Make_Gl_Pixel_Path(Device& device);

} // namespace d3d8core
